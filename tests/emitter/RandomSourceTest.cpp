// The library's random source: its range, the reseed at every emitter
// construction, concurrent use by the update workers, and the test seam.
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

// Every construction reseeds from the calendar time in seconds, so two
// emitters constructed within the same second restart the same sequence.
TEST(RandomSource, EachConstructionReseedsFromTheTime) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t start = std::time(nullptr);
        Emitter first;
        std::vector<int> afterFirst;
        for (int i = 0; i < 16; ++i) afterFirst.push_back(drawRandom());
        Emitter second;
        std::vector<int> afterSecond;
        for (int i = 0; i < 16; ++i) afterSecond.push_back(drawRandom());
        if (std::time(nullptr) != start) continue;  // crossed a second boundary: seeds differ
        EXPECT_EQ(afterFirst, afterSecond);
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
