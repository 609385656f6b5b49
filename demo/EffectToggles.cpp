#include "EffectToggles.h"

#include "Scene.h"

namespace {

constexpr double kEmitterZ = -25.0;
constexpr int kSparks = 8000;
constexpr int kSparksPerRocket = 8;

struct EffectSwitches {
    bool floor = false;
    bool wind = false;
    bool vortex = false;
    bool turbulence = false;
    bool killZone = false;
    bool fireworks = false;
};
EffectSwitches on;

// Made at the first use of fireworks, not with the other globals: a program
// that links the scene without pressing r constructs no second emitter.
Vantrix::Emitter& sparkEmitter() {
    static Vantrix::Emitter emitter(1);
    return emitter;
}
bool sparksBuilt = false;
// Sparks reset at a dying rocket and waiting for the next burst of the sparks.
int claimedSparks = 0;
double savedLife[2] = {};

void buildSparks() {
    Vantrix::Emitter& sparks = sparkEmitter();
    sparks.CreateEmitter(0.0, 0.0, kEmitterZ, 0.0, 0.0, 0.0);
    sparks.SetParticleNumber(kSparks);
    sparks.SetParticleType1(1, 0);
    sparks.SetParticlePointSize(2.0f);
    sparks.SetParticleLife(1.0, 0.6, 0.0);
    sparks.SetParticleFadeTime(0.5);
    sparks.SetNextParticleColor(1.0, 1.0, 0.6, false);
    sparks.SetNextParticleColor(1.0, 0.6, 0.1, false);
    sparks.SetNextParticleColor(0.8, 0.1, 0.0, false);
    sparks.SetVelocitySphere(2.0, 5.0);
    sparks.SetUniformAcceleration(0.0, -9.8, 0.0);
    sparks.SetDrag(0.8);
    sparks.BuildParticles();
    sparks.EnableManualBurst(kSparksPerRocket);
    sparksBuilt = true;
}

// A rocket died: the next free sparks are reset where it died (a particle
// starts where its last reset put it) and claimed for the next burst.
void onRocketReset(const Vantrix::Emitter::Particles& rocket, void*) {
    Vantrix::Emitter& sparks = sparkEmitter();
    sparks.CreateEmitter(rocket.position[0], rocket.position[1], rocket.position[2], 0.0, 0.0, 0.0);
    int skipped = 0;
    int fresh = 0;
    for (Vantrix::Emitter::Particles* p = sparks.particleHead; p && fresh < kSparksPerRocket; p = p->next) {
        if (p->active) continue;
        if (skipped < claimedSparks) {
            ++skipped;
            continue;
        }
        sparks.ResetParticles(p);
        ++fresh;
    }
    claimedSparks += fresh;
}

}  // namespace

void ToggleFloor() {
    on.floor = !on.floor;
    if (on.floor) {
        myEmitter.AddPlaneCollider(0.0, 1.0, 0.0, -3.0, 0.6, 0.05);
    } else {
        myEmitter.ClearColliders();
    }
}

void ToggleWind() {
    on.wind = !on.wind;
    myEmitter.SetUniformAcceleration(on.wind ? 6.0 : 0.0, 0.0, 0.0);
    myEmitter.SetDrag(on.wind ? 0.6 : 0.0);
}

void ToggleVortex() {
    on.vortex = !on.vortex;
    myEmitter.SetVortex(0.0, 0.0, kEmitterZ, 0.0, 1.0, 0.0, on.vortex ? 20.0 : 0.0, 5.0);
}

void ToggleTurbulence() {
    on.turbulence = !on.turbulence;
    myEmitter.SetTurbulence(on.turbulence ? 15.0 : 0.0, 1.5);
}

void ToggleKillZone() {
    on.killZone = !on.killZone;
    if (on.killZone) {
        myEmitter.AddKillBox(1.0, 3.0, 2.0, 6.0, kEmitterZ - 3.0, kEmitterZ + 3.0);
    } else {
        myEmitter.ClearKillZones();
    }
}

void ToggleFireworks() {
    on.fireworks = !on.fireworks;
    if (on.fireworks) {
        if (!sparksBuilt) buildSparks();
        savedLife[0] = myEmitter.particleLife[0];
        savedLife[1] = myEmitter.particleLife[1];
        myEmitter.SetParticleLife(1.3, 0.9, 0.0);
        myEmitter.SetResetCallback(onRocketReset, nullptr);
    } else {
        myEmitter.SetParticleLife(savedLife[0], savedLife[1], 0.0);
        myEmitter.SetResetCallback(nullptr, nullptr);
    }
}

void RenderEffects() {
    if (!sparksBuilt) return;
    Vantrix::Emitter& sparks = sparkEmitter();
    if (claimedSparks > 0) {
        // The count of a burst already on is replaced: this frame's claim.
        sparks.EnableManualBurst(claimedSparks);
        sparks.manualBurst();
        claimedSparks = 0;
    }
    sparks.GenerateParticles();
}
