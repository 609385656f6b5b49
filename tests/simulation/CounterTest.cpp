// StartCounter / GetCounter over the platform counter: elapsed milliseconds,
// independent stamps, and the failed frequency query that writes nothing.
#include <vantrix/Emitter.h>

#include "ManualClock.h"
#include "common/PlatformCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

namespace seam = Vantrix::detail::testing;

constexpr double kTicksPerMs = 1e6;  // nanosecond ticks

// A counter that only the test moves; put back to the real clock afterwards.
class ManualCounterTest : public ::testing::Test {
protected:
    Vantrix::Emitter emitter;
    vantrix_test::ManualClock clock{7'000'000'000LL};
};

// The real counter is the process's steady clock: a read some milliseconds
// after the start lies between the times taken just inside and just outside
// the two calls, in milliseconds (ticks or seconds would miss by a factor of
// a thousand or more). The bracket is one clock, so it holds however long the
// thread waits in between.
TEST(CounterTest, ReadsOfTheRealClockAreMillisecondsNonDecreasingAndLeaveTheStampAlone) {
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    Vantrix::Emitter emitter;
    long long stamp = 0;
    const Clock::time_point beforeStart = Clock::now();
    ASSERT_EQ(emitter.StartCounter(&stamp), 0);
    const Clock::time_point afterStart = Clock::now();
    const long long started = stamp;
    while (Clock::now() - afterStart < std::chrono::milliseconds(5)) {
    }

    const Clock::time_point beforeRead = Clock::now();
    const double first = emitter.GetCounter(&stamp);
    const Clock::time_point afterRead = Clock::now();
    const double second = emitter.GetCounter(&stamp);

    EXPECT_GE(first, milliseconds(beforeRead - afterStart));
    EXPECT_LE(first, milliseconds(afterRead - beforeStart));
    EXPECT_GE(second, first);
    EXPECT_EQ(stamp, started);
}

TEST(CounterTest, FrequencyIsKnownFromConstructionOn) {
    Vantrix::Emitter emitter;
    EXPECT_EQ(emitter.ticksPerMs.load(), static_cast<double>(seam::counterFrequency()) / 1000.0);
}

TEST_F(ManualCounterTest, ElapsedTimeIsInMillisecondsWithAFraction) {
    struct Row {
        const char* name;
        double seconds;
        double milliseconds;
    };
    const Row rows[] = {
        {"nothing elapsed", 0.0, 0.0},
        {"one and a half seconds", 1.5, 1500.0},
        {"a fraction of a millisecond", 0.0000125, 0.0125},
        {"an hour", 3600.0, 3600000.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        long long stamp = 0;
        ASSERT_EQ(emitter.StartCounter(&stamp), 0);
        seam::advanceCounterSeconds(row.seconds);
        EXPECT_DOUBLE_EQ(emitter.GetCounter(&stamp), row.milliseconds);
        EXPECT_DOUBLE_EQ(emitter.GetCounter(&stamp) / 1000.0, row.seconds);
    }
}

TEST_F(ManualCounterTest, StampHoldsTheRawCounterValue) {
    long long stamp = 0;
    ASSERT_EQ(emitter.StartCounter(&stamp), 0);
    EXPECT_EQ(stamp, 7'000'000'000LL);
    EXPECT_EQ(emitter.ticksPerMs.load(), kTicksPerMs);
}

TEST_F(ManualCounterTest, DifferenceIsTakenInSixtyFourBits) {
    // Values far beyond 32 bits: a narrowed subtraction would lose them.
    seam::setCounter(0x4000'0000'0000'0000LL);
    long long stamp = 0;
    ASSERT_EQ(emitter.StartCounter(&stamp), 0);
    seam::advanceCounter(5'000'000'123LL);
    EXPECT_DOUBLE_EQ(emitter.GetCounter(&stamp), 5000.000123);
}

TEST_F(ManualCounterTest, RestartingOneStampLeavesTheOthersRunning) {
    Vantrix::Emitter::Particles particle{};
    ASSERT_EQ(emitter.StartCounter(&emitter.updateTimer), 0);
    ASSERT_EQ(emitter.StartCounter(&emitter.emissionTimer), 0);
    ASSERT_EQ(emitter.StartCounter(&particle.colorTimer), 0);

    seam::advanceCounterSeconds(2.0);
    ASSERT_EQ(emitter.StartCounter(&emitter.emissionTimer), 0);
    seam::advanceCounterSeconds(0.5);

    EXPECT_DOUBLE_EQ(emitter.GetCounter(&emitter.updateTimer), 2500.0);
    EXPECT_DOUBLE_EQ(emitter.GetCounter(&emitter.emissionTimer), 500.0);
    EXPECT_DOUBLE_EQ(emitter.GetCounter(&particle.colorTimer), 2500.0);

    // A stamp of another emitter is no different.
    Vantrix::Emitter other;
    ASSERT_EQ(other.StartCounter(&other.updateTimer), 0);
    seam::advanceCounterSeconds(1.0);
    EXPECT_DOUBLE_EQ(other.GetCounter(&other.updateTimer), 1000.0);
    EXPECT_DOUBLE_EQ(emitter.GetCounter(&emitter.updateTimer), 3500.0);
}

TEST_F(ManualCounterTest, FailedFrequencyQueryReportsOneAndWritesNothing) {
    long long stamp = 123;
    emitter.ticksPerMs.store(42.0);  // a value no successful start would write
    seam::failFrequencyQuery(true);
    seam::advanceCounterSeconds(1.0);

    EXPECT_EQ(emitter.StartCounter(&stamp), 1);
    EXPECT_EQ(stamp, 123);
    EXPECT_EQ(emitter.ticksPerMs.load(), 42.0);

    // Reading needs no frequency query: the stored value is used as it is.
    seam::setCounter(123 + 420);
    EXPECT_DOUBLE_EQ(emitter.GetCounter(&stamp), 10.0);

    seam::failFrequencyQuery(false);
    EXPECT_EQ(emitter.StartCounter(&stamp), 0);
    EXPECT_EQ(stamp, 123 + 420);
    EXPECT_EQ(emitter.ticksPerMs.load(), kTicksPerMs);
}

// A null stamp is refused: StartCounter writes nothing, not even the
// frequency (2, even when the query would fail), and GetCounter reads
// nothing and answers 0 however much time has passed.
TEST_F(ManualCounterTest, NullStampIsRefusedAndWritesNothing) {
    emitter.ticksPerMs.store(42.0);
    for (const bool queryFails : {false, true}) {
        SCOPED_TRACE(queryFails ? "frequency query failing" : "frequency query working");
        seam::failFrequencyQuery(queryFails);
        EXPECT_EQ(emitter.StartCounter(nullptr), 2);
        EXPECT_EQ(emitter.ticksPerMs.load(), 42.0);
        seam::advanceCounterSeconds(2.0);
        EXPECT_EQ(emitter.GetCounter(nullptr), 0.0);
    }
    seam::failFrequencyQuery(false);
}

TEST_F(ManualCounterTest, FailedQueryKeepsATimerThatWasRunning) {
    long long stamp = 0;
    ASSERT_EQ(emitter.StartCounter(&stamp), 0);
    seam::advanceCounterSeconds(3.0);
    seam::failFrequencyQuery(true);
    EXPECT_EQ(emitter.StartCounter(&stamp), 1);
    // The lap goes on from the last successful start.
    EXPECT_DOUBLE_EQ(emitter.GetCounter(&stamp), 3000.0);
}

// Update workers start and read their particles' timers on one emitter at
// once; under ThreadSanitizer this shows whether ticksPerMs is shared safely.
TEST(CounterConcurrencyTest, WorkersStartAndReadTimersOfOneEmitterAtOnce) {
    Vantrix::Emitter emitter;
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&emitter, &failures, t] {
            long long stamp = 0;
            for (int round = 0; round < kRounds; ++round) {
                if (emitter.StartCounter(&stamp) != 0) ++failures[t];
                if (!(emitter.GetCounter(&stamp) >= 0.0)) ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
    EXPECT_EQ(emitter.ticksPerMs.load(), kTicksPerMs);
}

}  // namespace
