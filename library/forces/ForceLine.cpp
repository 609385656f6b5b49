#include "forces/ForceLine.h"

#include <GL/gl.h>

namespace Vantrix::detail {

namespace {
thread_local bool linesMuted = false;
}

ForceLineMute::ForceLineMute() : previous_(linesMuted) { linesMuted = true; }

ForceLineMute::~ForceLineMute() { linesMuted = previous_; }

void drawForceLine(const ForceLine& line) {
    if (linesMuted) return;
    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    glVertex3f(line.from[0], line.from[1], line.from[2]);
    glVertex3f(line.to[0], line.to[1], line.to[2]);
    glEnd();
}

}  // namespace Vantrix::detail
