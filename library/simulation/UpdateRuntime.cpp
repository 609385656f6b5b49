#include "simulation/UpdateRuntime.h"

#include <vantrix/ChargePoint.h>
#include <vantrix/GravityPoint.h>

#include <atomic>
#include <cstddef>

namespace Vantrix::detail {
namespace {

std::atomic<int> firstRefusedWorker{kUpdateWorkers};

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

// A worker issues at most one line per drawing link for each of its active
// particles (an update never activates one), so with this much room the
// workers record without allocating.
void UpdateRuntime::reserveForceLines(const Emitter& emitter) {
    for (ForceLineRecorder& recorder : recorders_) recorder.clear();
    const int links = linksDrawingForces(emitter);
    if (links == 0) return;
    std::size_t active[kUpdateWorkers] = {};
    for (const Emitter::Particles* p = emitter.particleHead; p; p = p->next) {
        if (p->active && p->threadIndex >= 0 && p->threadIndex < kUpdateWorkers) ++active[p->threadIndex];
    }
    for (int w = 0; w < kUpdateWorkers; ++w) recorders_[w].reserve(active[w] * static_cast<std::size_t>(links));
}

void UpdateRuntime::runWorker(int worker, Emitter* emitter, double timeStep) {
    ForceLineCapture capture(&recorders_[worker]);
    particleThread(worker, timeStep, emitter);
}

bool UpdateRuntime::startWorker(std::thread& thread, int worker, Emitter* emitter, double timeStep) {
    if (worker >= firstRefusedWorker.load(std::memory_order_relaxed)) return false;
    try {
        thread = std::thread(&UpdateRuntime::runWorker, this, worker, emitter, timeStep);
    } catch (...) {
        return false;
    }
    return true;
}

void UpdateRuntime::run(Emitter* emitter, double timeStep) {
    reserveForceLines(*emitter);
    std::thread t[kUpdateWorkers];
    for (int i = 0; i < kUpdateWorkers; ++i) {
        // Without a thread the share is done here, while the started workers
        // run: the partition by threadIndex keeps that free of races, and no
        // particle goes without its update.
        if (!startWorker(t[i], i, emitter, timeStep)) runWorker(i, emitter, timeStep);
    }
    for (std::thread& worker : t) {
        if (worker.joinable()) worker.join();
    }
    for (const ForceLineRecorder& recorder : recorders_) recorder.draw();
}

namespace testing {
void refuseWorkerStartsFrom(int first) { firstRefusedWorker.store(first, std::memory_order_relaxed); }
}  // namespace testing

}  // namespace Vantrix::detail
