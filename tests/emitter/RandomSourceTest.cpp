// The library's random source: its range, the reseed at every emitter
// construction (emitters made in the same second differ), concurrent use by
// the update workers, and the test seam.
#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <ctime>
#include <thread>
#include <vector>

#include "RandomScript.h"
#include "emitter/RandomSource.h"

using Vantrix::Emitter;
using Vantrix::detail::drawRandom;

namespace {

TEST(RandomSource, DrawsCoverZeroTo32767Uniformly) {
    Emitter seeding;
    constexpr int kDraws = 400000;
    int lowest = 32767;
    int highest = 0;
    int buckets[8] = {};
    for (int i = 0; i < kDraws; ++i) {
        const int r = drawRandom();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        if (r < lowest) lowest = r;
        if (r > highest) highest = r;
        ++buckets[r / 4096];
    }
    EXPECT_LE(lowest, 20);
    EXPECT_GE(highest, 32747);
    for (int b = 0; b < 8; ++b) {
        SCOPED_TRACE(b);
        // Expected 50,000 per bucket; the bound is over 20 standard deviations.
        EXPECT_NEAR(buckets[b], kDraws / 8, 4000);
    }
}

// Every construction reseeds from the calendar time in seconds; emitters
// constructed within the same second must still not repeat each other's
// draws (they once did: 300 of 300 velocities alike).
TEST(RandomSource, ReseedingWithTheSameSeedStartsANewStream) {
    Vantrix::detail::seedRandomSource(12345);
    std::vector<int> first;
    for (int i = 0; i < 16; ++i) first.push_back(drawRandom());
    Vantrix::detail::seedRandomSource(12345);
    std::vector<int> second;
    for (int i = 0; i < 16; ++i) second.push_back(drawRandom());
    EXPECT_NE(first, second);
}

std::vector<double> velocities(const Emitter& e) {
    std::vector<double> values;
    for (const Emitter::Particles* p = e.particleHead; p; p = p->next) {
        values.insert(values.end(), {p->velocity[0], p->velocity[1], p->velocity[2]});
    }
    return values;
}

void buildAlike(Emitter& e) {
    e.CreateEmitter(0.0, 0.0, 0.0, 1.0, 1.0, 1.0);
    e.SetParticleNumber(300);
    e.SetParticleType1(1, 0);
    e.SetParticleVelocity(3.0, -3.0, 13.0, -3.0, 10.0, -10.0);
    e.SetParticleLife(2.0, 2.0, 0.0);
    e.SetNextParticleColor(1.0, 0.0, 0.0, false);
    ASSERT_EQ(e.BuildParticles(), 0);
}

TEST(RandomSource, EmittersConstructedAndBuiltBackToBackDiffer) {
    // Constructed and built within one second (the attempt is repeated when a
    // second boundary falls between the two; then the seeds differ anyway).
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t start = std::time(nullptr);
        Emitter first;
        buildAlike(first);
        Emitter second;
        buildAlike(second);
        if (std::time(nullptr) != start) continue;
        const std::vector<double> a = velocities(first);
        const std::vector<double> b = velocities(second);
        ASSERT_EQ(a.size(), b.size());
        int alike = 0;
        for (std::size_t i = 0; i < a.size(); i += 3) {
            alike += a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2];
        }
        // Two independent 45-bit draws agree with a chance of 2^-45 each.
        EXPECT_EQ(alike, 0);
        return;
    }
    FAIL() << "could not construct two emitters within one second";
}

// The update workers draw at the same time; each must get a stream of its
// own, or the particles of different workers would be reborn alike.
TEST(RandomSource, ConcurrentThreadsDrawIndependentStreams) {
    Emitter seeding;
    constexpr int kThreads = 8;
    constexpr int kDraws = 20000;
    std::vector<std::vector<int>> streams(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&stream = streams[t]] {
            stream.reserve(kDraws);
            for (int i = 0; i < kDraws; ++i) stream.push_back(drawRandom());
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        for (int r : streams[t]) {
            ASSERT_GE(r, 0);
            ASSERT_LE(r, 32767);
        }
        for (int u = t + 1; u < kThreads; ++u) {
            const std::vector<int> a(streams[t].begin(), streams[t].begin() + 32);
            const std::vector<int> b(streams[u].begin(), streams[u].begin() + 32);
            EXPECT_NE(a, b) << "threads " << t << " and " << u << " share a stream";
        }
    }
}

TEST(RandomSource, SeamReplacesAndRestoresTheSource) {
    {
        VantrixTest::RandomScript script({5, 32767, 0}, 77);
        EXPECT_EQ(drawRandom(), 5);
        EXPECT_EQ(drawRandom(), 32767);
        EXPECT_EQ(drawRandom(), 0);
        EXPECT_EQ(drawRandom(), 77);
        EXPECT_EQ(script.draws(), 4u);
    }
    // Restored: a real source does not repeat one value 64 times.
    bool varied = false;
    const int first = drawRandom();
    for (int i = 0; i < 64 && !varied; ++i) varied = drawRandom() != first;
    EXPECT_TRUE(varied);
}

}  // namespace
