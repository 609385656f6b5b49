// Developer force lines. The update workers hold no GL context, so while a
// worker runs, the lines its force points issue are recorded and the calling
// thread draws them after the workers have finished. Internal to the library.
#ifndef VANTRIX_FORCE_LINE_RECORDER_H
#define VANTRIX_FORCE_LINE_RECORDER_H

#include <cstddef>
#include <vector>

namespace Vantrix::detail {

struct ForceLine {
    float from[3];
    float to[3];
};

class ForceLineRecorder {
public:
    // Within the reserved capacity, recording allocates nothing.
    void record(const ForceLine& line) { lines_.push_back(line); }
    void clear() { lines_.clear(); }
    void reserve(std::size_t lines) { lines_.reserve(lines); }
    // Blue GL_LINES segment per recorded line, in recording order.
    void draw() const;

private:
    std::vector<ForceLine> lines_;
};

// Routes this thread's force lines into recorder for the lifetime of the scope.
class ForceLineCapture {
public:
    explicit ForceLineCapture(ForceLineRecorder* recorder);
    ~ForceLineCapture();
    ForceLineCapture(const ForceLineCapture&) = delete;
    ForceLineCapture& operator=(const ForceLineCapture&) = delete;

    // Routes the following lines into another recorder, within the same scope.
    void switchTo(ForceLineRecorder* recorder);

private:
    ForceLineRecorder* previous_;
};

// A force line from position along force (1 m per newton): recorded when this
// thread captures, drawn at once otherwise.
void emitForceLine(const double position[3], const double force[3]);

}  // namespace Vantrix::detail

#endif
