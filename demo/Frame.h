#pragma once

// Draws one frame of the scene and shows it: clear, camera at the origin
// looking down -Z, the particles (emitted, moved and drawn by the emitter),
// the gravity point's cross, then the buffer swap. Returns 0.
int RenderFrame();
