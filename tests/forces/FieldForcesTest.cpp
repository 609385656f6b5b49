// The optional force fields against their physics: drag (terminal velocity
// and exponential decay), uniform acceleration, vortex (direction by the
// right-hand rule, magnitude, nothing outside), turbulence (seeded, zero
// mean, RMS strength, smooth, feature size, divergence-free), speed limit;
// and the operators' two builds agreeing to the bit.
#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "EffectTestSupport.h"
#include "EveryKernel.h"
#include "simulation/UpdateKernel.h"

using Vantrix::Emitter;
using namespace effecttest;

namespace {

constexpr double kG = 9.8;

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const Vec3& v) { return std::sqrt(dot(v, v)); }

// Falling from rest under g with drag k, the speed tends to g/k; with no
// field, a speed decays as e^(-kt).
TEST(FieldForces, DragGivesTerminalVelocityAndExponentialDecay) {
    for (double k : {0.5, 2.0}) {
        SCOPED_TRACE(k);
        Emitter e;
        ASSERT_EQ(e.SetDrag(k), 0);
        ASSERT_EQ(e.SetUniformAcceleration(0.0, -kG, 0.0), 0);
        buildPool(e, 1);
        launch(*e.particleHead, {0, 0, 0}, {0, 0, 0});
        const double dt = 1e-3;
        // Ten time constants: within e^-10 of the terminal velocity.
        for (int i = 0; i < static_cast<int>(10.0 / k / dt); ++i) ASSERT_EQ(e.Advance(dt), 0);
        EXPECT_NEAR(e.particleHead->velocity[1], -kG / k, 1e-3 * kG / k);
        EXPECT_EQ(e.particleHead->velocity[0], 0.0);
    }
    Emitter e;
    const double k = 0.8;
    ASSERT_EQ(e.SetDrag(k), 0);
    buildPool(e, 1);
    launch(*e.particleHead, {0, 0, 0}, {6.0, 0.0, -8.0});
    const double dt = 1e-4;
    for (int step = 1; step <= 30000; ++step) {
        ASSERT_EQ(e.Advance(dt), 0);
        if (step % 5000 == 0) {
            const double t = step * dt;
            const Vec3 v = velocityOf(*e.particleHead);
            EXPECT_NEAR(length(v), 10.0 * std::exp(-k * t), 1e-3 * 10.0 * std::exp(-k * t)) << "t = " << t;
            // The direction is kept.
            EXPECT_NEAR(v[0] / v[2], -0.75, 1e-12);
        }
    }
}

TEST(FieldForces, UniformAccelerationIsTheSameEverywhere) {
    Emitter e;
    ASSERT_EQ(e.SetUniformAcceleration(1.5, -2.0, 0.25), 0);
    buildPool(e, 3);
    for (const Vec3& a : fieldAt(e, {{0, 0, 0}, {1e6, -3, 2}, {-40, 7, 1e-9}})) EXPECT_EQ(a, (Vec3{1.5, -2.0, 0.25}));
}

// Expected values worked out by hand from the right-hand rule: the
// acceleration is spin along axis × (unit offset from the line).
TEST(FieldForces, VortexTurnsAroundItsAxisInsideItsRadiusOnly) {
    struct Row {
        const char* name;
        Vec3 centre, axis;
        double spin, radius;
        Vec3 point, expected;
    };
    const double h = 3.0 / std::sqrt(2.0);
    const Row rows[] = {
        {"+x of a z line turns towards +y", {1, 2, 0}, {0, 0, 1}, 3.0, 2.0, {2, 2, 5}, {0, 3, 0}},
        {"+y of a z line turns towards -x", {1, 2, 0}, {0, 0, 5}, 3.0, 2.0, {1, 3.5, -4}, {-3, 0, 0}},
        {"negative spin turns the other way", {1, 2, 0}, {0, 0, 1}, -3.0, 2.0, {2, 2, 5}, {0, -3, 0}},
        {"axis down z turns the other way", {1, 2, 0}, {0, 0, -1}, 3.0, 2.0, {2, 2, 5}, {0, -3, 0}},
        {"diagonal axis", {0, 0, 0}, {1, 1, 0}, 3.0, 2.0, {0, 0, 1}, {h, -h, 0}},
        {"offset along the axis does not count", {0, 0, 0}, {1, 1, 0}, 3.0, 2.0, {5, 5, 1}, {h, -h, 0}},
        {"at the radius: nothing", {1, 2, 0}, {0, 0, 1}, 3.0, 2.0, {3, 2, 0}, {0, 0, 0}},
        {"outside: nothing", {1, 2, 0}, {0, 0, 1}, 3.0, 2.0, {1, 6, 0}, {0, 0, 0}},
        {"on the line: nothing", {1, 2, 0}, {0, 0, 1}, 3.0, 2.0, {1, 2, 9}, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Emitter e;
        ASSERT_EQ(e.SetVortex(r.centre[0], r.centre[1], r.centre[2], r.axis[0], r.axis[1], r.axis[2], r.spin, r.radius),
                  0);
        buildPool(e, 1);
        const Vec3 a = fieldAt(e, {r.point})[0];
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], r.expected[k], 1e-12);
    }
}

// ---- Turbulence.

constexpr double kStrength = 3.0;
constexpr double kScale = 2.0;

std::vector<Vec3> randomPoints(int n, double extent, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> along(-extent, extent);
    std::vector<Vec3> points;
    for (int i = 0; i < n; ++i) points.push_back({along(random), along(random), along(random)});
    return points;
}

std::vector<Vec3> turbulenceAt(const std::vector<Vec3>& points, unsigned long long seed, bool seeded = true) {
    Emitter e;
    if (seeded) e.SetRandomSeed(seed);
    EXPECT_EQ(e.SetTurbulence(kStrength, kScale), 0);
    buildPool(e, static_cast<int>(points.size()));
    return fieldAt(e, points);
}

TEST(FieldForces, TurbulenceIsFixedByTheSeed) {
    const std::vector<Vec3> points = randomPoints(200, 10.0, 1);
    EXPECT_EQ(turbulenceAt(points, 5), turbulenceAt(points, 5));
    EXPECT_NE(turbulenceAt(points, 5), turbulenceAt(points, 6));
    // An emitter never seeded has the field of seed 0, whatever its random draws.
    EXPECT_EQ(turbulenceAt(points, 0, false), turbulenceAt(points, 0));
}

// Over a region many features across: mean near zero, RMS near strength;
// for several seeds.
TEST(FieldForces, TurbulenceHasZeroMeanAndRmsStrength) {
    const std::vector<Vec3> points = randomPoints(20000, 20.0 * kScale, 2);
    for (unsigned long long seed : {1ULL, 2ULL, 3ULL}) {
        SCOPED_TRACE(seed);
        Vec3 mean = {0, 0, 0};
        double squares = 0.0;
        for (const Vec3& a : turbulenceAt(points, seed)) {
            for (int k = 0; k < 3; ++k) mean[k] += a[k] / points.size();
            squares += dot(a, a);
        }
        EXPECT_LT(length(mean), 0.05 * kStrength);
        EXPECT_NEAR(std::sqrt(squares / points.size()), kStrength, 0.1 * kStrength);
    }
}

// Close points see nearly the same field, points several features apart
// unrelated ones: the correlation of the field over a distance r, averaged
// over directions, is near 1 at a tenth of the scale and near 0 at four scales.
TEST(FieldForces, TurbulenceIsSmoothWithFeaturesOfItsScale) {
    const std::vector<Vec3> points = randomPoints(4000, 20.0 * kScale, 3);
    const std::vector<Vec3> directions = randomPoints(4000, 1.0, 4);
    auto correlationAt = [&](double r) {
        std::vector<Vec3> moved;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec3& d = directions[i];
            const double l = length(d);
            moved.push_back({points[i][0] + r * d[0] / l, points[i][1] + r * d[1] / l, points[i][2] + r * d[2] / l});
        }
        const std::vector<Vec3> here = turbulenceAt(points, 8);
        const std::vector<Vec3> there = turbulenceAt(moved, 8);
        double product = 0.0;
        double squares = 0.0;
        double largestStep = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            product += dot(here[i], there[i]);
            squares += dot(here[i], here[i]);
            const Vec3 step = {there[i][0] - here[i][0], there[i][1] - here[i][1], there[i][2] - here[i][2]};
            largestStep = std::max(largestStep, length(step));
        }
        return std::make_pair(product / squares, largestStep);
    };
    const auto [near, largestNearStep] = correlationAt(0.1 * kScale);
    const auto [far, ignored] = correlationAt(4.0 * kScale);
    EXPECT_GT(near, 0.9);
    EXPECT_LT(std::fabs(far), 0.2);
    // Smooth: 1e-4 of the scale away, nowhere more than 1% of the strength apart.
    const auto [tiny, largestTinyStep] = correlationAt(1e-4 * kScale);
    EXPECT_GT(tiny, 0.99999);
    EXPECT_LT(largestTinyStep, 0.01 * kStrength);
    EXPECT_GT(largestNearStep, largestTinyStep);
}

// div a = sum over k of da_k/dx_k, by central differences, next to the size
// of the derivatives themselves.
TEST(FieldForces, TurbulenceIsDivergenceFree) {
    const std::vector<Vec3> centres = randomPoints(500, 10.0 * kScale, 5);
    const double h = 1e-4 * kScale;
    std::vector<Vec3> points;
    for (const Vec3& c : centres) {
        for (int k = 0; k < 3; ++k) {
            for (double side : {h, -h}) {
                Vec3 p = c;
                p[k] += side;
                points.push_back(p);
            }
        }
    }
    const std::vector<Vec3> a = turbulenceAt(points, 11);
    double largestDivergence = 0.0;
    double meanDerivative = 0.0;
    for (std::size_t c = 0; c < centres.size(); ++c) {
        double divergence = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double derivative = (a[6 * c + 2 * k][k] - a[6 * c + 2 * k + 1][k]) / (2.0 * h);
            divergence += derivative;
            meanDerivative += std::fabs(derivative) / (3.0 * centres.size());
        }
        largestDivergence = std::max(largestDivergence, std::fabs(divergence));
    }
    // The derivatives are of the order of strength / scale ...
    EXPECT_GT(meanDerivative, 0.3 * kStrength / kScale);
    // ... and they cancel.
    EXPECT_LT(largestDivergence, 1e-5 * kStrength / kScale);
}

TEST(FieldForces, SpeedLimitCapsTheSpeedAndKeepsTheDirection) {
    Emitter e;
    ASSERT_EQ(e.SetSpeedLimit(5.0), 0);
    ASSERT_EQ(e.SetUniformAcceleration(0.0, -kG, 0.0), 0);
    buildPool(e, 2);
    launch(*e.particleHead, {0, 0, 0}, {30.0, 0.0, 40.0});
    launch(*e.particleHead->next, {0, 0, 0}, {1.0, 0.0, 0.0});
    ASSERT_EQ(e.Advance(1e-3), 0);
    const Vec3 fast = velocityOf(*e.particleHead);
    EXPECT_NEAR(length(fast), 5.0, 1e-12);
    EXPECT_NEAR(fast[0] / fast[2], 0.75, 1e-12);
    EXPECT_EQ(velocityOf(*e.particleHead->next), (Vec3{1.0, 0.0, 0.0}));
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(e.Advance(1e-3), 0);
        ASSERT_LE(length(velocityOf(*e.particleHead->next)), 5.0 * (1.0 + 1e-15));
    }
    // Falling, the slow one has reached the limit.
    EXPECT_NEAR(length(velocityOf(*e.particleHead->next)), 5.0, 1e-12);
}

// Every build of the operators (baseline, AVX2, AVX-512) computes every
// field, the colliders and the speed limit alike, to the last bit.
TEST(FieldForces, EveryBuildOfTheOperatorsAgreesToTheBit) {
    using Vantrix::detail::testing::Kernel;
    using Vantrix::detail::testing::useKernel;
    auto run = [](Kernel kernel) {
        EXPECT_TRUE(useKernel(kernel));
        Emitter e;
        e.SetRandomSeed(3);
        e.SetDrag(0.4);
        e.SetUniformAcceleration(0.3, -kG, 0.1);
        e.SetVortex(0.0, 0.0, 0.0, 0.2, 1.0, 0.1, 5.0, 6.0);
        e.SetTurbulence(4.0, 1.5);
        e.SetSpeedLimit(6.0);
        e.AddPlaneCollider(0.1, 1.0, 0.0, -4.0, 0.7, 0.1);
        e.AddSphereCollider(1.0, 0.0, 1.0, 1.5, 0.9, 0.0);
        buildPool(e, 301);
        const std::vector<Vec3> points = randomPoints(301, 3.0, 6);
        const std::vector<Vec3> speeds = randomPoints(301, 3.0, 7);
        std::vector<Emitter::Particles*> pool = poolOf(e);
        for (std::size_t i = 0; i < pool.size(); ++i) launch(*pool[i], points[i], speeds[i]);
        for (int step = 0; step < 120; ++step) EXPECT_EQ(e.Advance(1.0 / 60.0), 0);
        std::vector<Vec3> state;
        for (const Emitter::Particles* p : pool) {
            state.push_back(positionOf(*p));
            state.push_back(velocityOf(*p));
            state.push_back(accelerationOf(*p));
        }
        return state;
    };
    const std::vector<Vec3> baseline = run(Kernel::baseline);
    int compared = 0;
    for (Kernel wider : {Kernel::avx2, Kernel::avx512}) {
        SCOPED_TRACE(VantrixTest::kernelName(wider));
        if (!useKernel(wider)) continue;  // not on this processor
        EXPECT_EQ(run(wider), baseline);
        ++compared;
    }
    useKernel(Kernel::automatic);
    if (compared == 0) GTEST_SKIP() << "only the baseline build here";
}

}  // namespace
