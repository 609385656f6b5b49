// Plans and runs the update pass of one emitter: cuts the pool into
// contiguous slices, one task per slice, runs them on the worker pool and
// the calling thread (or on the calling thread alone for small pools), then
// draws the force lines the tasks recorded. Internal to the library.
#ifndef VANTRIX_UPDATE_RUNTIME_H
#define VANTRIX_UPDATE_RUNTIME_H

#include <vantrix/Emitter.h>

#include <cstddef>
#include <vector>

#include "rendering/BatchVertices.h"
#include "simulation/ForceLineRecorder.h"
#include "simulation/FramePass.h"
#include "simulation/OwedEmission.h"

namespace Vantrix::detail {

// Each particle is updated by the steps of its own worker number
// (threadIndex), exactly as particleThread does; the threads that do the work
// take the pool in contiguous slices, so that each runs through memory in
// order and no two write the same cache lines. Every worker number's force
// lines are kept per slice and drawn worker by worker, slice by slice, which
// is the order that worker met its particles in the pool.
class BatchedDraw;
class WorkerPool;

class UpdateRuntime {
public:
    // Updates every active particle by timeStep seconds against the clock
    // reading `clock`, returns once every task has finished, then draws the
    // recorded force lines, worker 0 first. Calling thread only; everything
    // of the emitter the pass needs is read here, before the tasks start.
    // With `vertices` (null accepted), each task also writes its slice's
    // part of the batched draw's arrays once it has updated the slice
    // (drawInactive as the draw's switch); returns true when it planned that
    // frame (vertices->drawPlannedFrame then draws it), false when the pass
    // cannot write it (a particle outside the listed pool, or no memory).
    // Prepares itself first (prepare below): when that fails, no particle is
    // updated and it returns false.
    bool run(Emitter* emitter, double timeStep, const ClockReading& clock, BatchedDraw* vertices = nullptr,
             bool drawInactive = true);

    // Decides where the next pass runs and makes room for everything it
    // records (the pool's listing, force lines, and with recordsResets the
    // records of reset particles), so that run allocates nothing, on any
    // thread. False when that memory cannot be had: the emitter is only read,
    // and the runtime stays ready for another try. Calling thread only.
    bool prepare(const Emitter& emitter, bool recordsResets);

    // Whether the last pass left every particle of the emitter's pool active
    // (by its own count: a particle made inactive by hand since is not seen
    // here, only by the next pass). False before any pass and once the pool
    // has grown.
    bool poolFullAtLastPass(const Emitter& emitter) const;
    // The emission due this frame, taken by the next run instead of a walk of
    // the list: up to `count` particles, the first inactive ones in list
    // order when the pass reaches them. Only when poolFullAtLastPass. If any
    // is emitted, run restarts the emission timer and leaves particleIter
    // where the walk would have (the last one emitted, or null when fewer
    // than `count` were free).
    void oweEmission(double count);

private:
    void settleEmission(Emitter& emitter, const ClockReading& clock, int slices);
    void listPool(const Emitter& emitter, int slices);
    void reserveForceLines(const Emitter& emitter);
    void reserveResets(int slices);
    SliceVertices* planVertices(const Emitter& emitter, BatchedDraw& vertices, bool drawInactive);

    // The pool in list order, cut into slices_ contiguous slices; rebuilt when
    // the pool grows or the number of slices changes.
    std::vector<Emitter::Particles*> pool_;
    std::size_t sliceBegin_[kUpdateWorkers + 1] = {};
    std::size_t workerParticlesInSlice_[kUpdateWorkers][kUpdateWorkers] = {};
    int slices_ = 0;
    // Where the prepared pass runs: the worker pool, or null for the calling
    // thread alone.
    WorkerPool* workers_ = nullptr;
    const Emitter::Particles* listedHead_ = nullptr;
    const Emitter::Particles* listedNewest_ = nullptr;
    // Every particle of the pool is listed (none has a worker number outside
    // 0..7), so the slices cover what the draw draws.
    bool listsWholePool_ = false;

    // Particles per shape group of each slice, every particle counted (so
    // particles dying or being emitted never exceed it); counted again when
    // the pool is listed again or a slice overflowed.
    GroupCounts vertexCapacity_[kUpdateWorkers];
    bool vertexCapacityPlanned_ = false;

    // The emission owed to the next pass (0: none), the tasks' shared view of
    // it, and what each task met.
    long long owedEmission_ = 0;
    bool owedBeyondPool_ = false;  // more was due than the pool holds
    OwedEmission emission_;
    SliceOutcome outcomes_[kUpdateWorkers];
    bool fullAtLastPass_ = false;

    // Each task's records of the particles it reset, for the reset events.
    std::vector<Emitter::Particles> resets_[kUpdateWorkers];

    // Each task's own force line recorders, one per worker number. A task
    // moves a recorder's cursor at every line it records, so the tasks'
    // recorders are kept a cache line apart: no two tasks write one line.
    // (Padding rather than alignment: the runtime is made by plain new.)
    struct SliceLineRecorders {
        ForceLineRecorder byWorker[kUpdateWorkers];
        char apart[64];
    };
    SliceLineRecorders recorders_[kUpdateWorkers];
};

class WorkerPool;

// The worker pool that serves a pass over `particles` particles of a pool
// (the update's, or any other walk of the pool that splits the same way):
// null when the calling thread is to do it alone, as the test seam below
// decides. The pass then cuts its particles into slicesOn(pool) slices, one
// per thread serving it.
WorkerPool* poolForPass(std::size_t particles);
int slicesOn(const WorkerPool* pool);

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
