// The force laws of the points, each written once, as what a point adds to
// one particle. They have no branch: where the law has no finite value (the
// particle exactly at the point, a massless particle) they compute something
// meaningless and say so in `adds`, so that a loop over a block of particles
// applies them with a select and the compiler turns it into vector code. The
// update's operators (simulation/Operators.h) loop over them; the points' own
// trajectory operations, the path line and the developer force lines apply
// them to a block of one. Internal to the library.
#ifndef VANTRIX_FORCE_LAWS_H
#define VANTRIX_FORCE_LAWS_H

#include <cmath>

namespace Vantrix::detail {

constexpr double kGravitationalConstant = 6.67e-11;  // G, m³/(kg·s²)
constexpr double kVacuumPermittivity = 8.85e-12;     // ε0, F/m
constexpr double kPi = 3.14159;

// What one point adds to one particle: an acceleration (m/s²) or a force
// (N), valid only where `adds` is true.
struct PointPull {
    double x, y, z;
    bool adds;
};

// A point's position widened once per pass (the points keep floats).
struct PointAt {
    double x, y, z;
};
inline PointAt pointAt(const float position[3]) {
    return {static_cast<double>(position[0]), static_cast<double>(position[1]), static_cast<double>(position[2])};
}

// Newton's law for a point at `point` with G·M = `gm` (m³/s²): the
// acceleration G·M/r² towards the point, whatever the particle's own mass.
// Adds nothing when the particle sits exactly at the point.
//
// One division and one square root: the unit vector and 1/r² both come from
// 1/r, which differs from dividing by r and by r² by rounding only.
[[gnu::always_inline]] inline PointPull gravityPull(const PointAt& point, double gm, double x, double y, double z) {
    const double dx = point.x - x;
    const double dy = point.y - y;
    const double dz = point.z - z;
    const double r2 = dx * dx + dy * dy + dz * dz;
    const double inverseR = 1.0 / std::sqrt(r2);
    const double a = gm * (inverseR * inverseR);
    return {(dx * inverseR) * a, (dy * inverseR) * a, (dz * inverseR) * a, r2 != 0.0};
}

inline double gravityParameter(double mass) { return kGravitationalConstant * mass; }

// Coulomb's law for a point of `pointCharge` C at `point` on a particle of
// `charge` C: the force (N) on the particle, away from the point when the
// charges have the same sign. The field is Q / (4πε0 r²); field type 2 goes
// through the potential V = kQ/r, which differs in the order of operations
// only. Adds nothing at the point itself.
template <int FieldType>
[[gnu::always_inline]] inline PointPull chargePush(const PointAt& point, double pointCharge, double x, double y,
                                                   double z, double charge) {
    const double dx = point.x - x;
    const double dy = point.y - y;
    const double dz = point.z - z;
    const double r2 = dx * dx + dy * dy + dz * dz;
    const double r = std::sqrt(r2);
    double field;
    if constexpr (FieldType == 2) {
        const double k = 1.0 / ((4.0 * kPi) * kVacuumPermittivity);
        const double potential = k * (pointCharge / r);
        field = potential / r;
    } else {
        field = pointCharge / (((4.0 * kPi) * kVacuumPermittivity) * r2);
    }
    const double magnitude = field * charge;
    return {(-(dx / r)) * magnitude, (-(dy / r)) * magnitude, (-(dz / r)) * magnitude, r2 != 0.0};
}

inline PointPull chargePush(int fieldType, const PointAt& point, double pointCharge, double x, double y, double z,
                            double charge) {
    return fieldType == 2 ? chargePush<2>(point, pointCharge, x, y, z, charge)
                          : chargePush<1>(point, pointCharge, x, y, z, charge);
}

// The acceleration a force gives a particle of `mass` kg, a = F/m. A
// massless particle has no finite acceleration and is left unmoved.
[[gnu::always_inline]] inline PointPull accelerationFromForce(const PointPull& force, double mass) {
    return {force.x / mass, force.y / mass, force.z / mass, force.adds && mass != 0.0};
}

// The force a gravity point's pull is on a particle of `mass` kg, F = m·a,
// as the developer force lines draw it.
inline PointPull forceFromAcceleration(const PointPull& acceleration, double mass) {
    return {acceleration.x * mass, acceleration.y * mass, acceleration.z * mass, acceleration.adds};
}

}  // namespace Vantrix::detail

#endif
