// The force laws of the points, one function each, returning what a point
// adds to a particle. The points' own trajectory operations, the frame's
// update and the force lines all go through these. Internal to the library.
#ifndef VANTRIX_FORCE_LAWS_H
#define VANTRIX_FORCE_LAWS_H

#include <cmath>

#include "forces/PointDirection.h"

namespace Vantrix::detail {

constexpr double kGravitationalConstant = 6.67e-11;  // G, m³/(kg·s²)
constexpr double kVacuumPermittivity = 8.85e-12;     // ε0, F/m
constexpr double kPi = 3.14159;

// Newton's law for a point of `mass` kg at `point`: the acceleration (m/s²)
// G·M/r² towards the point, whatever the particle's own mass, written to
// acceleration. False (nothing written) when the particle sits exactly at
// the point, where the law has no finite value.
//
// One division and one square root: the unit vector and 1/r² both come from
// 1/r, which differs from dividing by r and by r² by rounding only.
inline bool gravityAcceleration(const float point[3], double mass, const double position[3], double acceleration[3]) {
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = static_cast<double>(point[k]) - position[k];
    const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (r2 == 0.0) return false;
    const double inverseR = 1.0 / std::sqrt(r2);
    const double a = (kGravitationalConstant * mass) * (inverseR * inverseR);
    for (int k = 0; k < 3; ++k) acceleration[k] = (d[k] * inverseR) * a;
    return true;
}

// Coulomb's law for a point of `pointCharge` C at `point` on a particle of
// `charge` C: the force (N) on the particle, away from the point when the
// charges have the same sign, written to force. The field is
// Q / (4πε0 r²); field type 2 goes through the potential V = kQ/r, which
// differs in the order of operations only. False (nothing written) at the
// point itself.
inline bool chargeForce(const float point[3], double pointCharge, int fieldType, const double position[3],
                        double charge, double force[3]) {
    PointDirection direction;
    if (!directionToPoint(point, position, &direction)) return false;
    double field;
    if (fieldType == 2) {
        const double k = 1.0 / ((4.0 * kPi) * kVacuumPermittivity);
        const double potential = k * (pointCharge / direction.distance);
        field = potential / direction.distance;
    } else {
        field = pointCharge / (((4.0 * kPi) * kVacuumPermittivity) * direction.distanceSquared);
    }
    const double magnitude = field * charge;
    for (int k = 0; k < 3; ++k) force[k] = (-direction.unit[k]) * magnitude;
    return true;
}

// The acceleration that force gives a particle of `mass` kg, a = F/m. False
// for a massless particle, which has no finite acceleration and is left unmoved.
inline bool accelerationFromForce(const double force[3], double mass, double acceleration[3]) {
    if (mass == 0.0) return false;
    for (int k = 0; k < 3; ++k) acceleration[k] = force[k] / mass;
    return true;
}

}  // namespace Vantrix::detail

#endif
