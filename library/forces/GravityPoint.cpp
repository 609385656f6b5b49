/*
 * Adds a point mass's pull to an acceleration held by the caller, a particle's or a path line's.
 * Both routes take the pull from the same law and sum it onto what is already there, so several
 * points can act in turn.
 */
#include <vantrix/GravityPoint.h>

#include <cmath>

#include "common/Finite.h"
#include "forces/ForceLaws.h"
#include "forces/ForceLine.h"
#include "forces/PointMarker.h"

namespace Vantrix {

GravityPoint::GravityPoint(int mode) : mass(0.0), position{0.0f, 0.0f, 0.0f}, devModeForce(false), is2D(mode == 2) {}

GravityPoint::~GravityPoint() = default;

int GravityPoint::SetMass(double kilograms) { return detail::storeFinitePositive(mass, kilograms); }

int GravityPoint::SetPosition(float x, float y, float z) { return detail::storeFinitePosition(position, x, y, z); }

int GravityPoint::UpdateParticleTrajectory(Emitter*, Emitter::Particles* particle) {
    double* at = particle->position;
    // With a mass of 1e12 kg the parameter is 66.7 m³/s², so a particle 2 m away gains 66.7 / 4 =
    // 16.675 m/s².
    const detail::PointPull pull =
        detail::gravityPull(detail::pointAt(position), detail::gravityParameter(mass), at[0], at[1], at[2]);
    // Exactly at the point r is 0 and the components come out as 0 times infinity, NaN, so the
    // acceleration must stay untouched.
    if (!pull.adds) return 0;
    double* acceleration = particle->acceleration;
    acceleration[0] = pull.x + acceleration[0];
    acceleration[1] = pull.y + acceleration[1];
    acceleration[2] = pull.z + acceleration[2];
    // The force on the particle, F = m·a, drawn at one metre per newton.
    if (devModeForce) detail::drawForceLine(detail::forceLine(at, detail::forceFromAcceleration(pull, particle->mass)));
    return 0;
}

int GravityPoint::UpdateParticleLineTrajectory(double* x, double* y, double* z, double* ax, double* ay, double* az) {
    const detail::PointPull pull =
        detail::gravityPull(detail::pointAt(position), detail::gravityParameter(mass), *x, *y, *z);
    if (!pull.adds) return 0;
    *ax = pull.x + *ax;
    *ay = pull.y + *ay;
    *az = pull.z + *az;
    return 0;
}

int GravityPoint::DrawGravPoint(bool show) {
    if (!show) return 1;
    detail::drawPointMarker(position, is2D);
    return 0;
}

}  // namespace Vantrix
