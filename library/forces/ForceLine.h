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

// The far end of the line from the particle at (x, y, z) (m) along `force`
// (N): one metre per newton. T is a double, or a vector of doubles for the
// lines of several particles at once. A ForceLine holds both ends rounded to
// floats.
template <class T>
struct LineEndOf {
    T x, y, z;
};

template <class T>
[[gnu::always_inline]] inline LineEndOf<T> lineEnd(const T& x, const T& y, const T& z, const PullOf<T>& force) {
    return {x + force.x, y + force.y, z + force.z};
}

// The line from the particle at `position` (m) along `force` (N).
inline ForceLine forceLine(const double position[3], const PointPull& force) {
    const LineEndOf<double> to = lineEnd(position[0], position[1], position[2], force);
    return {{static_cast<float>(position[0]), static_cast<float>(position[1]), static_cast<float>(position[2])},
            {static_cast<float>(to.x), static_cast<float>(to.y), static_cast<float>(to.z)}};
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
