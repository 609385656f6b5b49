// A point's pull that is not finite adds nothing: a particle within about
// 1e-147 m of an Earth-mass point, extreme charges, a particle of almost no
// mass. One infinity added to an acceleration would make the particle's
// velocity and position NaN for good. Finite pulls, however large, still add.
#include "ForceTestSupport.h"

#include "EveryKernel.h"

#include "FakeGL.h"

#include <vantrix/Vantrix.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using forcetest::kEarthMass;
using forcetest::particleAt;
using Vantrix::ChargePoint;
using Vantrix::Emitter;
using Vantrix::GravityPoint;

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kTiniest = std::numeric_limits<double>::denorm_min();

class NearPointTest : public ::testing::Test {
protected:
    void SetUp() override { fakegl::reset(); }
};

GravityPoint earthAtOrigin() {
    GravityPoint point;
    EXPECT_EQ(point.SetMass(kEarthMass), 0);
    EXPECT_EQ(point.SetPosition(0.0f, 0.0f, 0.0f), 0);
    return point;
}

ChargePoint chargeAtOrigin(double coulombs) {
    ChargePoint point;
    EXPECT_EQ(point.SetCharge(coulombs), 0);
    EXPECT_EQ(point.SetPosition(0.0f, 0.0f, 0.0f), 0);
    return point;
}

void expectAcceleration(const Emitter::Particles& p, double x, double y, double z) {
    EXPECT_EQ(p.acceleration[0], x);
    EXPECT_EQ(p.acceleration[1], y);
    EXPECT_EQ(p.acceleration[2], z);
}

// The points' own trajectory operations (what the path line and the
// developer callers use): the acceleration already there is kept as it was,
// and no force line is drawn.
TEST_F(NearPointTest, APullThatIsNotFiniteLeavesTheAccelerationAsItWas) {
    struct Case {
        const char* name;
        double distance, mass, particleCharge, pointCharge;  // pointCharge 0: the Earth pulls
    };
    const Case cases[] = {
        {"1e-150 m from the Earth's mass", 1e-150, 1.0, 0.0, 0.0},
        {"1e-150 m from a charge of 1 C", 1e-150, 1.0, 1.0, 1.0},
        {"the largest charges 1 m apart", 1.0, 1.0, kLargest, kLargest},
        {"a mass of 5e-324 kg pushed by a microcoulomb", 1.0, kTiniest, 1e-9, 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakegl::reset();
        Emitter::Particles p = particleAt(c.distance, 0.0, 0.0, c.mass, c.particleCharge);
        p.acceleration[0] = 0.5;
        p.acceleration[1] = -2.0;
        if (c.pointCharge == 0.0) {
            GravityPoint point = earthAtOrigin();
            Vantrix::EnableDevModeForce(&point);
            EXPECT_EQ(point.UpdateParticleTrajectory(nullptr, &p), 0);
            double x = c.distance, y = 0.0, z = 0.0, ax = 0.5, ay = -2.0, az = 0.0;
            EXPECT_EQ(point.UpdateParticleLineTrajectory(&x, &y, &z, &ax, &ay, &az), 0);
            EXPECT_EQ(ax, 0.5);
            EXPECT_EQ(ay, -2.0);
            EXPECT_EQ(az, 0.0);
        } else {
            ChargePoint point = chargeAtOrigin(c.pointCharge);
            if (c.mass == 1.0) Vantrix::EnableDevModeForce(&point);  // the force itself is not finite
            for (int fieldType : {1, 2}) {
                SCOPED_TRACE(fieldType);
                ASSERT_EQ(point.SetFieldType(fieldType), 0);
                EXPECT_EQ(point.UpdateParticleTrajectory(nullptr, &p), 0);
            }
        }
        expectAcceleration(p, 0.5, -2.0, 0.0);
        EXPECT_TRUE(fakegl::calls().empty());
    }
}

// The rule is the pull's finiteness, not a distance: 1e-140 m from the
// Earth's mass the pull is about 4e294 m/s², finite, and it is added.
TEST_F(NearPointTest, AFinitePullHoweverLargeIsAdded) {
    GravityPoint point = earthAtOrigin();
    Emitter::Particles p = particleAt(1e-140, 0.0, 0.0);
    EXPECT_EQ(point.UpdateParticleTrajectory(nullptr, &p), 0);
    EXPECT_TRUE(std::isfinite(p.acceleration[0]));
    EXPECT_LT(p.acceleration[0], -1e294);
    EXPECT_EQ(p.acceleration[1], 0.0);
}

// Whole frames through the update's operators, on every build of them, with
// and without force lines: particles emitted 1e-150 m from an Earth-mass
// point and a charge point, at rest, stay where they were born.
TEST_F(NearPointTest, ParticlesBesideThePointsStayFiniteOnEveryBuildOfTheUpdate) {
    VantrixTest::onEveryKernel([] {
        for (bool lines : {false, true}) {
            SCOPED_TRACE(lines ? "force lines" : "no force lines");
            GravityPoint earth = earthAtOrigin();
            ChargePoint charge = chargeAtOrigin(1.0);
            if (lines) {
                Vantrix::EnableDevModeForce(&earth);
                Vantrix::EnableDevModeForce(&charge);
            }
            Emitter e;
            ASSERT_EQ(e.CreateEmitter(1e-150, 0.0, 0.0, 0.0, 0.0, 0.0), 0);
            ASSERT_EQ(e.SetParticleMass(1.0, 1.0), 0);
            ASSERT_EQ(e.SetParticleCharge(1.0, 1.0), 0);
            ASSERT_EQ(e.SetParticleVelocity(0.0, 0.0, 0.0, 0.0, 0.0, 0.0), 0);
            ASSERT_EQ(e.SetParticleLife(-1.0, -1.0, 100.0), 0);
            ASSERT_EQ(e.SetParticleNumber(40), 0);
            ASSERT_EQ(e.SetParticleType1(Vantrix::kShapePoint, 40), 0);
            ASSERT_EQ(e.SetNextParticleColor(1.0, 1.0, 1.0, false), 0);
            ASSERT_EQ(e.BuildParticles(), 0);
            Vantrix::Join(&e, &earth, nullptr);
            Vantrix::Join(&e, nullptr, &charge);
            ASSERT_EQ(e.ActivateEmitter(), 0);
            for (int step = 0; step < 30; ++step) {
                ASSERT_EQ(e.Advance(1.0 / 60.0), 0);
                fakegl::clearCalls();
            }
            int active = 0;
            for (const Emitter::Particles* p = e.particleHead; p; p = p->next) {
                if (!p->active) continue;
                ++active;
                EXPECT_EQ(p->position[0], 1e-150);
                EXPECT_EQ(p->position[1], 0.0);
                EXPECT_EQ(p->position[2], 0.0);
            }
            EXPECT_GE(active, 20);  // about one a frame
        }
    });
}

}  // namespace
