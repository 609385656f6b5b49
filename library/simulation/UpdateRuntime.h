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

constexpr int kMaxUpdateThreads = 8;

// Updates the active ones among `particles`, given in pool order, by timeStep
// seconds, each exactly as its worker (its threadIndex) does in
// particleThread; worker w's force lines go to workerRecorders[w]. Without
// recorders (no point draws force lines) nothing is captured.
void updateParticlesInPoolOrder(Emitter::Particles* const* particles, std::size_t count, double timeStep,
                                Emitter* emitter, ForceLineRecorder* workerRecorders);

// Serves the eight workers of one emitter's update. Each particle is updated
// by the steps of its own worker (its threadIndex); the threads that do the
// work take the pool in contiguous slices, so that each runs through memory
// in order and no two write the same cache lines, and every worker's force
// lines are kept per slice and drawn worker by worker, slice by slice, which
// is the order that worker met its particles in the pool.
class UpdateRuntime {
public:
    // Updates every worker's particles and returns after all have finished,
    // then draws the recorded force lines, worker 0 first.
    void run(Emitter* emitter, double timeStep);

private:
    void listPool(const Emitter& emitter, int slices);
    // Clears the recorders; true when some joined point draws force lines.
    bool reserveForceLines(const Emitter& emitter);

    // The pool in list order, cut into slices_ contiguous slices; rebuilt when
    // the pool grows or the number of slices changes.
    std::vector<Emitter::Particles*> pool_;
    std::size_t sliceBegin_[kMaxUpdateThreads + 1] = {};
    std::size_t workerParticlesInSlice_[kMaxUpdateThreads][kUpdateWorkers] = {};
    int slices_ = 0;
    const Emitter::Particles* listedHead_ = nullptr;
    const Emitter::Particles* listedNewest_ = nullptr;

    ForceLineRecorder recorders_[kMaxUpdateThreads][kUpdateWorkers];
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
