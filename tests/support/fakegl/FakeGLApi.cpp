// The test-facing accessors of FakeGL.h; each reads under the context lock.
#include "FakeGL.h"
#include "fakegl/FakeContext.h"

#include <algorithm>

namespace fakegl {

using detail::ContextLock;
using detail::FakeContext;

namespace {

// One query of the context, made under its lock; the answer is a copy.
template <class Query>
auto read(Query query) {
    // The lock is held while the query runs. The mutex is not recursive, so a query must not call
    // another accessor or a GL entry point.
    ContextLock lock;
    // The const view keeps a query from changing the context, and makes it use find() or at() on
    // the maps, since operator[] would insert.
    return query(static_cast<const FakeContext&>(lock.context()));
}

// An enum without an entry counts as off: no exception, no GL error and no new entry.
template <class Switches>
bool switchedOn(const Switches& switches, GLenum which) {
    const auto it = switches.find(which);
    return it != switches.end() && it->second;
}

}  // namespace

// Drops everything, including attribute stacks, textures, pending errors and an open glBegin.
// clearCalls() is the narrower choice.
void reset() {
    ContextLock lock;
    detail::resetContext(lock.context());
}

// Forgets the log and the array draws only. GL state, raised errors and uploaded images stay, so a
// test can do its setup, clear, and then look at just the calls that follow.
void clearCalls() {
    ContextLock lock;
    lock.context().log.clear();
    lock.context().arrayDraws.clear();
}

std::vector<Call> calls() {
    ContextLock lock;
    // The copy is made before the lock is released, so the caller may go on reading it while other
    // threads issue GL calls.
    return lock.context().log;
}

std::vector<std::string> callStrings() {
    ContextLock lock;
    std::vector<std::string> strings;
    for (const Call& call : lock.context().log) {
        strings.push_back(toString(call));
    }
    return strings;
}

// Matches the exact name, so "glColor" does not find glColor4d. Refused calls are included, since
// a call is logged before its arguments are checked.
std::vector<Call> callsNamed(const std::string& name) {
    ContextLock lock;
    std::vector<Call> matching;
    for (const Call& call : lock.context().log) {
        if (call.name == name) {
            matching.push_back(call);
        }
    }
    return matching;
}

std::size_t countOf(const std::string& name) {
    ContextLock lock;
    const auto& log = lock.context().log;
    return std::size_t(std::count_if(log.begin(), log.end(), [&name](const Call& call) { return call.name == name; }));
}

// Needs no lock: the id is a constant set during static initialisation.
std::thread::id mainThread() { return detail::mainThreadId(); }

// Keeps log order and compares against the thread id stored with each call, not against the thread
// that asks.
std::vector<Call> callsOffThread(std::thread::id thread) {
    ContextLock lock;
    std::vector<Call> foreign;
    for (const Call& call : lock.context().log) {
        if (call.thread != thread) {
            foreign.push_back(call);
        }
    }
    return foreign;
}

std::vector<Call> callsOffMainThread() { return callsOffThread(mainThread()); }

// Holds accepted uploads only; a refused glTexImage2D appears in the log and in raisedErrors()
// instead.
std::vector<TexImage> texImages() {
    return read([](const FakeContext& c) { return c.images; });
}
std::vector<ArrayDraw> arrayDraws() {
    return read([](const FakeContext& c) { return c.arrayDraws; });
}
std::vector<RaisedError> raisedErrors() {
    return read([](const FakeContext& c) { return c.raised; });
}
bool isEnabled(GLenum cap) {
    return read([cap](const FakeContext& c) { return switchedOn(c.state.enables, cap); });
}
GLfloat pointSize() {
    return read([](const FakeContext& c) { return c.state.pointSize; });
}
GLuint boundTexture2D() {
    return read([](const FakeContext& c) { return c.state.texture2D; });
}
GLenum blendSrc() {
    return read([](const FakeContext& c) { return c.state.blendSrc; });
}
GLenum blendDst() {
    return read([](const FakeContext& c) { return c.state.blendDst; });
}
PolygonMode polygonMode() {
    // Both faces are read under one lock, so the pair cannot mix the modes of two glPolygonMode
    // calls.
    return read([](const FakeContext& c) { return PolygonMode{c.state.polygonFront, c.state.polygonBack}; });
}
Color currentColor() {
    return read([](const FakeContext& c) {
        const GLdouble* rgba = c.state.color;
        return Color{rgba[0], rgba[1], rgba[2], rgba[3]};
    });
}
std::size_t attribStackDepth() {
    return read([](const FakeContext& c) { return c.attribStack.size(); });
}
bool insideBeginEnd() {
    return read([](const FakeContext& c) { return c.insideBeginEnd; });
}
GLenum matrixMode() {
    return read([](const FakeContext& c) { return c.state.matrixMode; });
}
bool isClientArrayEnabled(GLenum array) {
    return read([array](const FakeContext& c) { return switchedOn(c.clientArrays.enables, array); });
}
ArrayPointer arrayPointer(GLenum array) {
    return read([array](const FakeContext& c) {
        const auto it = c.clientArrays.pointers.find(array);
        // An array whose pointer is not kept, such as GL_NORMAL_ARRAY, gives a default
        // ArrayPointer.
        return it != c.clientArrays.pointers.end() ? it->second : ArrayPointer{};
    });
}
std::size_t clientAttribStackDepth() {
    return read([](const FakeContext& c) { return c.clientAttribStack.size(); });
}
std::vector<GLuint> liveTextures() {
    return read([](const FakeContext& c) { return c.textures.live(); });
}
GLfloat texParameter(GLuint name, GLenum pname, GLfloat fallback) {
    return read([=](const FakeContext& c) {
        // Presence is tested first, so the caller can tell a parameter that was never set by
        // passing a fallback it would not otherwise expect.
        return c.textures.hasParameter(name, pname) ? c.textures.parameter(name, pname) : fallback;
    });
}

}  // namespace fakegl
