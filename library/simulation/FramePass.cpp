/*
 * Condenses an emitter and a clock reading into the settings of one pass: the constructor copies
 * switches, derives constants and flattens the point lists, and reportResets hands a list of reset
 * particles to the callback copied there.
 */
#include "simulation/FramePass.h"

#include <vantrix/ChargePoint.h>
#include <vantrix/GravityPoint.h>

#include "simulation/Operators.h"

namespace Vantrix::detail {

PassSettings::PassSettings(const Emitter& e, const ClockReading& clock, double dt)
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
      drawsForceLines(false),
      linePoints(0),
      pointsListed(true),
      pointCount(0),
      points{},
      plain(false),
      effects(&e.effects_),
      fields(makeFieldForces(e.effects_, e.seed_, e.is2D)),
      collides(e.effects_.colliderCount > 0),
      limitsSpeed(e.effects_.speedLimit > 0.0),
      killZones(e.effects_.killZoneCount > 0),
      resetCallback(e.resetCallback_),
      resetUser(e.resetUser_) {
    // Ticks per millisecond times 1000 is ticks per second: 10,000 per millisecond gives 1e-7
    // seconds per tick.
    const double secondsPerTickNow = 1.0 / (clock.ticksPerMs * 1000.0);
    // Otherwise secondsPerTick stays 0.0; with infinite life colorChangeTime has no say in this.
    if (operators::usableForQuickTest(secondsPerTickNow) &&
        (!infiniteLife || operators::usableForQuickTest(colorChangeTime))) {
        secondsPerTick = secondsPerTickNow;
    }
    forEachPoint(gravity, charge, [this](const PointConstants& point) {
        if (point.drawsLines) ++linePoints;
        // The first point beyond kListedPoints clears the flag for good: pointCount stays at
        // kListedPoints and the array holds only the first points, while linePoints goes on
        // counting.
        if (pointCount == kListedPoints) pointsListed = false;
        if (pointsListed) points[pointCount++] = point;
    });
    drawsForceLines = linePoints > 0;
    // Needs the final pointsListed and drawsForceLines, so it comes after the walk.
    plain = pointsListed && !charge && !drawsForceLines && !fields.any && !collides && !limitsSpeed && !killZones;
}

void reportResets(const PassSettings& s, const std::vector<Emitter::Particles>& resets) {
    if (!s.resetCallback) return;
    for (const Emitter::Particles& before : resets) s.resetCallback(before, s.resetUser);
}

}  // namespace Vantrix::detail
