/*
 * Checks a gravity point by calling it directly on hand-made particle records, with a null
 * emitter, so no pool or time step takes part. One call adds the pull to the record's
 * acceleration, and the test compares it with values worked out from G·M/r². The path variant,
 * which takes separate coordinates and accelerations instead of a record, is held to the same
 * numbers. Drawing is observed through the fake GL's list of recorded calls, shared state that has
 * to be cleared before each test.
 */
#include <vantrix/Attachment.h>
#include <vantrix/GravityPoint.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "FakeGL.h"
#include "ForceTestSupport.h"
#include "SetterRows.h"

using Vantrix::Emitter;
using Vantrix::GravityPoint;
using namespace forcetest;

namespace {

// The same value as in earthPullAtEmitter; the two must change together, or the table of
// directions and the Earth tests would expect different constants.
constexpr double G = 6.67e-11;

class GravityPointTest : public ::testing::Test {
protected:
    // Without the reset, calls recorded by an earlier test would break the checks that nothing was
    // drawn.
    void SetUp() override { fakegl::reset(); }

    // The position is exact although stored as floats: 6378100 is a whole number below 2^24. The
    // distance to the emitter therefore has no rounding error, which the EXPECT_DOUBLE_EQ checks
    // against earthPullAtEmitter rely on.
    static GravityPoint earth() {
        GravityPoint point;
        point.SetMass(kEarthMass);
        point.SetPosition(kEarthPosition[0], kEarthPosition[1], kEarthPosition[2]);
        return point;
    }
};

// Each row holds the mass passed in, the code returned and the mass held afterwards; a refused
// value leaves the 7.0 in place. Code 1 covers whatever is not greater than zero, so negative
// infinity gives 1, and only positive infinity gives 2.
TEST_F(GravityPointTest, SetMassAcceptsOnlyFinitePositiveMasses) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The smallest positive double: accepting it shows that the limit is zero itself and not some
    // small threshold.
    const double tiniest = std::numeric_limits<double>::denorm_min();
    vantrix_test::expectSetterRows(&GravityPoint::SetMass, &GravityPoint::mass, 7.0,
                                   {
                                       {0.0, 1, 7.0},
                                       {-0.0, 1, 7.0},
                                       {-1.0, 1, 7.0},
                                       {-5.0, 1, 7.0},
                                       {-1e-300, 1, 7.0},
                                       {-1e300, 1, 7.0},
                                       {-DBL_MAX, 1, 7.0},
                                       {-inf, 1, 7.0},
                                       // Not greater than zero either; a NaN mass would poison every particle.
                                       {nan, 1, 7.0},
                                       {inf, 2, 7.0},
                                       {tiniest, 0, tiniest},
                                       {1e-300, 0, 1e-300},
                                       {kEarthMass, 0, kEarthMass},
                                       {1e300, 0, 1e300},
                                       {DBL_MAX, 0, DBL_MAX},
                                   });
}

// SetMass refuses zero, so a massless point exists only as long as no mass has been set.
TEST_F(GravityPointTest, NewPointIsMasslessAtTheOriginWithDevModeOff) {
    GravityPoint point;
    EXPECT_EQ(point.mass, 0.0);
    EXPECT_EQ(point.position[0], 0.0f);
    EXPECT_EQ(point.position[1], 0.0f);
    EXPECT_EQ(point.position[2], 0.0f);
    EXPECT_FALSE(point.devModeForce);
}

TEST_F(GravityPointTest, SetPositionStoresZUncheckedInBothModes) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        GravityPoint point(mode);
        EXPECT_EQ(point.SetPosition(1.5f, -2.0f, 1e30f), 0);
        EXPECT_EQ(point.position[0], 1.5f);
        EXPECT_EQ(point.position[1], -2.0f);
        EXPECT_EQ(point.position[2], 1e30f);
    }
}

// The zero mass matters: a pull worked out as force divided by mass would give 0/0 there, a NaN
// instead of 9.79.
TEST_F(GravityPointTest, DemoPointPullsAboutOneGDownwardsWhateverTheParticleMass) {
    const GravityPoint point = earth();
    for (double mass : {1.0, 2.0, 0.0, 1e-3, 1e6}) {
        SCOPED_TRACE(mass);
        GravityPoint p = point;
        Emitter::Particles particle = particleAt(0.0, 0.0, -25.0, mass);
        EXPECT_EQ(p.UpdateParticleTrajectory(nullptr, &particle), 0);
        EXPECT_EQ(particle.acceleration[0], 0.0);
        // 6.67e-11 · 5.972e24 / 6378100² is about 9.792. This check is tied to a literal, so it
        // would also catch an error in the helper that the next one compares with.
        EXPECT_NEAR(particle.acceleration[1], -9.79, 0.005);
        EXPECT_DOUBLE_EQ(particle.acceleration[1], -earthPullAtEmitter());
        EXPECT_EQ(particle.acceleration[2], 0.0);
        // The particle itself is only read.
        EXPECT_EQ(particle.position[1], 0.0);
        EXPECT_EQ(particle.velocity[1], 0.0);
    }
}

// The point lies straight below, so x and z must stay exactly as they were, while y goes from 2 to
// about -7.79.
TEST_F(GravityPointTest, PullIsAddedToTheAccelerationAlreadyThere) {
    GravityPoint point = earth();
    Emitter::Particles particle = particleAt(0.0, 0.0, -25.0);
    particle.acceleration[0] = 1.0;
    particle.acceleration[1] = 2.0;
    particle.acceleration[2] = 3.0;
    point.UpdateParticleTrajectory(nullptr, &particle);
    EXPECT_EQ(particle.acceleration[0], 1.0);
    EXPECT_DOUBLE_EQ(particle.acceleration[1], 2.0 - earthPullAtEmitter());
    EXPECT_EQ(particle.acceleration[2], 3.0);
}

// Direction and inverse square together: a 3-4-0 triangle (r = 5), and z
// counts in the distance of a 2D point too.
TEST_F(GravityPointTest, PullPointsAtThePointAndFallsWithTheSquareOfTheDistance) {
    struct Row {
        int mode;
        float point[3];
        double particle[3];
        // Unit direction times 1/r². For the first row that is (3/5, 4/5, 0) / 25. In the third
        // the points differ only in z, by 2, so leaving z out in mode 2 would give no pull instead
        // of 1/4.
        double expected[3];  // in units of G·M
    } rows[] = {
        {1, {3.0f, 4.0f, 0.0f}, {0.0, 0.0, 0.0}, {0.6 / 25.0, 0.8 / 25.0, 0.0}},
        {1, {1.0f, 1.0f, 1.0f}, {1.0, 1.0, -1.0}, {0.0, 0.0, 1.0 / 4.0}},
        {2, {0.0f, 0.0f, 2.0f}, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0 / 4.0}},
        {1, {-2.0f, 0.0f, 0.0f}, {0.0, 0.0, 0.0}, {-1.0 / 4.0, 0.0, 0.0}},
    };
    // Makes G·M 66.7, so the tolerance below is 6.67e-11 in absolute terms, far under the smallest
    // nonzero component expected, about 1.6.
    const double mass = 1e12;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << row.mode << " point " << row.point[0] << "," << row.point[1] << "," << row.point[2]);
        GravityPoint point(row.mode);
        point.SetMass(mass);
        point.SetPosition(row.point[0], row.point[1], row.point[2]);
        Emitter::Particles particle = particleAt(row.particle[0], row.particle[1], row.particle[2]);
        point.UpdateParticleTrajectory(nullptr, &particle);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(particle.acceleration[k], row.expected[k] * G * mass, 1e-12 * G * mass) << "axis " << k;
        }
    }
}

TEST_F(GravityPointTest, TwoEqualPointsAtOnePlacePullTwiceAsHard) {
    GravityPoint a = earth();
    GravityPoint b = earth();
    Emitter::Particles once = particleAt(0.0, 0.0, -25.0);
    Emitter::Particles twice = particleAt(0.0, 0.0, -25.0);
    a.UpdateParticleTrajectory(nullptr, &once);
    a.UpdateParticleTrajectory(nullptr, &twice);
    b.UpdateParticleTrajectory(nullptr, &twice);
    EXPECT_DOUBLE_EQ(twice.acceleration[1], 2.0 * once.acceleration[1]);
}

// The particle is away from the point, so it is the zero mass and not a zero distance that leaves
// the acceleration unchanged.
TEST_F(GravityPointTest, MasslessPointAddsNothing) {
    GravityPoint point;
    point.SetPosition(1.0f, 2.0f, 3.0f);
    Emitter::Particles particle = particleAt(0.0, 0.0, 0.0);
    particle.acceleration[1] = -4.0;
    point.UpdateParticleTrajectory(nullptr, &particle);
    EXPECT_EQ(particle.acceleration[0], 0.0);
    EXPECT_EQ(particle.acceleration[1], -4.0);
    EXPECT_EQ(particle.acceleration[2], 0.0);
}

// At zero distance there is no direction: the point leaves the particle and
// the path acceleration alone (finite), and draws no force line.
TEST_F(GravityPointTest, ParticleExactlyAtThePointGetsNothing) {
    GravityPoint point = earth();
    // Dev mode is on so that the empty call list below means something; with it off, no line would
    // be drawn at any distance.
    EnableDevModeForce(&point);
    // The coordinates are widened from the very floats the point holds, so the distance is exactly
    // zero and not merely small.
    Emitter::Particles particle = particleAt(kEarthPosition[0], kEarthPosition[1], kEarthPosition[2], 2.0);
    particle.acceleration[0] = 0.5;
    EXPECT_EQ(point.UpdateParticleTrajectory(nullptr, &particle), 0);
    EXPECT_EQ(particle.acceleration[0], 0.5);
    EXPECT_EQ(particle.acceleration[1], 0.0);
    EXPECT_EQ(particle.acceleration[2], 0.0);
    EXPECT_TRUE(fakegl::calls().empty());

    double x = kEarthPosition[0], y = kEarthPosition[1], z = kEarthPosition[2];
    double ax = 0.0, ay = 1.0, az = 0.0;
    EXPECT_EQ(point.UpdateParticleLineTrajectory(&x, &y, &z, &ax, &ay, &az), 0);
    EXPECT_EQ(ax, 0.0);
    EXPECT_EQ(ay, 1.0);
    EXPECT_EQ(az, 0.0);
}

TEST_F(GravityPointTest, LineTrajectoryAddsThePullAndOnlyReadsThePosition) {
    GravityPoint point = earth();
    EnableDevModeForce(&point);  // the path never draws, whatever the flag
    double x = 0.0, y = 0.0, z = -25.0;
    double ax = 0.0, ay = 0.0, az = 0.0;
    EXPECT_EQ(point.UpdateParticleLineTrajectory(&x, &y, &z, &ax, &ay, &az), 0);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(z, -25.0);
    EXPECT_EQ(ax, 0.0);
    EXPECT_NEAR(ay, -9.79, 0.005);
    EXPECT_DOUBLE_EQ(ay, -earthPullAtEmitter());
    EXPECT_EQ(az, 0.0);
    EXPECT_TRUE(fakegl::calls().empty());

    // It adds: a second call doubles what the first left.
    point.UpdateParticleLineTrajectory(&x, &y, &z, &ax, &ay, &az);
    EXPECT_DOUBLE_EQ(ay, -2.0 * earthPullAtEmitter());
}

// The particle has mass and feels a pull, so a line would have a length to show; only the flag,
// off in a new point, holds it back.
TEST_F(GravityPointTest, NoForceLineWithoutDevMode) {
    GravityPoint point = earth();
    Emitter::Particles particle = particleAt(0.0, 0.0, -25.0, 2.0);
    point.UpdateParticleTrajectory(nullptr, &particle);
    EXPECT_TRUE(fakegl::calls().empty());
}

// The force on a particle of mass 2 is twice its acceleration: the blue line
// from the particle towards the point is twice as long as the pull it adds.
TEST_F(GravityPointTest, ForceLineRunsTowardsThePointOneMetrePerNewton) {
    GravityPoint point = earth();
    ASSERT_EQ(EnableDevModeForce(&point), 0);
    Emitter::Particles particle = particleAt(0.0, 0.0, -25.0, 2.0);
    point.UpdateParticleTrajectory(nullptr, &particle);

    const double pull = earthPullAtEmitter();
    // The particle is at y = 0, so the end's y is the whole length downwards, about -19.58 for 2
    // kg at 9.79. It is cast to float because glVertex3f takes floats.
    const std::vector<fakegl::Call> expected = {
        {"glColor3f", {0, 0, 1}},
        {"glBegin", {GL_LINES}},
        {"glVertex3f", {0.0, 0.0, -25.0}},
        {"glVertex3f", {0.0, static_cast<float>(-2.0 * pull), -25.0}},
        {"glEnd"},
    };
    EXPECT_EQ(fakegl::calls(), expected);
    const std::vector<fakegl::Call> vertices = fakegl::callsNamed("glVertex3f");
    ASSERT_EQ(vertices.size(), 2u);
    const double lineLength = vertices[0].args[1] - vertices[1].args[1];
    // Ties the drawn length to the acceleration really added. Floats near 19.6 are about 2e-6
    // apart, hence the tolerance of 1e-5.
    EXPECT_NEAR(lineLength, -2.0 * particle.acceleration[1], 1e-5);
    EXPECT_TRUE(fakegl::callsOffMainThread().empty());
    // The blue stays set as the current colour after the call, so whatever is drawn next has to
    // set its own.
    const fakegl::Color color = fakegl::currentColor();
    EXPECT_EQ(color.r, 0.0);
    EXPECT_EQ(color.g, 0.0);
    EXPECT_EQ(color.b, 1.0);
}

}  // namespace
