// How many threads serve the update: the default (core count, or
// VANTRIX_THREADS), SetWorkerThreads and its refusals, and 1 meaning the
// calling thread alone.
#include <vantrix/Vantrix.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <thread>

#include "emitter/RandomSource.h"
#include "simulation/WorkerPool.h"
#include "simulation/WorkerThreads.h"

namespace {

using Vantrix::detail::WorkerPool;

int servingThreads() { return WorkerPool::shared().helperThreads() + 1; }

// First in this file, so that the pool is made here: the test command also
// runs it alone with VANTRIX_THREADS set to a good and to a bad value.
TEST(WorkerThreads, DefaultCountIsTheEnvironmentsOrTheCores) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const int fromCores = std::max(2, std::min(8, cores));
    const int fromEnvironment = Vantrix::detail::parseThreadCount(std::getenv("VANTRIX_THREADS"));
    const int expected = fromEnvironment ? fromEnvironment : fromCores;
    EXPECT_EQ(Vantrix::detail::defaultWorkerThreads(), expected);
    EXPECT_EQ(servingThreads(), expected);
}

TEST(WorkerThreads, ParsesTheEnvironmentValue) {
    struct Row {
        const char* text;
        int count;
    };
    for (const Row row : {Row{"1", 1}, Row{"4", 4}, Row{" 3 ", 3}, Row{"8", 8}, Row{"64", 8},
                          Row{"99999999999999999999999", 8}, Row{"0", 0}, Row{"-2", 0}, Row{"+3", 0}, Row{"abc", 0},
                          Row{"2x", 0}, Row{"2.5", 0}, Row{"", 0}, Row{"  ", 0}}) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Vantrix::detail::parseThreadCount(row.text), row.count);
    }
    EXPECT_EQ(Vantrix::detail::parseThreadCount(nullptr), 0);
}

TEST(WorkerThreads, SetWorkerThreadsReplacesThePoolAndRefusesCountsBelowOne) {
    struct Row {
        int count;
        int code;
        int serving;
    };
    EXPECT_EQ(Vantrix::SetWorkerThreads(3), 0);
    for (const Row row : {Row{0, 1, 3}, Row{-1, 1, 3}, Row{INT_MIN, 1, 3}, Row{1, 0, 1}, Row{2, 0, 2}, Row{8, 0, 8},
                          Row{50, 0, 8}, Row{INT_MAX, 0, 8}, Row{3, 0, 3}}) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(Vantrix::SetWorkerThreads(row.count), row.code);
        EXPECT_EQ(servingThreads(), row.serving);
    }
}

// With one thread every reset of the update, and so every random draw, is
// made on the calling thread, even for a pool large enough for the workers.
std::atomic<bool> drewOffTheCallingThread{false};
std::thread::id callingThread;

int recordingSource(void*) {
    if (std::this_thread::get_id() != callingThread) drewOffTheCallingThread.store(true);
    return 16384;
}

TEST(WorkerThreads, OneThreadRunsTheUpdateOnTheCallingThread) {
    ASSERT_EQ(Vantrix::SetWorkerThreads(1), 0);
    Vantrix::Emitter e;
    e.CreateEmitter(0.0, 0.0, 0.0, 1.0, 1.0, 1.0);
    e.SetParticleNumber(20000);
    e.SetParticleType1(1, 0);
    e.SetParticleLife(0.2, 0.1, 0.0);
    e.SetNextParticleColor(1.0, 1.0, 1.0, false);
    ASSERT_EQ(e.BuildParticles(), 0);
    ASSERT_EQ(e.EnableAutoBurst(10.0, 20000), 0);
    ASSERT_EQ(e.ActivateEmitter(), 0);

    callingThread = std::this_thread::get_id();
    Vantrix::detail::testing::replaceRandomSource(&recordingSource, nullptr);
    // Bursts of the whole pool, every particle dying within 0.2 s: every
    // particle is reset by the update, all over the pool.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(e.Advance(0.1), 0);
    Vantrix::detail::testing::restoreRandomSource();
    int dead = 0;
    for (const Vantrix::Emitter::Particles* p = e.particleHead; p; p = p->next) dead += !p->active;
    EXPECT_EQ(dead, 20000);
    EXPECT_FALSE(drewOffTheCallingThread.load());
}

}  // namespace
