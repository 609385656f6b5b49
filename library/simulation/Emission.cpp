#include <vantrix/Emitter.h>

#include <cmath>

namespace Vantrix {
namespace {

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
    e.StartCounter(&particle->colorTimer);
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

// Emits up to `count` inactive particles; returns how many it found.
long long emitRegular(Emitter& e, double count) {
    long long emitted = 0;
    e.particleIter = e.particleHead;
    for (double k = 0; k < count; ++k) {
        while (e.particleIter && e.particleIter->active) e.particleIter = e.particleIter->next;
        if (!e.particleIter) break;
        emit(e, e.particleIter);
        ++emitted;
    }
    return emitted;
}

}  // namespace

int Emitter::ActivateEmitter() {
    if (emitterActive) return 1;
    emitterActive = true;
    StartCounter(&emissionTimer);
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
    if (count != 0) {
        autoBurstCount = count;
    } else {
        // One pool per mean life, spread over the bursts of that time.
        const double perBurst = particleNumber / burstsPerSecond / ((particleLife[0] + particleLife[1]) / 2.0);
        autoBurstCount = std::isfinite(perBurst) && std::fabs(perBurst) < 2147483647.0 ? static_cast<int>(perBurst) : 0;
    }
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
    if (manualBurstMode) return 2;
    manualBurstMode = true;
    manualBurstCount = count;
    return 0;
}

int Emitter::DisableManualBurst() {
    if (!manualBurstMode) return 1;
    manualBurstMode = false;
    manualBurstCount = 0;
    StartCounter(&emissionTimer);
    burstDrain = true;
    return 0;
}

int Emitter::manualBurst() {
    if (burstRequested || !manualBurstMode || autoBurst) return 1;
    burstRequested = true;
    return 0;
}

int Emitter::GenerateParticles() {
    // Never built: no pool and no clocks to measure a frame with.
    if (!particleHead) return 0;

    if (burstDrain && !anyActive(*this)) {
        burstDrain = false;
        StartCounter(&emissionTimer);
    }

    if (!firstGenerate) {
        firstGenerate = true;
        StartCounter(&emissionTimer);
        if (emitterActive) {
            particleIter = particleHead;
            while (particleIter && particleIter->active) particleIter = particleIter->next;
            if (particleIter) emit(*this, particleIter);
        }
    }

    double timeElapsedRelease = 0.0;
    if (!manualBurstMode) timeElapsedRelease = GetCounter(&emissionTimer) / 1000.0;

    if (autoBurst && timeElapsedRelease >= autoBurstInterval) {
        // Never partial: with too few free particles the timer keeps running
        // and the burst is tried again next frame.
        if (emitterActive && emitBurst(*this, autoBurstCount)) StartCounter(&emissionTimer);
    } else if (manualBurstMode && burstRequested && !autoBurst) {
        // An inactive emitter serves it too; a request that cannot be served is dropped.
        emitBurst(*this, manualBurstCount);
        burstRequested = false;
    } else if (!autoBurst && !manualBurstMode && !burstDrain && timeElapsedRelease >= emissionInterval &&
               emitterActive) {
        // Whole intervals only: the leftover fraction is dropped with the restart.
        if (emitRegular(*this, std::floor(timeElapsedRelease / emissionInterval)) > 0) {
            StartCounter(&emissionTimer);
        }
    }

    const double frameTime = GetCounter(&updateTimer) / 1000.0;
    StartCounter(&updateTimer);
    UpdateParticles(frameTime);
    return 0;
}

}  // namespace Vantrix
