/*
 * Backs the soak's GL interface with running counters, so endFrame has no record of the frame to
 * drop. problems appends a phrase for each failed check, and an empty string means that none
 * failed.
 */
#include "SoakGL.h"

#include "CountingGL.h"

namespace soakgl {

const char* name() { return "counting GL"; }

void reset() { countinggl::reset(); }

void endFrame() {}

std::string problems() {
    std::string found;
    if (countinggl::misuses() != 0) found += std::to_string(countinggl::misuses()) + " calls GL would refuse; ";
    if (countinggl::callsOffResetThread() != 0)
        found += std::to_string(countinggl::callsOffResetThread()) + " calls off the drawing thread; ";
    if (countinggl::insideBeginEnd()) found += "left inside glBegin; ";
    if (countinggl::attribStackDepth() != 0) found += "attribute stack not empty; ";
    for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_POINT_SMOOTH, GL_TEXTURE_2D}) {
        if (countinggl::isEnabled(cap)) found += "capability " + std::to_string(cap) + " left on; ";
    }
    // A run that drew nothing could pass the checks above.
    if (countinggl::calls() == 0) found += "no GL call at all; ";
    return found;
}

}  // namespace soakgl
