// Velocity shapes (SetVelocitySphere, SetVelocityCone, SetVelocityRanges):
// the distribution of the velocities that resets draw, the refusals, the
// draws they take, and that the per-axis default is untouched.
#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "OneParticle.h"
#include "RandomScript.h"
#include "Uniformity.h"
#include "NonFinite.h"

using Vantrix::Emitter;
using VantrixTest::buildOne;
using VantrixTest::expectUniform;
using VantrixTest::RandomScript;
using Particle = Emitter::Particles;
using Vec3 = std::array<double, 3>;

namespace {

constexpr double kPi = 3.14159265358979323846;
// With 20 bins this expects 5000 values a bin, with a standard deviation of sqrt(100000 * 0.05 *
// 0.95), about 69, so a bin may stray by about 414 before expectUniform fails it. A smaller count
// widens that band relative to the bin and hides larger errors.
constexpr int kSamples = 100000;

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const Vec3& v) { return std::sqrt(dot(v, v)); }
Vec3 scaled(const Vec3& v, double s) { return {v[0] * s, v[1] * s, v[2] * s}; }
// Needs a nonzero vector: at length 0 the components become NaN, which fail the range check in
// expectUniform. It also squares its input, so components near 1e-200 underflow to length 0.
Vec3 unit(const Vec3& v) { return scaled(v, 1.0 / length(v)); }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Resets the emitter's first particle n times and collects its velocities.
std::vector<Vec3> velocitiesOf(Emitter& e, int n) {
    std::vector<Vec3> out;
    out.reserve(n);
    // The same record is redrawn on each pass, so its velocity has to be copied out before the
    // next reset overwrites it.
    Particle* p = e.particleHead;
    for (int i = 0; i < n; ++i) {
        e.ResetParticles(p);
        out.push_back({p->velocity[0], p->velocity[1], p->velocity[2]});
    }
    return out;
}

// Octant (3D) or quadrant (2D) counts of the directions, each within six
// standard deviations of an equal share.
void expectEvenSigns(const std::vector<Vec3>& v, int dimensions) {
    // Four quadrants for 2 dimensions, eight octants for 3.
    const int cells = 1 << dimensions;
    std::vector<int> counts(cells, 0);
    for (const Vec3& d : v) {
        int cell = 0;
        // Bit k is set when component k is not negative, so (1, -2, 3) sets bits 0 and 2 and
        // counts in cell 5. A component of exactly 0 goes with the positive side.
        for (int k = 0; k < dimensions; ++k) cell |= (d[k] >= 0.0 ? 1 : 0) << k;
        ++counts[cell];
    }
    const double n = static_cast<double>(v.size());
    const double p = 1.0 / cells;
    for (int c = 0; c < cells; ++c) {
        // For 100000 directions in eight cells the expected count is 12500 and the standard
        // deviation about 105, so a cell may be off by about 627.
        EXPECT_NEAR(counts[c], n * p, 6.0 * std::sqrt(n * p * (1.0 - p))) << "cell " << c;
    }
}

std::vector<double> speedsOf(const std::vector<Vec3>& v) {
    std::vector<double> speeds;
    for (const Vec3& x : v) speeds.push_back(length(x));
    return speeds;
}

// One setter call and, stated separately, the shape it should produce. The checks measure
// velocities against these fields and read nothing back from the emitter, so a changed call needs
// its expected fields changed with it.
struct ShapeCase {
    const char* name;
    int mode;                          // 2: 2D emitter
    std::function<int(Emitter&)> set;  // the setter under test
    // Written at ordinary scale even where the setter is given 1e-200, because unit() squares the
    // components and 1e-400 underflows to 0. For a full sphere or circle any axis serves, since
    // the distribution is the same about each.
    Vec3 axis;                         // of the expected cap (z ignored in 2D)
    // Measured from the axis to the edge, not across the whole opening: 90 is a hemisphere and 180
    // covers every direction.
    double halfAngleDegrees;
    // Equal values mean one fixed speed, which is compared directly, as an interval of zero width
    // cannot be split into bins.
    double minSpeed, maxSpeed;
};

const ShapeCase kShapes[] = {
    {"sphere", 1, [](Emitter& e) { return e.SetVelocitySphere(2.0, 5.0); }, {0, 0, 1}, 180.0, 2.0, 5.0},
    {"circle (2D sphere)", 2, [](Emitter& e) { return e.SetVelocitySphere(2.0, 5.0); }, {1, 0, 0}, 180.0, 2.0, 5.0},
    {"cone up, 30 degrees",
     1,
     [](Emitter& e) { return e.SetVelocityCone(0, 3, 0, 30.0, 8.0, 13.0); },
     {0, 1, 0},
     30.0,
     8.0,
     13.0},
    {"cone along a diagonal, 45 degrees",
     1,
     [](Emitter& e) { return e.SetVelocityCone(1, 1, 1, 45.0, 1.0, 2.0); },
     {1, 1, 1},
     45.0,
     1.0,
     2.0},
    {"hemisphere down z",
     1,
     [](Emitter& e) { return e.SetVelocityCone(0, 0, -2, 90.0, 3.0, 3.0); },
     {0, 0, -1},
     90.0,
     3.0,
     3.0},
    {"cone of 180 degrees is the sphere",
     1,
     [](Emitter& e) { return e.SetVelocityCone(1, 0, 0, 180.0, 0.0, 1.0); },
     {1, 0, 0},
     180.0,
     0.0,
     1.0},
    {"narrow cone, 1 degree, tiny axis",
     1,
     [](Emitter& e) { return e.SetVelocityCone(1e-200, 0, 1e-200, 1.0, 5.0, 6.0); },
     {1, 0, 1},
     1.0,
     5.0,
     6.0},
    {"2D arc, axis z ignored",
     2,
     [](Emitter& e) { return e.SetVelocityCone(0, 1, 5, 60.0, 2.0, 4.0); },
     {0, 1, 0},
     60.0,
     2.0,
     4.0},
    {"2D arc of 180 degrees is the circle",
     2,
     [](Emitter& e) { return e.SetVelocityCone(-1, -1, 0, 180.0, 1.0, 3.0); },
     {-1, -1, 0},
     180.0,
     1.0,
     3.0},
};

// Directions of a 3D shape: within the half-angle of the axis, with
// cos(angle to the axis) uniform over [cos(half-angle), 1] (Archimedes: a
// uniform cap) and the turn about the axis uniform.
void expectUniformCap(const std::vector<Vec3>& velocities, const ShapeCase& c) {
    // The rows give axes of other lengths, such as (1, 1, 1). The dot products below are cosines
    // only against a unit axis.
    const Vec3 axis = unit(c.axis);
    // A basis of our own about the axis: the turn is uniform in any of them.
    const Vec3 helper = std::fabs(axis[1]) < 0.9 ? Vec3{0.3, 0.9, 0.1} : Vec3{0.9, 0.1, 0.3};
    // The helper must not be parallel to the axis, or the cross product would be zero. For the
    // axis (0, 1, 0) the test on y picks (0.9, 0.1, 0.3), and the product is (0.3, 0, -0.9) before
    // scaling. The first helper leans mostly along y, so it is used only when the axis does not.
    const Vec3 e1 = unit(cross(axis, helper));
    // Already of unit length, because axis and e1 are perpendicular unit vectors.
    const Vec3 e2 = cross(axis, e1);
    const double cosHalf = std::cos(c.halfAngleDegrees * kPi / 180.0);
    std::vector<double> heights, turns;
    for (const Vec3& v : velocities) {
        // Dividing the speed out leaves the direction alone, so an error in the speeds cannot show
        // up as one in the angles.
        const Vec3 d = unit(v);
        heights.push_back(dot(d, axis));
        turns.push_back(std::atan2(dot(d, e2), dot(d, e1)));
    }
    // At 180 degrees the lower end is written as exactly -1, so it does not hang on how the cosine
    // rounds.
    const double lowest = c.halfAngleDegrees >= 180.0 ? -1.0 : cosHalf;
    // The narrowest row, 1 degree, spans only about 1.5e-4 in cosine, or 7.6e-6 a bin. The slack
    // of 1e-9 in expectUniform is still small beside that.
    expectUniform(heights, lowest, 1.0, 20, "cos(angle to the axis)");
    expectUniform(turns, -kPi, kPi, 12, "turn about the axis");
}

// Directions of a 2D shape: in the plane, and uniform in angle over the arc
// within the half-angle of the axis.
void expectUniformArc(const std::vector<Vec3>& velocities, const ShapeCase& c) {
    // Drops z before normalising. The row with axis (0, 1, 5) therefore expects an arc about (0,
    // 1), not about a shortened projection.
    const Vec3 axis = unit({c.axis[0], c.axis[1], 0.0});
    const double half = c.halfAngleDegrees * kPi / 180.0;
    std::vector<double> offsets;
    for (const Vec3& v : velocities) {
        ASSERT_EQ(v[2], 0.0);
        // The signed angle from the axis, counterclockwise positive, from the cross and dot
        // products in the plane. With the axis (0, 1) and a velocity (-1, 1) both are 1, which
        // gives +45 degrees.
        offsets.push_back(std::atan2(axis[0] * v[1] - axis[1] * v[0], axis[0] * v[0] + axis[1] * v[1]));
    }
    expectUniform(offsets, -half, half, 20, "angle from the axis");
}

// Each row gets a new emitter of its own mode, so no shape carries over from the row before.
// Speeds and directions are then checked separately on the same set of velocities.
TEST(VelocityShape, DirectionsAndSpeedsAreUniformOverTheShape) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        Emitter e(c.mode);
        ASSERT_EQ(c.set(e), 0);
        buildOne(e);
        // A fatal failure inside a helper returns from that helper only. This check ends the test
        // before particleHead is used.
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<Vec3> velocities = velocitiesOf(e, kSamples);

        if (c.minSpeed == c.maxSpeed) {
            for (double s : speedsOf(velocities)) ASSERT_NEAR(s, c.minSpeed, 1e-12 * c.maxSpeed);
        } else {
            expectUniform(speedsOf(velocities), c.minSpeed, c.maxSpeed, 20, "speed");
        }
        if (c.mode == 2) {
            expectUniformArc(velocities, c);
            // The second condition keeps this to the plain circle row, whose axis lies on x. The
            // arc of 180 degrees about (-1, -1) is covered by the angle bins alone.
            if (c.halfAngleDegrees == 180.0 && c.axis[1] == 0.0) expectEvenSigns(velocities, 2);
        } else {
            expectUniformCap(velocities, c);
            // The cap check bins height and turn separately and would pass if the two depended on
            // each other. Octants look at all three components together, on fixed axes.
            if (c.halfAngleDegrees == 180.0) expectEvenSigns(velocities, 3);
        }
    }
}

// A cone of 0 degrees sends every particle along its axis.
TEST(VelocityShape, ZeroHalfAngleIsTheAxisAlone) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode == 2 ? "2D" : "3D");
        Emitter e(mode);
        // The axis (3, -4) has length 5, hence the expected (0.6, -0.8). In 2D the z of 9 must
        // have no effect; if it counted, x and y would come out shorter and z would not be 0.
        ASSERT_EQ(e.SetVelocityCone(3, -4, mode == 2 ? 9 : 0, 0.0, 1.0, 2.0), 0);
        buildOne(e);
        ASSERT_FALSE(HasFatalFailure());
        for (const Vec3& v : velocitiesOf(e, 1000)) {
            const Vec3 d = unit(v);
            EXPECT_NEAR(d[0], 0.6, 1e-12);
            EXPECT_NEAR(d[1], -0.8, 1e-12);
            EXPECT_EQ(d[2], 0.0);
        }
    }
}

// The source gives 15 bits a draw; each variate takes two draws, so speeds
// and directions are not confined to 32768 levels (which would show as rings
// of a burst at fixed radii). 1e5 values of 30 bits repeat about 5 times.
TEST(VelocityShape, VariatesAreFinerThanOneDraw) {
    Emitter e;
    ASSERT_EQ(e.SetVelocitySphere(0.0, 1.0), 0);
    buildOne(e);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Vec3> velocities = velocitiesOf(e, kSamples);
    std::vector<double> speeds = speedsOf(velocities);
    std::vector<double> heights;
    for (const Vec3& v : velocities) heights.push_back(unit(v)[2]);
    for (auto* values : {&speeds, &heights}) {
        // std::unique drops only neighbouring repeats, so the values must be sorted first for the
        // count to be of distinct ones.
        std::sort(values->begin(), values->end());
        const auto distinct = std::unique(values->begin(), values->end()) - values->begin();
        // Variates of a single 15-bit draw could give at most 32768 distinct values, far below the
        // 99000 asked for here. The margin of 1000 is ample for the few chance repeats.
        EXPECT_GT(distinct, kSamples - 1000);
    }
}

// ---- Which draws a shaped reset takes.

// Constant draws of 0 or 32767 put the speed and the angle from the axis at
// the matching ends: 0 gives the least speed along the axis, 32767 the
// greatest speed on the rim.
TEST(VelocityShape, ExtremeDrawsReachTheEndsOfTheShape) {
    struct Row {
        const char* name;
        int mode;
        int draw;
        double speed;
        Vec3 direction;
    };
    const double c30 = std::cos(kPi / 6.0), s30 = std::sin(kPi / 6.0);
    // The 2D arc runs from minus to plus the half-angle. Draw 0 gives (0.5, 0.866), which is 30
    // degrees clockwise of the axis (0, 1), and draw 32767 gives its mirror image.
    const Row rows[] = {
        {"3D, draws 0: axis, least speed", 1, 0, 8.0, {0, 1, 0}},
        {"2D, draws 0: one end of the arc", 2, 0, 8.0, {s30, c30, 0}},
        {"2D, draws 32767: the other end", 2, 32767, 13.0, {-s30, c30, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Emitter e(row.mode);
        ASSERT_EQ(e.SetVelocityCone(0, 1, 0, 30.0, 8.0, 13.0), 0);
        buildOne(e);
        ASSERT_FALSE(HasFatalFailure());
        RandomScript draws(row.draw);
        e.ResetParticles(e.particleHead);
        const Vec3 v = {e.particleHead->velocity[0], e.particleHead->velocity[1], e.particleHead->velocity[2]};
        // A fraction made from two draws sits half a step inside its ends: draws of 0 give about
        // 4.7e-10, so the speed is 8 plus about 2.3e-9 and not exactly 8.
        EXPECT_NEAR(length(v), row.speed, 1e-6);
        // Looser than the speed check because a uniform cosine magnifies small fractions near the
        // axis. A fraction of 4.7e-10 over a 30 degree cap already tilts the direction by about
        // 1.1e-5 radians.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(unit(v)[k], row.direction[k], 1e-4) << k;
    }
    // 3D with every draw at 32767: greatest speed, 30 degrees from the axis.
    Emitter e;
    ASSERT_EQ(e.SetVelocityCone(0, 1, 0, 30.0, 8.0, 13.0), 0);
    buildOne(e);
    RandomScript draws(32767);
    e.ResetParticles(e.particleHead);
    const Vec3 v = {e.particleHead->velocity[0], e.particleHead->velocity[1], e.particleHead->velocity[2]};
    EXPECT_NEAR(length(v), 13.0, 1e-6);
    // Only the component along the axis is fixed here. The row stands apart from the table because
    // no turn about the axis is claimed for it.
    EXPECT_NEAR(unit(v)[1], c30, 1e-6);
}

// Draw k of the script returns 100 + 1000 k, so every value shows which draw
// it was made from.
int scripted(int k) { return 100 + 1000 * k; }
std::vector<int> script(int n) {
    std::vector<int> values;
    for (int k = 0; k < n; ++k) values.push_back(scripted(k));
    return values;
}
// Draw 0 gives range[1] and draw 32767 gives range[0], so element 0 is the end reached by the
// greatest draw.
double fromRange(const double range[2], int k) { return range[1] + (range[0] - range[1]) * scripted(k) / 32767.0; }

// The shape's draws (two per variate, the speed first) take the place of the
// three velocity draws; every other property comes from the same draws as
// without a shape, in the same order.
TEST(VelocityShape, ShapeDrawsTakeThePlaceOfTheVelocityDraws) {
    struct Row {
        const char* name;
        int mode;
        // In 3D speed, height and turn take two draws each, in 2D speed and angle do.
        int velocityDraws;
    };
    for (const Row& row : {Row{"3D", 1, 6}, Row{"2D", 2, 4}}) {
        SCOPED_TRACE(row.name);
        Emitter e(row.mode);
        e.CreateEmitter(10.0, 20.0, 30.0, 2.0, 4.0, 6.0);
        e.SetParticleMass(1.0, 5.0);
        e.SetParticleCharge(-2.0, 2.0);
        e.SetParticleRadius(0.1, 0.3);
        e.SetParticleAcceleration(1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
        ASSERT_EQ(e.SetVelocitySphere(2.0, 6.0), 0);
        buildOne(e);
        ASSERT_FALSE(HasFatalFailure());
        // Started only after the build, so that draw 0 is the first draw of the reset below and
        // not one taken while building.
        RandomScript draws(script(30), 0);
        const Particle& p = *e.particleHead;
        ASSERT_EQ(e.ResetParticles(e.particleHead), 0);
        // The fixed 10 are mass, charge, radius, three for position, one for life and three for
        // acceleration. The totals are 16 in 3D and 14 in 2D.
        EXPECT_EQ(draws.draws(), static_cast<std::size_t>(10 + row.velocityDraws));

        int k = 0;
        EXPECT_DOUBLE_EQ(p.mass, fromRange(e.particleMass, k++));
        EXPECT_DOUBLE_EQ(p.charge, fromRange(e.particleCharge, k++));
        EXPECT_DOUBLE_EQ(p.radius, fromRange(e.particleRadius, k++));
        // The speed: a 30-bit fraction from draws 3 (high bits) and 4.
        const double speedFraction = (scripted(3) * 32768.0 + scripted(4) + 0.5) / (32768.0 * 32768.0);
        EXPECT_NEAR(std::hypot(p.velocity[0], p.velocity[1], p.velocity[2]), 2.0 + 4.0 * speedFraction, 1e-12);
        // Skips the direction draws as well. Their effect is not checked here, but the position
        // must start right after them.
        k += row.velocityDraws;
        for (int i = 0; i < 3; ++i) {
            const double low = e.emitterPosition[i] - e.emitterSize[i] / 2.0;
            EXPECT_DOUBLE_EQ(p.position[i], low + scripted(k++) * e.emitterSize[i] / 32767.0) << i;
        }
        EXPECT_DOUBLE_EQ(p.life, fromRange(e.particleLife, k++));
        for (int i = 0; i < 3; ++i) {
            // The fraction is rounded to float before it is widened. Computing it in double would
            // miss the stored value by more than EXPECT_DOUBLE_EQ allows.
            const float f = static_cast<float>(scripted(k++)) / 32767.0f;
            EXPECT_DOUBLE_EQ(p.acceleration[i],
                             e.particleAcceleration[i][1] +
                                 (e.particleAcceleration[i][0] - e.particleAcceleration[i][1]) * static_cast<double>(f))
                << i;
        }
    }
}

// The values of a reset that do not depend on the particle's list records.
std::vector<double> valuesOf(const Particle& p) {
    std::vector<double> v = {p.mass, p.charge, p.radius, p.life, p.lifeSpan};
    for (int k = 0; k < 3; ++k) v.insert(v.end(), {p.velocity[k], p.position[k], p.acceleration[k]});
    for (int k = 0; k < 4; ++k) v.push_back(p.color[k]);
    return v;
}

// Without a shape, or after SetVelocityRanges, a reset is exactly the
// per-axis one: the same draws, in the same order, to the same records.
TEST(VelocityShape, RangesAreTheDefaultAndComeBackUnchanged) {
    auto configure = [](Emitter& e) {
        e.CreateEmitter(1.0, 2.0, 3.0, 1.0, 1.0, 1.0);
        e.SetParticleVelocity(3.0, -3.0, 13.0, -3.0, 10.0, -10.0);
        e.SetParticleMass(1.0, 2.0);
        buildOne(e);
    };
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode == 2 ? "2D" : "3D");
        Emitter untouched(mode), restored(mode);
        configure(untouched);
        configure(restored);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(restored.SetVelocityCone(0, 1, 0, 20.0, 1.0, 2.0), 0);
        // Uses the cone once before it is cleared, so the test also covers anything a shaped reset
        // might leave behind.
        restored.ResetParticles(restored.particleHead);
        ASSERT_EQ(restored.SetVelocityRanges(), 0);
        // Asking for the ranges twice is not an error: the second call returns 0 as well.
        ASSERT_EQ(restored.SetVelocityRanges(), 0);

        std::vector<double> expected, actual;
        std::size_t expectedDraws = 0;
        {
            // Each script lives in its own block, so the first has ended before the second starts
            // again from draw 0.
            RandomScript draws(script(30), 0);
            untouched.ResetParticles(untouched.particleHead);
            expected = valuesOf(*untouched.particleHead);
            expectedDraws = draws.draws();
        }
        {
            RandomScript draws(script(30), 0);
            restored.ResetParticles(restored.particleHead);
            actual = valuesOf(*restored.particleHead);
            EXPECT_EQ(draws.draws(), expectedDraws);
        }
        // Three draws go to velocity here, in place of the 6 or 4 of a shape, added to the 10 for
        // the other properties. A 2D emitter takes all three too.
        EXPECT_EQ(expectedDraws, 13u);
        EXPECT_EQ(actual, expected);
        // Draw 3 is the first velocity draw, after mass, charge and radius. Its value of 3100
        // gives about -2.432.
        EXPECT_DOUBLE_EQ(untouched.particleHead->velocity[0], -3.0 + 6.0 * scripted(3) / 32767.0);
    }
}

// ---- Refusals.

struct Refusal {
    const char* name;
    int mode;
    std::function<int(Emitter&)> call;
    // 1 stands for a bad speed range, 2 for a bad axis or angle. Speeds are judged first, so a
    // call wrong in both returns 1.
    int code;
};

TEST(VelocityShape, RefusalsReturnTheirCodeAndChangeNothing) {
    const Refusal refusals[] = {
        {"sphere: negative least speed", 1, [](Emitter& e) { return e.SetVelocitySphere(-1.0, 2.0); }, 1},
        {"sphere: NaN least speed", 1, [](Emitter& e) { return e.SetVelocitySphere(kNaN, 2.0); }, 1},
        {"sphere: NaN greatest speed", 1, [](Emitter& e) { return e.SetVelocitySphere(1.0, kNaN); }, 1},
        {"sphere: infinite greatest speed", 1, [](Emitter& e) { return e.SetVelocitySphere(1.0, kInf); }, 1},
        {"sphere: both infinite", 1, [](Emitter& e) { return e.SetVelocitySphere(kInf, kInf); }, 1},
        {"sphere: least above greatest", 2, [](Emitter& e) { return e.SetVelocitySphere(3.0, 2.0); }, 1},
        {"cone: bad speed before a bad axis", 1,
         [](Emitter& e) { return e.SetVelocityCone(0, 0, 0, 200.0, -1.0, 2.0); }, 1},
        {"cone: least above greatest", 1, [](Emitter& e) { return e.SetVelocityCone(0, 1, 0, 30, 5.0, 4.0); }, 1},
        {"cone: negative greatest speed", 1, [](Emitter& e) { return e.SetVelocityCone(0, 1, 0, 30, -2.0, -1.0); }, 1},
        {"cone: zero axis", 1, [](Emitter& e) { return e.SetVelocityCone(0, 0, 0, 30, 1.0, 2.0); }, 2},
        {"cone: NaN axis component", 1, [](Emitter& e) { return e.SetVelocityCone(0, kNaN, 1, 30, 1.0, 2.0); }, 2},
        {"cone: infinite axis component", 1, [](Emitter& e) { return e.SetVelocityCone(kInf, 0, 0, 30, 1.0, 2.0); }, 2},
        {"cone: negative angle", 1, [](Emitter& e) { return e.SetVelocityCone(0, 1, 0, -0.5, 1.0, 2.0); }, 2},
        {"cone: angle above 180", 1, [](Emitter& e) { return e.SetVelocityCone(0, 1, 0, 180.5, 1.0, 2.0); }, 2},
        {"cone: NaN angle", 1, [](Emitter& e) { return e.SetVelocityCone(0, 1, 0, kNaN, 1.0, 2.0); }, 2},
        {"cone: infinite angle", 1, [](Emitter& e) { return e.SetVelocityCone(0, 1, 0, kInf, 1.0, 2.0); }, 2},
        {"2D cone: axis along z only", 2, [](Emitter& e) { return e.SetVelocityCone(0, 0, 1, 30, 1.0, 2.0); }, 2},
        {"2D cone: NaN z is ignored, zero x-y is not", 2,
         [](Emitter& e) { return e.SetVelocityCone(0, 0, kNaN, 30, 1.0, 2.0); }, 2},
    };
    // Each refusal from two states: the default ranges and a shape.
    const std::function<void(Emitter&)> starts[] = {
        [](Emitter&) {},
        [](Emitter& e) { ASSERT_EQ(e.SetVelocityCone(1, 0, 0, 10.0, 7.0, 7.5), 0); },
    };
    for (const Refusal& r : refusals) {
        for (const auto& start : starts) {
            // std::function objects cannot be compared with each other, so the address tells which
            // start this is.
            SCOPED_TRACE(std::string(r.name) + (&start == &starts[0] ? ", from ranges" : ", from a cone"));
            Emitter e(r.mode);
            // Least and greatest are equal on each axis, so from the ranges the velocity is (1, 2,
            // 3) whatever is drawn. A refused shape that took hold would stand out.
            e.SetParticleVelocity(1.0, 1.0, 2.0, 2.0, 3.0, 3.0);
            start(e);
            buildOne(e);
            ASSERT_FALSE(HasFatalFailure());
            std::vector<double> before;
            {
                RandomScript draws(script(30), 0);
                e.ResetParticles(e.particleHead);
                before = valuesOf(*e.particleHead);
            }
            EXPECT_EQ(r.call(e), r.code);
            // Replays the same script as before the call. Equal values then show that the refused
            // call changed neither the shape nor the draws taken.
            RandomScript draws(script(30), 0);
            e.ResetParticles(e.particleHead);
            EXPECT_EQ(valuesOf(*e.particleHead), before);
        }
    }
}

TEST(VelocityShape, BoundaryValuesAreAccepted) {
    Emitter e;
    EXPECT_EQ(e.SetVelocitySphere(0.0, 0.0), 0);
    EXPECT_EQ(e.SetVelocitySphere(4.0, 4.0), 0);
    EXPECT_EQ(e.SetVelocityCone(0, 1, 0, 0.0, 0.0, 1.0), 0);
    EXPECT_EQ(e.SetVelocityCone(0, 1, 0, 180.0, 0.0, 1.0), 0);
    // The square of 1e300 overflows a double, so this axis passes only if its length is not taken
    // as a plain root of summed squares.
    EXPECT_EQ(e.SetVelocityCone(1e300, 1e300, 1e300, 90.0, 0.0, 1e300), 0);
    Emitter flat(2);
    EXPECT_EQ(flat.SetVelocityCone(1, 0, kInf, 45.0, 1.0, 2.0), 0) << "z of a 2D axis is ignored";
}

// ---- When the shape takes effect, and copies.

TEST(VelocityShape, BuildUsesTheShapeAndParticlesInFlightKeepTheirVelocity) {
    Emitter e;
    // These ranges give speed 1, so the speed of 4 found after the build can only come from the
    // sphere.
    e.SetParticleVelocity(1.0, 1.0, 0.0, 0.0, 0.0, 0.0);
    ASSERT_EQ(e.SetVelocitySphere(4.0, 4.0), 0);
    e.SetNextParticleColor(0.5, 0.5, 0.5, false);
    e.SetParticleLife(2.0, 2.0, 0.0);
    e.SetParticleNumber(100);
    e.SetParticleType1(1, 0);
    ASSERT_EQ(e.BuildParticles(), 0);
    for (Particle* p = e.particleHead; p; p = p->next) {
        ASSERT_NEAR(std::hypot(p->velocity[0], p->velocity[1], p->velocity[2]), 4.0, 1e-12);
    }
    // A copy by value, because the reset below overwrites the record it was read from.
    const Vec3 inFlight = {e.particleHead->velocity[0], e.particleHead->velocity[1], e.particleHead->velocity[2]};
    ASSERT_EQ(e.SetVelocityRanges(), 0);
    EXPECT_EQ((Vec3{e.particleHead->velocity[0], e.particleHead->velocity[1], e.particleHead->velocity[2]}), inFlight);
    e.ResetParticles(e.particleHead);
    EXPECT_EQ((Vec3{e.particleHead->velocity[0], e.particleHead->velocity[1], e.particleHead->velocity[2]}),
              (Vec3{1.0, 0.0, 0.0}));
}

// A copy or a moved-to emitter resets with the shape of its source.
TEST(VelocityShape, CopiesAndMovesCarryTheShape) {
    struct Row {
        const char* name;
        std::function<Emitter(Emitter&)> make;
    };
    const Row rows[] = {
        {"copy construction", [](Emitter& source) { return Emitter(source); }},
        {"copy assignment",
         [](Emitter& source) {
             Emitter e;
             e = source;
             return e;
         }},
        {"move construction", [](Emitter& source) { return Emitter(std::move(source)); }},
        {"move assignment",
         [](Emitter& source) {
             Emitter e;
             e = std::move(source);
             return e;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Emitter source;
        source.SetParticleVelocity(1.0, 1.0, 0.0, 0.0, 0.0, 0.0);
        buildOne(source);
        ASSERT_FALSE(HasFatalFailure());
        // Set after the source was built, so its particle still has a velocity from the ranges.
        // The made emitter passes only by carrying the shape itself, not by carrying particle
        // values.
        ASSERT_EQ(source.SetVelocityCone(0, 0, 1, 10.0, 6.0, 6.0), 0);
        Emitter made = row.make(source);
        ASSERT_NE(made.particleHead, nullptr);
        for (const Vec3& v : velocitiesOf(made, 200)) {
            EXPECT_NEAR(length(v), 6.0, 1e-12);
            // The cosine of 10 degrees is about 0.9848, and a direction inside the cone is at
            // least that. The small allowance covers rounding at the rim.
            EXPECT_GE(unit(v)[2], std::cos(10.0 * kPi / 180.0) - 1e-12);
        }
    }
}

}  // namespace
