// The steps of one particle's update, in the order a pass takes them:
// motion, colour (rates, colour, step), fade, forces, age. Shared by the
// update of one particle at a time and by the blocked update, which takes
// the divisions and square roots of a whole block at once and hands their
// results to the same steps. Internal to the library.
#ifndef VANTRIX_PARTICLE_STEPS_H
#define VANTRIX_PARTICLE_STEPS_H

#include <vantrix/Constants.h>
#include <vantrix/Emitter.h>

#include "simulation/FramePass.h"

namespace Vantrix::detail::steps {

using Particle = Emitter::Particles;

// How much smaller than the step time the elapsed time, computed with a
// multiplication, must be for the step to be ruled out without the exact
// comparison: far beyond the few units in the last place by which the two
// ways of computing it differ.
constexpr double kNotDueMargin = 1.0 - 1e-9;
// Step times in this range keep the margin meaningful (no subnormal, no overflow).
constexpr double kSmallestQuickStepTime = 1e-200;
constexpr double kLargestQuickStepTime = 1e200;

inline bool usableForQuickTest(double stepTime) {
    return stepTime > kSmallestQuickStepTime && stepTime < kLargestQuickStepTime;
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

// The two operands of a particle's own colour pace (segments per second):
// the colour segments still ahead over the life left before the fade.
inline double colorSegmentsLeft(const PassSettings& s, const Particle& p) {
    return static_cast<double>(s.colorCount - p.colorStep);
}
inline double lifeBeforeFade(const PassSettings& s, const Particle& p) { return p.life - s.fadeTime; }

// The rate shares the life left before the fade among the colour segments
// still ahead, so the colour closes a fraction of the distance each update.
// Rates are the distance times the inverse of the time to the next colour;
// `ownPace()` gives that inverse for a particle of its own colour timing,
// colorSegmentsLeft / lifeBeforeFade, and is called only when needed. A
// colour already at its target has a rate of exactly zero.
template <class OwnPace>
inline void updateColorRates(const PassSettings& s, Particle& p, const ColorNode& target, OwnPace ownPace) {
    const double distance[3] = {target.rgb[0] - p.color[0], target.rgb[1] - p.color[1], target.rgb[2] - p.color[2]};
    const bool atTarget = (distance[0] == 0.0) & (distance[1] == 0.0) & (distance[2] == 0.0);
    if (s.colorFrozen || !(lifeBeforeFade(s, p) > 0.0 || s.infiniteLife) || atTarget) {
        for (int c = 0; c < 3; ++c) p.colorRate[c] = 0.0;
        return;
    }
    const double perSecond = s.fixedColorTime ? s.inverseColorChangeTime : ownPace();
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
// `certainlyNotDue()` is stepCertainlyNotDue's answer for the particle.
template <class NotDue>
inline void stepColorWhenDue(const PassSettings& s, const PassClock& clock, Particle& p, const ColorNode& target,
                             NotDue certainlyNotDue) {
    if (s.colorFrozen || !target.next) return;
    if (certainlyNotDue()) return;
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

template <class OwnPace, class NotDue>
inline void updateColor(const PassSettings& s, const PassClock& clock, Particle& p, OwnPace ownPace,
                        NotDue certainlyNotDue) {
    if (!p.colorTarget) return;
    const ColorNode& target = *p.colorTarget;
    updateColorRates(s, p, target, ownPace);
    for (int c = 0; c < 3; ++c) p.color[c] = p.color[c] + s.timeStep * p.colorRate[c];
    stepColorWhenDue(s, clock, p, target, certainlyNotDue);
}

// From the first faded update on, alpha is proportional to the life left:
// it moves by `fadePace()`, (0 - alpha) / life, per second; called only for
// a fading particle.
inline bool fades(const PassSettings& s, const Particle& p) {
    return !s.infiniteLife && s.fadeTime >= p.life && s.fadeEnabled;
}
inline double fadePace(const Particle& p) { return (0.0 - p.color[3]) / p.life; }

template <class FadePace>
inline void fade(const PassSettings& s, Particle& p, FadePace pace) {
    if (fades(s, p)) p.color[3] = p.color[3] + s.timeStep * pace();
}

inline void age(Emitter& e, const PassSettings& s, Particle& p) {
    if (p.life == kInfiniteLife) return;
    p.life = p.life - s.timeStep;
    if (p.life <= 0.0) e.ResetParticles(&p);
}

}  // namespace Vantrix::detail::steps

#endif
