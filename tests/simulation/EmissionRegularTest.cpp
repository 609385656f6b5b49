// Regular emission and the emitter's active state, with the counter driven
// by hand.
#include <gtest/gtest.h>

#include "EmissionTestSupport.h"
#include "FakeGL.h"

namespace emissiontest {
namespace {

class RegularEmission : public EmissionTest {};

// 1024 particles living 128 s: one every 0.125 s, and none dies in a test.
constexpr int kPool = 1024;
constexpr double kLife = 128.0;
// 128 / 1024 is a power of two, so the interval has an exact binary value and the tests can
// compare times with EXPECT_EQ instead of a tolerance.
constexpr double kInterval = 0.125;

// 3.7 intervals emit three particles and move the timer to the present, not to the end of the
// third interval, so the remaining 0.7 is lost.
TEST_F(RegularEmission, EmitsWholeIntervalsOnlyAndDropsTheLeftover) {
    auto e = buildPool(kPool, kLife);
    ASSERT_EQ(e->emissionInterval, kInterval);
    ASSERT_EQ(e->ActivateEmitter(), 0);

    clock.advanceSeconds(3.7 * kInterval);
    EXPECT_EQ(frame(*e), 0);
    EXPECT_EQ(activePositions(*e), positionRange(0, 3));
    EXPECT_EQ(e->emissionTimer, clock.now());
    for (int position = 0; position < 3; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(particleAt(*e, position)->colorTimer, clock.now());
    }

    // 4.4 intervals since activation, but only 0.7 since the restart.
    clock.advanceSeconds(0.7 * kInterval);
    frame(*e);
    EXPECT_EQ(countActive(*e), 3);

    // A frame that emits nothing leaves the timer alone, so 0.7 and 0.3 add up to one whole
    // interval and the fourth particle appears.
    clock.advanceSeconds(0.3 * kInterval);
    frame(*e);
    EXPECT_EQ(activePositions(*e), positionRange(0, 4));
}

TEST_F(RegularEmission, CallsEverySixtiethOfASecondAtAHundredAndFiftyPerSecondEmitTwoEach) {
    auto e = buildPool(1500, 10.0);
    ASSERT_EQ(e->emissionInterval, 1.0 / 150.0);
    ASSERT_EQ(e->ActivateEmitter(), 0);

    for (int call = 1; call <= 60; ++call) {
        SCOPED_TRACE(call);
        clock.advanceTicks(16666667);  // 1/60 s: 2.5 intervals
        frame(*e);
        // Carrying the half interval over would give 2, 5, 7, 10 here instead of 2, 4, 6, 8.
        ASSERT_EQ(countActive(*e), 2 * call);
    }
    // 120 particles in one second instead of 150.
}

TEST_F(RegularEmission, FullPoolKeepsTheTimerRunningThenFillsFreedParticlesAtOnce) {
    auto e = buildImmortalPool(4, 8.0);
    ASSERT_EQ(e->emissionInterval, kInterval);
    ASSERT_EQ(e->ActivateEmitter(), 0);

    clock.advanceSeconds(4 * kInterval);
    frame(*e);
    ASSERT_EQ(countActive(*e), 4);
    const long long lastEmission = clock.now();

    clock.advanceSeconds(3 * kInterval);
    frame(*e);
    EXPECT_EQ(countActive(*e), 4);
    // With no free particle nothing is emitted and the timer stays at the last emission, so the
    // three intervals waited still count.
    EXPECT_EQ(e->emissionTimer, lastEmission);

    e->ResetParticles(particleAt(*e, 1));
    e->ResetParticles(particleAt(*e, 3));
    // The clock has not moved since the last frame: the three waiting intervals cover both freed
    // particles, and restarting the timer then drops the third.
    frame(*e);
    EXPECT_EQ(countActive(*e), 4);
    EXPECT_EQ(e->emissionTimer, clock.now());
}

TEST_F(RegularEmission, ActivationRestartsTheEmissionClock) {
    auto e = buildPool(kPool, kLife);
    for (int call = 0; call < 8; ++call) {
        clock.advanceSeconds(kInterval);
        frame(*e);
    }
    EXPECT_EQ(countActive(*e), 0);

    ASSERT_EQ(e->ActivateEmitter(), 0);
    EXPECT_EQ(e->emissionTimer, clock.now());
    // No time has passed since activation, so any particle here would come from the eight inactive
    // intervals.
    frame(*e);
    EXPECT_EQ(countActive(*e), 0) << "the inactive second was made up";

    clock.advanceSeconds(0.5 * kInterval);
    const long long started = e->emissionTimer;
    // A second activation returns 1 and must not touch the timer: the half interval already waited
    // joins the next half to give the one emission below.
    EXPECT_EQ(e->ActivateEmitter(), 1);
    EXPECT_EQ(e->emissionTimer, started);

    clock.advanceSeconds(0.5 * kInterval);
    frame(*e);
    EXPECT_EQ(countActive(*e), 1);
}

TEST_F(RegularEmission, DeactivationStopsEmissionButNotTheUpdate) {
    auto e = buildPool(kPool, kLife);
    ASSERT_EQ(e->ActivateEmitter(), 0);
    clock.advanceSeconds(2 * kInterval);
    frame(*e);
    ASSERT_EQ(countActive(*e), 2);
    const double lifeBefore = particleAt(*e, 0)->life;

    ASSERT_EQ(e->DeactivateEmitter(), 0);
    clock.advanceSeconds(8 * kInterval);
    frame(*e);
    EXPECT_EQ(countActive(*e), 2);
    // The two living particles still age by the full second, and exactly, since 0.125 s steps
    // carry no rounding.
    EXPECT_EQ(particleAt(*e, 0)->life, lifeBefore - 8 * kInterval);
}

TEST_F(RegularEmission, StateSwitchesReportTheirResults) {
    auto e = buildPool(8, 1.0);
    struct Step {
        const char* call;
        int (Vantrix::Emitter::*op)();
        int result;
        int stateAfter;
    };
    // The rows run in order on one emitter, each starting from the state the last one left; 0
    // reports a change, 1 that the emitter was already in that state.
    const Step steps[] = {
        {"deactivate when new", &Vantrix::Emitter::DeactivateEmitter, 1, 0},
        {"activate", &Vantrix::Emitter::ActivateEmitter, 0, 1},
        {"activate again", &Vantrix::Emitter::ActivateEmitter, 1, 1},
        {"deactivate", &Vantrix::Emitter::DeactivateEmitter, 0, 0},
        {"deactivate again", &Vantrix::Emitter::DeactivateEmitter, 1, 0},
    };
    EXPECT_EQ(e->GetEmitterState(), 0);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.call);
        EXPECT_EQ(((*e).*step.op)(), step.result);
        EXPECT_EQ(e->GetEmitterState(), step.stateAfter);
    }
}

TEST_F(RegularEmission, EmitterNeverBuiltDoesNothing) {
    Vantrix::Emitter unbuilt;
    // Both emitters are activated, so that the lack of a pool, not the inactive state, keeps them
    // idle.
    unbuilt.ActivateEmitter();
    Vantrix::Emitter refused;  // life (0, 0): the build is refused
    refused.SetNextParticleColor(1.0, 1.0, 1.0, false);
    ASSERT_NE(refused.BuildParticles(), 0);
    refused.ActivateEmitter();

    for (Vantrix::Emitter* e : {&unbuilt, &refused}) {
        fakegl::reset();
        clock.advanceSeconds(1.0);
        EXPECT_EQ(e->GenerateParticles(), 0);
        EXPECT_EQ(e->particleHead, nullptr);
        EXPECT_TRUE(fakegl::calls().empty());
    }
}

}  // namespace
}  // namespace emissiontest
