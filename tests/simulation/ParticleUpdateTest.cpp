// The update of a particle: motion, colour rates and steps, fade, forces
// and the end of life. Each case runs three times: through one worker's
// update called directly, through the frame's update pass, and through the
// tests' own one-by-one reference update (ReferenceUpdate.h), so that the
// reference the whole-frame tests compare with is held to the same cases.
#include "ReferenceUpdate.h"
#include "UpdateTestSupport.h"

#include "simulation/FramePass.h"
#include "simulation/UpdateKernel.h"
#include "simulation/UpdateRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace update_test;
using Vantrix::particleThread;

enum class UpdatePath { worker, framePass, reference };

class ParticleUpdateTest : public ::testing::TestWithParam<UpdatePath> {
protected:
    // Builds the pool of `setup` and emits its first particle at rest at the origin.
    void build(const PoolSetup& setup = {}) {
        // A new pool is listed afresh.
        runtime = std::make_unique<Vantrix::detail::UpdateRuntime>();
        buildPool(e, setup);
        if (HasFatalFailure()) return;
        p = e.particleHead;
        emit(e, *p);
        place(*p, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    }

    void update(double dt) {
        if (GetParam() == UpdatePath::worker) {
            particleThread(p->threadIndex, dt, &e);
        } else if (GetParam() == UpdatePath::reference) {
            reference::updateWorker(e, p->threadIndex, dt);
        } else {
            runtime->run(&e, dt, Vantrix::detail::EmitterClock::read(e));
        }
    }

    // A fresh emitter with four colours, life 6 s, built as above.
    void rebuildWithFourColors(bool infiniteLife, double colorChangeTime) {
        Vantrix::Emitter fresh;
        e = fresh;
        PoolSetup setup;
        setup.colors = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
        setup.life = 6.0;
        setup.infiniteLife = infiniteLife;
        setup.colorChangeTime = colorChangeTime;
        build(setup);
    }

    long long now() {
        long long stamp = 0;
        e.StartCounter(&stamp);
        return stamp;
    }

    ControlledTime time;
    Vantrix::Emitter e;
    Particle* p = nullptr;
    std::unique_ptr<Vantrix::detail::UpdateRuntime> runtime;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, ParticleUpdateTest,
                         ::testing::Values(UpdatePath::worker, UpdatePath::framePass, UpdatePath::reference),
                         [](const ::testing::TestParamInfo<UpdatePath>& info) {
                             switch (info.param) {
                             case UpdatePath::worker: return "worker";
                             case UpdatePath::framePass: return "framePass";
                             case UpdatePath::reference: break;
                             }
                             return "reference";
                         });

TEST_P(ParticleUpdateTest, OneUpdateMovesByOneAndAHalfTimesTheTextbookDisplacement) {
    struct Row {
        const char* name;
        Vec3 start, velocity, acceleration;
        double dt;
    };
    const Row rows[] = {
        {"from rest", {0, 0, 0}, {0, 0, 0}, {2, -3, 4}, 0.1},
        {"moving, the demo's step of 0.4 s", {5, -1, 2}, {1, 0, -2}, {0, -9.81, 0.5}, 0.4},
        {"no acceleration", {1, 2, 3}, {-4, 5, 6}, {0, 0, 0}, 0.25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Vantrix::Emitter fresh;
        e = fresh;
        build();
        if (HasFatalFailure()) return;
        place(*p, row.start, row.velocity, row.acceleration);

        update(row.dt);

        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("axis " + std::to_string(k));
            const double dt = row.dt, a = row.acceleration[k], v0 = row.velocity[k];
            EXPECT_NEAR(p->velocity[k], v0 + a * dt, 1e-12);
            EXPECT_NEAR(p->position[k], row.start[k] + v0 * dt + 1.5 * a * dt * dt, 1e-12);
            // With no point joined the drawn acceleration acts in the first update only.
            EXPECT_EQ(p->acceleration[k], 0.0);
        }

        const Vec3 velocity = {p->velocity[0], p->velocity[1], p->velocity[2]};
        const Vec3 position = {p->position[0], p->position[1], p->position[2]};
        update(row.dt);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p->velocity[k], velocity[k]);
            EXPECT_NEAR(p->position[k], position[k] + velocity[k] * row.dt, 1e-12);
        }
    }
}

TEST_P(ParticleUpdateTest, ZeroTimeStepChangesNothingButAColorStepThatIsDue) {
    struct Row {
        const char* name;
        double life;
    };
    // Life 10 recolours with every step; life 1.5 lies in the fade window.
    const Row rows[] = {{"recolouring", 10.0}, {"fading", 1.5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Vantrix::Emitter fresh;
        e = fresh;
        PoolSetup setup;
        setup.colors = {{0, 0, 0}, {1, 1, 1}, {0, 1, 0}};
        setup.fadeEnabled = true;
        build(setup);
        if (HasFatalFailure()) return;
        place(*p, {1, 2, 3}, {4, 5, 6}, {7, 8, 9});
        p->life = row.life;
        const double color[4] = {0.2, 0.3, 0.4, 0.6};
        std::copy(color, color + 4, p->color);
        const Particle before = *p;

        update(0.0);
        update(0.0);
        EXPECT_EQ(p->colorStep, 0);

        // Step time: lifeSpan 10 over the 3 segments ahead.
        seam::advanceCounterSeconds(10.0 / 3.0 + 0.001);
        update(0.0);

        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p->position[k], before.position[k]);
            EXPECT_EQ(p->velocity[k], before.velocity[k]);
        }
        for (int k = 0; k < 4; ++k) EXPECT_EQ(p->color[k], before.color[k]) << "component " << k;
        EXPECT_EQ(p->life, row.life);
        EXPECT_TRUE(p->active);
        EXPECT_EQ(p->colorStep, 1);
        EXPECT_EQ(targetIndex(*p), 2);
        EXPECT_EQ(p->colorTimer, now());
    }
}

TEST_P(ParticleUpdateTest, ParticleWhoseLifeRunsOutIsResetInTheSameUpdate) {
    struct Row {
        const char* name;
        double life, dt;
        bool reset;
    };
    const Row rows[] = {
        {"reaches exactly zero", 0.25, 0.25, true},
        {"goes below zero", 0.25, 0.5, true},
        {"has some left", 0.25, 0.125, false},
        {"has one step left", 0.5, 0.25, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Vantrix::Emitter fresh;
        e = fresh;
        PoolSetup setup;
        setup.colors = {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}, {0.5, 0.5, 0.5}};
        setup.life = 3.0;
        build(setup);
        if (HasFatalFailure()) return;
        e.particleAlpha = 0.75;
        place(*p, {1, 1, 1}, {2, 2, 2}, {0, 0, 0});
        p->life = row.life;
        p->color[3] = 0.3;
        p->colorStep = 1;
        p->colorTarget = p->colorHead->next->next;

        update(row.dt);

        if (row.reset) {
            EXPECT_FALSE(p->active);
            EXPECT_EQ(p->life, 3.0);
            EXPECT_EQ(p->lifeSpan, 3.0);
            EXPECT_EQ(p->colorStep, 0);
            EXPECT_EQ(targetIndex(*p), 1);
            EXPECT_EQ(p->color[0], 0.1);
            EXPECT_EQ(p->color[1], 0.2);
            EXPECT_EQ(p->color[2], 0.3);
            EXPECT_EQ(p->color[3], 0.75);
            // Inactive now: later updates pass it by until it is emitted again.
            const Particle afterReset = *p;
            seam::advanceCounterSeconds(5.0);
            update(1.0);
            expectSameParticle(*p, afterReset);
        } else {
            EXPECT_TRUE(p->active);
            EXPECT_EQ(p->life, row.life - row.dt);
            EXPECT_EQ(p->colorStep, 1);
        }
    }
}

TEST_P(ParticleUpdateTest, InfiniteLifeNeverEndsAndNeverFades) {
    PoolSetup setup;
    setup.infiniteLife = true;
    setup.colorChangeTime = 0.5;
    setup.fadeEnabled = true;
    setup.fadeTime = 2.0;
    build(setup);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(p->life, -1.0);
    p->color[3] = 0.5;

    for (int frame = 0; frame < 200; ++frame) {
        seam::advanceCounterSeconds(0.5);
        update(0.5);
    }
    EXPECT_TRUE(p->active);
    EXPECT_EQ(p->life, -1.0);
    EXPECT_EQ(p->color[3], 0.5);
}

TEST_P(ParticleUpdateTest, FadedAlphaIsProportionalToTheLifeLeft) {
    struct Row {
        const char* name;
        bool fadeEnabled;
        double fadeTime, dt;
    };
    const Row rows[] = {
        {"fade starts on a step", true, 1.0, 0.25},
        {"fade starts between steps", true, 1.0, 0.3},
        {"fade disabled", false, 1.0, 0.25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Vantrix::Emitter fresh;
        e = fresh;
        PoolSetup setup;
        setup.life = 2.0;
        setup.fadeEnabled = row.fadeEnabled;
        setup.fadeTime = row.fadeTime;
        build(setup);
        if (HasFatalFailure()) return;
        e.particleAlpha = 0.9;
        p->color[3] = 0.8;

        double ratio = 0.0;  // alpha per second of life, fixed from the first faded update on
        int fadedUpdates = 0;
        for (int i = 0; i < 100 && p->active; ++i) {
            const double lifeBefore = p->life, alphaBefore = p->color[3];
            update(row.dt);
            if (!p->active) {
                // The reset that ends the life restores the initial alpha.
                EXPECT_EQ(p->color[3], 0.9);
                break;
            }
            if (!row.fadeEnabled || lifeBefore > row.fadeTime) {
                EXPECT_EQ(p->color[3], alphaBefore) << "life before " << lifeBefore;
                continue;
            }
            if (fadedUpdates++ == 0) ratio = alphaBefore / lifeBefore;
            EXPECT_NEAR(p->color[3], ratio * p->life, 1e-12) << "life after " << p->life;
        }
        EXPECT_FALSE(p->active);
        EXPECT_EQ(fadedUpdates > 0, row.fadeEnabled);
    }
}

TEST_P(ParticleUpdateTest, ColorMovesTowardsItsTargetAtTheRateOfItsCase) {
    struct Row {
        const char* name;
        std::vector<Rgb> colors;
        bool infiniteLife;
        double colorChangeTime, life;
        bool fadeEnabled;
        int colorStep;  // a later segment: target and colour set by hand
        Rgb start, expected;
    };
    const Rgb black{0, 0, 0};
    const std::vector<Rgb> two = {black, {1.0, 0.5, 0.25}};
    // dt 0.25 throughout; fadeTime 2.
    const Row rows[] = {
        {"finite: the life before the fade shared among the segments ahead",
         two,
         false,
         0.0,
         4.0,
         false,
         0,
         black,
         {0.25, 0.125, 0.0625}},
        {"finite, a later segment",
         {black, {1, 1, 1}, {0.5, 0, 1}},
         false,
         0.0,
         4.0,
         false,
         1,
         {1, 1, 1},
         {0.875, 0.75, 1.0}},
        {"finite with a colour change time", two, false, 0.5, 4.0, false, 0, black, {0.5, 0.25, 0.125}},
        {"infinite with a colour change time", two, true, 0.5, -1.0, false, 0, black, {0.5, 0.25, 0.125}},
        {"infinite without a colour change time holds", two, true, 0.0, -1.0, false, 0, black, black},
        {"fade window holds, fade disabled", two, false, 0.0, 2.0, false, 0, black, black},
        {"fade window holds, fade enabled", two, false, 0.5, 1.0, true, 0, black, black},
        {"a single colour holds", {{0.3, 0.6, 0.9}}, false, 0.0, 4.0, false, 0, {0.3, 0.6, 0.9}, {0.3, 0.6, 0.9}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Vantrix::Emitter fresh;
        e = fresh;
        PoolSetup setup;
        setup.colors = row.colors;
        setup.infiniteLife = row.infiniteLife;
        setup.colorChangeTime = row.colorChangeTime;
        setup.fadeEnabled = row.fadeEnabled;
        build(setup);
        if (HasFatalFailure()) return;
        if (!row.infiniteLife) p->life = row.life;
        if (row.colorStep > 0) {
            p->colorStep = row.colorStep;
            p->colorTarget = p->colorHead->next->next;
        }
        p->color[0] = row.start.r;
        p->color[1] = row.start.g;
        p->color[2] = row.start.b;

        update(0.25);

        EXPECT_DOUBLE_EQ(p->color[0], row.expected.r);
        EXPECT_DOUBLE_EQ(p->color[1], row.expected.g);
        EXPECT_DOUBLE_EQ(p->color[2], row.expected.b);
        EXPECT_EQ(p->colorStep, row.colorStep);
    }
}

TEST_P(ParticleUpdateTest, ColorStepsFollowTheCounter) {
    struct Lap {
        double seconds;
        int stepsAfter;
    };
    struct Row {
        const char* name;
        bool infiniteLife;
        double colorChangeTime;
        std::vector<Lap> laps;
    };
    // Four colours, lifeSpan 6: finite steps are due after 6/4 s, then 6/3 s;
    // the target starts at the second colour, so two steps reach the last.
    const std::vector<Lap> finiteLaps = {{1.499, 0}, {0.001, 1}, {1.999, 1}, {0.001, 2}, {10.0, 2}};
    const Row rows[] = {
        {"finite life", false, 0.0, finiteLaps},
        {"finite life ignores the colour change time", false, 0.1, finiteLaps},
        {"infinite life steps every colour change time", true, 0.5, {{0.499, 0}, {0.001, 1}, {0.5, 2}, {5.0, 2}}},
        {"infinite life without a colour change time never steps", true, 0.0, {{1.0, 0}, {100.0, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rebuildWithFourColors(row.infiniteLife, row.colorChangeTime);
        if (HasFatalFailure()) return;

        long long lastStep = p->colorTimer;
        double elapsed = 0.0;
        for (const Lap& lap : row.laps) {
            elapsed += lap.seconds;
            SCOPED_TRACE("after " + std::to_string(elapsed) + " s");
            const int stepsBefore = p->colorStep;
            seam::advanceCounterSeconds(lap.seconds);
            update(0.0);
            ASSERT_EQ(p->colorStep, lap.stepsAfter);
            EXPECT_EQ(targetIndex(*p),
                      row.infiniteLife && row.colorChangeTime == 0.0 ? 1 : std::min(lap.stepsAfter + 1, 3));
            // A step restarts the timer; otherwise it keeps running.
            if (p->colorStep != stepsBefore) lastStep = now();
            EXPECT_EQ(p->colorTimer, lastStep);
            for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(p->color[c]));
        }
    }
}

TEST_P(ParticleUpdateTest, DemoGravityPointPullsAboutOneGDownWhateverTheMass) {
    Vantrix::GravityPoint earth = gravityPoint(5.972e24, 0.0f, -6378100.0f, -25.0f);
    for (double mass : {1.0, 15.0, 1e-6, 0.0}) {
        SCOPED_TRACE("particle mass " + std::to_string(mass));
        Vantrix::Emitter fresh;
        e = fresh;
        PoolSetup setup;
        setup.mass = mass;
        build(setup);
        if (HasFatalFailure()) return;
        ASSERT_EQ(Vantrix::Join(&e, &earth, nullptr), 0);
        place(*p, {0, 0, -25}, {0, 0, 0}, {3, 3, 3});

        update(0.0);

        EXPECT_NEAR(p->acceleration[0], 0.0, 1e-12);
        EXPECT_NEAR(p->acceleration[1], -9.79, 0.01);
        EXPECT_NEAR(p->acceleration[2], 0.0, 1e-12);
    }
}

TEST_P(ParticleUpdateTest, PointsAtTheParticlesOwnPositionAddNothing) {
    // Gravity points alone take the frame pass's blocked update; a charge
    // point takes it one particle at a time.
    for (const bool withCharge : {false, true}) {
        SCOPED_TRACE(withCharge ? "with a charge point on top" : "gravity points only");
        Vantrix::Emitter fresh;
        e = fresh;
        PoolSetup setup;
        setup.charge = -1.6e-19;
        build(setup);
        ASSERT_FALSE(HasFatalFailure());
        Vantrix::GravityPoint onTop, far;
        Vantrix::ChargePoint chargeOnTop;
        ASSERT_EQ(onTop.SetMass(1e12), 0);
        ASSERT_EQ(onTop.SetPosition(1.0f, 2.0f, 3.0f), 0);
        ASSERT_EQ(far.SetMass(1e12), 0);
        ASSERT_EQ(far.SetPosition(1.0f, 2.0f, 13.0f), 0);
        ASSERT_EQ(chargeOnTop.SetCharge(1e-6), 0);
        ASSERT_EQ(chargeOnTop.SetPosition(1.0f, 2.0f, 3.0f), 0);
        ASSERT_EQ(Vantrix::Join(&e, &onTop, nullptr), 0);
        ASSERT_EQ(Vantrix::Join(&e, &far, nullptr), 0);
        if (withCharge) {
            ASSERT_EQ(Vantrix::Join(&e, nullptr, &chargeOnTop), 0);
        }
        place(*p, {1, 2, 3}, {0, 0, 0}, {0, 0, 0});

        update(0.0);

        // Only the far point acts: 6.67e-11 · 1e12 / 10², along +z.
        EXPECT_EQ(p->acceleration[0], 0.0);
        EXPECT_EQ(p->acceleration[1], 0.0);
        EXPECT_DOUBLE_EQ(p->acceleration[2], 6.67e-11 * 1e12 / 100.0);
    }
}

TEST_P(ParticleUpdateTest, ChargePointAttractsOrRepelsBySignAndMassScalesTheAcceleration) {
    constexpr double kPointCharge = 2e-6;
    // Coulomb field at 2 m: Q / (4·π·ε0·r²), with the library's π and ε0.
    const double field = kPointCharge / (4.0 * 3.14159 * 8.85e-12 * 4.0);
    struct Row {
        const char* name;
        double charge, mass;
        double expectedX;  // the point sits 2 m along -x from the particle
    };
    const Row rows[] = {
        {"negative particle is pulled towards the point", -1.6e-19, 1e-20, -field * 1.6e-19 / 1e-20},
        {"positive particle is pushed away", 1.6e-19, 1e-20, field * 1.6e-19 / 1e-20},
        {"twice the mass, half the acceleration", -1.6e-19, 2e-20, -field * 1.6e-19 / 2e-20},
        {"uncharged particle", 0.0, 1e-20, 0.0},
        {"massless particle is left alone", -1.6e-19, 0.0, 0.0},
    };
    Vantrix::ChargePoint point = chargePoint(kPointCharge, 0.0f, 0.0f, 0.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Vantrix::Emitter fresh;
        e = fresh;
        PoolSetup setup;
        setup.charge = row.charge;
        setup.mass = row.mass;
        build(setup);
        if (HasFatalFailure()) return;
        ASSERT_EQ(Vantrix::Join(&e, nullptr, &point), 0);
        place(*p, {2, 0, 0}, {0, 0, 0}, {0, 0, 0});

        update(0.0);

        EXPECT_NEAR(p->acceleration[0], row.expectedX, std::fabs(row.expectedX) * 1e-12);
        EXPECT_EQ(p->acceleration[1], 0.0);
        EXPECT_EQ(p->acceleration[2], 0.0);
    }
}

TEST_P(ParticleUpdateTest, EachJoinedLinkActsOnItsOwn) {
    build();
    ASSERT_FALSE(HasFatalFailure());
    Vantrix::GravityPoint point = gravityPoint(1e10, 0.0f, 10.0f, 0.0f);
    ASSERT_EQ(Vantrix::Join(&e, &point, nullptr), 0);
    update(0.0);
    const double once = p->acceleration[1];
    ASSERT_GT(once, 0.0);

    ASSERT_EQ(Vantrix::Join(&e, &point, nullptr), 0);
    update(0.0);
    EXPECT_DOUBLE_EQ(p->acceleration[1], 2.0 * once);
}

// CI runs this file again with VANTRIX_KERNEL=baseline and with
// VANTRIX_KERNEL=avx2: each run must then be on the build it names, where
// the processor has it.
TEST(UpdateKernelChoice, EnvironmentNamesTheBuildOfTheOperators) {
    using Vantrix::detail::testing::Kernel;
    const char* named = std::getenv("VANTRIX_KERNEL");
    const Kernel inUse = Vantrix::detail::testing::kernelInUse();
    const std::string name = named ? named : "";
    if (name == "baseline") {
        EXPECT_EQ(inUse, Kernel::baseline);
    } else if (name == "avx2" || name == "avx512") {
        const Kernel wanted = name == "avx2" ? Kernel::avx2 : Kernel::avx512;
        if (Vantrix::detail::testing::useKernel(wanted)) {
            EXPECT_EQ(inUse, wanted);
        } else {
            EXPECT_NE(inUse, wanted);  // not on this processor: the automatic choice
        }
    }
    // An unknown name leaves the choice automatic.
    EXPECT_NE(inUse, Kernel::automatic);
}

// A worker writes only the particles whose threadIndex is its own number,
// active or not, and updates every active one of them.
TEST(ParticleUpdatePartitionTest, WorkerTouchesOnlyItsOwnParticles) {
    ControlledTime time;
    Vantrix::Emitter e;
    PoolSetup setup;
    setup.count = 24;
    setup.colors = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    setup.life = 3.0;
    buildPool(e, setup);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::vector<Particle*> pool = records(e);
    // The first two rounds of workers are emitted, the third left inactive;
    // one particle per worker is on its last update and one has a colour step due.
    for (int i = 0; i < 16; ++i) {
        emit(e, *pool[i]);
        place(*pool[i], {double(i), 0, 0}, {1, 2, 3}, {0, -1, 0});
        if (i < 8) pool[i]->life = 0.1;
    }
    seam::advanceCounterSeconds(1.5);

    for (int worker = 0; worker < 8; ++worker) {
        SCOPED_TRACE("worker " + std::to_string(worker));
        std::vector<Particle> before;
        for (const Particle* q : pool) before.push_back(*q);

        particleThread(worker, 0.25, &e);

        for (std::size_t i = 0; i < pool.size(); ++i) {
            SCOPED_TRACE("particle " + std::to_string(i));
            const Particle& q = *pool[i];
            ASSERT_EQ(q.threadIndex, int(i % 8));
            if (q.threadIndex != worker || !before[i].active) {
                expectSameParticle(q, before[i]);
            } else if (i < 8) {
                EXPECT_FALSE(q.active);  // life ran out: reset
                EXPECT_EQ(q.life, 3.0);
            } else {
                EXPECT_TRUE(q.active);
                EXPECT_EQ(q.life, before[i].life - 0.25);
                EXPECT_NE(q.position[1], before[i].position[1]);
                EXPECT_EQ(q.colorStep, 1);
            }
        }
    }
}

}  // namespace

namespace {

// The first whole number of counter ticks after which a colour step of
// stepTime seconds is due, by the comparison the update makes: elapsed
// milliseconds (ticks / ticks per ms), in seconds, at least the step time.
long long firstDueTick(double stepTime) {
    const double ticksPerMs = static_cast<double>(seam::counterFrequency()) / 1000.0;
    auto due = [&](long long ticks) { return static_cast<double>(ticks) / ticksPerMs / 1000.0 >= stepTime; };
    long long low = 0;                                                            // not due
    long long high = static_cast<long long>(stepTime * 1e3 * ticksPerMs) + 1000;  // due
    while (high - low > 1) {
        const long long middle = low + (high - low) / 2;
        (due(middle) ? high : low) = middle;
    }
    return high;
}

}  // namespace

// The update rules a step out early by a cheaper test; near the step time the
// exact comparison still decides, so a step comes at exactly the tick it is due.
TEST_P(ParticleUpdateTest, ColorStepComesAtTheFirstTickItIsDue) {
    struct Row {
        const char* name;
        bool infiniteLife;
        double time;  // lifeSpan when finite (four segments), colour change time when infinite
    };
    const Row rows[] = {
        {"finite, 6 s", false, 6.0},
        {"finite, 0.3 s", false, 0.3},
        {"finite, a third of a second", false, 1.0 / 3.0},
        {"finite, 7.77 s", false, 7.77},
        {"finite, 1 ms", false, 1e-3},
        {"finite, 123456.789 s", false, 123456.789},
        {"infinite, 0.5 s", true, 0.5},
        {"infinite, 0.1 s", true, 0.1},
        {"infinite, a third of a second", true, 1.0 / 3.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rebuildWithFourColors(row.infiniteLife, row.infiniteLife ? row.time : 0.0);
        if (HasFatalFailure()) return;
        if (!row.infiniteLife) {
            p->lifeSpan = row.time;
            p->life = row.time;
        }
        const double stepTime = row.infiniteLife ? row.time : row.time / 4.0;
        const long long due = firstDueTick(stepTime);
        for (const long long ticks : {due - 1, due}) {
            SCOPED_TRACE("ticks since the timer started " + std::to_string(ticks));
            p->colorStep = 0;
            p->colorTarget = p->colorHead->next;
            p->colorTimer = now() - ticks;
            update(0.0);
            EXPECT_EQ(p->colorStep, ticks == due ? 1 : 0);
        }
    }
}
