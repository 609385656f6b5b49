#include <vantrix/ChargePoint.h>
#include <vantrix/Emitter.h>
#include <vantrix/GravityPoint.h>

#include "forces/ForceLineRecorder.h"
#include "forces/GravityLaw.h"
#include "simulation/PassClock.h"
#include "simulation/UpdateRuntime.h"

namespace Vantrix {
namespace {

// Velocity first, then position with the new velocity: relative to the
// velocity at the start of the step this moves by 1.5·a·dt².
void integrateMotion(Emitter::Particles& p, double dt) {
    for (int k = 0; k < 3; ++k) p.velocity[k] = p.velocity[k] + dt * p.acceleration[k];
    for (int k = 0; k < 3; ++k) {
        p.position[k] = p.position[k] + dt * p.velocity[k] + 0.5 * p.acceleration[k] * (dt * dt);
    }
}

// The emitter's settings as one pass reads them. Nothing changes them while
// the workers run, so they are read once per pass rather than per particle.
struct PassSettings {
    double fadeTime;
    double colorChangeTime;
    int colorCount;
    bool infiniteLife;
    bool fadeEnabled;
    // Infinite life without a colour change time has no colour timing: the
    // colour holds and no step is taken.
    bool colourFrozen;
    const ForceLink* gravity;
    const ForceLink* charge;

    explicit PassSettings(const Emitter& e)
        : fadeTime(e.fadeTime),
          colorChangeTime(e.colorChangeTime),
          colorCount(e.colorCount),
          infiniteLife(e.infiniteLife),
          fadeEnabled(e.fadeEnabled),
          colourFrozen(e.infiniteLife && e.colorChangeTime == 0.0),
          gravity(e.gravityHead),
          charge(e.chargeHead) {}
};

// The rate shares the life left before the fade among the colour segments
// still ahead, so the colour closes a fraction of the distance each update.
void updateColourRates(const PassSettings& s, Emitter::Particles& p, const ColorNode& target) {
    if (!s.colourFrozen && (p.life - s.fadeTime > 0.0 || s.infiniteLife)) {
        const double timeToNext = (s.infiniteLife || s.colorChangeTime != 0.0)
                                      ? s.colorChangeTime
                                      : (p.life - s.fadeTime) / static_cast<double>(s.colorCount - p.colorStep);
        for (int c = 0; c < 3; ++c) p.colorRate[c] = (target.rgb[c] - p.color[c]) / timeToNext;
    } else {
        for (int c = 0; c < 3; ++c) p.colorRate[c] = 0.0;
    }
}

// Every particle of a pass shares the pass's counter reading: one clock read
// per pass instead of one per particle, and all of a frame's colour timers
// measure against the same "now".
void stepColourWhenDue(const PassSettings& s, Emitter::Particles& p, const ColorNode& target,
                       const detail::PassClock& clock) {
    if (s.colourFrozen || !target.next) return;
    const double sinceLastStep = clock.millisecondsSince(p.colorTimer) / 1000.0;
    const double stepTime =
        s.infiniteLife ? s.colorChangeTime : p.lifeSpan / static_cast<double>(s.colorCount - p.colorStep);
    if (sinceLastStep >= stepTime) {
        p.colorTarget = target.next;
        ++p.colorStep;
        clock.restart(p.colorTimer);
    }
}

void updateColour(const PassSettings& s, Emitter::Particles& p, double dt, const detail::PassClock& clock) {
    if (!p.colorTarget) return;
    const ColorNode& target = *p.colorTarget;
    updateColourRates(s, p, target);
    for (int c = 0; c < 3; ++c) p.color[c] = p.color[c] + dt * p.colorRate[c];
    stepColourWhenDue(s, p, target, clock);
}

// From the first faded update on, alpha is proportional to the life left.
void fade(const PassSettings& s, Emitter::Particles& p, double dt) {
    if (!s.infiniteLife && s.fadeTime >= p.life && s.fadeEnabled) {
        p.color[3] = p.color[3] + dt * ((0.0 - p.color[3]) / p.life);
    }
}

// Gravity points, then charge points, in joining order. A gravity point that
// draws no force line is applied here directly, by the same law its
// UpdateParticleTrajectory uses.
void applyForces(Emitter* e, const PassSettings& s, Emitter::Particles* p) {
    for (int k = 0; k < 3; ++k) p->acceleration[k] = 0.0;
    for (const ForceLink* link = s.gravity; link; link = link->next) {
        GravityPoint* point = link->gravityPoint();
        if (point->devModeForce) {
            point->UpdateParticleTrajectory(e, p);
        } else {
            double* const acceleration[3] = {&p->acceleration[0], &p->acceleration[1], &p->acceleration[2]};
            detail::PointDirection direction;
            double magnitude;
            detail::addGravity(point->position, point->mass, p->position, acceleration, &direction, &magnitude);
        }
    }
    for (const ForceLink* link = s.charge; link; link = link->next) {
        link->chargePoint()->UpdateParticleTrajectory(e, p);
    }
}

void age(Emitter& e, Emitter::Particles& p, double dt) {
    if (p.life == kInfiniteLife) return;
    p.life = p.life - dt;
    if (p.life <= 0.0) e.ResetParticles(&p);
}

void updateParticle(Emitter& e, const PassSettings& s, Emitter::Particles& p, double dt,
                    const detail::PassClock& clock) {
    integrateMotion(p, dt);
    updateColour(s, p, dt, clock);
    fade(s, p, dt);
    applyForces(&e, s, &p);
    age(e, p, dt);
}

}  // namespace

namespace detail {

void updateParticlesInPoolOrder(Emitter::Particles* const* particles, std::size_t count, double timeStep,
                                Emitter* emitter, ForceLineRecorder* workerRecorders) {
    const PassClock clock = PassClock::start(*emitter);
    const PassSettings settings(*emitter);
    if (!workerRecorders) {
        for (std::size_t i = 0; i < count; ++i) {
            Emitter::Particles& p = *particles[i];
            if (p.active) updateParticle(*emitter, settings, p, timeStep, clock);
        }
        return;
    }
    ForceLineCapture capture(nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        Emitter::Particles& p = *particles[i];
        if (!p.active) continue;
        // Each worker's lines go to its own recorder, whichever thread serves it.
        capture.switchTo(&workerRecorders[p.threadIndex]);
        updateParticle(*emitter, settings, p, timeStep, clock);
    }
}

}  // namespace detail

void particleThread(int index, double timeStep, Emitter* emitter) {
    const detail::PassClock clock = detail::PassClock::start(*emitter);
    const PassSettings settings(*emitter);
    // threadIndex before active: a worker reads the flags of its own particles only.
    for (Emitter::Particles* p = emitter->particleHead; p; p = p->next) {
        if (p->threadIndex != index) continue;
        if (!p->active) continue;
        updateParticle(*emitter, settings, *p, timeStep, clock);
    }
}

void Emitter::UpdateParticles(double timeStep) {
    if (!runtime_) runtime_ = new detail::UpdateRuntime();
    runtime_->run(this, timeStep);
    DrawParticles();
}

}  // namespace Vantrix
