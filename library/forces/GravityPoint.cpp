#include <vantrix/GravityPoint.h>

#include "forces/ForceLaws.h"
#include "forces/ForceLine.h"
#include "forces/PointMarker.h"

namespace Vantrix {

GravityPoint::GravityPoint(int mode) : mass(0.0), position{0.0f, 0.0f, 0.0f}, devModeForce(false), is2D(mode == 2) {}

GravityPoint::~GravityPoint() = default;

int GravityPoint::SetMass(double kilograms) {
    // Written as "not greater than zero" so that NaN is refused as well.
    if (!(kilograms > 0.0)) return 1;
    mass = kilograms;
    return 0;
}

int GravityPoint::SetPosition(float x, float y, float z) {
    position[0] = x;
    position[1] = y;
    position[2] = z;
    return 0;
}

int GravityPoint::UpdateParticleTrajectory(Emitter*, Emitter::Particles* particle) {
    double acceleration[3];
    if (!detail::gravityAcceleration(position, mass, particle->position, acceleration)) return 0;
    for (int k = 0; k < 3; ++k) particle->acceleration[k] = acceleration[k] + particle->acceleration[k];
    if (devModeForce) {
        // The force on the particle, F = m·a, drawn at one metre per newton.
        double force[3];
        for (int k = 0; k < 3; ++k) force[k] = acceleration[k] * particle->mass;
        detail::drawForceLine(detail::forceLine(particle->position, force));
    }
    return 0;
}

int GravityPoint::UpdateParticleLineTrajectory(double* x, double* y, double* z, double* ax, double* ay, double* az) {
    const double position[3] = {*x, *y, *z};
    double acceleration[3];
    if (!detail::gravityAcceleration(this->position, mass, position, acceleration)) return 0;
    *ax = acceleration[0] + *ax;
    *ay = acceleration[1] + *ay;
    *az = acceleration[2] + *az;
    return 0;
}

int GravityPoint::DrawGravPoint(bool show) {
    if (!show) return 1;
    detail::drawPointMarker(position, is2D);
    return 0;
}

}  // namespace Vantrix
