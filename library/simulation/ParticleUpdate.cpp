#include <vantrix/ChargePoint.h>
#include <vantrix/Emitter.h>
#include <vantrix/GravityPoint.h>

#include "forces/ForceLineRecorder.h"
#include "simulation/PassClock.h"
#include "simulation/UpdateRuntime.h"

namespace Vantrix {
namespace {

constexpr double kInfiniteLife = -1.0;

// Velocity first, then position with the new velocity: relative to the
// velocity at the start of the step this moves by 1.5·a·dt².
void integrateMotion(Emitter::Particles& p, double dt) {
    for (int k = 0; k < 3; ++k) p.velocity[k] = p.velocity[k] + dt * p.acceleration[k];
    for (int k = 0; k < 3; ++k) {
        p.position[k] = p.position[k] + dt * p.velocity[k] + 0.5 * p.acceleration[k] * (dt * dt);
    }
}

// Infinite life without a colour change time has no colour timing: the
// colour holds and no step is taken.
bool colourIsFrozen(const Emitter& e) { return e.infiniteLife && e.colorChangeTime == 0.0; }

// The rate shares the life left before the fade among the colour segments
// still ahead, so the colour closes a fraction of the distance each update.
void updateColourRates(const Emitter& e, Emitter::Particles& p, const ColorNode& target) {
    if (!colourIsFrozen(e) && (p.life - e.fadeTime > 0.0 || e.infiniteLife)) {
        for (int c = 0; c < 3; ++c) {
            const double distance = target.rgb[c] - p.color[c];
            if (e.infiniteLife || e.colorChangeTime != 0.0) {
                p.colorRate[c] = distance / e.colorChangeTime;
            } else {
                p.colorRate[c] = distance / ((p.life - e.fadeTime) / static_cast<double>(e.colorCount - p.colorStep));
            }
        }
    } else {
        for (int c = 0; c < 3; ++c) p.colorRate[c] = 0.0;
    }
}

// Every particle of a pass shares the pass's counter reading: one clock read
// per pass instead of one per particle, and all of a frame's colour timers
// measure against the same "now".
void stepColourWhenDue(const Emitter& e, Emitter::Particles& p, const ColorNode& target, const detail::PassClock& clock) {
    if (colourIsFrozen(e) || !target.next) return;
    const double sinceLastStep = clock.millisecondsSince(p.colorTimer) / 1000.0;
    const double stepTime =
        e.infiniteLife ? e.colorChangeTime : p.lifeSpan / static_cast<double>(e.colorCount - p.colorStep);
    if (sinceLastStep >= stepTime) {
        p.colorTarget = target.next;
        ++p.colorStep;
        clock.restart(p.colorTimer);
    }
}

void updateColour(const Emitter& e, Emitter::Particles& p, double dt, const detail::PassClock& clock) {
    if (!p.colorTarget) return;
    const ColorNode& target = *p.colorTarget;
    updateColourRates(e, p, target);
    for (int c = 0; c < 3; ++c) p.color[c] = p.color[c] + dt * p.colorRate[c];
    stepColourWhenDue(e, p, target, clock);
}

// From the first faded update on, alpha is proportional to the life left.
void fade(const Emitter& e, Emitter::Particles& p, double dt) {
    if (!e.infiniteLife && e.fadeTime >= p.life && e.fadeEnabled) {
        p.color[3] = p.color[3] + dt * ((0.0 - p.color[3]) / p.life);
    }
}

void applyForces(Emitter* e, Emitter::Particles* p) {
    for (int k = 0; k < 3; ++k) p->acceleration[k] = 0.0;
    for (const ForceLink* link = e->gravityHead; link; link = link->next) {
        link->gravityPoint()->UpdateParticleTrajectory(e, p);
    }
    for (const ForceLink* link = e->chargeHead; link; link = link->next) {
        link->chargePoint()->UpdateParticleTrajectory(e, p);
    }
}

void age(Emitter& e, Emitter::Particles& p, double dt) {
    if (p.life == kInfiniteLife) return;
    p.life = p.life - dt;
    if (p.life <= 0.0) e.ResetParticles(&p);
}

void updateParticle(Emitter& e, Emitter::Particles& p, double dt, const detail::PassClock& clock) {
    integrateMotion(p, dt);
    updateColour(e, p, dt, clock);
    fade(e, p, dt);
    applyForces(&e, &p);
    age(e, p, dt);
}

}  // namespace

namespace detail {

void updateParticlesInPoolOrder(Emitter::Particles* const* particles, std::size_t count, double timeStep,
                                Emitter* emitter, ForceLineRecorder* workerRecorders) {
    const PassClock clock = PassClock::start(*emitter);
    if (!workerRecorders) {
        for (std::size_t i = 0; i < count; ++i) {
            Emitter::Particles& p = *particles[i];
            if (p.active) updateParticle(*emitter, p, timeStep, clock);
        }
        return;
    }
    ForceLineCapture capture(nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        Emitter::Particles& p = *particles[i];
        if (!p.active) continue;
        // Each worker's lines go to its own recorder, whichever thread serves it.
        capture.switchTo(&workerRecorders[p.threadIndex]);
        updateParticle(*emitter, p, timeStep, clock);
    }
}

}  // namespace detail

void particleThread(int index, double timeStep, Emitter* emitter) {
    const detail::PassClock clock = detail::PassClock::start(*emitter);
    // threadIndex before active: a worker reads the flags of its own particles only.
    for (Emitter::Particles* p = emitter->particleHead; p; p = p->next) {
        if (p->threadIndex != index) continue;
        if (!p->active) continue;
        updateParticle(*emitter, *p, timeStep, clock);
    }
}

void Emitter::UpdateParticles(double timeStep) {
    if (!runtime_) runtime_ = new detail::UpdateRuntime();
    runtime_->run(this, timeStep);
    DrawParticles();
}

}  // namespace Vantrix
