// Shared set-up of the update tests: a counter and a random source that the
// test controls, and small built pools whose particles the test then places
// and emits by hand.
#pragma once

#include <vantrix/Vantrix.h>

#include "ManualClock.h"
#include "emitter/ParticlePool.h"
#include "emitter/RandomSource.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace update_test {

using Particle = Vantrix::Emitter::Particles;
using Vec3 = std::array<double, 3>;
namespace seam = Vantrix::detail::testing;

// Every draw returns the middle of 0..32767; safe on any number of threads.
inline int middleDraw(void*) { return 16384; }

// A gravity point of `kilograms` and a charge point of `coulombs`, at
// (x, y, z) metres; a refused setting fails the test.
inline Vantrix::GravityPoint gravityPoint(double kilograms, float x, float y, float z) {
    Vantrix::GravityPoint point;
    EXPECT_EQ(point.SetMass(kilograms), 0);
    EXPECT_EQ(point.SetPosition(x, y, z), 0);
    return point;
}
inline Vantrix::ChargePoint chargePoint(double coulombs, float x, float y, float z) {
    Vantrix::ChargePoint point;
    EXPECT_EQ(point.SetCharge(coulombs), 0);
    EXPECT_EQ(point.SetPosition(x, y, z), 0);
    return point;
}

// Manual counter and a fixed random source for the test's lifetime; the pool
// built next starts at worker 0.
class ControlledTime {
public:
    ControlledTime() {
        seam::replaceRandomSource(&middleDraw, nullptr);
        Vantrix::detail::nextThreadIndex = 0;
    }
    ~ControlledTime() { seam::restoreRandomSource(); }
    ControlledTime(const ControlledTime&) = delete;
    ControlledTime& operator=(const ControlledTime&) = delete;

private:
    vantrix_test::ManualClock clock_{50'000'000'000LL};
};

struct Rgb {
    double r, g, b;
};

// What the update tests vary in an emitter before its pool is built.
struct PoolSetup {
    int count = 1;
    std::vector<Rgb> colors = {{1.0, 0.0, 0.0}};
    bool infiniteLife = false;
    double life = 10.0;     // finite life drawn at every reset (no fade added)
    double fadeTime = 2.0;  // kept whether or not the fade is on
    bool fadeEnabled = false;
    double colorChangeTime = 0.0;  // > 0 sets it
    double mass = 1.0;
    double charge = 0.0;
};

inline void buildPool(Vantrix::Emitter& e, const PoolSetup& setup) {
    for (const Rgb& c : setup.colors) {
        ASSERT_EQ(e.SetNextParticleColor(c.r, c.g, c.b, false), 0);
    }
    if (setup.infiniteLife) {
        ASSERT_EQ(e.SetParticleLife(-1.0, -1.0, 10.0), 0);
    } else {
        ASSERT_EQ(e.SetParticleLife(setup.life, setup.life, 0.0), 0);
    }
    ASSERT_EQ(e.SetParticleNumber(setup.count), 0);
    ASSERT_EQ(e.SetParticleType1(1, 0), 0);
    ASSERT_EQ(e.SetParticleMass(setup.mass, setup.mass), 0);
    ASSERT_EQ(e.SetParticleCharge(setup.charge, setup.charge), 0);
    if (setup.colorChangeTime > 0.0) {
        ASSERT_EQ(e.SetParticleColorChangeTime(setup.colorChangeTime), 0);
    }
    ASSERT_EQ(e.BuildParticles(), 0);
    // Set after the build so the life range is the one given, fade not added.
    ASSERT_EQ(e.SetParticleFadeTime(setup.fadeTime), 0);
    if (!setup.fadeEnabled) {
        ASSERT_EQ(e.SetParticleFadeTime(0.0), 0);
    }
}

inline std::vector<Particle*> records(Vantrix::Emitter& e) {
    std::vector<Particle*> out;
    for (Particle* p = e.particleHead; p; p = p->next) out.push_back(p);
    return out;
}

// Emits the particle as GenerateParticles would: active, colour timer started.
inline void emit(Vantrix::Emitter& e, Particle& p) {
    p.active = true;
    e.StartCounter(&p.colorTimer);
}

inline void place(Particle& p, const Vec3& position, const Vec3& velocity, const Vec3& acceleration) {
    for (int k = 0; k < 3; ++k) {
        p.position[k] = position[k];
        p.velocity[k] = velocity[k];
        p.acceleration[k] = acceleration[k];
    }
}

// Index of the particle's colour target within its own colour sequence.
inline int targetIndex(const Particle& p) {
    int index = 0;
    for (const Vantrix::ColorNode* c = p.colorHead; c; c = c->next, ++index) {
        if (c == p.colorTarget) return index;
    }
    return -1;
}

// Everything an update may change, compared exactly.
inline void expectSameParticle(const Particle& actual, const Particle& expected) {
    EXPECT_EQ(actual.mass, expected.mass);
    EXPECT_EQ(actual.charge, expected.charge);
    EXPECT_EQ(actual.radius, expected.radius);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("axis " + std::to_string(k));
        EXPECT_EQ(actual.velocity[k], expected.velocity[k]);
        EXPECT_EQ(actual.position[k], expected.position[k]);
        EXPECT_EQ(actual.acceleration[k], expected.acceleration[k]);
        EXPECT_EQ(actual.colorRate[k], expected.colorRate[k]);
    }
    for (int k = 0; k < 4; ++k) EXPECT_EQ(actual.color[k], expected.color[k]) << "colour component " << k;
    EXPECT_EQ(actual.life, expected.life);
    EXPECT_EQ(actual.lifeSpan, expected.lifeSpan);
    EXPECT_EQ(actual.active, expected.active);
    EXPECT_EQ(actual.threadIndex, expected.threadIndex);
    EXPECT_EQ(actual.colorStep, expected.colorStep);
    EXPECT_EQ(targetIndex(actual), targetIndex(expected));
    EXPECT_EQ(actual.colorTimer, expected.colorTimer);
    EXPECT_EQ(actual.type, expected.type);
}

}  // namespace update_test
