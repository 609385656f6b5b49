/*
 * Works out how client pixel rows are laid out in memory and copies them without their padding.
 * unpackLayout must come first, since unpackPixels trusts its sizes and returns nothing when the
 * layout is unknown.
 */
#include "fakegl/PixelUnpack.h"

namespace fakegl::detail {
namespace {

// Returns 0 for a format it cannot size, which unpackLayout turns into an unknown layout.
std::size_t componentsOf(GLenum format) {
    switch (format) {
    case GL_RED:
    case GL_GREEN:
    case GL_BLUE:
    case GL_ALPHA:
    case GL_LUMINANCE: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB:
    case GL_BGR: return 3;
    case GL_RGBA:
    case GL_BGRA: return 4;
    default: return 0;
    }
}

}  // namespace

UnpackLayout unpackLayout(GLsizei width, GLsizei height, GLenum format, GLenum type, GLint alignment) {
    UnpackLayout layout;
    const std::size_t components = componentsOf(format);
    const bool byteSized = type == GL_UNSIGNED_BYTE || type == GL_BYTE;
    if (components == 0 || !byteSized || width < 0 || height < 0 || alignment <= 0) {
        return layout;
    }
    const std::size_t align = std::size_t(alignment);
    layout.known = true;
    layout.rowBytes = std::size_t(width) * components;
    // Rounds up to the next multiple: 9 bytes at alignment 4 give (9 + 3) / 4 * 4 = 12.
    layout.rowStride = (layout.rowBytes + align - 1) / align * align;
    layout.rows = std::size_t(height);
    return layout;
}

std::vector<unsigned char> unpackPixels(const void* pixels, const UnpackLayout& layout) {
    std::vector<unsigned char> packed;
    if (pixels == nullptr || !layout.known) {
        return packed;
    }
    packed.reserve(layout.rowBytes * layout.rows);
    const auto* bytes = static_cast<const unsigned char*>(pixels);
    for (std::size_t row = 0; row < layout.rows; ++row) {
        const unsigned char* start = bytes + row * layout.rowStride;
        // Copies rowBytes, not rowStride, so nothing is read past the last row's pixels.
        packed.insert(packed.end(), start, start + layout.rowBytes);
    }
    return packed;
}

}  // namespace fakegl::detail
