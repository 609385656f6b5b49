#pragma once

#include <vantrix/Vantrix.h>

#include "Fountain.h"
#include "TextureImage.h"

// The scene's objects, constructed in this order before main runs and
// destroyed in the reverse order at exit.
extern Vantrix::Emitter myEmitter;
extern Vantrix::GravityPoint myGravityPoint;
// Never configured, joined or drawn; key c switches only its force lines.
extern Vantrix::ChargePoint myChargePoint;

// The demo's own idea of whether each switch is on, false at start. Each flips
// on every press of its key, whatever the library answered.
extern bool autoBurstToggle;
extern bool velAccelToggle;
extern bool chargeForceToggle;
extern bool gravityForceToggle;
extern bool manualBurstToggle;
// The fountain's velocity as key s last set it; the per-axis ranges at start.
extern FountainVelocity fountainVelocity;
extern bool batchedDrawToggle;

// Builds the fountain: particleCount particles (250 textured quads drawn with
// texture->textureName, read at every draw, and the rest as points) born at
// (0, 0, -25) m, flying for 2 s plus a 1 s fade through red, green and blue,
// under a gravity point with the Earth's mass 6378100 m below; then activates
// the emitter. Call once; library results are not checked. Returns 0.
int SetupScene(int particleCount, TextureImage* texture);
