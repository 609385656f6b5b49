/*
 * Answers the library's GL calls from one small in-memory state and counts them, so a run needs no
 * call log. Each entry point goes through count(), directly or by way of stateCall(), which also
 * turns away state calls between glBegin and glEnd; a call turned away there adds a misuse and
 * changes nothing else. The query functions of countinggl read the same state without counting. A
 * test calls reset() first, on the thread that is to make the GL calls, because later calls are
 * compared with that thread.
 */
#include "CountingGL.h"

#include <atomic>
#include <thread>
#include <vector>

namespace countinggl {
namespace {

struct TextureAttribs {
    GLuint texture2D;
    bool texture2DEnabled;
};

struct State {
    bool blend = false;
    bool depthTest = false;
    bool pointSmooth = false;
    bool texture2D = false;
    GLfloat pointSize = 1.0f;
    GLuint boundTexture2D = 0;
    bool insideBeginEnd = false;
    std::vector<TextureAttribs> attribStack;
    int clientAttribDepth = 0;
};

// Plain memory without a lock, so GL calls must not overlap; only the counters are atomic.
State state;
std::thread::id resetThread = std::this_thread::get_id();
std::atomic<long long> callCount{0};
std::atomic<long long> misuseCount{0};
std::atomic<long long> offThreadCount{0};

// Relaxed order is enough because each counter is a total of its own and orders no other memory.
void count() {
    callCount.fetch_add(1, std::memory_order_relaxed);
    if (std::this_thread::get_id() != resetThread) offThreadCount.fetch_add(1, std::memory_order_relaxed);
}

void misuse() { misuseCount.fetch_add(1, std::memory_order_relaxed); }

// Counts the call; false (and a misuse) for a state call between glBegin and glEnd.
bool stateCall() {
    // Counted before the check, so a refused call still shows in calls().
    count();
    if (state.insideBeginEnd) {
        misuse();
        return false;
    }
    return true;
}

// Null marks a capability that is not tracked, and callers use that as their test for a known
// enumerant.
bool* capability(GLenum cap) {
    switch (cap) {
    case GL_BLEND: return &state.blend;
    case GL_DEPTH_TEST: return &state.depthTest;
    case GL_POINT_SMOOTH: return &state.pointSmooth;
    case GL_TEXTURE_2D: return &state.texture2D;
    default: return nullptr;
    }
}

void setCapability(GLenum cap, bool on) {
    if (!stateCall()) return;
    if (bool* flag = capability(cap))
        *flag = on;
    else
        misuse();
}

}  // namespace

void reset() {
    state = State{};
    resetThread = std::this_thread::get_id();
    callCount = 0;
    misuseCount = 0;
    offThreadCount = 0;
}

long long calls() { return callCount.load(); }
long long misuses() { return misuseCount.load(); }
long long callsOffResetThread() { return offThreadCount.load(); }
bool insideBeginEnd() { return state.insideBeginEnd; }
int attribStackDepth() { return static_cast<int>(state.attribStack.size()); }
int clientAttribStackDepth() { return state.clientAttribDepth; }
bool isEnabled(GLenum cap) {
    const bool* flag = capability(cap);
    return flag != nullptr && *flag;
}
GLfloat pointSize() { return state.pointSize; }
GLuint boundTexture2D() { return state.boundTexture2D; }

}  // namespace countinggl

using namespace countinggl;

extern "C" {

void glEnable(GLenum cap) { setCapability(cap, true); }
void glDisable(GLenum cap) { setCapability(cap, false); }

GLboolean glIsEnabled(GLenum cap) {
    if (!stateCall()) return GL_FALSE;
    if (capability(cap) == nullptr) misuse();
    return isEnabled(cap) ? GL_TRUE : GL_FALSE;
}

void glGetFloatv(GLenum pname, GLfloat* params) {
    if (!stateCall()) return;
    if (pname == GL_POINT_SIZE)
        *params = state.pointSize;
    else
        misuse();
}

// A tracked capability reads as 1.0 or 0.0; after a misuse *params keeps what the caller had
// there.
void glGetDoublev(GLenum pname, GLdouble* params) {
    if (!stateCall()) return;
    if (capability(pname) != nullptr)
        *params = isEnabled(pname) ? 1.0 : 0.0;
    else
        misuse();
}

// The additive blend mode reads the caller's blend function to put it back.
void glGetIntegerv(GLenum pname, GLint* params) {
    if (!stateCall()) return;
    // Fixed answers, GL's defaults: glBlendFunc below keeps nothing, so a changed blend function
    // does not show here.
    if (pname == GL_BLEND_SRC)
        *params = GL_ONE;
    else if (pname == GL_BLEND_DST)
        *params = GL_ZERO;
    else
        misuse();
}

void glPointSize(GLfloat size) {
    if (!stateCall()) return;
    // NaN fails this comparison too and so counts as a misuse.
    if (size > 0.0f)
        state.pointSize = size;
    else
        misuse();
}

void glBlendFunc(GLenum, GLenum) { stateCall(); }
void glPolygonMode(GLenum, GLenum) { stateCall(); }

void glBindTexture(GLenum target, GLuint texture) {
    if (!stateCall()) return;
    if (target == GL_TEXTURE_2D)
        state.boundTexture2D = texture;
    else
        misuse();
}

void glPushAttrib(GLbitfield mask) {
    if (!stateCall()) return;
    // Another mask is a misuse but is pushed all the same, so the matching glPopAttrib finds its
    // entry and adds no second misuse.
    if (mask != GL_TEXTURE_BIT) misuse();
    state.attribStack.push_back({state.boundTexture2D, state.texture2D});
}

void glPopAttrib() {
    if (!stateCall()) return;
    if (state.attribStack.empty()) {
        misuse();
        return;
    }
    state.boundTexture2D = state.attribStack.back().texture2D;
    state.texture2D = state.attribStack.back().texture2DEnabled;
    state.attribStack.pop_back();
}

void glBegin(GLenum) {
    count();
    // A nested glBegin opens no second level: begin, begin, end gives one misuse and finishes
    // outside.
    if (state.insideBeginEnd) misuse();
    state.insideBeginEnd = true;
}

void glEnd() {
    count();
    if (!state.insideBeginEnd) misuse();
    state.insideBeginEnd = false;
}

// Allowed inside and outside glBegin/glEnd.
void glColor3f(GLfloat, GLfloat, GLfloat) { count(); }
void glColor4d(GLdouble, GLdouble, GLdouble, GLdouble) { count(); }
void glTexCoord2f(GLfloat, GLfloat) { count(); }

// Vertices only mean something inside glBegin/glEnd.
void glVertex3d(GLdouble, GLdouble, GLdouble) {
    count();
    if (!state.insideBeginEnd) misuse();
}

void glVertex3f(GLfloat, GLfloat, GLfloat) {
    count();
    if (!state.insideBeginEnd) misuse();
}

// Client-array state is kept by the caller's memory, not here; only the
// stack depth and the calls GL refuses are followed.
void glEnableClientState(GLenum) { count(); }
void glDisableClientState(GLenum) { count(); }
void glVertexPointer(GLint, GLenum, GLsizei, const GLvoid*) { count(); }
void glColorPointer(GLint, GLenum, GLsizei, const GLvoid*) { count(); }
void glTexCoordPointer(GLint, GLenum, GLsizei, const GLvoid*) { count(); }
void glDrawArrays(GLenum, GLint, GLsizei vertices) {
    // stateCall() has to come first, since it does the counting; with -1 vertices between glBegin
    // and glEnd the short circuit gives one misuse, not two.
    if (stateCall() && vertices < 0) misuse();
}

void glPushClientAttrib(GLbitfield) {
    count();
    ++state.clientAttribDepth;
}

void glPopClientAttrib() {
    count();
    if (state.clientAttribDepth == 0)
        misuse();
    else
        --state.clientAttribDepth;
}

}  // extern "C"
