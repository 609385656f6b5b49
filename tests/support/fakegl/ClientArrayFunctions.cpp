// The GL 1.1 client-array entry points, with the C linkage and signatures of
// <GL/gl.h>. glDrawArrays reads the vertices it draws through the pointers,
// as GL does, and keeps them (arrayDraws()).
#include "fakegl/FakeContext.h"

#include <GL/gl.h>

using fakegl::detail::GLCall;

namespace {

// The explicit cast is needed: the arguments go into a braced list of double, where an unsigned
// value would be a narrowing conversion. A double holds each 32-bit value exactly, so nothing is
// lost in the log.
double num(GLenum value) { return double(value); }

// An unknown name must not reach the map: `enables` keeps just the keys its constructor gave it,
// and glDrawArrays and glIsEnabled look arrays up with at(), which throws on a missing key.
void setClientArray(GLCall& call, GLenum array, bool enabled) {
    if (!fakegl::detail::isClientArray(array)) {
        call.raise(GL_INVALID_ENUM);
        return;
    }
    call.context().clientArrays.enables[array] = enabled;
}

// Sizes GL accepts per array; the fake reads float and double data only.
void setPointer(GLCall& call, GLenum array, GLint size, GLint minSize, GLenum type, GLsizei stride,
                const GLvoid* pointer) {
    // Checked before the type, so a call wrong in both ways raises GL_INVALID_VALUE alone.
    // glColorPointer with size 2 and type GL_INT stops here, because its minimum size is 3.
    if (size < minSize || size > 4 || stride < 0) {
        call.raise(GL_INVALID_VALUE);
        return;
    }
    if (type != GL_FLOAT && type != GL_DOUBLE) {
        call.raise(GL_INVALID_ENUM);
        return;
    }
    // Only the address is stored. The data behind it is read at glDrawArrays, so it must still be
    // alive then, and changes made in between show up in the draw.
    call.context().clientArrays.pointers[array] = fakegl::ArrayPointer{size, type, stride, pointer};
}

}  // namespace

extern "C" {

void glEnableClientState(GLenum array) {
    GLCall call("glEnableClientState", {num(array)});
    setClientArray(call, array, true);
}

void glDisableClientState(GLenum array) {
    GLCall call("glDisableClientState", {num(array)});
    setClientArray(call, array, false);
}

void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    GLCall call("glVertexPointer", {double(size), num(type), double(stride)});
    setPointer(call, GL_VERTEX_ARRAY, size, 2, type, stride, pointer);
}

void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    GLCall call("glColorPointer", {double(size), num(type), double(stride)});
    setPointer(call, GL_COLOR_ARRAY, size, 3, type, stride, pointer);
}

void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    GLCall call("glTexCoordPointer", {double(size), num(type), double(stride)});
    setPointer(call, GL_TEXTURE_COORD_ARRAY, size, 1, type, stride, pointer);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    GLCall call("glDrawArrays", {num(mode), double(first), double(count)});
    if (call.rejectedInsideBeginEnd()) {
        return;
    }
    // GLenum is unsigned and the primitive modes run from GL_POINTS (0) to GL_POLYGON (9), so the
    // upper bound is the only one to test.
    if (mode > GL_POLYGON) {
        call.raise(GL_INVALID_ENUM);
        return;
    }
    if (count < 0 || first < 0) {
        call.raise(GL_INVALID_VALUE);
        return;
    }
    auto& ctx = call.context();
    fakegl::ArrayDraw draw{mode, first, count, {}};
    // Without the vertex array GL draws nothing.
    if (ctx.clientArrays.enables.at(GL_VERTEX_ARRAY)) {
        // The current colour goes along to stand in for a disabled colour array.
        draw.vertices = fakegl::detail::readVertices(ctx.clientArrays, first, count, ctx.state.color);
    }
    // Recorded even with the vertex array disabled; such a draw has its mode, first and count but
    // an empty vertex list.
    ctx.arrayDraws.push_back(std::move(draw));
}

void glPushClientAttrib(GLbitfield mask) {
    GLCall call("glPushClientAttrib", {double(mask)});
    auto& ctx = call.context();
    if (ctx.clientAttribStack.size() >= fakegl::detail::kMaxClientAttribStackDepth) {
        call.raise(GL_STACK_OVERFLOW);
        return;
    }
    // The arrays are saved whatever the mask says; the mask is kept with them and applied on the
    // pop.
    ctx.clientAttribStack.push_back({mask, ctx.clientArrays});
}

void glPopClientAttrib(void) {
    GLCall call("glPopClientAttrib", {});
    auto& ctx = call.context();
    if (ctx.clientAttribStack.empty()) {
        call.raise(GL_STACK_UNDERFLOW);
        return;
    }
    // Copied out first, because pop_back destroys the entry.
    const auto saved = ctx.clientAttribStack.back();
    ctx.clientAttribStack.pop_back();
    // The pixel-store group (GL_CLIENT_PIXEL_STORE_BIT) is not emulated here.
    if (saved.mask & GL_CLIENT_VERTEX_ARRAY_BIT) {
        // Enables and pointers come back together. Without the bit the entry is still popped, but
        // the current arrays stay.
        ctx.clientArrays = saved.arrays;
    }
}

}  // extern "C"
