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

// Draws `count` lines in order, each as drawForceLine draws it.
void drawForceLines(const ForceLine* lines, std::size_t count);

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
