// The first GenerateParticles call of the process, made on an inactive
// emitter. Runs in a process of its own: the rule applies once per process.
#include <gtest/gtest.h>

#include "EmissionTestSupport.h"

namespace emissiontest {
namespace {

TEST(FirstCallOfProcess, InactiveEmitterEmitsNothingButRestartsItsTimer) {
    ManualClock clock;

    // 8 particles living 4 s: one every 0.5 s.
    auto inactive = buildPool(8, 4.0);
    clock.advanceSeconds(1.25);
    EXPECT_EQ(frame(*inactive), 0);
    EXPECT_EQ(countActive(*inactive), 0);
    EXPECT_EQ(inactive->emissionTimer, clock.now());

    // The first call is used up: an active emitter now gets nothing extra.
    auto active = buildPool(8, 4.0);
    ASSERT_EQ(active->ActivateEmitter(), 0);
    frame(*active);
    EXPECT_EQ(countActive(*active), 0);
    clock.advanceSeconds(0.5);
    frame(*active);
    EXPECT_EQ(countActive(*active), 1);
}

}  // namespace
}  // namespace emissiontest
