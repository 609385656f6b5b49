// The client-side vertex array state of GL 1.1 (enables and pointers of the
// arrays, the client attribute stack) and what glDrawArrays reads from it.
#pragma once

#include "FakeGL.h"

#include <GL/gl.h>

#include <map>
#include <vector>

namespace fakegl::detail {

// The least depth GL guarantees for the client attribute stack.
constexpr std::size_t kMaxClientAttribStackDepth = 16;

struct ClientArrays {
    ClientArrays();

    std::map<GLenum, bool> enables;           // every client array, by value
    std::map<GLenum, ArrayPointer> pointers;  // vertex, colour, texture coordinate
};

bool isClientArray(GLenum array);
// The arrays whose pointer the fake keeps.
bool hasPointer(GLenum array);

// The vertices [first, first + count) as GL would assemble them: position
// from the vertex array, colour and texture coordinate from their arrays
// when enabled, else from `currentColor` and (0, 0, 0, 1) respectively.
// Only GL_FLOAT and GL_DOUBLE arrays are read (the others are refused when
// the pointer is set).
std::vector<ArrayVertex> readVertices(const ClientArrays& arrays, GLint first, GLsizei count,
                                      const GLdouble currentColor[4]);

}  // namespace fakegl::detail
