#include "simulation/UpdateRuntime.h"

#include <vantrix/ChargePoint.h>
#include <vantrix/GravityPoint.h>

#include <algorithm>
#include <atomic>
#include <new>

#include "emitter/FrameMachinery.h"
#include "rendering/BatchedDraw.h"
#include "simulation/WorkerPool.h"

namespace Vantrix::detail {
namespace {

// Below this many particles waking the pool costs more than the update.
constexpr std::size_t kParallelThreshold = 4096;

std::atomic<testing::UpdateThreads> updateThreads{testing::UpdateThreads::automatic};

}  // namespace

// The pool only grows, at BuildParticles, so its head and newest record tell
// whether the list still describes it.
void UpdateRuntime::listPool(const Emitter& emitter, int slices) {
    if (emitter.particleHead == listedHead_ && emitter.particleNew == listedNewest_ && slices == slices_) return;
    // Room first: when it cannot be had, the listing stays as it was.
    std::size_t records = 0;
    for (const Emitter::Particles* p = emitter.particleHead; p; p = p->next) ++records;
    pool_.reserve(records);
    pool_.clear();
    listsWholePool_ = true;
    for (Emitter::Particles* p = emitter.particleHead; p; p = p->next) {
        // A worker number outside 0..7 belongs to no worker, as in particleThread.
        if (p->threadIndex >= 0 && p->threadIndex < kUpdateWorkers) {
            pool_.push_back(p);
        } else {
            listsWholePool_ = false;
        }
    }
    vertexCapacityPlanned_ = false;
    slices_ = slices;
    for (int s = 0; s <= slices; ++s) sliceBegin_[s] = pool_.size() * static_cast<std::size_t>(s) / slices;
    for (int s = 0; s < slices; ++s) {
        std::fill(std::begin(workerParticlesInSlice_[s]), std::end(workerParticlesInSlice_[s]), 0);
        for (std::size_t i = sliceBegin_[s]; i < sliceBegin_[s + 1]; ++i) {
            ++workerParticlesInSlice_[s][pool_[i]->threadIndex];
        }
    }
    listedHead_ = emitter.particleHead;
    listedNewest_ = emitter.particleNew;
}

// A worker issues at most one line per drawing link for each of its
// particles, so with this much room the tasks record without allocating.
void UpdateRuntime::reserveForceLines(const Emitter& emitter) {
    std::size_t links = 0;
    for (const ForceLink* link = emitter.gravityHead; link; link = link->next) {
        if (link->gravityPoint()->devModeForce) ++links;
    }
    for (const ForceLink* link = emitter.chargeHead; link; link = link->next) {
        if (link->chargePoint()->devModeForce) ++links;
    }
    for (int s = 0; s < slices_; ++s) {
        for (int w = 0; w < kUpdateWorkers; ++w)
            recorders_[s].byWorker[w].reserve(workerParticlesInSlice_[s][w] * links);
    }
}

// A pass resets each particle at most once, so a slice's records fit in its
// length.
void UpdateRuntime::reserveResets(int slices) {
    for (int s = 0; s < slices; ++s) resets_[s].reserve(sliceBegin_[s + 1] - sliceBegin_[s]);
}

SliceVertices* UpdateRuntime::planVertices(const Emitter& emitter, BatchedDraw& vertices, bool drawInactive) {
    if (!listsWholePool_) return nullptr;
    if (!vertexCapacityPlanned_) {
        RunSettings everyParticle;
        everyParticle.drawInactive = true;
        everyParticle.devLines = true;
        for (int s = 0; s < slices_; ++s) {
            vertexCapacity_[s] =
                countGroups(pool_.data() + sliceBegin_[s], sliceBegin_[s + 1] - sliceBegin_[s], everyParticle).counts;
        }
        vertexCapacityPlanned_ = true;
    }
    return vertices.planPass(emitter, drawInactive, vertexCapacity_, slices_);
}

// Every growth of the pass happens here, on the calling thread, where a
// failure can still be answered: a task that ran out of room on a worker
// could only end the process.
bool UpdateRuntime::prepare(const Emitter& emitter, bool recordsResets) {
    try {
        // The pool as it is now (its first frame included) decides where it runs.
        listPool(emitter, slices_ > 0 ? slices_ : 1);
        WorkerPool* workers = poolForPass(pool_.size());
        listPool(emitter, slicesOn(workers));
        reserveForceLines(emitter);
        if (recordsResets) reserveResets(slices_);
        workers_ = workers;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool UpdateRuntime::poolFullAtLastPass(const Emitter& emitter) const {
    return fullAtLastPass_ && emitter.particleHead == listedHead_ && emitter.particleNew == listedNewest_;
}

void UpdateRuntime::oweEmission(double count) {
    // More than the pool holds emits the same as the whole pool.
    const double pool = static_cast<double>(pool_.size());
    owedEmission_ = count >= pool ? static_cast<long long>(pool_.size()) : static_cast<long long>(count);
    owedBeyondPool_ = count > pool;
}

// What the pass's emission did, as the walk of the list before the pass would
// have left it; and whether the pass leaves the whole pool active.
void UpdateRuntime::settleEmission(Emitter& emitter, const ClockReading& clock, int slices) {
    long long emitted = 0;
    long long inactive = 0;
    Emitter::Particles* last = nullptr;
    for (int s = 0; s < slices; ++s) {
        const SliceOutcome& o = outcomes_[s];
        emitted += o.emitted;
        inactive += o.inactiveAtStart - o.emitted + o.resets;
        if (o.lastEmitted) last = o.lastEmitted;
    }
    if (emitted > 0) {
        clock.restart(emitter.emissionTimer);
        // The walk stops on the last particle it emits, or runs off the list.
        emitter.particleIter = emitted == owedEmission_ && !owedBeyondPool_ ? last : nullptr;
    }
    owedEmission_ = 0;
    fullAtLastPass_ = listsWholePool_ && inactive == 0;
}

bool UpdateRuntime::run(Emitter* emitter, double timeStep, const ClockReading& clock, BatchedDraw* vertices,
                        bool drawInactive) {
    const FramePass pass{emitter, clock, PassSettings(*emitter, clock, timeStep)};
    if (!prepare(*emitter, pass.settings.resetCallback != nullptr)) return false;
    WorkerPool* const pool = workers_;
    const int slices = slices_;
    // With more than one slice, lines are mostly recorded on other threads than the one that draws them.
    for (auto& slice : recorders_) {
        for (ForceLineRecorder& recorder : slice.byWorker) recorder.clear(slices > 1);
    }
    SliceVertices* sliceVertices = vertices ? planVertices(*emitter, *vertices, drawInactive) : nullptr;
    emission_.open(owedEmission_, slices);
    SliceTask tasks[kUpdateWorkers];
    for (int s = 0; s < slices; ++s) {
        resets_[s].clear();
        tasks[s] = SliceTask{&pass,
                             pool_.data(),
                             sliceBegin_[s],
                             sliceBegin_[s + 1],
                             pass.settings.drawsForceLines ? recorders_[s].byWorker : nullptr,
                             sliceVertices ? &sliceVertices[s] : nullptr,
                             pass.settings.resetCallback ? &resets_[s] : nullptr,
                             s,
                             owedEmission_ > 0 ? &emission_ : nullptr,
                             &outcomes_[s]};
    }

    auto runTask = [&tasks](int s) { runSliceTask(tasks[s]); };
    if (pool) {
        pool->runBatch(slices, runTask);
    } else {
        runTask(0);
    }
    settleEmission(*emitter, clock, slices);
    // Worker by worker, and within a worker slice by slice: the order in
    // which that worker met its particles.
    ForceLineRun lines[kUpdateWorkers * kUpdateWorkers];
    std::size_t runs = 0;
    for (int w = 0; w < kUpdateWorkers; ++w) {
        for (int s = 0; s < slices_; ++s) lines[runs++] = recorders_[s].byWorker[w].recorded();
    }
    drawForceLines(lines, runs);
    // The slices are the pool cut in order: slice by slice is pool order.
    for (int s = 0; s < slices; ++s) reportResets(pass.settings, resets_[s]);
    if (!sliceVertices) return false;
    for (int s = 0; s < slices; ++s) {
        // A shape changed by hand: count again at the next pass.
        if (sliceVertices[s].overflow) vertexCapacityPlanned_ = false;
    }
    return true;
}

WorkerPool* poolForPass(std::size_t particles) {
    const testing::UpdateThreads mode = updateThreads.load(std::memory_order_relaxed);
    if (mode == testing::UpdateThreads::pool ||
        (mode == testing::UpdateThreads::automatic && particles >= kParallelThreshold)) {
        return &WorkerPool::shared();
    }
    return nullptr;
}

int slicesOn(const WorkerPool* pool) { return pool ? std::min(kUpdateWorkers, pool->helperThreads() + 1) : 1; }

void releaseUpdateRuntime(UpdateRuntime* runtime) noexcept { delete runtime; }

namespace testing {
void serveUpdatesWith(UpdateThreads threads) { updateThreads.store(threads, std::memory_order_relaxed); }
}  // namespace testing

}  // namespace Vantrix::detail
