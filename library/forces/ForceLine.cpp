#include "forces/ForceLine.h"

#include <GL/gl.h>

namespace Vantrix::detail {

namespace {

thread_local bool linesMuted = false;

// Inlined into the loop of a frame's lines: no call of our own between the
// GL calls, whose stream stays the same call for call.
[[gnu::always_inline]] inline void issueLine(const ForceLine& line) {
    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    glVertex3f(line.from[0], line.from[1], line.from[2]);
    glVertex3f(line.to[0], line.to[1], line.to[2]);
    glEnd();
}

}  // namespace

ForceLineMute::ForceLineMute() : previous_(linesMuted) { linesMuted = true; }

ForceLineMute::~ForceLineMute() { linesMuted = previous_; }

void drawForceLine(const ForceLine& line) {
    if (!linesMuted) issueLine(line);
}

// The mute is looked at once: a frame's lines can number one per particle.
void drawForceLines(const ForceLine* lines, std::size_t count) {
    if (linesMuted) return;
    for (std::size_t i = 0; i < count; ++i) issueLine(lines[i]);
}

}  // namespace Vantrix::detail
