// Runs the eight update workers of one emitter and draws the force lines
// they record once all of them have finished. Internal to the library.
#ifndef VANTRIX_UPDATE_RUNTIME_H
#define VANTRIX_UPDATE_RUNTIME_H

#include <vantrix/Emitter.h>

#include "forces/ForceLineRecorder.h"

#include <thread>

namespace Vantrix::detail {

constexpr int kUpdateWorkers = 8;

class UpdateRuntime {
public:
    // Runs particleThread(i, timeStep, emitter) for i = 0..7 and returns after
    // all have finished, then draws the recorded force lines, worker 0 first.
    // A worker whose thread cannot be started runs on the calling thread.
    void run(Emitter* emitter, double timeStep);

private:
    void reserveForceLines(const Emitter& emitter);
    bool startWorker(std::thread& thread, int worker, Emitter* emitter, double timeStep);
    void runWorker(int worker, Emitter* emitter, double timeStep);

    ForceLineRecorder recorders_[kUpdateWorkers];
};

// Test seam: workers numbered `first` and above fail to start their threads
// (kUpdateWorkers: all start).
namespace testing {
void refuseWorkerStartsFrom(int first);
}

}  // namespace Vantrix::detail

#endif
