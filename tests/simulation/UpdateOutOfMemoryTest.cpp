// A frame that cannot have the memory of its update changes nothing and says
// so: Advance answers 4, GenerateParticles 1 (the particles drawn where they
// were, the frame's time left to the next frame). Every allocation a frame
// makes is failed in turn, so each place where the update makes or grows
// something is met; a growth on a worker thread would end the process.
// The worker threads too: without memory for them the update runs on the
// calling thread, and SetWorkerThreads answers 2 keeping those it has.
// particleThread, which has no code to answer, loses no reset event.
// Its own executable, since it replaces the global allocation functions
// (AllocationCounter).
#include <vantrix/Vantrix.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "ManualClock.h"
#include "emitter/ParticlePool.h"
#include "simulation/WorkerPool.h"
#include "simulation/WorkerThreads.h"

namespace {

using Vantrix::Emitter;
using Particle = Emitter::Particles;

constexpr int kParticles = 4200;  // enough for the worker threads to share the update
constexpr double kStep = 1.0 / 30.0;

struct ResetCount {
    long long calls = 0;
    static void count(const Particle&, void* user) { ++static_cast<ResetCount*>(user)->calls; }
};

using Vantrix::detail::WorkerPool;

// First in this file, so that the process's worker pool is first asked for
// here: without memory for it the update is served by the calling thread
// alone, and the next frame asks again.
TEST(WorkerPoolOutOfMemory, FirstUseWithoutMemoryServesOnTheCallingThreadAndAsksAgain) {
    VantrixTest::failAllocationNumber(1);
    int helpers = -1;
    EXPECT_NO_THROW(helpers = WorkerPool::shared().helperThreads());
    VantrixTest::failAllocationNumber(0);
    EXPECT_EQ(helpers, 0);
    EXPECT_EQ(WorkerPool::shared().helperThreads(), Vantrix::detail::defaultWorkerThreads() - 1);
}

// Each allocation of the change fails in turn (the pool, the list of its
// threads, a thread's start): either every thread asked for serves (0) or
// those serving before still do (2), never fewer than asked with 0.
TEST(WorkerPoolOutOfMemory, SetWorkerThreadsWithoutMemoryKeepsTheThreadsAndAnswers2) {
    long long made = 0;
    long long refused = 0;
    for (long long k = 1;; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " of the change fails");
        ASSERT_EQ(Vantrix::SetWorkerThreads(2), 0);
        VantrixTest::failAllocationNumber(k);
        int code = -1;
        EXPECT_NO_THROW(code = Vantrix::SetWorkerThreads(4));
        made = VantrixTest::allocationsSinceArmed();
        VantrixTest::failAllocationNumber(0);
        if (made >= k) {
            EXPECT_EQ(code, 2);
            EXPECT_EQ(WorkerPool::shared().helperThreads(), 1);
            ++refused;
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(WorkerPool::shared().helperThreads(), 3);
            break;
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(refused, 1);  // the pool and at least one thread's start
    EXPECT_EQ(Vantrix::SetWorkerThreads(Vantrix::detail::defaultWorkerThreads()), 0);
}

// An emitter with its point and reset count; two built alike behave alike
// (own random stream, workers numbered from 0).
struct Scene {
    Emitter emitter;
    Vantrix::GravityPoint point;
    ResetCount resets;

    Scene() {
        Vantrix::detail::nextThreadIndex = 0;
        EXPECT_EQ(emitter.SetRandomSeed(7), 0);
        EXPECT_EQ(emitter.SetNextParticleColor(1.0, 0.2, 0.0, false), 0);
        EXPECT_EQ(emitter.SetNextParticleColor(0.0, 1.0, 0.3, false), 0);
        EXPECT_EQ(emitter.SetParticleLife(0.3, 0.1, 0.0), 0);
        EXPECT_EQ(emitter.SetParticleVelocity(-1.0, 1.0, 0.5, 2.0, -1.0, 1.0), 0);
        EXPECT_EQ(emitter.SetParticleNumber(kParticles), 0);
        EXPECT_EQ(emitter.SetParticleType1(Vantrix::kShapePoint, 0), 0);
        EXPECT_EQ(emitter.BuildParticles(), 0);
        EXPECT_EQ(point.SetMass(1e10), 0);
        EXPECT_EQ(point.SetPosition(0.0f, -3.0f, 0.0f), 0);
        EXPECT_EQ(Vantrix::Join(&emitter, &point, nullptr), 0);
        EXPECT_EQ(emitter.ActivateEmitter(), 0);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void settle() {
        for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(emitter.Advance(kStep), 0);
    }
};

// What the frame under test finds new since the last one.
struct Change {
    const char* name;
    void (*apply)(Scene& scene);
};

const Change kChanges[] = {
    {"first frame", [](Scene&) {}},
    {"pool grown",
     [](Scene& s) {
         s.settle();
         EXPECT_EQ(s.emitter.SetParticleNumber(kParticles + 1000), 0);
         EXPECT_EQ(s.emitter.BuildParticles(), 0);
     }},
    {"resets reported since",
     [](Scene& s) {
         s.settle();
         EXPECT_EQ(s.emitter.SetResetCallback(&ResetCount::count, &s.resets), 0);
     }},
    {"force lines drawn since",
     [](Scene& s) {
         s.settle();
         EXPECT_EQ(Vantrix::EnableDevModeForce(&s.point), 0);
     }},
};

// Everything of the emitter a frame changes, by value.
struct State {
    std::vector<Particle> particles;
    long long emissionTimer, updateTimer;
    const Particle* iterator;

    explicit State(const Emitter& e)
        : emissionTimer(e.emissionTimer), updateTimer(e.updateTimer), iterator(e.particleIter) {
        for (const Particle* p = e.particleHead; p; p = p->next) particles.push_back(*p);
    }
};

bool sameParticle(const Particle& a, const Particle& b) {
    for (int k = 0; k < 3; ++k) {
        if (a.position[k] != b.position[k] || a.velocity[k] != b.velocity[k] ||
            a.acceleration[k] != b.acceleration[k] || a.colorRate[k] != b.colorRate[k]) {
            return false;
        }
    }
    for (int k = 0; k < 4; ++k) {
        if (a.color[k] != b.color[k]) return false;
    }
    return a.mass == b.mass && a.charge == b.charge && a.radius == b.radius && a.life == b.life &&
           a.lifeSpan == b.lifeSpan && a.active == b.active && a.threadIndex == b.threadIndex &&
           a.colorStep == b.colorStep && a.colorTimer == b.colorTimer && a.type == b.type;
}

// The first particle that differs, or -1.
long firstDifference(const std::vector<Particle>& a, const std::vector<Particle>& b) {
    if (a.size() != b.size()) return 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameParticle(a[i], b[i])) return static_cast<long>(i);
    }
    return -1;
}

// drew: the frame drew the pool, walking it with particleIter as every draw does.
void expectUnchanged(const State& before, const Emitter& e, bool drew) {
    const State now(e);
    EXPECT_EQ(firstDifference(now.particles, before.particles), -1);
    EXPECT_EQ(now.emissionTimer, before.emissionTimer);
    EXPECT_EQ(now.updateTimer, before.updateTimer);
    if (!drew) {
        EXPECT_EQ(now.iterator, before.iterator);
    }
}

void expectSameFrames(const Scene& subject, const Scene& twin) {
    EXPECT_EQ(firstDifference(State(subject.emitter).particles, State(twin.emitter).particles), -1);
    EXPECT_EQ(subject.resets.calls, twin.resets.calls);
}

// How the frame under test is driven.
enum class Driver { advance, generate };

class UpdateOutOfMemoryTest : public testing::Test {
protected:
    void TearDown() override { VantrixTest::failAllocationNumber(0); }

    // One frame of the changed scene whose k-th allocation fails, checked
    // against a twin given the memory. A frame that answers noMemoryCode has
    // changed nothing, and the next frame (simulating both frames' time, for
    // GenerateParticles) gives what the twin's one frame gives; a frame that
    // goes on without what it could not have (the worker threads, say) gives
    // the same as well. Returns whether the frame answered noMemoryCode;
    // `made`: the allocations the frame made.
    bool failingFrame(const Change& change, long long k, Driver driver, long long& made) {
        Scene subject, twin;
        change.apply(subject);
        change.apply(twin);
        const State before(subject.emitter);

        VantrixTest::failAllocationNumber(k);
        int code = -1;
        EXPECT_NO_THROW(code = frame(subject.emitter, driver));
        made = VantrixTest::allocationsSinceArmed();
        VantrixTest::failAllocationNumber(0);

        const bool refused = code == noMemoryCode(driver);
        if (refused) {
            expectUnchanged(before, subject.emitter, driver == Driver::generate);
            EXPECT_EQ(frame(subject.emitter, driver), 0);
        } else {
            EXPECT_EQ(code, 0);
        }
        // At the reading of the subject's last frame.
        EXPECT_EQ(driver == Driver::advance ? twin.emitter.Advance(kStep) : twin.emitter.GenerateParticles(), 0);
        expectSameFrames(subject, twin);
        return refused;
    }

private:
    int frame(Emitter& e, Driver driver) {
        if (driver == Driver::advance) return e.Advance(kStep);
        clock_.advanceSeconds(kStep);
        return e.GenerateParticles();
    }
    static int noMemoryCode(Driver driver) { return driver == Driver::advance ? 4 : 1; }

    vantrix_test::ManualClock clock_;
};

// Every allocation Advance makes fails in turn, for each change.
TEST_F(UpdateOutOfMemoryTest, AdvanceWithoutMemoryChangesNothingAndAnswers4) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        long long refused = 0;
        for (long long k = 1;; ++k) {
            SCOPED_TRACE("allocation " + std::to_string(k) + " of the frame fails");
            long long made = 0;
            if (failingFrame(change, k, Driver::advance, made)) ++refused;
            if (made < k || HasFailure()) break;
        }
        // Each change makes the frame need memory it can be refused.
        EXPECT_GT(refused, 0);
    }
}

// GenerateParticles asks for the update's memory before anything else (its
// draw then allocates in the recording GL fake, so only the first fails).
TEST_F(UpdateOutOfMemoryTest, GenerateParticlesWithoutMemoryChangesNothingAnswers1AndLeavesItsTime) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        long long made = 0;
        EXPECT_TRUE(failingFrame(change, 1, Driver::generate, made));
    }
}

// particleThread holds the records of the particles it resets until its
// particles are updated, growing their list as it goes. When the list cannot
// grow, the records held and the new one are reported at once: every reset
// is still reported, once, in pool order, and the particles end as with the
// memory.
struct ResetRecords {
    std::vector<Particle> records;
    ResetRecords() { records.reserve(kParticles); }  // the callback itself allocates nothing
    static void hold(const Particle& before, void* user) {
        static_cast<ResetRecords*>(user)->records.push_back(before);
    }
};

TEST_F(UpdateOutOfMemoryTest, ParticleThreadWithoutMemoryStillReportsEveryResetInPoolOrder) {
    constexpr int kWorker = 3;
    long long made = 0;
    for (long long k = 1;; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " of the call fails");
        Scene subject, twin;
        ResetRecords subjectResets, twinResets;
        for (auto [scene, records] : {std::pair{&subject, &subjectResets}, std::pair{&twin, &twinResets}}) {
            scene->settle();
            ASSERT_EQ(scene->emitter.SetResetCallback(&ResetRecords::hold, records), 0);
        }
        Vantrix::particleThread(kWorker, kStep, &twin.emitter);
        ASSERT_GT(twinResets.records.size(), 16u);  // more than the list's first room

        VantrixTest::failAllocationNumber(k);
        EXPECT_NO_THROW(Vantrix::particleThread(kWorker, kStep, &subject.emitter));
        made = VantrixTest::allocationsSinceArmed();
        VantrixTest::failAllocationNumber(0);

        EXPECT_EQ(firstDifference(subjectResets.records, twinResets.records), -1);
        EXPECT_EQ(firstDifference(State(subject.emitter).particles, State(twin.emitter).particles), -1);
        if (made < k || HasFailure()) break;
    }
    EXPECT_GT(made, 0);  // the call did need memory, so some allocation was failed
}

}  // namespace
