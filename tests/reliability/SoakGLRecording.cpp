/*
 * Backs the soak's GL interface with a fake that logs calls. endFrame empties the log, so
 * off-thread calls are first added to a total that lasts until reset; problems reads that total
 * and therefore counts only frames already ended.
 */
#include "SoakGL.h"

#include "FakeGL.h"

namespace soakgl {
namespace {

long long offThreadCalls = 0;

}  // namespace

const char* name() { return "recording GL fake"; }

void reset() {
    fakegl::reset();
    offThreadCalls = 0;
}

void endFrame() {
    // Has to come before clearCalls, while the frame's calls are still recorded.
    offThreadCalls += static_cast<long long>(fakegl::callsOffMainThread().size());
    fakegl::clearCalls();
}

std::string problems() {
    std::string found;
    const std::vector<fakegl::RaisedError> errors = fakegl::raisedErrors();
    if (!errors.empty())
        found += std::to_string(errors.size()) + " GL errors, the first from " + errors.front().call + "; ";
    if (offThreadCalls != 0) found += std::to_string(offThreadCalls) + " calls off the drawing thread; ";
    if (fakegl::insideBeginEnd()) found += "left inside glBegin; ";
    if (fakegl::attribStackDepth() != 0) found += "attribute stack not empty; ";
    for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_POINT_SMOOTH, GL_TEXTURE_2D}) {
        if (fakegl::isEnabled(cap)) found += "capability " + std::to_string(cap) + " left on; ";
    }
    return found;
}

}  // namespace soakgl
