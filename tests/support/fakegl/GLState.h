// The part of GL 1.x server state that the fake emulates, with the defaults
// of a fresh context, and the attribute groups of glPushAttrib/glPopAttrib.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <map>
#include <vector>

namespace fakegl::detail {

// The least depth GL guarantees; Mesa's is the same.
constexpr std::size_t kMaxAttribStackDepth = 16;

struct GLState {
    GLState();

    std::map<GLenum, bool> enables;  // every cap the fake knows, by value
    GLfloat pointSize = 1.0f;
    GLuint texture1D = 0;
    GLuint texture2D = 0;
    GLenum blendSrc = GL_ONE;
    GLenum blendDst = GL_ZERO;
    GLenum polygonFront = GL_FILL;
    GLenum polygonBack = GL_FILL;
    GLdouble color[4] = {1.0, 1.0, 1.0, 1.0};
    GLenum matrixMode = GL_MODELVIEW;
    GLint viewport[4] = {0, 0, 0, 0};
    GLfloat clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GLdouble clearDepth = 1.0;
    GLenum depthFunc = GL_LESS;
    GLenum shadeModel = GL_SMOOTH;
    std::map<GLenum, GLenum> hints;
    GLint unpackAlignment = 4;
    GLint packAlignment = 4;
};

bool isEnableCap(GLenum cap);
bool isHintTarget(GLenum target);

// Copies from `saved` into `state` the groups named by `mask`, as glPopAttrib
// does. Texture parameters (also part of GL_TEXTURE_BIT) live with the
// texture objects and are restored by the caller.
void restoreAttribGroups(GLState& state, const GLState& saved, GLbitfield mask);

// How glGetIntegerv converts a value: colours and depth map [-1, 1] linearly
// onto the integer range, everything else rounds to the nearest integer.
enum class IntegerConversion { Round, Normalized };

struct QueryResult {
    bool known = false;
    std::vector<double> values;
    IntegerConversion conversion = IntegerConversion::Round;
};

// The values of a glGet* parameter name, or known = false for a name the
// fake does not emulate (GL would raise GL_INVALID_ENUM for a bad one).
QueryResult queryState(const GLState& state, GLenum pname, std::size_t attribStackDepth);

}  // namespace fakegl::detail
