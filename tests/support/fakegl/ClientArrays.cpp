/*
 * Holds the initial client-array state and turns raw client memory into vertices. The constructor
 * gives each known array an entry, which lets later lookups use at() without inserting anything.
 * For a draw, readVertices walks the index range and has read() fill four components per
 * attribute, while component() works out the address of each single value. The pointers are
 * dereferenced as they stand, so an enabled array must point to live data covering the whole
 * range.
 */
#include "fakegl/ClientArrays.h"

#include <algorithm>
#include <cstddef>

namespace fakegl::detail {
namespace {

const GLenum kClientArrays[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY,        GL_COLOR_ARRAY,
                                GL_INDEX_ARRAY,  GL_TEXTURE_COORD_ARRAY, GL_EDGE_FLAG_ARRAY};
const GLenum kPointerArrays[] = {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY};

double component(const ArrayPointer& array, GLint index, int k) {
    const std::size_t elementSize = array.type == GL_DOUBLE ? sizeof(GLdouble) : sizeof(GLfloat);
    // Stride is in bytes, and 0 means tightly packed. With three floats per vertex the step is 12
    // bytes, so index 2 starts at byte 24 and its component k = 1 lies at byte 28.
    const std::size_t stride = array.stride != 0 ? std::size_t(array.stride) : elementSize * std::size_t(array.size);
    const auto* base = static_cast<const unsigned char*>(array.pointer) + stride * std::size_t(index);
    if (array.type == GL_DOUBLE) {
        return reinterpret_cast<const GLdouble*>(base)[k];
    }
    return reinterpret_cast<const GLfloat*>(base)[k];
}

// Missing components default as GL fills them: (x, y, 0, 1).
void read(const ArrayPointer& array, GLint index, double* out, int outSize) {
    for (int k = 0; k < outSize; ++k) {
        // Components past the array's size never touch client memory, so a size 2 array yields (x,
        // y, 0, 1) without reading into the next vertex.
        out[k] = k < array.size ? component(array, index, k) : (k == 3 ? 1.0 : 0.0);
    }
}

}  // namespace

ClientArrays::ClientArrays() {
    for (GLenum array : kClientArrays) {
        enables[array] = false;
    }
    for (GLenum array : kPointerArrays) {
        pointers[array] = ArrayPointer{4, GL_FLOAT, 0, nullptr};
    }
}

bool isClientArray(GLenum array) {
    return std::find(std::begin(kClientArrays), std::end(kClientArrays), array) != std::end(kClientArrays);
}

bool hasPointer(GLenum array) {
    return std::find(std::begin(kPointerArrays), std::end(kPointerArrays), array) != std::end(kPointerArrays);
}

std::vector<ArrayVertex> readVertices(const ClientArrays& arrays, GLint first, GLsizei count,
                                      const GLdouble currentColor[4]) {
    std::vector<ArrayVertex> vertices;
    const bool colors = arrays.enables.at(GL_COLOR_ARRAY);
    const bool texCoords = arrays.enables.at(GL_TEXTURE_COORD_ARRAY);
    for (GLint i = first; i < first + count; ++i) {
        ArrayVertex v;
        read(arrays.pointers.at(GL_VERTEX_ARRAY), i, v.position, 4);
        if (colors) {
            read(arrays.pointers.at(GL_COLOR_ARRAY), i, v.color, 4);
        } else {
            std::copy(currentColor, currentColor + 4, v.color);
        }
        if (texCoords) {
            // When the array is disabled nothing is written, and v.texCoord keeps the value an
            // ArrayVertex starts with.
            read(arrays.pointers.at(GL_TEXTURE_COORD_ARRAY), i, v.texCoord, 4);
        }
        vertices.push_back(v);
    }
    return vertices;
}

}  // namespace fakegl::detail
