// Spawn shapes (SetSpawnSphere, SetSpawnDisc, SetSpawnBox): every start
// inside the shape, uniform over it (by bins of the share of the shape
// within the drawn distance, which a distance drawn uniformly fails), and
// replayed by a seed.
#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "OneParticle.h"
#include "Uniformity.h"

using Vantrix::Emitter;
using VantrixTest::expectUniform;
using Vec3 = std::array<double, 3>;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSamples = 100000;
constexpr Vec3 kCentre = {1.0, -2.0, 3.0};

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 unit(const Vec3& v) {
    const double l = std::sqrt(dot(v, v));
    return {v[0] / l, v[1] / l, v[2] / l};
}

// A spawn box of its own size around kCentre: a shape must use only its centre.
void buildOne(Emitter& e) {
    e.CreateEmitter(kCentre[0], kCentre[1], kCentre[2], 40.0, 40.0, 40.0);
    VantrixTest::buildOne(e);
}

// Offsets from the centre of n resets of the first particle.
std::vector<Vec3> startsOf(Emitter& e, int n) {
    std::vector<Vec3> out;
    Emitter::Particles* p = e.particleHead;
    for (int i = 0; i < n; ++i) {
        e.ResetParticles(p);
        out.push_back(minus({p->position[0], p->position[1], p->position[2]}, kCentre));
    }
    return out;
}

// A point uniform in a ball of radius R: (r/R)³ is uniform on [0, 1], the
// height z/r on [-1, 1] and the turn about z on [-pi, pi].
TEST(SpawnShape, SphereStartsAreUniformInTheBall) {
    Emitter e;
    ASSERT_EQ(e.SetSpawnSphere(2.5), 0);
    buildOne(e);
    std::vector<double> volumeShare, heights, turns;
    for (const Vec3& d : startsOf(e, kSamples)) {
        const double r = std::sqrt(dot(d, d));
        ASSERT_LE(r, 2.5 * (1.0 + 1e-12));
        volumeShare.push_back(std::pow(r / 2.5, 3.0));
        heights.push_back(d[2] / r);
        turns.push_back(std::atan2(d[1], d[0]));
    }
    expectUniform(volumeShare, 0.0, 1.0, 20, "(r/R)^3");
    expectUniform(heights, -1.0, 1.0, 20, "z/r");
    expectUniform(turns, -kPi, kPi, 12, "turn about z");
}

struct DiscCase {
    const char* name;
    int mode;
    std::function<int(Emitter&)> set;
    Vec3 normal;  // of the expected disc (on a 2D ball: z)
    double radius;
};

const DiscCase kDiscs[] = {
    {"disc facing a diagonal", 1, [](Emitter& e) { return e.SetSpawnDisc(1, 2, -2, 1.5); }, {1, 2, -2}, 1.5},
    {"disc facing x, tiny normal", 1, [](Emitter& e) { return e.SetSpawnDisc(1e-200, 0, 0, 3.0); }, {1, 0, 0}, 3.0},
    {"2D ball is the disc in the plane", 2, [](Emitter& e) { return e.SetSpawnSphere(2.0); }, {0, 0, 1}, 2.0},
};

// A point uniform over a disc of radius R: in its plane, (r/R)² uniform on
// [0, 1] and the turn in the plane uniform.
TEST(SpawnShape, DiscStartsAreUniformOverTheDisc) {
    for (const DiscCase& c : kDiscs) {
        SCOPED_TRACE(c.name);
        Emitter e(c.mode);
        ASSERT_EQ(c.set(e), 0);
        buildOne(e);
        const Vec3 n = unit(c.normal);
        const Vec3 helper = std::fabs(n[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 e1 = unit({n[1] * helper[2] - n[2] * helper[1], n[2] * helper[0] - n[0] * helper[2],
                              n[0] * helper[1] - n[1] * helper[0]});
        const Vec3 e2 = {n[1] * e1[2] - n[2] * e1[1], n[2] * e1[0] - n[0] * e1[2], n[0] * e1[1] - n[1] * e1[0]};
        std::vector<double> areaShare, turns;
        for (const Vec3& d : startsOf(e, kSamples)) {
            ASSERT_NEAR(dot(d, n), 0.0, 1e-12);
            const double r = std::sqrt(dot(d, d));
            ASSERT_LE(r, c.radius * (1.0 + 1e-12));
            areaShare.push_back((r / c.radius) * (r / c.radius));
            turns.push_back(std::atan2(dot(d, e2), dot(d, e1)));
        }
        expectUniform(areaShare, 0.0, 1.0, 20, "(r/R)^2");
        expectUniform(turns, -kPi, kPi, 12, "turn in the plane");
    }
}

// On a 2D emitter a disc is the segment across the normal, in the plane.
TEST(SpawnShape, TwoDimensionalDiscIsASegmentAcrossTheNormal) {
    Emitter e(2);
    ASSERT_EQ(e.SetSpawnDisc(3.0, 4.0, 7.0, 1.5), 0);
    buildOne(e);
    std::vector<double> along;
    Emitter::Particles* p = e.particleHead;
    for (int i = 0; i < kSamples; ++i) {
        e.ResetParticles(p);
        ASSERT_EQ(p->position[2], kCentre[2]);
        const double dx = p->position[0] - kCentre[0];
        const double dy = p->position[1] - kCentre[1];
        ASSERT_NEAR(0.6 * dx + 0.8 * dy, 0.0, 1e-12);
        along.push_back(-0.8 * dx + 0.6 * dy);
    }
    expectUniform(along, -1.5, 1.5, 20, "place along the segment");
}

TEST(SpawnShape, RadiusZeroIsTheCentreAndBoxIsTheDefaultAgain) {
    Emitter e;
    ASSERT_EQ(e.SetSpawnSphere(0.0), 0);
    buildOne(e);
    for (const Vec3& d : startsOf(e, 100)) EXPECT_EQ(d, (Vec3{0.0, 0.0, 0.0}));
    ASSERT_EQ(e.SetSpawnBox(), 0);
    bool outsideAnyBall = false;
    for (const Vec3& d : startsOf(e, 1000)) {
        for (int k = 0; k < 3; ++k) ASSERT_LE(std::fabs(d[k]), 20.0);
        outsideAnyBall = outsideAnyBall || std::sqrt(dot(d, d)) > 20.0;
    }
    // A box's corners lie beyond its inscribed ball; some of 1000 starts do.
    EXPECT_TRUE(outsideAnyBall);
}

// The same seed gives the same starts, and a copy carries the shape.
TEST(SpawnShape, ASeedReplaysTheStartsAndCopiesCarryTheShape) {
    auto starts = [](unsigned long long seed, bool throughCopy) {
        Emitter e;
        e.SetRandomSeed(seed);
        e.SetSpawnDisc(0, 1, 0, 2.0);
        if (!throughCopy) {
            buildOne(e);
            return startsOf(e, 50);
        }
        Emitter copy(e);
        buildOne(copy);
        return startsOf(copy, 50);
    };
    EXPECT_EQ(starts(9, false), starts(9, false));
    EXPECT_EQ(starts(9, false), starts(9, true));
    EXPECT_NE(starts(9, false), starts(10, false));
}

}  // namespace
