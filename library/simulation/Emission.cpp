#include <vantrix/Emitter.h>

#include <climits>
#include <cmath>
#include <new>

#include "forces/ForceLine.h"
#include "rendering/BatchedDraw.h"
#include "simulation/FramePass.h"
#include "emitter/EmitterClock.h"
#include "common/PlatformCounter.h"
#include "simulation/UpdateRuntime.h"

namespace Vantrix {
namespace {

using detail::EmitterClock;

// Restarts a timer at the emitter's "now".
void restartTimer(Emitter& e, long long& stamp) { EmitterClock::read(e).restart(stamp); }

// Set by the first GenerateParticles call of any emitter in the process.
bool firstGenerate = false;

int countInactive(Emitter& e) {
    int inactive = 0;
    for (e.particleIter = e.particleHead; e.particleIter; e.particleIter = e.particleIter->next) {
        if (!e.particleIter->active) ++inactive;
    }
    return inactive;
}

bool anyActive(Emitter& e) {
    for (e.particleIter = e.particleHead; e.particleIter; e.particleIter = e.particleIter->next) {
        if (e.particleIter->active) return true;
    }
    return false;
}

// Emission sets the particle active and starts its colour timer; everything
// else was drawn at its last reset.
void emit(Emitter& e, Emitter::Particles* particle) {
    particle->active = true;
    restartTimer(e, particle->colorTimer);
}

// Emits the first `count` inactive particles in list order, all or none.
bool emitBurst(Emitter& e, int count) {
    if (countInactive(e) < count) return false;
    int emitted = 0;
    for (e.particleIter = e.particleHead; e.particleIter && emitted < count; e.particleIter = e.particleIter->next) {
        if (!e.particleIter->active) {
            emit(e, e.particleIter);
            ++emitted;
        }
    }
    return true;
}

// Emits up to `count` inactive particles in list order, dropping the rest
// at the end of the pool. Restarts the emission clock only when at least
// one was emitted, so with a full pool the elapsed time keeps growing and
// the first free particles are all emitted at once.
// With a pool the last pass left full, the emission is owed to the next pass
// instead (simulation/OwedEmission.h): the pass meets every particle anyway,
// and a full pool would make this walk the whole list for nothing.
void emitRegular(Emitter& e, double count, detail::UpdateRuntime* runtime) {
    if (runtime && runtime->poolFullAtLastPass(e)) {
        runtime->oweEmission(count);
        e.particleIter = nullptr;
        return;
    }
    bool emittedAny = false;
    e.particleIter = e.particleHead;
    for (double k = 0; k < count; ++k) {
        while (e.particleIter && e.particleIter->active) e.particleIter = e.particleIter->next;
        if (!e.particleIter) break;
        emit(e, e.particleIter);
        emittedAny = true;
    }
    if (emittedAny) restartTimer(e, e.emissionTimer);
}

// A drain ends at the first call that finds the pool empty; regular
// emission then counts from that call, not from the burst mode's end.
void endDrainWhenPoolIsEmpty(Emitter& e) {
    if (e.burstDrain && !anyActive(e)) {
        e.burstDrain = false;
        restartTimer(e, e.emissionTimer);
    }
}

// The first call of the process on an active emitter emits one particle
// straight away instead of waiting a whole interval.
void emitFirstOfProcess(Emitter& e) {
    restartTimer(e, e.emissionTimer);
    if (!e.emitterActive) return;
    e.particleIter = e.particleHead;
    while (e.particleIter && e.particleIter->active) e.particleIter = e.particleIter->next;
    if (e.particleIter) emit(e, e.particleIter);
}

// Never partial: with too few free particles the clock keeps running and
// the burst is tried again at every call.
void emitAutomaticBurst(Emitter& e) {
    if (e.emitterActive && emitBurst(e, e.autoBurstCount)) restartTimer(e, e.emissionTimer);
}

// Served whether or not the emitter is active; a request that cannot be
// served is dropped, and the emission clock is left alone.
void serveManualBurst(Emitter& e) {
    emitBurst(e, e.manualBurstCount);
    e.burstRequested = false;
}

void emitForThisFrame(Emitter& e, detail::UpdateRuntime* runtime) {
    // Manual mode never reads the emission clock.
    const double timeElapsedRelease =
        e.manualBurstMode ? 0.0 : EmitterClock::read(e).millisecondsSince(e.emissionTimer) / 1000.0;
    if (e.autoBurst && timeElapsedRelease >= e.autoBurstInterval) {
        emitAutomaticBurst(e);
    } else if (e.manualBurstMode && e.burstRequested && !e.autoBurst) {
        serveManualBurst(e);
    } else if (!e.autoBurst && !e.manualBurstMode && !e.burstDrain && e.emitterActive &&
               timeElapsedRelease >= e.emissionInterval) {
        // Whole intervals only: the leftover fraction is dropped with the restart.
        emitRegular(e, std::floor(timeElapsedRelease / e.emissionInterval), runtime);
    }
}

// Emission for one frame, before the update; firstFrame: this frame takes
// the first-call rule. The emitter's update runtime (null before its first
// pass) may take the regular emission into the pass that follows.
void emitFrame(Emitter& e, bool firstFrame, detail::UpdateRuntime* runtime) {
    endDrainWhenPoolIsEmpty(e);
    if (firstFrame) emitFirstOfProcess(e);
    emitForThisFrame(e, runtime);
}

// The largest burst the emitter can serve: its pool, or before the first
// build the pool the next build makes; no limit while neither is known.
long long poolCapacity(const Emitter& e) {
    long long records = 0;
    for (const Emitter::Particles* p = e.particleHead; p; p = p->next) ++records;
    if (records > 0) return records;
    return e.particleNumber > 0 ? e.particleNumber : LLONG_MAX;
}

}  // namespace

int Emitter::ActivateEmitter() {
    if (emitterActive) return 1;
    emitterActive = true;
    restartTimer(*this, emissionTimer);
    return 0;
}

int Emitter::DeactivateEmitter() {
    if (!emitterActive) return 1;
    emitterActive = false;
    return 0;
}

int Emitter::GetEmitterState() { return emitterActive ? 1 : 0; }

int Emitter::EnableAutoBurst(double burstsPerSecond, int count) {
    if (manualBurstMode) return 1;
    // A rate of 0 or NaN would never burst; a negative or infinite one would
    // burst every frame. Refused before the count is replaced.
    if (!(std::isfinite(burstsPerSecond) && burstsPerSecond > 0.0) || count < 0) return 3;
    int burst = count;
    if (count == 0) {
        // One pool per mean life, spread over the bursts of that time.
        const double perBurst = particleNumber / burstsPerSecond / ((particleLife[0] + particleLife[1]) / 2.0);
        // Truncated towards zero; a count no int can hold (a rate of 0, say) gives 0.
        const bool fitsInt = std::isfinite(perBurst) && std::fabs(perBurst) < 2147483647.0;
        burst = fitsInt ? static_cast<int>(perBurst) : 0;
    }
    // Bursts are never partial: one larger than the pool would never fire.
    if (burst > poolCapacity(*this)) return 3;
    autoBurstCount = burst;
    if (autoBurst) return 2;
    autoBurstInterval = 1.0 / burstsPerSecond;
    autoBurst = true;
    return 0;
}

int Emitter::DisableAutoBurst() {
    if (!autoBurst) return 1;
    autoBurstCount = 0;
    autoBurstInterval = 0.0;
    autoBurst = false;
    burstDrain = true;
    return 0;
}

int Emitter::EnableManualBurst(int count) {
    if (autoBurst) return 1;
    if (count < 0) return 3;
    if (manualBurstMode) return 2;
    manualBurstMode = true;
    manualBurstCount = count;
    return 0;
}

int Emitter::DisableManualBurst() {
    if (!manualBurstMode) return 1;
    manualBurstMode = false;
    manualBurstCount = 0;
    restartTimer(*this, emissionTimer);
    burstDrain = true;
    return 0;
}

int Emitter::manualBurst() {
    if (burstRequested || !manualBurstMode || autoBurst) return 1;
    burstRequested = true;
    return 0;
}

bool Emitter::readyForUpdate() {
    if (!runtime_) runtime_ = new (std::nothrow) detail::UpdateRuntime();
    return runtime_ && runtime_->prepare(*this, resetCallback_ != nullptr);
}

bool Emitter::runUpdatePass(double seconds, bool writeVertices) {
    // Made by readyForUpdate, which every frame calls before it changes anything.
    if (!runtime_) return false;
    detail::BatchedDraw* vertices = nullptr;
    // A sorted draw writes its vertices in depth order on the calling thread.
    if (writeVertices && drawMode_ == kDrawBatched && !drawSorted_) {
        // Without the arrays the draw writes on the calling thread, or draws
        // the immediate way.
        if (!batch_) batch_ = new (std::nothrow) detail::BatchedDraw();
        vertices = batch_;
    }
    return runtime_->run(this, seconds, detail::EmitterClock::read(*this), vertices, drawInactive_);
}

bool Emitter::takeFirstFrameRule() {
    const bool firstOfProcess = !firstGenerate;
    firstGenerate = true;
    if (!seeded_) return firstOfProcess;
    // A seeded run keeps its own first frame, so that it replays the same
    // whatever ran before it in the process.
    const bool firstOfRun = !seededFirstFrameDone_;
    seededFirstFrameDone_ = true;
    return firstOfRun;
}

void Emitter::simulatedFrame(double seconds) {
    emitFrame(*this, takeFirstFrameRule(), runtime_);
    restartTimer(*this, updateTimer);
    runUpdatePass(seconds, false);
}

int Emitter::GenerateParticles() {
    // Never built: no pool and no clocks to measure a frame with.
    if (!particleHead) return 0;
    if (!readyForUpdate()) {
        // No timer moved, so the next frame measures this one's time too.
        DrawParticles();
        return 1;
    }
    EmitterClock::enterReal(*this);

    if (maxTimeStep_ > 0.0) {
        const detail::ClockReading reading = EmitterClock::read(*this);
        const double frameTime = reading.millisecondsSince(updateTimer) / 1000.0;
        if (frameTime > maxTimeStep_ && reading.running) {
            // The frame runs as sub-steps on simulated time from the previous
            // frame to this reading; real time then goes on from the reading.
            simulatedTime_ = true;
            simulatedOrigin_ = updateTimer;
            simulatedSeconds_ = 0.0;
            const bool whole = EmitterClock::runSteps(*this, frameTime, [this](double step) { simulatedFrame(step); });
            const long long reached = EmitterClock::read(*this).now;
            simulatedTime_ = false;
            updateTimer = reading.now;
            if (!whole) {
                // The time beyond the sub-step limit counts for nothing, as a
                // pause would: the clock goes on from where the steps ended.
                realOffset_ -= reading.now - reached;
                updateTimer = reached;
            }
            DrawParticles();
            return 0;
        }
    }

    emitFrame(*this, takeFirstFrameRule(), runtime_);
    const detail::ClockReading reading = EmitterClock::read(*this);
    const double frameTime = reading.millisecondsSince(updateTimer) / 1000.0;
    reading.restart(updateTimer);
    // In the batched mode the pass's tasks write the vertices of this draw.
    drawFrame(runUpdatePass(frameTime, true));
    return 0;
}

int Emitter::Advance(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) return 1;
    if (seconds == 0.0 || !particleHead) return 0;
    if (!EmitterClock::canAdvance(*this, seconds)) return 2;
    if (!readyForUpdate()) return 4;
    EmitterClock::enterSimulated(*this);
    // Workers record force lines as usual; nothing of them is drawn.
    detail::ForceLineMute mute;
    const bool whole = EmitterClock::runSteps(*this, seconds, [this](double step) { simulatedFrame(step); });
    realAtLastAdvance_ = detail::queryCounter();
    return whole ? 0 : 3;
}

int Emitter::SetMaxTimeStep(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) return 1;
    if (seconds > 0.0 && seconds < kShortestMaxTimeStep) return 2;
    maxTimeStep_ = seconds;
    return 0;
}

int Emitter::SetMaxSubSteps(int count) {
    if (count < 1) return 1;
    maxSubSteps_ = count;
    return 0;
}

}  // namespace Vantrix
