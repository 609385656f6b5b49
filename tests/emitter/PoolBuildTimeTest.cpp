// Building a large pool must take time in proportion to its size: appending
// by walking the whole list would take hours for a million particles.
#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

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

// Processor time, not wall time, so that other work on a busy machine does
// not count; a quadratic build of this size would take hours.
constexpr double kBoundSeconds = 10.0;

struct Stopwatch {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t processor = std::clock();

    double wallSeconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    double processorSeconds() const { return static_cast<double>(std::clock() - processor) / CLOCKS_PER_SEC; }
};

TEST(PoolBuildTime, LargePoolBuildsInLinearTime) {
    Vantrix::detail::nextThreadIndex = 0;
    double buildSeconds = 0.0;
    double buildWallSeconds = 0.0;
    double releaseSeconds = 0.0;
    {
        auto emitter = std::make_unique<Emitter>();
        Emitter& e = *emitter;
        e.SetNextParticleColor(1.0, 0.0, 0.0, false);
        e.SetNextParticleColor(-1.0, 1.0, 0.0, false);
        e.SetNextParticleColor(0.0, 0.0, 1.0, false);
        e.SetParticleLife(2.0, 3.0, 0.0);
        e.SetParticleNumber(kPoolSize);
        e.SetParticleType1(2, kPoolSize / 2);
        e.SetParticleType2(1, 0);

        const Stopwatch build;
        ASSERT_EQ(e.BuildParticles(), 0);
        buildSeconds = build.processorSeconds();
        buildWallSeconds = build.wallSeconds();

        int count = 0;
        int shapes[4] = {};
        bool roundRobin = true;
        for (const Emitter::Particles* p = e.particleHead; p; p = p->next, ++count) {
            ++shapes[p->type];
            roundRobin = roundRobin && p->threadIndex == count % 8;
        }
        EXPECT_EQ(count, kPoolSize);
        EXPECT_TRUE(roundRobin);
        EXPECT_EQ(shapes[2], kPoolSize / 2);
        EXPECT_EQ(shapes[1], kPoolSize / 2);
        EXPECT_EQ(e.particleNew->next, nullptr);

        const Stopwatch release;
        emitter.reset();
        releaseSeconds = release.processorSeconds();
    }
    std::printf("pool of %d particles: build %.3f s processor (%.3f s wall), release %.3f s processor\n",
                kPoolSize, buildSeconds, buildWallSeconds, releaseSeconds);
    RecordProperty("pool_size", kPoolSize);
    RecordProperty("build_ms", static_cast<int>(buildSeconds * 1000.0));
    EXPECT_LT(buildSeconds, kBoundSeconds);
    EXPECT_LT(releaseSeconds, kBoundSeconds);
}

}  // namespace
