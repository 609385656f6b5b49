// The GL entry points, with the C linkage and signatures of <GL/gl.h> (and
// gluPerspective of <GL/glu.h>); including the headers makes the compiler
// reject any signature that differs.
#include "fakegl/FakeContext.h"
#include "fakegl/PixelUnpack.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

using fakegl::detail::GLCall;
using fakegl::detail::GLState;

namespace {

// Floats are passed to the log without a cast, as float to double does not narrow; integers and
// enums need one.
double num(GLenum value) { return double(value); }

// Refused calls leave `enables` untouched. Inside glBegin/glEnd even a bad capability raises
// GL_INVALID_OPERATION, because accepted() tests that first.
void setCap(GLCall& call, GLenum cap, bool enabled) {
    if (!call.accepted(fakegl::detail::isEnableCap(cap), GL_INVALID_ENUM)) {
        return;
    }
    call.state().enables[cap] = enabled;
}

void setColor(GLState& state, double r, double g, double b, double a) {
    state.color[0] = r;
    state.color[1] = g;
    state.color[2] = b;
    state.color[3] = a;
}

// The values of a query, or null after raising the error GL would raise.
const fakegl::detail::QueryResult* lookUp(GLCall& call, GLenum pname, fakegl::detail::QueryResult& result) {
    if (call.rejectedInsideBeginEnd()) {
        return nullptr;
    }
    // The stack depth is handed in separately because the stack belongs to the context, not to
    // GLState.
    result = fakegl::detail::queryState(call.state(), pname, call.context().attribStack.size());
    if (!result.known) {
        call.raise(GL_INVALID_ENUM);
        return nullptr;
    }
    // Points at the caller's own object, so it lives as long as the caller does; the query
    // functions use it only as a success test.
    return &result;
}

GLint toInteger(double value, fakegl::detail::IntegerConversion conversion) {
    if (conversion == fakegl::detail::IntegerConversion::Normalized) {
        // GL maps 1.0 to the largest integer and -1.0 to the smallest.
        const double clamped = std::clamp(value, -1.0, 1.0);
        // For example 0.5 gives 1073741823.5, which lround takes away from zero to 1073741824.
        return GLint(std::lround(clamped * 2147483647.0));
    }
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return GLint(std::lround(value));
}

GLclampf clamp01(GLclampf v) { return std::clamp(v, 0.0f, 1.0f); }

// The eight comparison constants are consecutive, so a range test covers them.
bool isDepthFunc(GLenum func) { return func >= GL_NEVER && func <= GL_ALWAYS; }

bool isPolygonFace(GLenum face) { return face == GL_FRONT || face == GL_BACK || face == GL_FRONT_AND_BACK; }

bool isPolygonMode(GLenum mode) { return mode == GL_POINT || mode == GL_LINE || mode == GL_FILL; }

bool isMatrixMode(GLenum mode) { return mode == GL_MODELVIEW || mode == GL_PROJECTION || mode == GL_TEXTURE; }

// The result points into the live state, so writing through it changes the binding. Use it only
// while the GLCall, and so the lock, exists.
GLuint* bindingFor(GLState& state, GLenum target) {
    if (target == GL_TEXTURE_2D) {
        return &state.texture2D;
    }
    if (target == GL_TEXTURE_1D) {
        return &state.texture1D;
    }
    return nullptr;
}

// The binding of a texture call's target, or null once the call is refused
// (inside glBegin/glEnd, or a target that is not a texture's).
GLuint* acceptedBinding(GLCall& call, GLenum target) {
    GLuint* binding = bindingFor(call.state(), target);
    // accepted() runs even for a null binding, so that the right error is raised:
    // GL_INVALID_OPERATION inside glBegin/glEnd, else GL_INVALID_ENUM.
    return call.accepted(binding != nullptr, GL_INVALID_ENUM) ? binding : nullptr;
}

void pushAttribs(GLCall& call, GLbitfield mask) {
    auto& ctx = call.context();
    if (ctx.attribStack.size() >= fakegl::detail::kMaxAttribStackDepth) {
        call.raise(GL_STACK_OVERFLOW);
        return;
    }
    fakegl::detail::SavedAttribs saved;
    saved.mask = mask;
    // The whole state is copied whatever the mask; the choice of groups is left to the pop.
    saved.state = ctx.state;
    saved.texture2D = ctx.state.texture2D;
    // Texture parameters belong to the texture object and not to GLState, so the copy above misses
    // them. Only the texture bound to GL_TEXTURE_2D is covered.
    saved.texture2DParameters = ctx.textures.parametersOf(ctx.state.texture2D);
    ctx.attribStack.push_back(std::move(saved));
}

void popAttribs(GLCall& call) {
    auto& ctx = call.context();
    if (ctx.attribStack.empty()) {
        call.raise(GL_STACK_UNDERFLOW);
        return;
    }
    // Taken out before pop_back, which destroys the entry.
    const fakegl::detail::SavedAttribs saved = std::move(ctx.attribStack.back());
    ctx.attribStack.pop_back();
    fakegl::detail::restoreAttribGroups(ctx.state, saved.state, saved.mask);
    // Name 0 is the default texture and cannot be deleted. If texture 5 was bound at the push and
    // deleted before the pop, its saved parameters are dropped rather than given to a name that is
    // gone.
    const bool textureStillExists = saved.texture2D == 0 || ctx.textures.isLive(saved.texture2D);
    if ((saved.mask & GL_TEXTURE_BIT) != 0 && textureStillExists) {
        ctx.textures.restoreParameters(saved.texture2D, saved.texture2DParameters);
    }
}

// The arguments must already be checked. Row layout depends on the unpack alignment at this
// moment, so glPixelStorei has to come before the upload it is meant for.
void uploadImage(GLCall& call, fakegl::TexImage image, const GLvoid* pixels) {
    auto& ctx = call.context();
    const auto layout =
        fakegl::detail::unpackLayout(image.width, image.height, image.format, image.type, ctx.state.unpackAlignment);
    image.boundTexture = ctx.state.texture2D;
    image.pixels = fakegl::detail::unpackPixels(pixels, layout);
    // Lets a test tell an upload without pixel data, or in a layout that is not known, from one
    // whose pixels were captured.
    image.pixelsCopied = layout.known && pixels != nullptr;
    ctx.images.push_back(std::move(image));
}

}  // namespace

extern "C" {

GLboolean glIsEnabled(GLenum cap) {
    GLCall call("glIsEnabled", {num(cap)});
    if (call.rejectedInsideBeginEnd()) {
        return GL_FALSE;
    }
    // Client arrays are tested first because glIsEnabled accepts them while glEnable does not;
    // they live in a separate map.
    if (fakegl::detail::isClientArray(cap)) {
        return call.context().clientArrays.enables.at(cap) ? GL_TRUE : GL_FALSE;
    }
    if (!fakegl::detail::isEnableCap(cap)) {
        call.raise(GL_INVALID_ENUM);
        return GL_FALSE;
    }
    return call.state().enables.at(cap) ? GL_TRUE : GL_FALSE;
}

void glEnable(GLenum cap) {
    GLCall call("glEnable", {num(cap)});
    setCap(call, cap, true);
}

void glDisable(GLenum cap) {
    GLCall call("glDisable", {num(cap)});
    setCap(call, cap, false);
}

void glBlendFunc(GLenum sfactor, GLenum dfactor) {
    GLCall call("glBlendFunc", {num(sfactor), num(dfactor)});
    if (call.rejectedInsideBeginEnd()) {
        return;
    }
    call.state().blendSrc = sfactor;
    call.state().blendDst = dfactor;
}

void glColor4d(GLdouble red, GLdouble green, GLdouble blue, GLdouble alpha) {
    GLCall call("glColor4d", {red, green, blue, alpha});
    // No glBegin/glEnd check, since GL allows colour changes between vertices. The values are
    // stored unclamped.
    setColor(call.state(), red, green, blue, alpha);
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    GLCall call("glColor3f", {red, green, blue});
    setColor(call.state(), red, green, blue, 1.0);
}

void glGetFloatv(GLenum pname, GLfloat* params) {
    GLCall call("glGetFloatv", {num(pname)});
    fakegl::detail::QueryResult result;
    // On a refused query params is left untouched. Otherwise it must have room for all the values
    // of pname, as no size is passed.
    if (lookUp(call, pname, result)) {
        std::transform(result.values.begin(), result.values.end(), params, [](double v) { return GLfloat(v); });
    }
}

void glGetDoublev(GLenum pname, GLdouble* params) {
    GLCall call("glGetDoublev", {num(pname)});
    fakegl::detail::QueryResult result;
    if (lookUp(call, pname, result)) {
        std::copy(result.values.begin(), result.values.end(), params);
    }
}

void glGetIntegerv(GLenum pname, GLint* params) {
    GLCall call("glGetIntegerv", {num(pname)});
    fakegl::detail::QueryResult result;
    if (lookUp(call, pname, result)) {
        // The conversion comes with the query result, so it is chosen per pname and applies to
        // each of its values.
        std::transform(result.values.begin(), result.values.end(), params,
                       [&result](double v) { return toInteger(v, result.conversion); });
    }
}

void glGetBooleanv(GLenum pname, GLboolean* params) {
    GLCall call("glGetBooleanv", {num(pname)});
    fakegl::detail::QueryResult result;
    if (lookUp(call, pname, result)) {
        // Any value but zero counts as true, so 0.25 gives GL_TRUE.
        std::transform(result.values.begin(), result.values.end(), params,
                       [](double v) { return v != 0.0 ? GLboolean(GL_TRUE) : GLboolean(GL_FALSE); });
    }
}

void glPointSize(GLfloat size) {
    GLCall call("glPointSize", {size});
    if (call.rejectedInsideBeginEnd()) {
        return;
    }
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(size > 0.0f)) {
        call.raise(GL_INVALID_VALUE);
        return;
    }
    call.state().pointSize = size;
}

void glPushAttrib(GLbitfield mask) {
    GLCall call("glPushAttrib", {double(mask)});
    if (!call.rejectedInsideBeginEnd()) {
        pushAttribs(call, mask);
    }
}

void glPopAttrib(void) {
    GLCall call("glPopAttrib", {});
    if (!call.rejectedInsideBeginEnd()) {
        popAttribs(call);
    }
}

void glBindTexture(GLenum target, GLuint texture) {
    GLCall call("glBindTexture", {num(target), double(texture)});
    // The target is resolved before anything is stored, so a refused call changes neither the
    // binding nor the texture objects.
    GLuint* binding = acceptedBinding(call, target);
    if (binding == nullptr) {
        return;
    }
    *binding = texture;
    // GL 1.1 lets a program bind a name that glGenTextures never returned, so the name is passed
    // on without a check.
    call.context().textures.noteBound(texture);
}

void glBegin(GLenum mode) {
    GLCall call("glBegin", {num(mode)});
    // This also refuses a nested glBegin, with GL_INVALID_OPERATION; the primitive already open
    // stays open.
    if (!call.accepted(mode <= GL_POLYGON, GL_INVALID_ENUM)) {
        return;
    }
    call.context().insideBeginEnd = true;
}

void glEnd(void) {
    GLCall call("glEnd", {});
    // The test is the reverse of the usual one: glEnd is valid only inside a glBegin, so
    // rejectedInsideBeginEnd() cannot be used.
    if (!call.context().insideBeginEnd) {
        call.raise(GL_INVALID_OPERATION);
        return;
    }
    call.context().insideBeginEnd = false;
}

// For this and the glVertex calls the log entry made by the constructor is the whole effect. They
// are legal inside glBegin/glEnd, so nothing is refused.
void glTexCoord2f(GLfloat s, GLfloat t) { GLCall call("glTexCoord2f", {s, t}); }

void glVertex3d(GLdouble x, GLdouble y, GLdouble z) { GLCall call("glVertex3d", {x, y, z}); }

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { GLCall call("glVertex3f", {x, y, z}); }

void glPolygonMode(GLenum face, GLenum mode) {
    GLCall call("glPolygonMode", {num(face), num(mode)});
    if (!call.accepted(isPolygonFace(face) && isPolygonMode(mode), GL_INVALID_ENUM)) {
        return;
    }
    // GL_FRONT_AND_BACK passes both tests and sets both faces; GL_FRONT passes only this one,
    // GL_BACK only the next.
    if (face != GL_BACK) {
        call.state().polygonFront = mode;
    }
    if (face != GL_FRONT) {
        call.state().polygonBack = mode;
    }
}

void glGenTextures(GLsizei n, GLuint* textures) {
    GLCall call("glGenTextures", {double(n)});
    if (!call.accepted(n >= 0, GL_INVALID_VALUE)) {
        return;
    }
    for (GLsizei i = 0; i < n; ++i) {
        // With n equal to 0 nothing is written, so textures may then be null.
        textures[i] = call.context().textures.generate();
    }
}

void glDeleteTextures(GLsizei n, const GLuint* textures) {
    // Logged as the count followed by the names, which is what a test needs
    // to see which textures were released.
    std::vector<double> args{double(n)};
    // The names are gathered before the GLCall is built, because its constructor writes the log
    // entry. Deleting 3 and 7 logs (2, 3, 7). A negative n skips the loop, so the array is not
    // read before the call is refused.
    for (GLsizei i = 0; i < n; ++i) {
        args.push_back(double(textures[i]));
    }
    GLCall call("glDeleteTextures", std::move(args));
    if (!call.accepted(n >= 0, GL_INVALID_VALUE)) {
        return;
    }
    GLState& state = call.state();
    for (GLsizei i = 0; i < n; ++i) {
        // Deleting a bound texture reverts that binding to the default one.
        for (GLuint* binding : {&state.texture1D, &state.texture2D}) {
            // Both bindings are compared, as the name alone does not tell which of them holds it.
            if (*binding == textures[i]) {
                *binding = 0;
            }
        }
        call.context().textures.remove(textures[i]);
    }
}

void glTexParameterf(GLenum target, GLenum pname, GLfloat param) {
    GLCall call("glTexParameterf", {num(target), num(pname), param});
    GLuint* binding = acceptedBinding(call, target);
    if (binding == nullptr) {
        return;
    }
    // The parameter goes to the texture bound now, so binding another one later does not carry it
    // over. With nothing bound it goes to name 0.
    call.context().textures.setParameter(*binding, pname, param);
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const GLvoid* pixels) {
    // The pixel pointer is left out of the log; what it points to is recorded with the image.
    GLCall call("glTexImage2D", {num(target), double(level), double(internalFormat), double(width), double(height),
                                 double(border), num(format), num(type)});
    // The checks run from call position to target to numbers, and each returns at once, so a call
    // with several faults raises one error.
    if (call.rejectedInsideBeginEnd()) {
        return;
    }
    if (target != GL_TEXTURE_2D) {
        call.raise(GL_INVALID_ENUM);
        return;
    }
    if (level < 0 || width < 0 || height < 0 || (border != 0 && border != 1)) {
        call.raise(GL_INVALID_VALUE);
        return;
    }
    // Filled only after all checks have passed, which keeps refused uploads out of the image list.
    fakegl::TexImage image;
    image.target = target;
    image.level = level;
    image.internalFormat = internalFormat;
    image.width = width;
    image.height = height;
    image.border = border;
    image.format = format;
    image.type = type;
    uploadImage(call, std::move(image), pixels);
}

void glPixelStorei(GLenum pname, GLint param) {
    GLCall call("glPixelStorei", {num(pname), double(param)});
    if (call.rejectedInsideBeginEnd()) {
        return;
    }
    if (pname != GL_UNPACK_ALIGNMENT && pname != GL_PACK_ALIGNMENT) {
        call.raise(GL_INVALID_ENUM);  // not emulated; see FakeGL.h
        return;
    }
    if (param != 1 && param != 2 && param != 4 && param != 8) {
        call.raise(GL_INVALID_VALUE);
        return;
    }
    // Both alignments are stored, but only the unpack one affects how uploadImage reads pixels.
    GLint& alignment = pname == GL_UNPACK_ALIGNMENT ? call.state().unpackAlignment : call.state().packAlignment;
    alignment = param;
}

void glClear(GLbitfield mask) {
    GLCall call("glClear", {double(mask)});
    // The result is ignored because there is no state to change; the call is made for the error it
    // raises inside glBegin/glEnd.
    call.rejectedInsideBeginEnd();
}

void glLoadIdentity(void) {
    GLCall call("glLoadIdentity", {});
    call.rejectedInsideBeginEnd();
}

void glMatrixMode(GLenum mode) {
    GLCall call("glMatrixMode", {num(mode)});
    if (!call.accepted(isMatrixMode(mode), GL_INVALID_ENUM)) {
        return;
    }
    call.state().matrixMode = mode;
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    GLCall call("glViewport", {double(x), double(y), double(width), double(height)});
    // Only the size is checked, as a viewport origin may be negative.
    if (!call.accepted(width >= 0 && height >= 0, GL_INVALID_VALUE)) {
        return;
    }
    GLint* viewport = call.state().viewport;
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = width;
    viewport[3] = height;
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    GLCall call("glClearColor", {red, green, blue, alpha});
    if (call.rejectedInsideBeginEnd()) {
        return;
    }
    GLfloat* clearColor = call.state().clearColor;
    // The state is clamped as in GL while the log keeps the arguments as given: a red of 1.5 is
    // logged as 1.5 and stored as 1.0.
    clearColor[0] = clamp01(red);
    clearColor[1] = clamp01(green);
    clearColor[2] = clamp01(blue);
    clearColor[3] = clamp01(alpha);
}

void glClearDepth(GLclampd depth) {
    GLCall call("glClearDepth", {depth});
    if (!call.rejectedInsideBeginEnd()) {
        call.state().clearDepth = std::clamp(depth, 0.0, 1.0);
    }
}

void glDepthFunc(GLenum func) {
    GLCall call("glDepthFunc", {num(func)});
    if (!call.accepted(isDepthFunc(func), GL_INVALID_ENUM)) {
        return;
    }
    call.state().depthFunc = func;
}

void glHint(GLenum target, GLenum mode) {
    GLCall call("glHint", {num(target), num(mode)});
    const bool validMode = mode == GL_FASTEST || mode == GL_NICEST || mode == GL_DONT_CARE;
    if (!call.accepted(fakegl::detail::isHintTarget(target) && validMode, GL_INVALID_ENUM)) {
        return;
    }
    // One mode is kept per target, and a later hint for the same target replaces it.
    call.state().hints[target] = mode;
}

void glShadeModel(GLenum mode) {
    GLCall call("glShadeModel", {num(mode)});
    if (!call.accepted(mode == GL_FLAT || mode == GL_SMOOTH, GL_INVALID_ENUM)) {
        return;
    }
    call.state().shadeModel = mode;
}

GLenum glGetError(void) {
    GLCall call("glGetError", {});
    // Calling glGetError between glBegin and glEnd is itself an error, so this adds
    // GL_INVALID_OPERATION to the pending set.
    if (call.rejectedInsideBeginEnd()) {
        return GL_NO_ERROR;  // GL answers 0 here and keeps the new error
    }
    auto& pending = call.context().pendingErrors;
    if (pending.empty()) {
        return GL_NO_ERROR;
    }
    // Each call hands out one code and clears it, lowest first. After GL_INVALID_VALUE (0x0501)
    // and then GL_INVALID_ENUM (0x0500), the answers are 0x0500, 0x0501 and GL_NO_ERROR. A code
    // raised twice is reported once, while the raisedErrors() history keeps both.
    const GLenum error = *pending.begin();
    pending.erase(pending.begin());
    return error;
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    GLCall call("gluPerspective", {fovy, aspect, zNear, zFar});
    // No matrix is computed; a test sees the four arguments in the log.
    call.rejectedInsideBeginEnd();
}

}  // extern "C"
