#include <vantrix/ChargePoint.h>

#include "forces/ForceLineRecorder.h"
#include "forces/PointDirection.h"
#include "forces/PointMarker.h"

namespace Vantrix {
namespace {

constexpr double kVacuumPermittivity = 8.85e-12;  // ε0, F/m
constexpr double kPi = 3.14159;

// Coulomb field of a point charge, Q / (4πε0 r²). The two types differ only
// in the order of operations (type 2 goes through the potential V = kQ/r).
double fieldStrength(int fieldType, double charge, double r2, double r) {
    if (fieldType == 2) {
        const double k = 1.0 / ((4.0 * kPi) * kVacuumPermittivity);
        const double potential = k * (charge / r);
        return potential / r;
    }
    return charge / (((4.0 * kPi) * kVacuumPermittivity) * r2);
}

}  // namespace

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
    detail::PointDirection direction;
    if (!detail::directionToPoint(position, particle->position, &direction)) return 0;
    const double field = fieldStrength(fieldType, charge, direction.distanceSquared, direction.distance);
    // Signed magnitude: positive (a charge of the point's sign) pushes away.
    const double forceMagnitude = field * particle->charge;
    double force[3];
    for (int k = 0; k < 3; ++k) force[k] = (-direction.unit[k]) * forceMagnitude;
    if (devModeForce) detail::emitForceLine(particle->position, force);
    // a = F/m has no finite value for a massless particle; it is left unmoved.
    if (particle->mass == 0.0) return 0;
    for (int k = 0; k < 3; ++k) particle->acceleration[k] = force[k] / particle->mass + particle->acceleration[k];
    return 0;
}

int ChargePoint::UpdateParticleLineTrajectory(double*, double*, double*, double*, double*, double*) { return 0; }

int ChargePoint::DrawChargePoint(bool show) {
    if (!show) return 1;
    detail::drawPointMarker(position, is2D);
    return 0;
}

}  // namespace Vantrix
