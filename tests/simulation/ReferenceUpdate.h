// The update of one particle after another, written out plainly with its
// own copy of every law: what the library's block operators must reproduce.
// Whole frames are compared with it bit for bit; because the laws here are
// written independently of the library's, a law written wrong in the
// library is caught too, not only two of its paths disagreeing.
#pragma once

#include <vantrix/Vantrix.h>

#include "forces/ForceLine.h"
#include "simulation/FramePass.h"

#include <cmath>

namespace reference {

using Particle = Vantrix::Emitter::Particles;

inline void motion(Particle& p, double dt) {
    for (int k = 0; k < 3; ++k) p.velocity[k] = p.velocity[k] + dt * p.acceleration[k];
    for (int k = 0; k < 3; ++k) {
        p.position[k] = p.position[k] + dt * p.velocity[k] + 0.5 * p.acceleration[k] * (dt * dt);
    }
}

// The colour closes dt × pace of the distance to its target, and lands on
// the target when that fraction passes 1.
inline void color(const Vantrix::Emitter& e, const Vantrix::detail::ClockReading& clock, Particle& p, double dt) {
    if (!p.colorTarget) return;
    const Vantrix::ColorNode& target = *p.colorTarget;
    const bool frozen = e.infiniteLife && e.colorChangeTime == 0.0;
    double distance[3];
    for (int c = 0; c < 3; ++c) distance[c] = target.rgb[c] - p.color[c];
    const double lifeBeforeFade = p.life - e.fadeTime;
    const bool atTarget = distance[0] == 0.0 && distance[1] == 0.0 && distance[2] == 0.0;
    if (frozen || !(lifeBeforeFade > 0.0 || e.infiniteLife) || atTarget) {
        for (int c = 0; c < 3; ++c) p.colorRate[c] = 0.0;
        for (int c = 0; c < 3; ++c) p.color[c] = p.color[c] + dt * p.colorRate[c];
    } else {
        const bool fixedTime = e.infiniteLife || e.colorChangeTime != 0.0;
        const double pace = fixedTime ? 1.0 / e.colorChangeTime : double(e.colorCount - p.colorStep) / lifeBeforeFade;
        for (int c = 0; c < 3; ++c) p.colorRate[c] = distance[c] * pace;
        for (int c = 0; c < 3; ++c) p.color[c] = dt * pace > 1.0 ? target.rgb[c] : p.color[c] + dt * p.colorRate[c];
    }
    if (frozen || !target.next) return;
    const double since = double(clock.now - p.colorTimer) / clock.ticksPerMs / 1000.0;
    const double stepTime = e.infiniteLife ? e.colorChangeTime : p.lifeSpan / double(e.colorCount - p.colorStep);
    if (since >= stepTime) {
        p.colorTarget = target.next;
        ++p.colorStep;
        if (clock.running) p.colorTimer = clock.now;
    }
}

inline void fade(const Vantrix::Emitter& e, Particle& p, double dt) {
    if (!e.infiniteLife && e.fadeTime >= p.life && e.fadeEnabled) {
        p.color[3] = p.color[3] + dt * ((0.0 - p.color[3]) / p.life);
    }
}

inline void drawLine(const Particle& p, const double force[3]) {
    Vantrix::detail::ForceLine line;
    for (int k = 0; k < 3; ++k) {
        line.from[k] = static_cast<float>(p.position[k]);
        line.to[k] = static_cast<float>(p.position[k] + force[k]);
    }
    Vantrix::detail::drawForceLine(line);
}

// G·M/r² towards the point, through one 1/r.
inline void gravity(const Vantrix::GravityPoint& g, Particle& p) {
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = double(g.position[k]) - p.position[k];
    const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (r2 == 0.0) return;
    const double inverseR = 1.0 / std::sqrt(r2);
    const double a = (6.67e-11 * g.mass) * (inverseR * inverseR);
    double acceleration[3];
    for (int k = 0; k < 3; ++k) acceleration[k] = (d[k] * inverseR) * a;
    for (int k = 0; k < 3; ++k) p.acceleration[k] = acceleration[k] + p.acceleration[k];
    if (g.devModeForce) {
        double force[3];
        for (int k = 0; k < 3; ++k) force[k] = acceleration[k] * p.mass;
        drawLine(p, force);
    }
}

// Q/(4πε0 r²) (type 1) or kQ/r / r (type 2), away from a like charge.
inline void charge(const Vantrix::ChargePoint& c, Particle& p) {
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = double(c.position[k]) - p.position[k];
    const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (r2 == 0.0) return;
    const double r = std::sqrt(r2);
    const double fourPiEpsilon0 = (4.0 * 3.14159) * 8.85e-12;
    const double field =
        c.fieldType == 2 ? ((1.0 / fourPiEpsilon0) * (c.charge / r)) / r : c.charge / (fourPiEpsilon0 * r2);
    const double magnitude = field * p.charge;
    double force[3];
    for (int k = 0; k < 3; ++k) force[k] = (-(d[k] / r)) * magnitude;
    if (c.devModeForce) drawLine(p, force);
    if (p.mass == 0.0) return;
    for (int k = 0; k < 3; ++k) p.acceleration[k] = force[k] / p.mass + p.acceleration[k];
}

inline void updateParticle(Vantrix::Emitter& e, const Vantrix::detail::ClockReading& clock, Particle& p, double dt) {
    motion(p, dt);
    color(e, clock, p, dt);
    fade(e, p, dt);
    for (int k = 0; k < 3; ++k) p.acceleration[k] = 0.0;
    for (const Vantrix::ForceLink* l = e.gravityHead; l; l = l->next) gravity(*l->gravityPoint(), p);
    for (const Vantrix::ForceLink* l = e.chargeHead; l; l = l->next) charge(*l->chargePoint(), p);
    if (p.life == Vantrix::kInfiniteLife) return;
    p.life = p.life - dt;
    if (p.life <= 0.0) e.ResetParticles(&p);
}

// What particleThread(worker, dt, &e) did one particle at a time.
inline void updateWorker(Vantrix::Emitter& e, int worker, double dt) {
    const Vantrix::detail::ClockReading clock = Vantrix::detail::EmitterClock::read(e);
    for (Particle* p = e.particleHead; p; p = p->next) {
        if (p->threadIndex == worker && p->active) updateParticle(e, clock, *p, dt);
    }
}

// Every worker in turn, as a frame's update pass must come out.
inline void updateAll(Vantrix::Emitter& e, double dt) {
    for (int worker = 0; worker < 8; ++worker) updateWorker(e, worker, dt);
}

}  // namespace reference
