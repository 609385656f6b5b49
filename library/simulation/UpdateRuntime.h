// Runs the eight update workers of one emitter and draws the force lines
// they record once all of them have finished. Internal to the library.
#ifndef VANTRIX_UPDATE_RUNTIME_H
#define VANTRIX_UPDATE_RUNTIME_H

#include <vantrix/Emitter.h>

#include <cstddef>
#include <vector>

#include "forces/ForceLineRecorder.h"
#include "simulation/PassClock.h"

namespace Vantrix::detail {

constexpr int kUpdateWorkers = 8;

// Updates the active particles among `particles` (all of one worker, in pool
// order) by timeStep seconds, as particleThread does for its worker.
void updateWorkerParticles(Emitter::Particles* const* particles, std::size_t count, double timeStep,
                           Emitter* emitter);

class UpdateRuntime {
public:
    // Runs the eight workers' updates and returns after all have finished,
    // then draws the recorded force lines, worker 0 first.
    void run(Emitter* emitter, double timeStep);

private:
    void listWorkerParticles(const Emitter& emitter);
    void reserveForceLines(const Emitter& emitter);
    void runWorker(int worker, Emitter* emitter, double timeStep);

    // Each worker's particles in pool order, so that a worker visits only
    // its own; rebuilt when the pool grows.
    std::vector<Emitter::Particles*> workerParticles_[kUpdateWorkers];
    const Emitter::Particles* listedHead_ = nullptr;
    const Emitter::Particles* listedNewest_ = nullptr;
    std::size_t listedCount_ = 0;

    ForceLineRecorder recorders_[kUpdateWorkers];
};

// Test seam: how the eight workers are served.
namespace testing {
enum class UpdateThreads {
    automatic,          // small pools on the calling thread, larger ones on the worker pool
    pool,               // always on the worker pool
    callingThreadOnly,  // as when no pool thread could be started
};
void serveUpdatesWith(UpdateThreads threads);
}  // namespace testing

}  // namespace Vantrix::detail

#endif
