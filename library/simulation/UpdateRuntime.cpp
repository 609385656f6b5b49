#include "simulation/UpdateRuntime.h"

#include <vantrix/ChargePoint.h>
#include <vantrix/GravityPoint.h>

#include <atomic>

#include "simulation/WorkerPool.h"

namespace Vantrix::detail {
namespace {

// Below this many particles waking the pool costs more than the update.
constexpr std::size_t kParallelThreshold = 4096;

std::atomic<testing::UpdateThreads> updateThreads{testing::UpdateThreads::automatic};

int linksDrawingForces(const Emitter& emitter) {
    int links = 0;
    for (const ForceLink* link = emitter.gravityHead; link; link = link->next) {
        if (link->gravityPoint()->devModeForce) ++links;
    }
    for (const ForceLink* link = emitter.chargeHead; link; link = link->next) {
        if (link->chargePoint()->devModeForce) ++links;
    }
    return links;
}

}  // namespace

// The pool only grows, at BuildParticles, so its head, newest record and
// size tell whether the lists still describe it.
void UpdateRuntime::listWorkerParticles(const Emitter& emitter) {
    if (emitter.particleHead == listedHead_ && emitter.particleNew == listedNewest_) return;
    for (auto& list : workerParticles_) list.clear();
    std::size_t count = 0;
    for (Emitter::Particles* p = emitter.particleHead; p; p = p->next, ++count) {
        // A worker number outside 0..7 belongs to no worker, as in particleThread.
        if (p->threadIndex >= 0 && p->threadIndex < kUpdateWorkers) workerParticles_[p->threadIndex].push_back(p);
    }
    listedHead_ = emitter.particleHead;
    listedNewest_ = emitter.particleNew;
    listedCount_ = count;
}

// A worker issues at most one line per drawing link for each of its active
// particles (an update never activates one), so with this much room the
// workers record without allocating.
void UpdateRuntime::reserveForceLines(const Emitter& emitter) {
    for (ForceLineRecorder& recorder : recorders_) recorder.clear();
    const int links = linksDrawingForces(emitter);
    if (links == 0) return;
    for (int w = 0; w < kUpdateWorkers; ++w) {
        recorders_[w].reserve(workerParticles_[w].size() * static_cast<std::size_t>(links));
    }
}

void UpdateRuntime::runWorker(int worker, Emitter* emitter, double timeStep) {
    ForceLineCapture capture(&recorders_[worker]);
    const auto& particles = workerParticles_[worker];
    updateWorkerParticles(particles.data(), particles.size(), timeStep, emitter);
}

void UpdateRuntime::run(Emitter* emitter, double timeStep) {
    listWorkerParticles(*emitter);
    reserveForceLines(*emitter);

    const testing::UpdateThreads threads = updateThreads.load(std::memory_order_relaxed);
    const bool usePool = threads == testing::UpdateThreads::pool ||
                         (threads == testing::UpdateThreads::automatic && listedCount_ >= kParallelThreshold);
    if (usePool) {
        auto task = [&](int worker) { runWorker(worker, emitter, timeStep); };
        WorkerPool::shared().runBatch(kUpdateWorkers, task);
    } else {
        // Same partition, same order within each worker: the outcome does not
        // depend on which thread serves a worker.
        for (int worker = 0; worker < kUpdateWorkers; ++worker) runWorker(worker, emitter, timeStep);
    }
    for (const ForceLineRecorder& recorder : recorders_) recorder.draw();
}

namespace testing {
void serveUpdatesWith(UpdateThreads threads) { updateThreads.store(threads, std::memory_order_relaxed); }
}  // namespace testing

}  // namespace Vantrix::detail
