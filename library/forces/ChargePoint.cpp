#include <vantrix/ChargePoint.h>

#include "forces/ForceLaws.h"
#include "forces/ForceLine.h"
#include "forces/PointMarker.h"

namespace Vantrix {

ChargePoint::ChargePoint(int mode)
    : charge(0.0), position{0.0f, 0.0f, 0.0f}, fieldType(1), devModeForce(false), is2D(mode == 2) {}

ChargePoint::~ChargePoint() = default;

int ChargePoint::SetCharge(double coulombs) {
    // Written as "not greater than zero" so that NaN is refused as well.
    if (!(coulombs > 0.0)) return 1;
    charge = coulombs;
    return 0;
}

int ChargePoint::SetFieldType(int type) {
    if (type != 1 && type != 2) return 1;
    fieldType = type;
    return 0;
}

int ChargePoint::SetPosition(float x, float y, float z) {
    position[0] = x;
    position[1] = y;
    position[2] = z;
    return 0;
}

int ChargePoint::UpdateParticleTrajectory(Emitter*, Emitter::Particles* particle) {
    double force[3];
    if (!detail::chargeForce(position, charge, fieldType, particle->position, particle->charge, force)) return 0;
    if (devModeForce) detail::drawForceLine(detail::forceLine(particle->position, force));
    double acceleration[3];
    if (!detail::accelerationFromForce(force, particle->mass, acceleration)) return 0;
    for (int k = 0; k < 3; ++k) particle->acceleration[k] = acceleration[k] + particle->acceleration[k];
    return 0;
}

int ChargePoint::UpdateParticleLineTrajectory(double*, double*, double*, double*, double*, double*) { return 0; }

int ChargePoint::DrawChargePoint(bool show) {
    if (!show) return 1;
    detail::drawPointMarker(position, is2D);
    return 0;
}

}  // namespace Vantrix
