// The particle records of an emitter as bytes, for tests that compare runs
// bit for bit: every value of every record (list order) but the pointers,
// which differ between copies and processes, and the worker number, which
// depends on what other emitters the process built before.
#pragma once

#include <vantrix/Emitter.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace VantrixTest {

inline std::vector<unsigned char> particleRecordBytes(const Vantrix::Emitter& e) {
    std::vector<unsigned char> bytes;
    auto put = [&bytes](const auto& value) {
        const auto* first = reinterpret_cast<const unsigned char*>(&value);
        bytes.insert(bytes.end(), first, first + sizeof value);
    };
    for (const Vantrix::Emitter::Particles* p = e.particleHead; p; p = p->next) {
        put(p->mass);
        put(p->charge);
        put(p->radius);
        put(p->velocity);
        put(p->position);
        put(p->life);
        put(p->lifeSpan);
        put(p->active);
        put(p->colorRate);
        put(p->color);
        put(p->colorStep);
        put(p->colorTimer);
        put(p->acceleration);
        put(p->type);
        int target = -1;
        int index = 0;
        for (const Vantrix::ColorNode* c = p->colorHead; c; c = c->next, ++index) {
            put(c->rgb);
            if (c == p->colorTarget) target = index;
        }
        put(target);
    }
    return bytes;
}

// FNV-1a over the bytes, to compare runs of different processes.
inline std::uint64_t fingerprint(const std::vector<unsigned char>& bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ULL;
    return hash;
}

}  // namespace VantrixTest
