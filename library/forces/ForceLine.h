// Developer force lines: a blue segment from a particle along the force on
// it, one metre per newton. Internal to the library.
#ifndef VANTRIX_FORCE_LINE_H
#define VANTRIX_FORCE_LINE_H

#include <cstddef>

#include "forces/ForceLaws.h"

namespace Vantrix::detail {

struct ForceLine {
    float from[3];
    float to[3];
};

// Writes into `line` the line from the particle at `position` (m) along
// `force` (N), one metre per newton.
[[gnu::always_inline]] inline void writeForceLine(const double position[3], const PointPull& force, ForceLine& line) {
    const double to[3] = {position[0] + force.x, position[1] + force.y, position[2] + force.z};
    for (int k = 0; k < 3; ++k) {
        line.from[k] = static_cast<float>(position[k]);
        line.to[k] = static_cast<float>(to[k]);
    }
}

// The same line, returned.
inline ForceLine forceLine(const double position[3], const PointPull& force) {
    ForceLine line;
    writeForceLine(position, force, line);
    return line;
}

// Draws the line now: GL_LINES in blue. The GL context must be current.
// Draws nothing while a ForceLineMute lives on this thread.
void drawForceLine(const ForceLine& line);

// Lines held one after another in one place.
struct ForceLineRun {
    const ForceLine* lines;
    std::size_t count;
};

// Draws the lines of `runs`, in order, as one GL_LINES primitive in blue:
// what drawForceLine draws line by line, in two GL calls a line instead of
// five, and in one primitive for the GL to take. The current colour is left
// blue. No GL call at all when there is no line, or while a ForceLineMute
// lives on this thread.
void drawForceLines(const ForceLineRun* runs, std::size_t runCount);

// While one lives, no force line is drawn on this thread: a frame run
// without a GL context.
class ForceLineMute {
public:
    ForceLineMute();
    ~ForceLineMute();
    ForceLineMute(const ForceLineMute&) = delete;
    ForceLineMute& operator=(const ForceLineMute&) = delete;

private:
    bool previous_;
};

}  // namespace Vantrix::detail

#endif
