#pragma once

#include <vantrix/Vantrix.h>

// The demo's effects on the fountain (myEmitter), each switched on and off by
// a key (see Keys.h); all off at start. Library results are ignored.
//   floor       a plane 3 m below the emitter the particles bounce on
//               (restitution 0.6, friction 0.05)
//   wind        6 m/s² along +x with a drag of 0.6 /s
//   vortex      20 m/s² around the vertical line through the emitter, within 5 m
//   turbulence  curl noise of 15 m/s² RMS with features of 1.5 m
//   kill zone   a box right of the fountain's rise, x 1..3 m, y 2..6 m from
//               the emitter, in which particles die
//   fireworks   the fountain's particles live 0.9 to 1.3 s and each one's
//               death starts a burst of sparks of a second emitter where it
//               died (reset events); off, the fountain's life comes back
void ToggleFloor();
void ToggleWind();
void ToggleVortex();
void ToggleTurbulence();
void ToggleKillZone();
void ToggleFireworks();

// After the fountain's frame: the sparks' frame (emission of the bursts the
// fountain's resets asked for, update, draw) while fireworks are on.
void RenderEffects();
