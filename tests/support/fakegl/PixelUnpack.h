// How many bytes glTexImage2D reads from client memory, and the pixels it
// reads, under the GL_UNPACK_ALIGNMENT in force (rows start on multiples of
// the alignment, so the last row is the only one not padded).
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <vector>

namespace fakegl::detail {

struct UnpackLayout {
    bool known = false;         // a format and type the fake can size
    std::size_t rowBytes = 0;   // bytes of pixel data in one row
    std::size_t rowStride = 0;  // distance between row starts
    std::size_t rows = 0;
};

UnpackLayout unpackLayout(GLsizei width, GLsizei height, GLenum format, GLenum type, GLint alignment);

// Reads exactly the bytes GL would and returns the rows tightly packed.
std::vector<unsigned char> unpackPixels(const void* pixels, const UnpackLayout& layout);

}  // namespace fakegl::detail
