#include "fakegl/FakeContext.h"

#include <thread>

namespace fakegl::detail {
namespace {

// Namespace-scope objects are initialised before main, on the main thread.
const std::thread::id gMainThread = std::this_thread::get_id();

std::mutex& contextMutex() {
    static std::mutex mutex;
    return mutex;
}

// Built on first use so that a GL call made during another translation
// unit's static initialisation still finds a context.
FakeContext& theContext() {
    static FakeContext context;
    return context;
}

}  // namespace

ContextLock::ContextLock() : guard_(contextMutex()), context_(theContext()) {}

GLCall::GLCall(const char* name, std::initializer_list<double> args) : GLCall(name, std::vector<double>(args)) {}

GLCall::GLCall(const char* name, std::vector<double> args) {
    Call call(name, std::move(args));
    call.thread = std::this_thread::get_id();
    lock_.context().log.push_back(std::move(call));
}

void GLCall::raise(GLenum error) {
    FakeContext& ctx = lock_.context();
    ctx.pendingErrors.insert(error);
    ctx.raised.push_back(RaisedError{error, toString(ctx.log.back())});
}

bool GLCall::rejectedInsideBeginEnd() {
    if (!lock_.context().insideBeginEnd) {
        return false;
    }
    raise(GL_INVALID_OPERATION);
    return true;
}

bool GLCall::accepted(bool valid, GLenum error) {
    if (rejectedInsideBeginEnd()) {
        return false;
    }
    if (!valid) {
        raise(error);
    }
    return valid;
}

void resetContext(FakeContext& context) { context = FakeContext{}; }

std::thread::id mainThreadId() { return gMainThread; }

}  // namespace fakegl::detail
