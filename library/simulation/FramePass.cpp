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
      linePoints(0) {
    const double secondsPerTickNow = 1.0 / (clock.ticksPerMs * 1000.0);
    if (operators::usableForQuickTest(secondsPerTickNow) &&
        (!infiniteLife || operators::usableForQuickTest(colorChangeTime))) {
        secondsPerTick = secondsPerTickNow;
    }
    for (const ForceLink* link = gravity; link; link = link->next) {
        if (link->gravityPoint()->devModeForce) ++linePoints;
    }
    for (const ForceLink* link = charge; link; link = link->next) {
        if (link->chargePoint()->devModeForce) ++linePoints;
    }
    drawsForceLines = linePoints > 0;
}

}  // namespace Vantrix::detail
