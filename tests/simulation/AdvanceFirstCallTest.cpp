// The first frame of the process made by Advance on an active emitter: the
// first-call rule holds as for GenerateParticles. Runs in a process of its
// own: the rule applies once per process.
#include <gtest/gtest.h>

#include "EmissionTestSupport.h"

namespace emissiontest {
namespace {

TEST(FirstCallOfProcess, AdvanceEmitsTheFirstParticleAtOnceAndOnlyOnce) {
    ManualClock clock;
    // 8 particles living 4 s: one every 0.5 s.
    auto first = buildPool(8, 4.0);
    ASSERT_EQ(first->ActivateEmitter(), 0);
    clock.advanceSeconds(30.0);  // real time: counts for nothing
    ASSERT_EQ(first->Advance(0.25), 0);
    EXPECT_EQ(activePositions(*first), positionRange(0, 1));
    // The emission clock restarted with the first call: 0.5 s from there.
    ASSERT_EQ(first->Advance(0.24), 0);
    EXPECT_EQ(countActive(*first), 1);
    ASSERT_EQ(first->Advance(0.26), 0);
    EXPECT_EQ(countActive(*first), 2);

    auto second = buildPool(8, 4.0);
    ASSERT_EQ(second->ActivateEmitter(), 0);
    ASSERT_EQ(second->Advance(0.25), 0);
    EXPECT_EQ(countActive(*second), 0);
}

}  // namespace
}  // namespace emissiontest
