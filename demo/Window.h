#pragma once

// Starts SDL and opens the 800 x 600 OpenGL window "Vantrix Demo" with its
// icon newicon3.bmp from the current directory. No result is checked: the
// demo runs on with whatever SDL gave it. Returns 0.
int SetupWindow();

// Clear values, viewport, a 45-degree perspective looking down -Z from the
// origin, depth testing and smooth shading. Blending is left off; particle
// drawing turns it on for itself. Needs the window's GL context. Returns 0.
int SetupGL();
