// The one emulated GL context of the process and the lock that guards it.
#pragma once

#include "FakeGL.h"
#include "fakegl/ClientArrays.h"
#include "fakegl/GLState.h"
#include "fakegl/TextureObjects.h"

#include <GL/gl.h>

#include <initializer_list>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace fakegl::detail {

struct SavedAttribs {
    GLbitfield mask = 0;
    GLState state;
    GLuint texture2D = 0;
    TextureObjects::Parameters texture2DParameters;
};

struct SavedClientAttribs {
    GLbitfield mask = 0;
    ClientArrays arrays;
};

struct FakeContext {
    GLState state;
    std::vector<SavedAttribs> attribStack;
    ClientArrays clientArrays;
    std::vector<SavedClientAttribs> clientAttribStack;
    std::vector<ArrayDraw> arrayDraws;
    TextureObjects textures;
    bool insideBeginEnd = false;
    std::set<GLenum> pendingErrors;  // GL keeps one flag per error code
    std::vector<RaisedError> raised;
    std::vector<TexImage> images;
    std::vector<Call> log;
};

// Locks the context for the lifetime of the object. Held by every GL entry
// point and by every accessor of FakeGL.h.
class ContextLock {
public:
    ContextLock();
    FakeContext& context() { return context_; }

private:
    std::lock_guard<std::mutex> guard_;
    FakeContext& context_;
};

// Scope of one GL call: takes the lock and appends the call to the log.
class GLCall {
public:
    GLCall(const char* name, std::initializer_list<double> args);
    GLCall(const char* name, std::vector<double> args);

    FakeContext& context() { return lock_.context(); }
    GLState& state() { return lock_.context().state; }
    void raise(GLenum error);
    // Raises GL_INVALID_OPERATION and returns true when the call is not one
    // of those GL accepts between glBegin and glEnd; such a call has no effect.
    bool rejectedInsideBeginEnd();
    // True when the call may take effect: it is not refused between glBegin
    // and glEnd, and its arguments are `valid`; otherwise raises what GL
    // would (`error` for invalid arguments) and returns false.
    bool accepted(bool valid, GLenum error);

private:
    ContextLock lock_;
};

// Resets the context in place to the state of a fresh one.
void resetContext(FakeContext& context);

std::thread::id mainThreadId();

}  // namespace fakegl::detail
