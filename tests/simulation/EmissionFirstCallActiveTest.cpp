// The first GenerateParticles call of the process, made on an active
// emitter. Runs in a process of its own: the rule applies once per process.
#include <gtest/gtest.h>

#include "EmissionTestSupport.h"

namespace emissiontest {
namespace {

TEST(FirstCallOfProcess, ActiveEmitterEmitsItsFirstParticleAndOnlyOnce) {
    ManualClock clock;

    // An emitter never built has nothing to emit: the call must not use up
    // the first-call emission of the emitters that follow.
    Vantrix::Emitter unbuilt;
    unbuilt.ActivateEmitter();
    EXPECT_EQ(unbuilt.GenerateParticles(), 0);

    // 8 particles living 4 s: one every 0.5 s.
    auto first = buildPool(8, 4.0);
    ASSERT_EQ(first->ActivateEmitter(), 0);
    // 2.5 intervals: without the timer restart of the first call, regular
    // emission in the same call would add two more particles.
    clock.advanceSeconds(1.25);
    EXPECT_EQ(frame(*first), 0);
    EXPECT_EQ(activePositions(*first), positionRange(0, 1));
    EXPECT_EQ(particleAt(*first, 0)->colorTimer, clock.now());
    EXPECT_EQ(first->emissionTimer, clock.now());

    clock.advanceSeconds(0.25);
    frame(*first);
    EXPECT_EQ(countActive(*first), 1);

    auto second = buildPool(8, 4.0);
    ASSERT_EQ(second->ActivateEmitter(), 0);
    frame(*second);
    EXPECT_EQ(countActive(*second), 0);
}

}  // namespace
}  // namespace emissiontest
