// Textures for real-GL tests and benchmarks.
#pragma once

#include <GL/gl.h>

namespace realgl {

// A new 2D texture of width x height RGBA texels (4 bytes each, rows
// bottom first, unpadded), filtered by `filter` (GL_NEAREST or GL_LINEAR),
// in the current context. The 2D binding is left at 0; the caller deletes
// the texture.
GLuint makeRgbaTexture(int width, int height, const unsigned char* rgba, GLint filter);

}  // namespace realgl
