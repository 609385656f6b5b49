#include <vantrix/GravityPoint.h>

#include "forces/ForceLineRecorder.h"
#include "forces/PointMarker.h"

namespace Vantrix {
namespace {

constexpr double kGravitationalConstant = 6.67e-11;

// Newton: a = G·M / r², towards the point, whatever the particle's own mass.
// Returns false (adding nothing) at zero distance.
bool addGravity(const GravityPoint& point, const double position[3], double* acceleration[3], double force[3],
                double particleMass) {
    double unit[3];
    double r2 = 0.0;
    if (!detail::directionToPoint(point.position, position, unit, &r2)) return false;
    const double a = (kGravitationalConstant * point.mass) / r2;
    for (int k = 0; k < 3; ++k) *acceleration[k] = unit[k] * a + *acceleration[k];
    for (int k = 0; k < 3; ++k) force[k] = (a * unit[k]) * particleMass;
    return true;
}

}  // namespace

GravityPoint::GravityPoint(int mode) : mass(0.0), position{0.0f, 0.0f, 0.0f}, devModeForce(false), is2D(mode == 2) {}

GravityPoint::~GravityPoint() = default;

int GravityPoint::SetMass(double kilograms) {
    if (kilograms <= 0) return 1;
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
    double* acceleration[3] = {&particle->acceleration[0], &particle->acceleration[1], &particle->acceleration[2]};
    double force[3];
    if (addGravity(*this, particle->position, acceleration, force, particle->mass) && devModeForce) {
        detail::emitForceLine(particle->position, force);
    }
    return 0;
}

int GravityPoint::UpdateParticleLineTrajectory(double* x, double* y, double* z, double* ax, double* ay, double* az) {
    const double position[3] = {*x, *y, *z};
    double* acceleration[3] = {ax, ay, az};
    double force[3];
    addGravity(*this, position, acceleration, force, 0.0);
    return 0;
}

int GravityPoint::DrawGravPoint(bool show) {
    if (!show) return 1;
    detail::drawPointMarker(position, is2D);
    return 0;
}

}  // namespace Vantrix
