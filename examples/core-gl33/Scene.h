// The example's scene, shared with the test that compares its picture with
// the library's own batched draw: a seeded 2D emitter of round points and
// plain squares, stepped on fixed time so that every run has the same
// particles. Header-only; needs nothing but the library.
#pragma once

#include <vantrix/Vantrix.h>

namespace coregl33 {

constexpr int kWindowSize = 256;
// The view: x and y from -kHalfView to kHalfView metres, z from -1 to 1.
constexpr double kHalfView = 6.0;
constexpr double kStep = 1.0 / 60.0;
constexpr int kSettleFrames = 90;

// Column-major orthographic projection of the view, as glOrtho makes it.
inline void viewMatrix(float m[16]) {
    for (int i = 0; i < 16; ++i) m[i] = 0.0f;
    m[0] = m[5] = static_cast<float>(1.0 / kHalfView);
    m[10] = -1.0f;
    m[15] = 1.0f;
}

// Configures, builds and activates the scene's emitter.
inline void buildScene(Vantrix::Emitter& emitter) {
    emitter.SetRandomSeed(20241214ULL);
    emitter.CreateEmitter(0.0, -4.0, 0.0, 1.0, 0.5, 0.0);
    emitter.SetParticleMass(1.0, 1.0);
    emitter.SetParticleRadius(0.08, 0.2);
    emitter.SetVelocityCone(0.0, 1.0, 0.0, 30.0, 4.0, 7.0);
    emitter.SetParticleAcceleration(0.0, 0.0, -4.0, -4.0, 0.0, 0.0);
    emitter.SetParticleLife(2.5, 3.0, 0.0);
    emitter.SetParticleNumber(400);
    emitter.SetParticleType1(1, 200);
    emitter.SetParticleType2(3, 0);
    emitter.SetNextParticleColor(1.0, 0.6, 0.1, false);
    emitter.SetNextParticleColor(0.2, 0.5, 1.0, false);
    emitter.SetParticleFadeTime(0.5);
    emitter.SetParticlePointSize(6.0f);
    emitter.SetDrawInactive(false);
    emitter.BuildParticles();
    emitter.ActivateEmitter();
}

}  // namespace coregl33
