// The update of one particle, the pass's tasks that run it (or the blocked
// update, where it applies) over slices of the pool, and the public worker
// body particleThread, which runs it over one worker number's particles.
#include <vantrix/ChargePoint.h>
#include <vantrix/Emitter.h>
#include <vantrix/GravityPoint.h>

#include "forces/ForceLaws.h"
#include "forces/ForceLine.h"
#include "rendering/BatchVertices.h"
#include "simulation/BlockedUpdate.h"
#include "simulation/ForceLineRecorder.h"
#include "simulation/FramePass.h"
#include "simulation/ParticleSteps.h"
#include "simulation/UpdateRuntime.h"

namespace Vantrix {
namespace detail {
namespace {

using steps::Particle;

// Where a task's force lines go: the recorder of the particle's worker, or
// straight to GL when the update runs on the thread holding the context
// (particleThread). Out of line and cold: without it the update of every
// particle, drawing lines or not, runs about twice as slow.
[[gnu::noinline, gnu::cold]] void issueForceLine(ForceLineRecorder* lines, const Particle& p, const double force[3]) {
    const ForceLine line = forceLine(p.position, force);
    if (lines) {
        lines[p.threadIndex].record(line);
    } else {
        drawForceLine(line);
    }
}

// Gravity points, then charge points, in joining order, each by its law.
inline void applyForces(const PassSettings& s, Particle& p, ForceLineRecorder* lines) {
    for (int k = 0; k < 3; ++k) p.acceleration[k] = 0.0;
    for (const ForceLink* link = s.gravity; link; link = link->next) {
        const GravityPoint& point = *link->gravityPoint();
        double acceleration[3];
        if (!gravityAcceleration(point.position, point.mass, p.position, acceleration)) continue;
        for (int k = 0; k < 3; ++k) p.acceleration[k] = acceleration[k] + p.acceleration[k];
        if (point.devModeForce) {
            // The force on the particle, F = m·a, drawn at one metre per newton.
            double force[3];
            for (int k = 0; k < 3; ++k) force[k] = acceleration[k] * p.mass;
            issueForceLine(lines, p, force);
        }
    }
    for (const ForceLink* link = s.charge; link; link = link->next) {
        const ChargePoint& point = *link->chargePoint();
        double force[3];
        if (!chargeForce(point.position, point.charge, point.fieldType, p.position, p.charge, force)) continue;
        if (point.devModeForce) issueForceLine(lines, p, force);
        double acceleration[3];
        if (!accelerationFromForce(force, p.mass, acceleration)) continue;
        for (int k = 0; k < 3; ++k) p.acceleration[k] = acceleration[k] + p.acceleration[k];
    }
}

inline void updateParticle(const FramePass& pass, Particle& p, ForceLineRecorder* lines) {
    const PassSettings& s = pass.settings;
    steps::integrateMotion(s, p);
    steps::updateColor(
        s, pass.clock, p, [&] { return steps::colorSegmentsLeft(s, p) / steps::lifeBeforeFade(s, p); },
        [&] { return steps::stepCertainlyNotDue(s, p, pass.clock.now); });
    steps::fade(s, p, [&] { return steps::fadePace(p); });
    applyForces(s, p, lines);
    steps::age(*pass.emitter, s, p);
}

}  // namespace

PassSettings::PassSettings(const Emitter& e, const PassClock& clock, double dt)
    : timeStep(dt),
      timeStepSquared(dt * dt),
      fadeTime(e.fadeTime),
      colorChangeTime(e.colorChangeTime),
      colorCount(e.colorCount),
      infiniteLife(e.infiniteLife),
      fadeEnabled(e.fadeEnabled),
      colorFrozen(e.infiniteLife && e.colorChangeTime == 0.0),
      fixedColorTime(e.infiniteLife || e.colorChangeTime != 0.0),
      inverseColorChangeTime(1.0 / e.colorChangeTime),
      secondsPerTick(0.0),
      gravity(e.gravityHead),
      charge(e.chargeHead),
      drawsForceLines(false) {
    const double secondsPerTickNow = 1.0 / (clock.ticksPerMs * 1000.0);
    if (steps::usableForQuickTest(secondsPerTickNow) && (!infiniteLife || steps::usableForQuickTest(colorChangeTime))) {
        secondsPerTick = secondsPerTickNow;
    }
    for (const ForceLink* link = gravity; link; link = link->next) {
        if (link->gravityPoint()->devModeForce) drawsForceLines = true;
    }
    for (const ForceLink* link = charge; link; link = link->next) {
        if (link->chargePoint()->devModeForce) drawsForceLines = true;
    }
}

namespace {

void updateSliceOneByOne(const SliceTask& task) {
    for (std::size_t i = task.begin; i < task.end; ++i) {
        Particle& p = *task.pool[i];
        if (p.active) updateParticle(*task.pass, p, task.lines);
    }
}

}  // namespace

void runSliceTask(const SliceTask& task) {
    if (blockedUpdateApplies(task)) {
        updateSliceInBlocks(task);
    } else {
        updateSliceOneByOne(task);
    }
    // The slice's particles are still near in cache, and no other task
    // reads or writes them or this part of the arrays.
    if (task.vertices) writeSliceVertices(task.pool + task.begin, task.end - task.begin, *task.vertices);
}

}  // namespace detail

void particleThread(int index, double timeStep, Emitter* emitter) {
    const detail::PassClock clock = detail::readPassClock(*emitter);
    const detail::FramePass pass{emitter, clock, detail::PassSettings(*emitter, clock, timeStep)};
    // threadIndex before active: a worker reads the flags of its own particles only.
    for (Emitter::Particles* p = emitter->particleHead; p; p = p->next) {
        if (p->threadIndex != index) continue;
        if (!p->active) continue;
        detail::updateParticle(pass, *p, nullptr);
    }
}

}  // namespace Vantrix
