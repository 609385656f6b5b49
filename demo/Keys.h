#pragma once

#include <SDL_keysym.h>

// Acts on one key press, by key symbol alone (modifiers are ignored):
//   Escape  sets *done
//   b / m   automatic / manual bursts (0.75 bursts/s of 50; bursts of 50) on, off
//   n       one manual burst
//   d       deactivates the emitter when it is active, else activates it
//   u       three new random colours in the sequence
//   v       velocity and acceleration lines on, off
//   g / c   force lines of the gravity / the charge point on, off
//   s       the fountain's velocity: per-axis ranges, cone, sphere, ranges, ...
//   a       batched drawing on, off (immediate-mode drawing is the default)
//   f / w / x / t / k / r   on, off: floor, wind and drag, vortex,
//           turbulence, kill zone, fireworks (EffectToggles.h)
// Every toggle starts with "on". Other keys do nothing. Library results are
// ignored. Returns 0.
int HandleKeyDown(SDLKey key, bool* done);
