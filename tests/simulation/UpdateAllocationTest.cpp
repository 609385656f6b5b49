// The per-particle update allocates nothing: every operator new made on a
// thread other than the test's own is counted while frames run, with force
// lines recorded, colour steps taken and particles reset on the workers.
#include "UpdateTestSupport.h"

#include <gtest/gtest.h>

#include "AllocationCounter.h"

namespace {

using namespace update_test;

TEST(UpdateAllocationTest, WorkersAllocateNothing) {
    ControlledTime time;
    Vantrix::Emitter e;
    PoolSetup setup;
    setup.count = 256;
    setup.colors = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    setup.life = 2.0;
    setup.fadeEnabled = true;
    setup.fadeTime = 1.0;
    setup.charge = -1e-9;
    buildPool(e, setup);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    Vantrix::GravityPoint g1 = gravityPoint(1e12, 0.0f, -100.0f, 0.0f);
    Vantrix::GravityPoint g2 = gravityPoint(1e12, 0.0f, 100.0f, 0.0f);
    Vantrix::ChargePoint c1 = chargePoint(1e-6, 50.0f, 0.0f, 0.0f);
    for (Vantrix::GravityPoint* g : {&g1, &g2}) {
        ASSERT_EQ(Vantrix::Join(&e, g, nullptr), 0);
        ASSERT_EQ(Vantrix::EnableDevModeForce(g), 0);
    }
    ASSERT_EQ(Vantrix::Join(&e, nullptr, &c1), 0);
    ASSERT_EQ(Vantrix::EnableDevModeForce(&c1), 0);

    int i = 0;
    for (Particle* p = e.particleHead; p; p = p->next, ++i) {
        emit(e, *p);
        place(*p, {0.5 * i, 1.0, 2.0}, {1, 1, 1}, {0, 0, 0});
    }

    VantrixTest::countOtherThreadsAllocations();
    // The first frame records into empty recorders; the fourth resets every particle.
    for (int frame = 0; frame < 5; ++frame) {
        e.StartCounter(&e.updateTimer);
        seam::advanceCounterSeconds(0.5);
        ASSERT_EQ(e.GenerateParticles(), 0);
    }
    EXPECT_EQ(VantrixTest::otherThreadsAllocations(), 0);

    int active = 0;
    for (const Particle* p = e.particleHead; p; p = p->next) active += p->active ? 1 : 0;
    EXPECT_EQ(active, 0);  // every particle went through a reset on its worker
}

}  // namespace
