// A built emitter pool whose particle records the drawing tests set by hand,
// so that every drawn position, colour and shape is known exactly.
#pragma once

#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace rendering_test {

using Particle = Vantrix::Emitter::Particles;
using Vec3 = std::array<double, 3>;
using Rgba = std::array<double, 4>;

// What a test wants one particle to look like when it is drawn.
struct ParticleLook {
    int type;
    Vec3 position;
    double radius;
    Rgba color;
    Vec3 velocity{};
    Vec3 acceleration{};
};

// Builds `count` particles on a fresh emitter of the given mode (2 makes it
// 2D). The pool's random properties are overwritten by place().
inline void buildPool(Vantrix::Emitter& emitter, int count) {
    ASSERT_EQ(emitter.SetNextParticleColor(1.0, 1.0, 1.0, false), 0);
    ASSERT_EQ(emitter.SetParticleLife(1.0, 1.0, 0.0), 0);
    ASSERT_EQ(emitter.SetParticleNumber(count), 0);
    ASSERT_EQ(emitter.SetParticleType1(1, 0), 0);
    ASSERT_EQ(emitter.BuildParticles(), 0);
}

// The pool's records in list order.
inline std::vector<Particle*> records(Vantrix::Emitter& emitter) {
    std::vector<Particle*> out;
    for (Particle* p = emitter.particleHead; p; p = p->next) out.push_back(p);
    return out;
}

inline void place(Particle& p, const ParticleLook& look) {
    p.type = look.type;
    p.radius = look.radius;
    for (int k = 0; k < 3; ++k) {
        p.position[k] = look.position[k];
        p.velocity[k] = look.velocity[k];
        p.acceleration[k] = look.acceleration[k];
    }
    for (int k = 0; k < 4; ++k) p.color[k] = look.color[k];
}

// Builds one particle per look, in order, and places each.
inline void buildLooks(Vantrix::Emitter& emitter, const std::vector<ParticleLook>& looks) {
    buildPool(emitter, static_cast<int>(looks.size()));
    if (::testing::Test::HasFatalFailure()) return;
    const std::vector<Particle*> pool = records(emitter);
    ASSERT_EQ(pool.size(), looks.size());
    for (std::size_t i = 0; i < looks.size(); ++i) place(*pool[i], looks[i]);
}

}  // namespace rendering_test
