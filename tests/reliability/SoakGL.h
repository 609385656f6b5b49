// The GL that a soak runs on, behind one interface: the recording fake for
// runs it can keep up with, the counting stand-in for the largest pool.
#pragma once

#include <string>

namespace soakgl {

// Which GL this executable was linked with.
const char* name();
// A fresh context on the calling thread, which is the one that draws.
void reset();
// After each frame: notes calls made off the drawing thread and drops what
// the GL kept of the frame, so that memory reflects the library alone.
void endFrame();
// Empty when GL has been used soundly since reset(): no error or misuse, no
// call off the drawing thread, every glBegin closed, the attribute stack
// empty, and the capabilities the library switches back off.
std::string problems();

}  // namespace soakgl
