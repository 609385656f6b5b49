// How CopyParticles stores the instances it writes into a large buffer.
// Internal to the library.
#ifndef VANTRIX_INSTANCE_STORE_H
#define VANTRIX_INSTANCE_STORE_H

#include <vantrix/ParticleInstance.h>

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vantrix::detail {

// A copy with room for this many instances or more streams them past the
// caches: the records read to fill that room (232 bytes each, 30 MB and
// more) push the instances out of any cache a core has before the caller
// reads them again, so keeping them there would only cost a read of every
// line written.
constexpr std::size_t kStreamInstancesFrom = 131072;

class InstanceStore {
public:
    // Streams when asked to and both the target and the build allow it: each
    // instance then needs 16-byte alignment, which a buffer starting so has
    // for every instance (they are 32 bytes).
    InstanceStore(bool stream, const ParticleInstance* target)
        : streamed_(stream && streams() && reinterpret_cast<std::uintptr_t>(target) % 16 == 0) {}

    bool streamed() const { return streamed_; }

    void put(ParticleInstance* to, const ParticleInstance& instance) const {
#if defined(__SSE2__)
        if (streamed_) {
            auto* floats = reinterpret_cast<float*>(to);
            _mm_stream_ps(floats,
                          _mm_set_ps(instance.size, instance.position[2], instance.position[1], instance.position[0]));
            _mm_stream_ps(floats + 4, _mm_loadu_ps(instance.color));
            return;
        }
#endif
        *to = instance;
    }

    // Streamed stores are not ordered with the thread's other stores: a
    // thread calls this after its last put, before anyone reads them.
    void finish() const {
#if defined(__SSE2__)
        if (streamed_) _mm_sfence();
#endif
    }

private:
    static constexpr bool streams() {
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    }

    bool streamed_;
};

}  // namespace Vantrix::detail

#endif
