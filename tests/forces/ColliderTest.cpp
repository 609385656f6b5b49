// Colliders against their physics, for small and large time steps, with
// and without sub-steps: the height of a bounce, restitution 1 keeping the
// energy, never a particle on the wrong side, friction 1 stopping the
// sliding, a particle at rest staying put, a frictionless slope sliding as
// a free particle under the slope's share of gravity, and a stream that
// never enters or passes through a ball.
#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EffectTestSupport.h"

using Vantrix::Emitter;
using namespace effecttest;

namespace {

constexpr double kG = 9.8;

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// How a test drives time: steps of `step` seconds, each given to Advance
// whole or (with subStep) cut by SetMaxTimeStep.
struct Timing {
    const char* name;
    double step;
    double subStep;  // 0: none
};

const Timing kTimings[] = {
    {"1/1000 s", 1e-3, 0.0},
    {"1/60 s", 1.0 / 60.0, 0.0},
    {"1/10 s", 0.1, 0.0},
    {"1/10 s in sub-steps of 1/100 s", 0.1, 0.01},
    {"1/10 s in sub-steps of 1/1000 s", 0.1, 0.001},
};

void applyTiming(Emitter& e, const Timing& t) { ASSERT_EQ(e.SetMaxTimeStep(t.subStep), 0); }

// One particle under gravity above the floor y = 0 of this restitution and
// friction, at the timing t.
void buildOverFloor(Emitter& e, const Timing& t, double restitution, double friction) {
    applyTiming(e, t);
    ASSERT_EQ(e.SetUniformAcceleration(0.0, -kG, 0.0), 0);
    ASSERT_EQ(e.AddPlaneCollider(0.0, 1.0, 0.0, 0.0, restitution, friction), 0);
    buildPool(e, 1);
}

// A particle dropped from 10 m onto a floor of restitution 0.8: it never
// goes below the floor, and its first rebound peaks at 0.8² · 10 = 6.4 m.
TEST(Colliders, ABounceRisesToRestitutionSquaredOfTheDrop) {
    for (const Timing& t : kTimings) {
        SCOPED_TRACE(t.name);
        Emitter e;
        buildOverFloor(e, t, 0.8, 0.0);
        Emitter::Particles& p = *e.particleHead;
        launch(p, {0, 10, 0}, {0, 0, 0});
        double peak = 0.0;
        bool bounced = false;
        for (double time = 0.0; time < 4.0; time += t.step) {
            ASSERT_EQ(e.Advance(t.step), 0);
            ASSERT_GE(p.position[1], 0.0) << "below the floor at " << time << " s";
            bounced = bounced || p.velocity[1] > 0.0;
            // The first rebound's peak: up 1.43 s to the floor, then 1.14 s up.
            if (bounced && time < 3.0) peak = std::max(peak, p.position[1]);
        }
        // The update's integration puts a falling or rising particle lower
        // than the parabola by g·dt·t, so over the 2.6 s of the drop and the
        // rebound the peak may come out up to about 2·g·dt·2.6 m low; it is
        // never higher (no energy comes from the floor).
        const double dt = t.subStep > 0.0 ? t.subStep : t.step;
        EXPECT_LT(peak, 6.4 + 0.01);
        EXPECT_GT(peak, 6.4 - 2.0 * kG * dt * 2.6 - 0.01);
        EXPECT_EQ(p.position[0], 0.0);
        EXPECT_EQ(p.position[2], 0.0);
    }
}

// Restitution 1: the bounces come back to the height they fell from.
TEST(Colliders, RestitutionOneKeepsTheEnergy) {
    Emitter e;
    ASSERT_EQ(e.SetUniformAcceleration(0.0, -kG, 0.0), 0);
    ASSERT_EQ(e.AddPlaneCollider(0.0, 1.0, 0.0, 0.0, 1.0, 0.0), 0);
    buildPool(e, 1);
    Emitter::Particles& p = *e.particleHead;
    launch(p, {0, 5, 0}, {0, 0, 0});
    const double dt = 1e-4;
    // Three full bounces take 3 · 2 · sqrt(2·5/g) = 6.06 s.
    std::vector<double> peaks;
    double previous = 0.0;
    for (int i = 0; i < 62000; ++i) {
        ASSERT_EQ(e.Advance(dt), 0);
        if (previous > 0.0 && p.velocity[1] <= 0.0) peaks.push_back(p.position[1]);
        previous = p.velocity[1];
    }
    ASSERT_EQ(peaks.size(), 3u);
    // Within what the integration itself loses over 6 s at this step (g·dt·t per fall and rise).
    for (double peak : peaks) EXPECT_NEAR(peak, 5.0, 0.01);
}

// A particle resting on a floor, flat or tilted (with friction 1), for 10 s:
// exactly where it was, with no speed.
TEST(Colliders, ARestingParticleStaysPutForAnyStep) {
    struct Floor {
        const char* name;
        Vec3 normal;
        double friction;
    };
    const Floor floors[] = {{"flat, frictionless", {0, 1, 0}, 0.0},
                            {"flat, some friction", {0, 1, 0}, 0.3},
                            {"tilted, friction 1", {0.3, 1.0, -0.2}, 1.0}};
    for (const Floor& f : floors) {
        for (const Timing& t : {kTimings[0], kTimings[2], kTimings[3]}) {
            SCOPED_TRACE(std::string(f.name) + ", " + t.name);
            Emitter e;
            applyTiming(e, t);
            ASSERT_EQ(e.SetUniformAcceleration(0.0, -kG, 0.0), 0);
            // Through the origin, so the start is on it whatever its tilt.
            ASSERT_EQ(e.AddPlaneCollider(f.normal[0], f.normal[1], f.normal[2], 0.0, 0.5, f.friction), 0);
            buildPool(e, 1);
            Emitter::Particles& p = *e.particleHead;
            launch(p, {0, 0, 0}, {0, 0, 0});
            const double length = std::sqrt(dot(f.normal, f.normal));
            const Vec3 n = {f.normal[0] / length, f.normal[1] / length, f.normal[2] / length};
            const int steps = static_cast<int>(std::lround(10.0 / t.step));
            for (int i = 0; i < steps; ++i) {
                ASSERT_EQ(e.Advance(t.step), 0);
                ASSERT_GE(dot(n, positionOf(p)), 0.0) << "sank at step " << i;
                for (int k = 0; k < 3; ++k) {
                    ASSERT_NEAR(p.position[k], 0.0, 1e-12) << "moved at step " << i;
                    ASSERT_NEAR(p.velocity[k], 0.0, 1e-12) << "moving at step " << i;
                }
            }
        }
    }
}

// On a frictionless slope a particle slides exactly as a free particle
// under the slope's share of gravity (the same integration, the same
// steps), and stays on the slope.
TEST(Colliders, AFrictionlessSlopeSlidesAsTheTangentialPullDrivesIt) {
    const Vec3 normal = {-0.5, 1.0, 0.25};
    const double length = std::sqrt(dot(normal, normal));
    const Vec3 n = {normal[0] / length, normal[1] / length, normal[2] / length};
    const Vec3 gravity = {0.0, -kG, 0.0};
    const double into = dot(gravity, n);
    const Vec3 along = {gravity[0] - into * n[0], gravity[1] - into * n[1], gravity[2] - into * n[2]};
    for (const Timing& t : kTimings) {
        SCOPED_TRACE(t.name);
        Emitter slope;
        Emitter free;
        applyTiming(slope, t);
        applyTiming(free, t);
        ASSERT_EQ(slope.SetUniformAcceleration(gravity[0], gravity[1], gravity[2]), 0);
        ASSERT_EQ(slope.AddPlaneCollider(normal[0], normal[1], normal[2], 0.0, 0.5, 0.0), 0);
        ASSERT_EQ(free.SetUniformAcceleration(along[0], along[1], along[2]), 0);
        buildPool(slope, 1);
        buildPool(free, 1);
        launch(*slope.particleHead, {0, 0, 0}, {0, 0, 0});
        launch(*free.particleHead, {0, 0, 0}, {0, 0, 0});
        const int steps = static_cast<int>(std::lround(2.0 / t.step));
        for (int i = 0; i < steps; ++i) {
            ASSERT_EQ(slope.Advance(t.step), 0);
            ASSERT_EQ(free.Advance(t.step), 0);
            ASSERT_GE(dot(n, positionOf(*slope.particleHead)), 0.0);
        }
        const Vec3 x = positionOf(*slope.particleHead);
        const Vec3 expected = positionOf(*free.particleHead);
        // About 0.5 · g·sin · t² = 8.8 m down the slope.
        ASSERT_GT(std::sqrt(dot(expected, expected)), 5.0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], expected[k], 1e-9);
    }
}

// Friction 1 takes all the tangential speed at the first touch: from there
// the particle bounces straight up and down on one spot.
TEST(Colliders, FrictionOneLeavesNoSliding) {
    for (const Timing& t : kTimings) {
        SCOPED_TRACE(t.name);
        Emitter e;
        buildOverFloor(e, t, 0.6, 1.0);
        Emitter::Particles& p = *e.particleHead;
        launch(p, {0, 2, 0}, {4.0, 0.0, -3.0});
        double touchX = 0.0;
        double touchZ = 0.0;
        bool touched = false;
        for (double time = 0.0; time < 5.0; time += t.step) {
            ASSERT_EQ(e.Advance(t.step), 0);
            ASSERT_GE(p.position[1], 0.0);
            if (!touched && p.velocity[0] == 0.0) {
                touched = true;
                touchX = p.position[0];
                touchZ = p.position[2];
            }
            if (touched) {
                ASSERT_EQ(p.position[0], touchX);
                ASSERT_EQ(p.position[2], touchZ);
                ASSERT_EQ(p.velocity[0], 0.0);
                ASSERT_EQ(p.velocity[2], 0.0);
            }
        }
        EXPECT_TRUE(touched);
        // It landed about where the throw took it: 0.64 s at 5 m/s.
        EXPECT_NEAR(std::hypot(touchX, touchZ), 5.0 * 0.639, 0.6);
    }
}

// Particles fired at a ball of radius 1 from 5 m away at 20 m/s, within half
// a radius of its centre line: none is ever inside it, none carries on behind
// it as a tunnelling particle would, and with restitution 1 every one comes back.
TEST(Colliders, AStreamFiredAtASphereNeverEntersIt) {
    for (const Timing& t : kTimings) {
        for (double restitution : {1.0, 0.3}) {
            SCOPED_TRACE(std::string(t.name) + (restitution == 1.0 ? ", elastic" : ", restitution 0.3"));
            Emitter e;
            applyTiming(e, t);
            ASSERT_EQ(e.AddSphereCollider(0.0, 0.0, 0.0, 1.0, restitution, 0.0), 0);
            constexpr int kParticles = 400;
            buildPool(e, kParticles);
            std::vector<Emitter::Particles*> pool = poolOf(e);
            for (int i = 0; i < kParticles; ++i) {
                const double angle = 2.399963 * i;  // golden-angle spiral over the disc of radius 0.5
                const double r = 0.5 * std::sqrt((i + 0.5) / kParticles);
                launch(*pool[i], {-5.0 - 0.013 * i, r * std::cos(angle), r * std::sin(angle)}, {20.0, 0.0, 0.0});
            }
            for (double time = 0.0; time < 1.0; time += t.step) {
                ASSERT_EQ(e.Advance(t.step), 0);
                for (const Emitter::Particles* p : pool) {
                    ASSERT_GE(dot(positionOf(*p), positionOf(*p)), 1.0) << "inside at " << time << " s";
                }
            }
            for (const Emitter::Particles* p : pool) {
                // Elastic: turned back by at least 120 degrees.
                if (restitution == 1.0) {
                    EXPECT_LT(p->velocity[0], 0.0);
                }
                // None carried on through the ball, in its shadow.
                const bool inShadow = p->position[0] > 1.0 && std::hypot(p->position[1], p->position[2]) <= 0.5;
                EXPECT_FALSE(inShadow);
            }
        }
    }
}

}  // namespace
