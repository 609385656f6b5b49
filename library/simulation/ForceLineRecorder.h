// The force lines of one update task, per worker number. The threads that
// run the update hold no GL context, so each task records the lines its
// particles' points issue into its own recorders, and the calling thread
// draws them once every task has finished. Internal to the library.
#ifndef VANTRIX_FORCE_LINE_RECORDER_H
#define VANTRIX_FORCE_LINE_RECORDER_H

#include <cstddef>
#include <vector>

#include "forces/ForceLine.h"

namespace Vantrix::detail {

class ForceLineRecorder {
public:
    // Within the reserved capacity, recording allocates nothing.
    void record(const ForceLine& line) { lines_.push_back(line); }
    void clear() { lines_.clear(); }
    void reserve(std::size_t lines) { lines_.reserve(lines); }
    // Draws the recorded lines in recording order.
    void draw() const { drawForceLines(lines_.data(), lines_.size()); }

private:
    std::vector<ForceLine> lines_;
};

}  // namespace Vantrix::detail

#endif
