// The limits of a frame's time: a time step the emitter's clock cannot hold
// is refused with nothing changed, a maximum step too small to mean anything
// is refused, and a frame never runs more sub-steps than the emitter's limit,
// on Advance and after a long pause of GenerateParticles alike. Counts, lives
// and codes are asserted, never wall time: a frame that froze would be
// stopped by the test's timeout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EmissionTestSupport.h"
#include "FakeGL.h"

namespace emissiontest {
namespace {

using Vantrix::Emitter;

class AdvanceLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        spendFirstCallOfProcess();
        fakegl::clearCalls();
    }
    ManualClock clock;
};

// Particles living 10 s, one emitted every 0.01 s, so the first one leaves
// at the first step: its life shows how much time was simulated since.
std::unique_ptr<Emitter> longLivedPool() {
    auto e = buildPool(1000, 10.0);
    EXPECT_EQ(e->ActivateEmitter(), 0);
    return e;
}

double lifeOfFirst(const Emitter& e) { return e.particleHead->life; }

TEST_F(AdvanceLimitsTest, ATimeBeyondTheClockIsRefusedAndTheEmitterGoesOn) {
    auto e = buildPool(8, 4.0);  // one every 0.5 s
    ASSERT_EQ(e->ActivateEmitter(), 0);
    ASSERT_EQ(e->Advance(1.0), 0);
    ASSERT_EQ(countActive(*e), 2);
    const double life = lifeOfFirst(*e);
    for (const double seconds : {1e10, 4.1e9, 1e300, std::numeric_limits<double>::max()}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(e->Advance(seconds), 2);
        EXPECT_EQ(countActive(*e), 2);
        EXPECT_EQ(lifeOfFirst(*e), life);
    }
    // The emitter was not stopped: it emits one particle every 0.5 s still.
    ASSERT_EQ(e->Advance(0.5), 0);
    EXPECT_EQ(countActive(*e), 3);

    // A time the clock holds is run (every particle dies in it), and the
    // clock's end is the end of the sum. Its ticks are 512 ns apart by then.
    ASSERT_EQ(e->Advance(3e9), 0);
    EXPECT_EQ(e->Advance(1.5e9), 2);
    ASSERT_EQ(e->Advance(0.6), 0);
    EXPECT_EQ(countActive(*e), 1);
}

TEST_F(AdvanceLimitsTest, AMaximumStepBelowAMicrosecondIsRefused) {
    auto e = longLivedPool();
    ASSERT_EQ(e->SetMaxTimeStep(0.25), 0);
    const double tiny = std::numeric_limits<double>::denorm_min();
    for (const double step : {1e-300, tiny, 1e-7, std::nextafter(Vantrix::kShortestMaxTimeStep, 0.0)}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(e->SetMaxTimeStep(step), 2);
    }
    // The maximum stayed at 0.25 s: one second is four sub-steps, above a limit of 3.
    ASSERT_EQ(e->SetMaxSubSteps(3), 0);
    EXPECT_EQ(e->Advance(1.0), 3);
    EXPECT_EQ(lifeOfFirst(*e), 10.0 - 0.75);
    EXPECT_EQ(e->SetMaxTimeStep(Vantrix::kShortestMaxTimeStep), 0);
}

TEST_F(AdvanceLimitsTest, SubStepLimitsRefuseCountsBelowOne) {
    auto e = longLivedPool();
    ASSERT_EQ(e->SetMaxTimeStep(0.1), 0);
    ASSERT_EQ(e->SetMaxSubSteps(4), 0);
    for (const int count : {0, -1, std::numeric_limits<int>::min()}) EXPECT_EQ(e->SetMaxSubSteps(count), 1);
    EXPECT_EQ(e->Advance(0.4), 0) << "four sub-steps are within the limit kept";
    EXPECT_EQ(e->Advance(0.5), 3);
}

// A hundred seconds at a maximum of 1/60 s would be 6,000 sub-steps: the
// default limit runs kDefaultMaxSubSteps of them and says the rest was not
// simulated; the frames it ran stay run.
TEST_F(AdvanceLimitsTest, AdvanceRunsAtMostTheSubStepLimitAndSaysSo) {
    auto e = longLivedPool();
    ASSERT_EQ(e->SetMaxTimeStep(1.0 / 60.0), 0);
    EXPECT_EQ(e->Advance(100.0), 3);
    const double ran = Vantrix::kDefaultMaxSubSteps / 60.0;
    EXPECT_NEAR(lifeOfFirst(*e), 10.0 - ran, 1e-9);
    EXPECT_GE(countActive(*e), Vantrix::kDefaultMaxSubSteps) << "at least one emitted per sub-step";
    EXPECT_LE(countActive(*e), ran / 0.01 + 1.0);

    ASSERT_EQ(e->SetMaxSubSteps(10), 0);
    EXPECT_EQ(e->Advance(1e6), 3);
    EXPECT_NEAR(lifeOfFirst(*e), 10.0 - ran - 10.0 / 60.0, 1e-9);
    EXPECT_EQ(e->Advance(10.0 / 60.0), 0) << "ten sub-steps are within the limit";
}

// After a long pause (a debugger, a suspended machine) the next real-time
// frame runs the limit of sub-steps, and the frame after it measures from
// where they ended: the pause counts for nothing.
TEST_F(AdvanceLimitsTest, AFrameAfterALongPauseRunsAtMostTheSubStepLimit) {
    auto e = longLivedPool();
    ASSERT_EQ(e->SetMaxTimeStep(0.05), 0);
    clock.advanceSeconds(0.05);
    ASSERT_EQ(frame(*e), 0);
    const double afterFirst = lifeOfFirst(*e);
    const int activeBefore = countActive(*e);

    clock.advanceSeconds(1000.0);
    EXPECT_EQ(frame(*e), 0);
    const double ran = Vantrix::kDefaultMaxSubSteps * 0.05;
    EXPECT_NEAR(lifeOfFirst(*e), afterFirst - ran, 1e-6);
    const int activeAfterPause = countActive(*e);
    EXPECT_NEAR(activeAfterPause - activeBefore, ran / 0.01, 1.0);

    clock.advanceSeconds(0.05);
    EXPECT_EQ(frame(*e), 0);
    EXPECT_NEAR(lifeOfFirst(*e), afterFirst - ran - 0.05, 1e-6);
    EXPECT_LE(countActive(*e) - activeAfterPause, 6) << "the pause was not emitted for";
}

}  // namespace
}  // namespace emissiontest
