// Kill zones and reset events: a particle inside a zone at the end of its
// update is reset; every reset of the update (zone or life run out) is
// reported once, in pool order, on the thread that called Advance, with the
// record as it was just before the reset; a callback may drive another
// emitter.
#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <thread>
#include <vector>

#include "../forces/EffectTestSupport.h"

using Vantrix::Emitter;
using namespace effecttest;

namespace {

struct Report {
    Emitter::Particles before;
    std::thread::id thread;
};

struct Recorder {
    std::vector<Report> reports;
    static void record(const Emitter::Particles& before, void* user) {
        static_cast<Recorder*>(user)->reports.push_back({before, std::this_thread::get_id()});
    }
};

constexpr int kParticles = 10000;  // enough for the worker threads to share the update
constexpr double kStep = 1.0 / 30.0;

// Particles spread along x, all moving +x at 3 m/s through a kill box at
// x in [4, 5]; every tenth has a life short enough to run out in the run.
void setUpStream(Emitter& e) {
    buildPool(e, kParticles);
    std::vector<Emitter::Particles*> pool = poolOf(e);
    for (int i = 0; i < kParticles; ++i) {
        launch(*pool[i], {-3.0 + 7.0 * i / kParticles, 0.1 * (i % 7), 0.0}, {3.0, 0.0, 0.0});
        if (i % 10 == 3) pool[i]->life = 0.05 + 0.2 * (i % 13) / 13.0;
    }
}

TEST(ResetEvents, EveryResetIsReportedOnceInPoolOrderWithItsRecordBeforeTheReset) {
    Emitter e;
    ASSERT_EQ(e.AddKillBox(5.0, 4.0, -1.0, 1.0, -1.0, 1.0), 0);
    Recorder recorder;
    ASSERT_EQ(e.SetResetCallback(&Recorder::record, &recorder), 0);
    setUpStream(e);
    std::vector<Emitter::Particles*> pool = poolOf(e);
    std::map<const Vantrix::ColorNode*, std::size_t> placeOf;
    for (std::size_t i = 0; i < pool.size(); ++i) placeOf[pool[i]->colorHead] = i;

    int killed = 0;
    int expired = 0;
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        std::vector<Emitter::Particles> start;
        for (const Emitter::Particles* p : pool) start.push_back(*p);
        recorder.reports.clear();
        ASSERT_EQ(e.Advance(kStep), 0);

        // Reset by this frame: active before, inactive now (the emitter
        // emits nothing of its own).
        std::vector<std::size_t> reset;
        for (std::size_t i = 0; i < pool.size(); ++i) {
            if (start[i].active && !pool[i]->active) reset.push_back(i);
        }
        ASSERT_EQ(recorder.reports.size(), reset.size());
        for (std::size_t r = 0; r < reset.size(); ++r) {
            const Report& report = recorder.reports[r];
            const Emitter::Particles& before = report.before;
            const Emitter::Particles& was = start[reset[r]];
            // Its own record, in pool order, on this thread.
            ASSERT_EQ(placeOf.at(before.colorHead), reset[r]);
            EXPECT_EQ(report.thread, std::this_thread::get_id());
            // As the update left it, before the reset: moved by this step
            // from where it was, still active.
            EXPECT_TRUE(before.active);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(before.velocity[k], was.velocity[k] + kStep * was.acceleration[k]);
                EXPECT_EQ(before.position[k],
                          was.position[k] + kStep * before.velocity[k] + 0.5 * was.acceleration[k] * (kStep * kStep));
            }
            const bool inBox = before.position[0] >= 4.0 && before.position[0] <= 5.0;
            if (was.life != -1.0 && before.life <= 0.0) {
                EXPECT_EQ(before.life, was.life - kStep);
                ++expired;
            } else {
                EXPECT_TRUE(inBox) << before.position[0];
                ++killed;
            }
        }
        // No active particle is left inside the box.
        for (const Emitter::Particles* p : pool) {
            if (p->active) {
                ASSERT_FALSE(p->position[0] >= 4.0 && p->position[0] <= 5.0) << p->position[0];
            }
        }
    }
    // The stream's front crosses 3 m of the pool's 7 m in the run.
    EXPECT_GT(killed, 1000);
    EXPECT_GT(expired, 100);
}

TEST(ResetEvents, KillSpheresResetTheParticlesInThem) {
    Emitter e;
    ASSERT_EQ(e.AddKillSphere(4.5, 0.3, 0.0, 0.4), 0);
    setUpStream(e);
    std::vector<Emitter::Particles*> pool = poolOf(e);
    int resets = 0;
    for (int frame = 0; frame < 30; ++frame) {
        const std::vector<bool> wasActive = activeFlags(pool);
        ASSERT_EQ(e.Advance(kStep), 0);
        for (std::size_t i = 0; i < pool.size(); ++i) {
            const Emitter::Particles& p = *pool[i];
            const double dx = p.position[0] - 4.5;
            const double dy = p.position[1] - 0.3;
            if (p.active) {
                ASSERT_GT(dx * dx + dy * dy + p.position[2] * p.position[2], 0.16);
            }
            if (wasActive[i] && !p.active) ++resets;
        }
    }
    EXPECT_GT(resets, 1000);
}

// Sub-steps report the resets of each sub-step's pass; particleThread
// reports those of its own worker's particles on its calling thread.
TEST(ResetEvents, SubStepsAndParticleThreadReportEveryReset) {
    for (bool subSteps : {true, false}) {
        SCOPED_TRACE(subSteps ? "sub-steps" : "particleThread");
        Emitter e;
        ASSERT_EQ(e.AddKillBox(4.0, 5.0, -1.0, 1.0, -1.0, 1.0), 0);
        Recorder recorder;
        ASSERT_EQ(e.SetResetCallback(&Recorder::record, &recorder), 0);
        if (subSteps) {
            ASSERT_EQ(e.SetMaxTimeStep(kStep / 4.0), 0);
        }
        setUpStream(e);
        std::vector<Emitter::Particles*> pool = poolOf(e);
        int resets = 0;
        for (int frame = 0; frame < 30; ++frame) {
            const std::vector<bool> wasActive = activeFlags(pool);
            if (subSteps) {
                ASSERT_EQ(e.Advance(kStep), 0);
            } else {
                std::thread worker([&e] { Vantrix::particleThread(3, kStep, &e); });
                const std::thread::id id = worker.get_id();
                worker.join();
                for (const Report& r : recorder.reports) ASSERT_EQ(r.thread, id);
                for (const Report& r : recorder.reports) ASSERT_EQ(r.before.threadIndex, 3);
            }
            for (std::size_t i = 0; i < pool.size(); ++i) resets += wasActive[i] && !pool[i]->active ? 1 : 0;
        }
        EXPECT_EQ(static_cast<int>(recorder.reports.size()), resets);
        // Worker 3 has an eighth of the pool.
        EXPECT_GT(resets, subSteps ? 1000 : 125);
    }
}

// A firework: each rocket's reset starts a burst of another emitter where
// the rocket died; that emitter runs (on the worker threads) from inside
// the callback.
constexpr int kSparksPerBurst = 50;

struct Fireworks {
    Emitter sparks;
    int bursts = 0;
    static void onReset(const Emitter::Particles& rocket, void* user) {
        auto& f = *static_cast<Fireworks*>(user);
        // A particle starts where its last reset put it: the burst's
        // particles are reset about the new centre before they are emitted.
        f.sparks.CreateEmitter(rocket.position[0], rocket.position[1], rocket.position[2], 0.0, 0.0, 0.0);
        int fresh = 0;
        for (Emitter::Particles* p = f.sparks.particleHead; p && fresh < kSparksPerBurst; p = p->next) {
            if (p->active) continue;
            f.sparks.ResetParticles(p);
            ++fresh;
        }
        EXPECT_EQ(f.sparks.manualBurst(), 0);
        EXPECT_EQ(f.sparks.Advance(1e-3), 0);
        ++f.bursts;
    }
};

TEST(ResetEvents, ACallbackMayDriveAnotherEmitter) {
    Fireworks f;
    f.sparks.SetNextParticleColor(1.0, 0.5, 0.0, false);
    f.sparks.SetParticleLife(1.0, 1.0, 0.0);
    f.sparks.SetParticleNumber(8000);
    f.sparks.SetParticleType1(1, 0);
    f.sparks.SetVelocitySphere(1.0, 2.0);
    ASSERT_EQ(f.sparks.BuildParticles(), 0);
    ASSERT_EQ(f.sparks.EnableManualBurst(kSparksPerBurst), 0);

    Emitter rockets;
    ASSERT_EQ(rockets.SetResetCallback(&Fireworks::onReset, &f), 0);
    buildPool(rockets, 3);
    std::vector<Emitter::Particles*> pool = poolOf(rockets);
    for (int i = 0; i < 3; ++i) {
        launch(*pool[i], {2.0 * i, 0.0, 0.0}, {0.0, 10.0, 0.0});
        pool[i]->life = 0.5 + 0.2 * i;
    }
    for (int frame = 0; frame < 60; ++frame) ASSERT_EQ(rockets.Advance(1.0 / 60.0), 0);
    EXPECT_EQ(f.bursts, 3);
    // Each burst's sparks start where its rocket died: x = 0, 2, 4 m at
    // y = 5, 7, 9 m (10 m/s for 0.5, 0.7, 0.9 s); they have moved 1 to 3 ms since.
    int sparks = 0;
    for (const Emitter::Particles* p = f.sparks.particleHead; p; p = p->next) {
        if (!p->active) continue;
        ++sparks;
        const int rocket = static_cast<int>(std::lround(p->position[0] / 2.0));
        EXPECT_NEAR(p->position[0], 2.0 * rocket, 0.01);
        EXPECT_NEAR(p->position[1], 5.0 + 2.0 * rocket, 0.2);
    }
    EXPECT_EQ(sparks, 3 * kSparksPerBurst);
}

}  // namespace
