#include "forces/ForceLine.h"

#include <GL/gl.h>

namespace Vantrix::detail {

namespace {

thread_local bool linesMuted = false;

// A line's two ends, inside a GL_LINES primitive.
[[gnu::always_inline]] inline void issueEnds(const ForceLine& line) {
    glVertex3f(line.from[0], line.from[1], line.from[2]);
    glVertex3f(line.to[0], line.to[1], line.to[2]);
}

}  // namespace

ForceLineMute::ForceLineMute() : previous_(linesMuted) { linesMuted = true; }

ForceLineMute::~ForceLineMute() { linesMuted = previous_; }

void drawForceLine(const ForceLine& line) {
    if (linesMuted) return;
    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    issueEnds(line);
    glEnd();
}

// The mute is looked at once: a frame's lines can number one per particle.
// A primitive of its own for each line would make the GL end one primitive
// and start another per particle, and every line is the same colour.
void drawForceLines(const ForceLineRun* runs, std::size_t runCount) {
    if (linesMuted) return;
    bool begun = false;
    for (std::size_t r = 0; r < runCount; ++r) {
        const ForceLine* const lines = runs[r].lines;
        const std::size_t count = runs[r].count;
        if (count == 0) continue;
        if (!begun) {
            glColor3f(0.0f, 0.0f, 1.0f);
            glBegin(GL_LINES);
            begun = true;
        }
        for (std::size_t i = 0; i < count; ++i) issueEnds(lines[i]);
    }
    if (begun) glEnd();
}

}  // namespace Vantrix::detail
