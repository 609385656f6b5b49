#include <vantrix/GravityPoint.h>

#include "forces/ForceLineRecorder.h"
#include "forces/PointDirection.h"
#include "forces/PointMarker.h"

namespace Vantrix {
namespace {

constexpr double kGravitationalConstant = 6.67e-11;  // G, m³/(kg·s²)

// Newton: a = G·M / r², towards the point, whatever the particle's own mass.
// Adds to what earlier points left, x, y, z in order; false (nothing added)
// at zero distance.
bool addGravity(const GravityPoint& point, const double position[3], double* const acceleration[3],
                detail::PointDirection* direction, double* magnitude) {
    if (!detail::directionToPoint(point.position, position, direction)) return false;
    const double a = (kGravitationalConstant * point.mass) / direction->distanceSquared;
    for (int k = 0; k < 3; ++k) *acceleration[k] = direction->unit[k] * a + *acceleration[k];
    *magnitude = a;
    return true;
}

}  // namespace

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
    if (!addGravity(*this, particle->position, acceleration, &direction, &a)) return 0;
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
    addGravity(*this, position, acceleration, &direction, &a);
    return 0;
}

int GravityPoint::DrawGravPoint(bool show) {
    if (!show) return 1;
    detail::drawPointMarker(position, is2D);
    return 0;
}

}  // namespace Vantrix
