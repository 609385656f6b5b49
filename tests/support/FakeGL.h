// Recording fake of OpenGL 1.x for unit tests.
//
// A test executable links vantrix_fakegl instead of libGL. Every GL entry
// point the project uses is defined by the fake: each call is appended to one
// process-wide log (name, arguments, calling thread) and applied to a small
// emulation of the GL state that the project queries, so a test can check the
// exact call stream and the state left behind. Besides the GL 1.x calls of
// the library and the demo, glPixelStorei (pack and unpack alignment only)
// and gluPerspective are defined, so demo code links without libGLU.
//
// Arguments are kept as doubles: float and double values exactly as passed,
// enums and integers as their numeric values. Pointer arguments are not
// logged; where a pointer carries data the fake reads it (texture names for
// glDeleteTextures, pixels for glTexImage2D, see texImages()).
//
// All functions here are safe to call from any thread; the log is guarded by
// a mutex so that a faulty library calling GL from a worker shows up as a
// call on the wrong thread (callsOffMainThread()), never as a data race.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <iosfwd>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fakegl {

// One recorded GL call. Equality compares name and arguments only (not the
// thread), so a test can write the expected stream as a table:
//   std::vector<fakegl::Call> expected = {
//       {"glBegin", {GL_POINTS}}, {"glVertex3d", {1, 2, 3}}, {"glEnd"}};
//   EXPECT_EQ(fakegl::calls(), expected);
struct Call {
    Call(std::string callName, std::vector<double> callArgs = {})
        : name(std::move(callName)), args(std::move(callArgs)) {}

    std::string name;
    std::vector<double> args;
    std::thread::id thread;  // thread that made the call; unset in expectations
};

bool operator==(const Call& a, const Call& b);
bool operator!=(const Call& a, const Call& b);

// "glVertex3d(1, 2, 3)": each number in the shortest form that reads back
// to the same double, so two different values never print alike.
std::string toString(const Call& call);
std::ostream& operator<<(std::ostream& out, const Call& call);

// One glTexImage2D upload.
struct TexImage {
    GLenum target = 0;
    GLint level = 0;
    GLint internalFormat = 0;
    GLsizei width = 0;
    GLsizei height = 0;
    GLint border = 0;
    GLenum format = 0;
    GLenum type = 0;
    GLuint boundTexture = 0;  // name bound to GL_TEXTURE_2D at the upload
    // Pixels as GL unpacked them, rows tightly packed (row padding required
    // by GL_UNPACK_ALIGNMENT removed). Filled only for GL_UNSIGNED_BYTE data
    // in a format the fake knows (GL_RGB, GL_RGBA, GL_BGR, GL_BGRA,
    // GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_ALPHA, GL_RED...); empty for a
    // null pointer.
    std::vector<unsigned char> pixels;
    bool pixelsCopied = false;
};

// A GL error the fake raised, in the order raised, with the call at fault.
struct RaisedError {
    GLenum error = GL_NO_ERROR;
    std::string call;
};

// A client array pointer as last set (glVertexPointer, glColorPointer,
// glTexCoordPointer); GL's defaults: size 4, GL_FLOAT, stride 0, null.
struct ArrayPointer {
    GLint size = 4;
    GLenum type = GL_FLOAT;
    GLsizei stride = 0;
    const GLvoid* pointer = nullptr;
};

// One vertex that glDrawArrays read: from the enabled arrays, the current
// colour when the colour array was off, texture coordinate (0, 0, 0, 1)
// when its array was off. Missing components filled as GL does.
struct ArrayVertex {
    double position[4] = {0, 0, 0, 1};
    double color[4] = {1, 1, 1, 1};
    double texCoord[4] = {0, 0, 0, 1};
};

// One glDrawArrays, with the vertices it read at the call (empty when the
// vertex array was disabled: GL then draws nothing).
struct ArrayDraw {
    GLenum mode = 0;
    GLint first = 0;
    GLsizei count = 0;
    std::vector<ArrayVertex> vertices;
};

// Log ---------------------------------------------------------------------

// Clears the log, the uploaded images and the raised errors, and restores
// the default GL state (as in a fresh context; texture names start at 1).
void reset();
// Clears the log only; the emulated state stays as it is. Use after setting
// up state with GL calls that the assertion should not see.
void clearCalls();

std::vector<Call> calls();
// toString() of every call, in order: the most readable form for EXPECT_EQ
// when a stream differs.
std::vector<std::string> callStrings();
// The calls with this name, in order.
std::vector<Call> callsNamed(const std::string& name);
std::size_t countOf(const std::string& name);

// The thread that ran static initialisation, i.e. the test's main thread.
std::thread::id mainThread();
// Calls made on any thread other than `thread`; empty when all came from it.
std::vector<Call> callsOffThread(std::thread::id thread);
std::vector<Call> callsOffMainThread();

std::vector<TexImage> texImages();
// Every glDrawArrays since reset(), in order (cleared by clearCalls() too).
std::vector<ArrayDraw> arrayDraws();

// Errors raised since reset(): invalid enums and values, calls not allowed
// between glBegin and glEnd, attribute stack overflow and underflow.
// glGetError() reports them the way GL does (one pending flag per error
// code, GL_NO_ERROR when none is pending). A parameter name that the fake
// does not emulate is answered as GL would answer a bad one: GL_INVALID_ENUM
// and nothing written, so an empty list also proves the fake understood
// every call.
std::vector<RaisedError> raisedErrors();

// Emulated state ----------------------------------------------------------

bool isEnabled(GLenum cap);
GLfloat pointSize();
GLuint boundTexture2D();
GLenum blendSrc();
GLenum blendDst();
struct PolygonMode {
    GLenum front;
    GLenum back;
};
PolygonMode polygonMode();
struct Color {
    double r, g, b, a;
};
Color currentColor();
std::size_t attribStackDepth();
bool insideBeginEnd();
GLenum matrixMode();
// Client arrays (GL_VERTEX_ARRAY ... GL_EDGE_FLAG_ARRAY); glIsEnabled answers
// them too.
bool isClientArrayEnabled(GLenum array);
// The pointer of GL_VERTEX_ARRAY, GL_COLOR_ARRAY or GL_TEXTURE_COORD_ARRAY.
ArrayPointer arrayPointer(GLenum array);
std::size_t clientAttribStackDepth();
// Texture names made by glGenTextures or bound, and not yet deleted.
std::vector<GLuint> liveTextures();
// Value set with glTexParameterf on texture `name`; `fallback` when unset.
GLfloat texParameter(GLuint name, GLenum pname, GLfloat fallback = 0.0f);

}  // namespace fakegl
