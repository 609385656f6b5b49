// The test-facing accessors of FakeGL.h; each reads under the context lock.
#include "FakeGL.h"
#include "fakegl/FakeContext.h"

#include <algorithm>

namespace fakegl {

using detail::ContextLock;

void reset() {
    ContextLock lock;
    detail::resetContext(lock.context());
}

void clearCalls() {
    ContextLock lock;
    lock.context().log.clear();
    lock.context().arrayDraws.clear();
}

std::vector<Call> calls() {
    ContextLock lock;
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

std::thread::id mainThread() { return detail::mainThreadId(); }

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

std::vector<TexImage> texImages() {
    ContextLock lock;
    return lock.context().images;
}

std::vector<ArrayDraw> arrayDraws() {
    ContextLock lock;
    return lock.context().arrayDraws;
}

std::vector<RaisedError> raisedErrors() {
    ContextLock lock;
    return lock.context().raised;
}

bool isEnabled(GLenum cap) {
    ContextLock lock;
    const auto& enables = lock.context().state.enables;
    const auto it = enables.find(cap);
    return it != enables.end() && it->second;
}

GLfloat pointSize() {
    ContextLock lock;
    return lock.context().state.pointSize;
}

GLuint boundTexture2D() {
    ContextLock lock;
    return lock.context().state.texture2D;
}

GLenum blendSrc() {
    ContextLock lock;
    return lock.context().state.blendSrc;
}

GLenum blendDst() {
    ContextLock lock;
    return lock.context().state.blendDst;
}

PolygonMode polygonMode() {
    ContextLock lock;
    const auto& state = lock.context().state;
    return PolygonMode{state.polygonFront, state.polygonBack};
}

Color currentColor() {
    ContextLock lock;
    const GLdouble* c = lock.context().state.color;
    return Color{c[0], c[1], c[2], c[3]};
}

std::size_t attribStackDepth() {
    ContextLock lock;
    return lock.context().attribStack.size();
}

bool insideBeginEnd() {
    ContextLock lock;
    return lock.context().insideBeginEnd;
}

GLenum matrixMode() {
    ContextLock lock;
    return lock.context().state.matrixMode;
}

bool isClientArrayEnabled(GLenum array) {
    ContextLock lock;
    const auto& enables = lock.context().clientArrays.enables;
    const auto it = enables.find(array);
    return it != enables.end() && it->second;
}

ArrayPointer arrayPointer(GLenum array) {
    ContextLock lock;
    const auto& pointers = lock.context().clientArrays.pointers;
    const auto it = pointers.find(array);
    return it != pointers.end() ? it->second : ArrayPointer{};
}

std::size_t clientAttribStackDepth() {
    ContextLock lock;
    return lock.context().clientAttribStack.size();
}

std::vector<GLuint> liveTextures() {
    ContextLock lock;
    return lock.context().textures.live();
}

GLfloat texParameter(GLuint name, GLenum pname, GLfloat fallback) {
    ContextLock lock;
    const auto& textures = lock.context().textures;
    return textures.hasParameter(name, pname) ? textures.parameter(name, pname) : fallback;
}

}  // namespace fakegl
