#pragma once

// The demo itself: opens the window, builds the scene and runs frames as fast
// as they come until Escape or the window is closed, then shuts SDL down.
// Expects a command line that ReadParticleCount accepts (the entry checks it
// first). Returns 0, or 2 if the command line is refused after all.
int DemoMain(int argc, char* argv[]);
