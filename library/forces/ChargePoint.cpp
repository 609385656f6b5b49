/*
 * Applies a charged point's force to one particle per call. The setters store the charge, field
 * type and position that the force law reads; its result is converted through the particle's mass
 * and added to the particle's acceleration.
 */
#include <vantrix/ChargePoint.h>

#include <cmath>

#include "common/Finite.h"
#include "forces/ForceLaws.h"
#include "forces/ForceLine.h"
#include "forces/PointMarker.h"

namespace Vantrix {

// Only mode 2 sets the 2D flag; every other value leaves it false.
ChargePoint::ChargePoint(int mode)
    : charge(0.0), position{0.0f, 0.0f, 0.0f}, fieldType(1), devModeForce(false), is2D(mode == 2) {}

ChargePoint::~ChargePoint() = default;

int ChargePoint::SetCharge(double coulombs) { return detail::storeFinitePositive(charge, coulombs); }

// A refused type returns 1 and leaves the previous one in force.
int ChargePoint::SetFieldType(int type) {
    if (type != 1 && type != 2) return 1;
    fieldType = type;
    return 0;
}

int ChargePoint::SetPosition(float x, float y, float z) { return detail::storeFinitePosition(position, x, y, z); }

int ChargePoint::UpdateParticleTrajectory(Emitter*, Emitter::Particles* particle) {
    const double* at = particle->position;
    const detail::PointPull force =
        detail::chargePush(fieldType, detail::pointAt(position), charge, at[0], at[1], at[2], particle->charge);
    if (!force.adds) return 0;
    // Drawn from the force before mass enters, so the line appears even when the conversion below
    // yields nothing to add.
    if (devModeForce) detail::drawForceLine(detail::forceLine(at, force));
    const detail::PointPull pull = detail::accelerationFromForce(force, particle->mass);
    if (!pull.adds) return 0;
    // Accumulates instead of overwriting, so contributions already stored there survive.
    double* acceleration = particle->acceleration;
    acceleration[0] = pull.x + acceleration[0];
    acceleration[1] = pull.y + acceleration[1];
    acceleration[2] = pull.z + acceleration[2];
    return 0;
}

int ChargePoint::UpdateParticleLineTrajectory(double*, double*, double*, double*, double*, double*) { return 0; }

int ChargePoint::DrawChargePoint(bool show) {
    if (!show) return 1;
    detail::drawPointMarker(position, is2D);
    return 0;
}

}  // namespace Vantrix
