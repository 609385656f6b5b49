/*
 * Turns a key symbol into one action on the scene's global objects. The toggles defined here,
 * except the emitter's, flip a flag from Scene.h along with the library call, while the effect
 * switches keep their state in EffectToggles.cpp. Escape only sets *done and no key clears it, so
 * one flag can be passed for a whole run of key presses.
 */
#include "Keys.h"

#include "EffectToggles.h"
#include "Scene.h"

namespace {

void toggleAutoBurst() {
    if (!autoBurstToggle) {
        autoBurstToggle = true;
        myEmitter.EnableAutoBurst(0.75, 50);
    } else {
        autoBurstToggle = false;
        myEmitter.DisableAutoBurst();
    }
}

void toggleManualBurst() {
    if (!manualBurstToggle) {
        manualBurstToggle = true;
        myEmitter.EnableManualBurst(50);
    } else {
        manualBurstToggle = false;
        myEmitter.DisableManualBurst();
    }
}

// Asks the emitter itself instead of a flag, so the first press deactivates the emitter that
// SetupScene activated.
void toggleEmitterState() {
    if (myEmitter.GetEmitterState() == 1) {
        myEmitter.DeactivateEmitter();
    } else {
        myEmitter.ActivateEmitter();
    }
}

void newRandomColors() {
    const double random = Vantrix::kRandomComponent;
    // Indices 0 to 2 match the three colours ConfigureFountain sets; a fourth one there would need
    // this bound raised.
    for (int i = 0; i < 3; ++i) myEmitter.ChangeParticleColor(i, random, random, random, true);
}

void toggleVelAccelLines() {
    if (!velAccelToggle) {
        Vantrix::EnableDevModeVelAccel(&myEmitter);
        velAccelToggle = true;
    } else {
        Vantrix::DisableDevModeVelAccel(&myEmitter);
        velAccelToggle = false;
    }
}

void toggleBatchedDrawing() {
    batchedDrawToggle = !batchedDrawToggle;
    myEmitter.SetDrawMode(batchedDrawToggle ? Vantrix::kDrawBatched : Vantrix::kDrawImmediate);
}

// Shared by the gravity and the charge point. The caller must pass the flag that belongs to the
// point, or the two keys would disturb each other's state.
template <class Point>
void toggleForceLines(Point* point, bool* toggle) {
    if (!*toggle) {
        Vantrix::EnableDevModeForce(point);
        *toggle = true;
    } else {
        Vantrix::DisableDevModeForce(point);
        *toggle = false;
    }
}

void cycleFountainVelocity() {
    // Stored before it is applied, so the next press continues from here: starting at ranges,
    // three presses give cone, sphere and ranges again.
    fountainVelocity = NextFountainVelocity(fountainVelocity);
    SetFountainVelocity(myEmitter, fountainVelocity);
}

}  // namespace

int HandleKeyDown(SDLKey key, bool* done) {
    switch (key) {
    case SDLK_ESCAPE: *done = true; break;
    case SDLK_a: toggleBatchedDrawing(); break;
    case SDLK_b: toggleAutoBurst(); break;
    case SDLK_c: toggleForceLines(&myChargePoint, &chargeForceToggle); break;
    case SDLK_d: toggleEmitterState(); break;
    case SDLK_g: toggleForceLines(&myGravityPoint, &gravityForceToggle); break;
    case SDLK_m: toggleManualBurst(); break;
    case SDLK_n: myEmitter.manualBurst(); break;
    case SDLK_s: cycleFountainVelocity(); break;
    case SDLK_u: newRandomColors(); break;
    case SDLK_v: toggleVelAccelLines(); break;
    case SDLK_f: ToggleFloor(); break;
    case SDLK_w: ToggleWind(); break;
    case SDLK_x: ToggleVortex(); break;
    case SDLK_t: ToggleTurbulence(); break;
    case SDLK_k: ToggleKillZone(); break;
    case SDLK_r: ToggleFireworks(); break;
    default: break;
    }
    return 0;
}
