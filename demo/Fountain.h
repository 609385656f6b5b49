#pragma once

#include <vantrix/Vantrix.h>

// The demo's fountain, shared with the programs that test and measure it.

// The emitter's configuration, in the demo's order: a point source at
// (0, 0, -25) m; mass 15 kg; charge -1.6e-19 C; life 2 s; particleCount
// particles, 250 of them textured quads drawn with *textureName (read at
// every draw) and the rest points; radius 0.05 m; red, green, blue; a 1 s
// fade; the velocity ranges (3, -3), (13, -3), (10, -10) m/s; no
// acceleration. BuildParticles and ActivateEmitter are left to the caller.
void ConfigureFountain(Vantrix::Emitter& emitter, int particleCount, unsigned int* textureName);

// The fountain's velocity, cycled by the demo's key s: the per-axis ranges
// above; a cone of 25 degrees about straight up at 8 to 13 m/s; a sphere at
// 6 to 10 m/s. Speeds of the same order as the ranges' (about 9 m/s on
// average). Takes effect for the particles emitted from then on.
enum class FountainVelocity { ranges, cone, sphere };
void SetFountainVelocity(Vantrix::Emitter& emitter, FountainVelocity velocity);
// The one after velocity in the cycle ranges, cone, sphere, ranges, ...
FountainVelocity NextFountainVelocity(FountainVelocity velocity);

// A point with the Earth's mass one Earth radius below the emitter: about
// 9.79 m/s² straight down at the emitter.
void ConfigureEarth(Vantrix::GravityPoint& earth);
