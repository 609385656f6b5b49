#include "simulation/UpdateRuntime.h"

#include <thread>

namespace Vantrix::detail {

void UpdateRuntime::run(Emitter* emitter, double timeStep) {
    for (ForceLineRecorder& recorder : recorders_) recorder.clear();
    std::thread t[kUpdateWorkers];
    for (int i = 0; i < kUpdateWorkers; ++i) {
        t[i] = std::thread([this, i, timeStep, emitter] {
            ForceLineCapture capture(&recorders_[i]);
            particleThread(i, timeStep, emitter);
        });
    }
    for (std::thread& worker : t) worker.join();
    for (const ForceLineRecorder& recorder : recorders_) recorder.draw();
}

}  // namespace Vantrix::detail
