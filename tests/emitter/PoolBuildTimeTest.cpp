// Building a large pool must take time in proportion to its size: appending
// by walking the whole list would take hours for a million particles. The
// walks are counted rather than timed, so that no load or sanitizer can fail
// the test; the build's speed is the benchmark's (Build, AllocFree).
#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <memory>

#include "common/ListAppend.h"
#include "emitter/ParticlePool.h"

using Vantrix::Emitter;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kPoolSize = 200000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int kPoolSize = 200000;
#else
constexpr int kPoolSize = 1000000;
#endif
#else
constexpr int kPoolSize = 1000000;
#endif

// A pool of `size` particles of two shapes, with a sequence of three colours.
std::unique_ptr<Emitter> configuredPool(int size) {
    auto e = std::make_unique<Emitter>();
    e->SetNextParticleColor(1.0, 0.0, 0.0, false);
    e->SetNextParticleColor(-1.0, 1.0, 0.0, false);
    e->SetNextParticleColor(0.0, 0.0, 1.0, false);
    e->SetParticleLife(2.0, 3.0, 0.0);
    e->SetParticleNumber(size);
    e->SetParticleType1(2, size / 2);
    e->SetParticleType2(1, 0);
    return e;
}

// Every particle and every copy of the colour sequence is appended after the
// record appended just before it, so no build walks a list at all. A small
// pool goes first, so that a build that walks fails at once instead of
// running for hours on the large one.
TEST(PoolBuildTime, LargePoolBuildsInLinearTime) {
    using Vantrix::detail::recordsWalked;
    for (const int size : {10000, kPoolSize}) {
        SCOPED_TRACE(size);
        Vantrix::detail::nextThreadIndex = 0;
        const std::unique_ptr<Emitter> emitter = configuredPool(size);
        const unsigned long long before = recordsWalked;
        ASSERT_EQ(emitter->BuildParticles(), 0);
        ASSERT_EQ(recordsWalked - before, 0u);

        int count = 0;
        int shapes[4] = {};
        bool roundRobin = true;
        bool coloursCopied = true;
        for (const Emitter::Particles* p = emitter->particleHead; p; p = p->next, ++count) {
            ++shapes[p->type];
            roundRobin = roundRobin && p->threadIndex == count % 8;
            int colours = 0;
            for (const Vantrix::ColorNode* c = p->colorHead; c; c = c->next) ++colours;
            coloursCopied = coloursCopied && colours == 3;
        }
        EXPECT_EQ(count, size);
        EXPECT_TRUE(roundRobin);
        EXPECT_TRUE(coloursCopied);
        EXPECT_EQ(shapes[2], size / 2);
        EXPECT_EQ(shapes[1], size / 2);
        EXPECT_EQ(emitter->particleNew->next, nullptr);
    }
}

}  // namespace
