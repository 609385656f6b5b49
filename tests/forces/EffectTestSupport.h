// Shared set-up of the tests of forces, colliders and kill zones: an
// emitter whose particles the test places and sets going by hand, with no
// emission of its own, driven by Advance.
#pragma once

#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace effecttest {

using Vantrix::Emitter;
using Vec3 = std::array<double, 3>;

// A built pool of `count` inactive particles of infinite life; the emitter
// is never activated, so only the particles the test activates move.
inline void buildPool(Emitter& e, int count) {
    ASSERT_EQ(e.SetNextParticleColor(1.0, 1.0, 1.0, false), 0);
    ASSERT_EQ(e.SetParticleLife(-1.0, -1.0, 1.0), 0);
    ASSERT_EQ(e.SetParticleNumber(count), 0);
    ASSERT_EQ(e.SetParticleType1(1, 0), 0);
    ASSERT_EQ(e.BuildParticles(), 0);
}

// Sets a particle going from x with velocity v and no acceleration yet (the
// update works out the forces at the end of each step).
inline void launch(Emitter::Particles& p, const Vec3& x, const Vec3& v) {
    for (int k = 0; k < 3; ++k) {
        p.position[k] = x[k];
        p.velocity[k] = v[k];
        p.acceleration[k] = 0.0;
    }
    p.active = true;
}

inline std::vector<Emitter::Particles*> poolOf(Emitter& e) {
    std::vector<Emitter::Particles*> pool;
    for (Emitter::Particles* p = e.particleHead; p; p = p->next) pool.push_back(p);
    return pool;
}

// Which particles of the pool are active, in pool order.
inline std::vector<bool> activeFlags(const std::vector<Emitter::Particles*>& pool) {
    std::vector<bool> active;
    for (const Emitter::Particles* p : pool) active.push_back(p->active);
    return active;
}

inline Vec3 positionOf(const Emitter::Particles& p) { return {p.position[0], p.position[1], p.position[2]}; }
inline Vec3 velocityOf(const Emitter::Particles& p) { return {p.velocity[0], p.velocity[1], p.velocity[2]}; }
inline Vec3 accelerationOf(const Emitter::Particles& p) {
    return {p.acceleration[0], p.acceleration[1], p.acceleration[2]};
}

// The forces at each point: particles placed there at rest, one update so
// short that nothing moves; the update leaves each particle's acceleration
// at its position.
inline std::vector<Vec3> fieldAt(Emitter& e, const std::vector<Vec3>& points) {
    std::vector<Emitter::Particles*> pool = poolOf(e);
    EXPECT_GE(pool.size(), points.size());
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (i < points.size()) {
            launch(*pool[i], points[i], {0.0, 0.0, 0.0});
        } else {
            pool[i]->active = false;
        }
    }
    EXPECT_EQ(e.Advance(1e-300), 0);
    std::vector<Vec3> field;
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(positionOf(*pool[i]), points[i]) << "the particle moved";
        field.push_back(accelerationOf(*pool[i]));
    }
    return field;
}

}  // namespace effecttest
