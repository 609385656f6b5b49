// The update of one particle, the pass's tasks that run it over slices of
// the pool, and the public worker body particleThread, which runs it over
// one worker number's particles.
#include <vantrix/ChargePoint.h>
#include <vantrix/Emitter.h>
#include <vantrix/GravityPoint.h>

#include "forces/ForceLaws.h"
#include "forces/ForceLine.h"
#include "rendering/BatchVertices.h"
#include "simulation/ForceLineRecorder.h"
#include "simulation/FramePass.h"
#include "simulation/UpdateRuntime.h"

namespace Vantrix {
namespace detail {
namespace {

using Particle = Emitter::Particles;

// How much smaller than the step time the elapsed time, computed with a
// multiplication, must be for the step to be ruled out without the exact
// comparison: far beyond the few units in the last place by which the two
// ways of computing it differ.
constexpr double kNotDueMargin = 1.0 - 1e-9;
// Step times in this range keep the margin meaningful (no subnormal, no overflow).
constexpr double kSmallestQuickStepTime = 1e-200;
constexpr double kLargestQuickStepTime = 1e200;

bool usableForQuickTest(double stepTime) {
    return stepTime > kSmallestQuickStepTime && stepTime < kLargestQuickStepTime;
}

// Where a task's force lines go: the recorder of the particle's worker, or
// straight to GL when the update runs on the thread holding the context
// (particleThread).
void issueForceLine(ForceLineRecorder* lines, const Particle& p, const double force[3]) {
    const ForceLine line = forceLine(p.position, force);
    if (lines) {
        lines[p.threadIndex].record(line);
    } else {
        drawForceLine(line);
    }
}

// Velocity first, then position with the new velocity: relative to the
// velocity at the start of the step this moves by 1.5·a·dt².
inline void integrateMotion(const PassSettings& s, Particle& p) {
    const double dt = s.timeStep;
    for (int k = 0; k < 3; ++k) p.velocity[k] = p.velocity[k] + dt * p.acceleration[k];
    for (int k = 0; k < 3; ++k) {
        p.position[k] = p.position[k] + dt * p.velocity[k] + 0.5 * p.acceleration[k] * s.timeStepSquared;
    }
}

// The rate shares the life left before the fade among the colour segments
// still ahead, so the colour closes a fraction of the distance each update.
// Rates are the distance times the inverse of the time to the next colour:
// one division per particle (none with a fixed colour time), and none at all
// for a colour already at its target, whose rate is exactly zero.
inline void updateColorRates(const PassSettings& s, Particle& p, const ColorNode& target) {
    const double distance[3] = {target.rgb[0] - p.color[0], target.rgb[1] - p.color[1], target.rgb[2] - p.color[2]};
    if (s.colorFrozen || !(p.life - s.fadeTime > 0.0 || s.infiniteLife) ||
        (distance[0] == 0.0 && distance[1] == 0.0 && distance[2] == 0.0)) {
        for (int c = 0; c < 3; ++c) p.colorRate[c] = 0.0;
        return;
    }
    const double perSecond = s.fixedColorTime ? s.inverseColorChangeTime
                                              : static_cast<double>(s.colorCount - p.colorStep) / (p.life - s.fadeTime);
    for (int c = 0; c < 3; ++c) p.colorRate[c] = distance[c] * perSecond;
}

// True when the colour step is certainly not due yet. Decides nothing near
// the step time: there the exact comparison below does, so steps are taken
// at exactly the updates they always were.
inline bool stepCertainlyNotDue(const PassSettings& s, const Particle& p, long long now) {
    if (s.secondsPerTick == 0.0) return false;
    const double since = static_cast<double>(now - p.colorTimer) * s.secondsPerTick;
    if (s.infiniteLife) return since < s.colorChangeTime * kNotDueMargin;
    const int segmentsLeft = s.colorCount - p.colorStep;
    if (segmentsLeft <= 0 || !usableForQuickTest(p.lifeSpan)) return false;
    return since * static_cast<double>(segmentsLeft) < p.lifeSpan * kNotDueMargin;
}

// Every particle of a pass measures against the pass's one counter reading.
inline void stepColorWhenDue(const PassSettings& s, const PassClock& clock, Particle& p, const ColorNode& target) {
    if (s.colorFrozen || !target.next) return;
    if (stepCertainlyNotDue(s, p, clock.now)) return;
    const double sinceLastStep = static_cast<double>(clock.now - p.colorTimer) / clock.ticksPerMs / 1000.0;
    const double stepTime =
        s.infiniteLife ? s.colorChangeTime : p.lifeSpan / static_cast<double>(s.colorCount - p.colorStep);
    if (sinceLastStep >= stepTime) {
        p.colorTarget = target.next;
        ++p.colorStep;
        // Like StartCounter: a timer is left alone when no counter is available.
        if (clock.running) p.colorTimer = clock.now;
    }
}

inline void updateColor(const PassSettings& s, const PassClock& clock, Particle& p) {
    if (!p.colorTarget) return;
    const ColorNode& target = *p.colorTarget;
    updateColorRates(s, p, target);
    for (int c = 0; c < 3; ++c) p.color[c] = p.color[c] + s.timeStep * p.colorRate[c];
    stepColorWhenDue(s, clock, p, target);
}

// From the first faded update on, alpha is proportional to the life left.
inline void fade(const PassSettings& s, Particle& p) {
    if (!s.infiniteLife && s.fadeTime >= p.life && s.fadeEnabled) {
        p.color[3] = p.color[3] + s.timeStep * ((0.0 - p.color[3]) / p.life);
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

inline void age(Emitter& e, const PassSettings& s, Particle& p) {
    if (p.life == kInfiniteLife) return;
    p.life = p.life - s.timeStep;
    if (p.life <= 0.0) e.ResetParticles(&p);
}

inline void updateParticle(const FramePass& pass, Particle& p, ForceLineRecorder* lines) {
    integrateMotion(pass.settings, p);
    updateColor(pass.settings, pass.clock, p);
    fade(pass.settings, p);
    applyForces(pass.settings, p, lines);
    age(*pass.emitter, pass.settings, p);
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
    if (usableForQuickTest(secondsPerTickNow) && (!infiniteLife || usableForQuickTest(colorChangeTime))) {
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

// With no line to draw and gravity alone acting, particles are updated in
// blocks: the steps before the forces for the whole block, then each gravity
// point's law over the block, then the ages in pool order. Every particle
// still takes its own steps in its own order, and resets (with their random
// draws) still come in pool order; what changes is that the square roots and
// divisions of different particles overlap instead of waiting on one another.
constexpr int kBlock = 32;

void updateBlock(const FramePass& pass, Particle* const* block, int count) {
    const PassSettings& s = pass.settings;
    for (int j = 0; j < count; ++j) {
        Particle& p = *block[j];
        integrateMotion(s, p);
        updateColor(s, pass.clock, p);
        fade(s, p);
        for (int k = 0; k < 3; ++k) p.acceleration[k] = 0.0;
    }
    for (const ForceLink* link = s.gravity; link; link = link->next) {
        const GravityPoint& point = *link->gravityPoint();
        double added[kBlock][3];
        bool adds[kBlock];
        for (int j = 0; j < count; ++j) {
            adds[j] = gravityAcceleration(point.position, point.mass, block[j]->position, added[j]);
        }
        for (int j = 0; j < count; ++j) {
            if (!adds[j]) continue;
            for (int k = 0; k < 3; ++k) block[j]->acceleration[k] = added[j][k] + block[j]->acceleration[k];
        }
    }
    for (int j = 0; j < count; ++j) age(*pass.emitter, s, *block[j]);
}

void updateSlice(const SliceTask& task) {
    const FramePass& pass = *task.pass;
    if (task.lines || pass.settings.drawsForceLines || pass.settings.charge) {
        for (std::size_t i = task.begin; i < task.end; ++i) {
            Particle& p = *task.pool[i];
            if (p.active) updateParticle(pass, p, task.lines);
        }
        return;
    }
    Particle* block[kBlock];
    int count = 0;
    for (std::size_t i = task.begin; i < task.end; ++i) {
        Particle* p = task.pool[i];
        if (!p->active) continue;
        block[count++] = p;
        if (count == kBlock) {
            updateBlock(pass, block, count);
            count = 0;
        }
    }
    if (count) updateBlock(pass, block, count);
}

}  // namespace

void runSliceTask(const SliceTask& task) {
    updateSlice(task);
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
