/*
 * Keeps the fountain's numbers in free functions that hold no state, so each caller passes its own
 * emitter or gravity point. The current velocity choice is also the caller's to remember: one
 * function computes the next value and another applies it.
 */
#include "Fountain.h"

void ConfigureFountain(Vantrix::Emitter& emitter, int particleCount, unsigned int* textureName) {
    emitter.CreateEmitter(0.0, 0.0, -25.0, 0.0, 0.0, 0.0);
    emitter.SetParticleTexture(textureName);
    emitter.SetParticleMass(15.0, 15.0);
    emitter.SetParticleCharge(-1.6e-19, -1.6e-19);
    emitter.SetParticleLife(2.0, 2.0, 0.0);
    emitter.SetParticleNumber(particleCount);
    emitter.SetParticleType1(2, 250);
    emitter.SetParticleType2(1, 0);  // every particle not in group 1
    emitter.SetParticleRadius(0.05, 0.05);
    emitter.SetNextParticleColor(1.0, 0.0, 0.0, true);
    emitter.SetNextParticleColor(0.0, 1.0, 0.0, true);
    emitter.SetNextParticleColor(0.0, 0.0, 1.0, true);
    emitter.SetParticleFadeTime(1.0);
    emitter.SetParticleVelocity(3.0, -3.0, 13.0, -3.0, 10.0, -10.0);
    // The particles get no acceleration of their own; the downward pull comes from the gravity
    // point set up by ConfigureEarth, once the caller has joined it to the emitter.
    emitter.SetParticleAcceleration(0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
}

void SetFountainVelocity(Vantrix::Emitter& emitter, FountainVelocity velocity) {
    switch (velocity) {
    case FountainVelocity::ranges: emitter.SetVelocityRanges(); break;
    case FountainVelocity::cone: emitter.SetVelocityCone(0.0, 1.0, 0.0, 25.0, 8.0, 13.0); break;
    case FountainVelocity::sphere: emitter.SetVelocitySphere(6.0, 10.0); break;
    }
}

FountainVelocity NextFountainVelocity(FountainVelocity velocity) {
    switch (velocity) {
    case FountainVelocity::ranges: return FountainVelocity::cone;
    case FountainVelocity::cone: return FountainVelocity::sphere;
    case FountainVelocity::sphere: break;
    }
    // Reached from sphere, which closes the cycle.
    return FountainVelocity::ranges;
}

void ConfigureEarth(Vantrix::GravityPoint& earth) {
    earth.SetMass(5.972e24);
    // x and z equal the emitter's, so the pull there has no sideways part. 6378100 is below 2^24,
    // so a float holds it exactly.
    earth.SetPosition(0.0f, -6378100.0f, -25.0f);
}
