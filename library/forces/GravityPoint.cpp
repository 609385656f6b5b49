#include <vantrix/GravityPoint.h>

#include "forces/ForceLineRecorder.h"
#include "forces/GravityLaw.h"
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
    double* const acceleration[3] = {&particle->acceleration[0], &particle->acceleration[1],
                                     &particle->acceleration[2]};
    detail::PointDirection direction;
    double a = 0.0;
    if (!detail::addGravity(position, mass, particle->position, acceleration, &direction, &a)) return 0;
    if (devModeForce) {
        // The force on the particle, F = m·a, drawn at one metre per newton.
        double force[3];
        for (int k = 0; k < 3; ++k) force[k] = (a * direction.unit[k]) * particle->mass;
        detail::emitForceLine(particle->position, force);
    }
    return 0;
}

int GravityPoint::UpdateParticleLineTrajectory(double* x, double* y, double* z, double* ax, double* ay, double* az) {
    const double position[3] = {*x, *y, *z};
    double* const acceleration[3] = {ax, ay, az};
    detail::PointDirection direction;
    double a = 0.0;
    detail::addGravity(this->position, mass, position, acceleration, &direction, &a);
    return 0;
}

int GravityPoint::DrawGravPoint(bool show) {
    if (!show) return 1;
    detail::drawPointMarker(position, is2D);
    return 0;
}

}  // namespace Vantrix
