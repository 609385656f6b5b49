#include <vantrix/Attachment.h>
#include <vantrix/ChargePoint.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "FakeGL.h"
#include "ForceTestSupport.h"
#include "SetterRows.h"

using Vantrix::ChargePoint;
using Vantrix::Emitter;
using namespace forcetest;

namespace {

constexpr double kElectronCharge = -1.6e-19;  // the demo's particle charge

// Q / (4·π·ε0·r²) with the library's own constants (π as 3.14159, ε0 as
// 8.85e-12), evaluated in the order of field type 1, so that the
// results agree with the library to the last bit.
double coulombField(double charge, double r) { return charge / (((4.0 * 3.14159) * 8.85e-12) * (r * r)); }

class ChargePointTest : public ::testing::Test {
protected:
    void SetUp() override { fakegl::reset(); }

    static ChargePoint pointAtOrigin(double charge, int fieldType = 1) {
        ChargePoint point;
        point.SetCharge(charge);
        point.SetFieldType(fieldType);
        return point;
    }

    // Acceleration that the point adds to a particle of the given mass and
    // charge at (x, 0, 0).
    static Emitter::Particles pushed(ChargePoint& point, double x, double mass, double charge) {
        Emitter::Particles particle = particleAt(x, 0.0, 0.0, mass, charge);
        EXPECT_EQ(point.UpdateParticleTrajectory(nullptr, &particle), 0);
        return particle;
    }
};

TEST_F(ChargePointTest, SetChargeAcceptsOnlyFinitePositiveCharges) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double tiniest = std::numeric_limits<double>::denorm_min();
    vantrix_test::expectSetterRows(&ChargePoint::SetCharge, &ChargePoint::charge, 5e-6,
                                   {
                                       {0.0, 1, 5e-6},
                                       {-0.0, 1, 5e-6},
                                       {-1e-6, 1, 5e-6},
                                       {-5.0, 1, 5e-6},
                                       {-1e-300, 1, 5e-6},
                                       {-1e300, 1, 5e-6},
                                       {-DBL_MAX, 1, 5e-6},
                                       {-inf, 1, 5e-6},
                                       {nan, 1, 5e-6},
                                       {inf, 2, 5e-6},
                                       {tiniest, 0, tiniest},
                                       {1e-300, 0, 1e-300},
                                       {1e-6, 0, 1e-6},
                                       {1e300, 0, 1e300},
                                       {DBL_MAX, 0, DBL_MAX},
                                   });
}

TEST_F(ChargePointTest, SetFieldTypeAcceptsOneAndTwoOnly) {
    vantrix_test::expectSetterRows(
        &ChargePoint::SetFieldType, &ChargePoint::fieldType, 2,
        {{0, 1, 2}, {3, 1, 2}, {-1, 1, 2}, {INT_MIN, 1, 2}, {INT_MAX, 1, 2}, {1, 0, 1}, {2, 0, 2}});
}

TEST_F(ChargePointTest, NewPointHasNoChargeAndTheFirstFieldType) {
    ChargePoint point(2);
    EXPECT_EQ(point.charge, 0.0);
    EXPECT_EQ(point.fieldType, 1);
    EXPECT_FALSE(point.devModeForce);
    EXPECT_EQ(point.position[0], 0.0f);
    EXPECT_EQ(point.position[1], 0.0f);
    EXPECT_EQ(point.position[2], 0.0f);

    // Without a charge the point exerts no force.
    Emitter::Particles particle = pushed(point, 1.0, 1.0, 1.0);
    EXPECT_EQ(particle.acceleration[0], 0.0);
}

// A particle of charge 1 C and mass 1 kg shows the field strength as its
// acceleration. The field falls with the square of the distance; the two
// types differ at most in the last bits. A point whose type was never set
// uses the first formula.
TEST_F(ChargePointTest, FieldIsCoulombsAtDistanceOneAndTwoForBothTypes) {
    const double Q = 1e-9;
    struct Row {
        int fieldType;  // 0: never set
        double distance;
    } rows[] = {{1, 1.0}, {1, 2.0}, {2, 1.0}, {2, 2.0}, {0, 1.0}, {0, 2.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "type " << row.fieldType << " r " << row.distance);
        ChargePoint point;
        point.SetCharge(Q);
        if (row.fieldType != 0) point.SetFieldType(row.fieldType);
        const Emitter::Particles particle = pushed(point, row.distance, 1.0, 1.0);
        const double expected = coulombField(Q, row.distance);
        EXPECT_NEAR(particle.acceleration[0], expected, 1e-14 * expected);
        EXPECT_EQ(particle.acceleration[1], 0.0);
        EXPECT_EQ(particle.acceleration[2], 0.0);
    }
    ChargePoint one = pointAtOrigin(Q, 1);
    ChargePoint two = pointAtOrigin(Q, 2);
    const double atOne = pushed(one, 1.0, 1.0, 1.0).acceleration[0];
    const double atTwo = pushed(one, 2.0, 1.0, 1.0).acceleration[0];
    EXPECT_DOUBLE_EQ(atTwo, atOne / 4.0);
    EXPECT_DOUBLE_EQ(pushed(two, 1.0, 1.0, 1.0).acceleration[0], atOne);
    EXPECT_NEAR(atOne, Q / (4.0 * 3.14159 * 8.85e-12), 1e-14 * atOne);
}

// The point's charge is positive: like charges repel, unlike attract, and the
// two accelerations are exact opposites.
TEST_F(ChargePointTest, SignOfTheParticleChargeDecidesAttractionOrRepulsion) {
    ChargePoint point = pointAtOrigin(1e-6);
    const double mass = 1e-27;
    const Emitter::Particles attracted = pushed(point, 0.5, mass, kElectronCharge);
    const Emitter::Particles repelled = pushed(point, 0.5, mass, -kElectronCharge);
    const Emitter::Particles neutral = pushed(point, 0.5, mass, 0.0);
    EXPECT_LT(attracted.acceleration[0], 0.0);  // towards the point at x = 0
    EXPECT_GT(repelled.acceleration[0], 0.0);
    EXPECT_EQ(attracted.acceleration[0], -repelled.acceleration[0]);
    EXPECT_DOUBLE_EQ(attracted.acceleration[0], coulombField(1e-6, 0.5) * kElectronCharge / mass);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(neutral.acceleration[k], 0.0) << "axis " << k;

    // Direction in 3D: a 3-4-0 triangle.
    Emitter::Particles diagonal = particleAt(3.0, 4.0, 0.0, 1.0, 1.0);
    point.UpdateParticleTrajectory(nullptr, &diagonal);
    const double field = coulombField(1e-6, 5.0);
    EXPECT_NEAR(diagonal.acceleration[0], 0.6 * field, 1e-12 * field);
    EXPECT_NEAR(diagonal.acceleration[1], 0.8 * field, 1e-12 * field);
    EXPECT_EQ(diagonal.acceleration[2], 0.0);
}

TEST_F(ChargePointTest, ContributionsAddToTheAccelerationAlreadyThere) {
    ChargePoint point = pointAtOrigin(1e-6);
    Emitter::Particles particle = particleAt(1.0, 0.0, 0.0, 1.0, 1.0);
    particle.acceleration[0] = 10.0;
    particle.acceleration[2] = -3.0;
    point.UpdateParticleTrajectory(nullptr, &particle);
    EXPECT_DOUBLE_EQ(particle.acceleration[0], 10.0 + coulombField(1e-6, 1.0));
    EXPECT_EQ(particle.acceleration[2], -3.0);
}

// Edge cases where the law has no finite answer: a particle of mass 0 and a
// particle exactly at the point get nothing, and no NaN or infinity appears.
TEST_F(ChargePointTest, MasslessOrCoincidentParticleGetsNothing) {
    ChargePoint point = pointAtOrigin(1e-6);
    point.SetPosition(1.0f, 2.0f, 3.0f);
    struct Row {
        const char* name;
        Emitter::Particles particle;
    } rows[] = {
        {"mass 0", particleAt(0.0, 0.0, 0.0, 0.0, kElectronCharge)},
        {"at the point", particleAt(1.0, 2.0, 3.0, 1.0, kElectronCharge)},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.particle.acceleration[1] = 7.0;
        EXPECT_EQ(point.UpdateParticleTrajectory(nullptr, &row.particle), 0);
        EXPECT_EQ(row.particle.acceleration[0], 0.0);
        EXPECT_EQ(row.particle.acceleration[1], 7.0);
        EXPECT_EQ(row.particle.acceleration[2], 0.0);
    }
}

TEST_F(ChargePointTest, LineTrajectoryTouchesNothing) {
    ChargePoint point = pointAtOrigin(1e-6);
    double values[6] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    EXPECT_EQ(
        point.UpdateParticleLineTrajectory(&values[0], &values[1], &values[2], &values[3], &values[4], &values[5]), 0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(values[k], k + 1.0);
}

// Doubling the mass halves the acceleration; the force, and so the drawn
// line, stays the same.
TEST_F(ChargePointTest, DoubledMassHalvesTheAccelerationButNotTheForceLine) {
    ChargePoint point = pointAtOrigin(1e-9);
    ASSERT_EQ(EnableDevModeForce(&point), 0);
    const double particleCharge = -1e-3;
    const Emitter::Particles light = pushed(point, 2.0, 1.0, particleCharge);
    const std::vector<fakegl::Call> lightLine = fakegl::calls();
    fakegl::reset();
    const Emitter::Particles heavy = pushed(point, 2.0, 2.0, particleCharge);
    const std::vector<fakegl::Call> heavyLine = fakegl::calls();

    EXPECT_DOUBLE_EQ(heavy.acceleration[0], light.acceleration[0] / 2.0);
    EXPECT_EQ(heavyLine, lightLine);

    // Blue, from the particle towards the point (attraction), 1 m per newton.
    const double force = coulombField(1e-9, 2.0) * particleCharge;
    const std::vector<fakegl::Call> expected = {
        {"glColor3f", {0, 0, 1}},
        {"glBegin", {GL_LINES}},
        {"glVertex3f", {2.0, 0.0, 0.0}},
        {"glVertex3f", {static_cast<float>(2.0 + force), 0.0, 0.0}},
        {"glEnd"},
    };
    EXPECT_EQ(lightLine, expected);
    EXPECT_TRUE(fakegl::callsOffMainThread().empty());
}

TEST_F(ChargePointTest, NoForceLineWithoutDevMode) {
    ChargePoint point = pointAtOrigin(1e-9);
    pushed(point, 2.0, 1.0, 1.0);
    EXPECT_TRUE(fakegl::calls().empty());
}

}  // namespace
