// Runs the eight update workers of one emitter and draws the force lines
// they record once all of them have finished. Internal to the library.
#ifndef VANTRIX_UPDATE_RUNTIME_H
#define VANTRIX_UPDATE_RUNTIME_H

#include <vantrix/Emitter.h>

#include "forces/ForceLineRecorder.h"

namespace Vantrix::detail {

constexpr int kUpdateWorkers = 8;

class UpdateRuntime {
public:
    // Runs particleThread(i, timeStep, emitter) for i = 0..7 and returns after
    // all have finished, then draws the recorded force lines, worker 0 first.
    void run(Emitter* emitter, double timeStep);

private:
    ForceLineRecorder recorders_[kUpdateWorkers];
};

}  // namespace Vantrix::detail

#endif
