// The force laws of the points, each written once, as what a point adds to
// one particle. They have no branch: where the law has no finite value (the
// particle exactly at the point or so near it that the pull overflows, a
// massless particle) they compute something meaningless and say so in
// `adds`, so that a loop over a block of particles applies them with a select
// and the compiler turns it into vector code. A pull that is not finite adds
// nothing: one infinity would make the particle's velocity and position NaN
// for good. The update's operators (simulation/Operators.h) loop over them;
// the points' own trajectory operations, the path line and the developer
// force lines apply them to a block of one. Internal to the library.
#ifndef VANTRIX_FORCE_LAWS_H
#define VANTRIX_FORCE_LAWS_H

#include <cmath>
#include <limits>

namespace Vantrix::detail {

constexpr double kGravitationalConstant = 6.67e-11;  // G, m³/(kg·s²)
constexpr double kVacuumPermittivity = 8.85e-12;     // ε0, F/m
constexpr double kPi = 3.14159;

// What one point adds to one particle: an acceleration (m/s²) or a force
// (N), valid only where `adds` is true, which the laws below make exactly
// where all three components are finite.
struct PointPull {
    double x, y, z;
    bool adds;
};

// Whether all three components are finite (false for NaN and infinities).
// Written as comparisons, which vectorise, rather than std::isfinite calls.
[[gnu::always_inline]] inline bool finite(double x, double y, double z) {
    constexpr double largest = std::numeric_limits<double>::max();
    return (std::fabs(x) <= largest) & (std::fabs(y) <= largest) & (std::fabs(z) <= largest);
}

// A point's position widened once per pass (the points keep floats).
struct PointAt {
    double x, y, z;
};
inline PointAt pointAt(const float position[3]) {
    return {static_cast<double>(position[0]), static_cast<double>(position[1]), static_cast<double>(position[2])};
}

// Newton's law for a point at `point` with G·M = `gm` (m³/s²): the
// acceleration G·M/r² towards the point, whatever the particle's own mass.
// Adds nothing when the particle sits exactly at the point, or so near it
// that the pull is not finite (within about 1e-147 m of the Earth's mass).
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
    const double ax = (dx * inverseR) * a, ay = (dy * inverseR) * a, az = (dz * inverseR) * a;
    return {ax, ay, az, finite(ax, ay, az)};
}

inline double gravityParameter(double mass) { return kGravitationalConstant * mass; }

// Coulomb's law for a point of `pointCharge` C at `point` on a particle of
// `charge` C: the force (N) on the particle, away from the point when the
// charges have the same sign. The field is Q / (4πε0 r²); field type 2 goes
// through the potential V = kQ/r, which differs in the order of operations
// only. Adds nothing at the point itself, nor where the force is not finite
// (a particle very near the point, or extreme charges).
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
    const double fx = (-(dx / r)) * magnitude, fy = (-(dy / r)) * magnitude, fz = (-(dz / r)) * magnitude;
    return {fx, fy, fz, finite(fx, fy, fz)};
}

inline PointPull chargePush(int fieldType, const PointAt& point, double pointCharge, double x, double y, double z,
                            double charge) {
    return fieldType == 2 ? chargePush<2>(point, pointCharge, x, y, z, charge)
                          : chargePush<1>(point, pointCharge, x, y, z, charge);
}

// The acceleration a force gives a particle of `mass` kg, a = F/m. A
// massless particle has no finite acceleration and is left unmoved, and so is
// one whose acceleration overflows (a tiny mass). A force that adds nothing
// is not finite, and F/m is then not finite whatever the mass: the one test
// of the quotient covers both.
[[gnu::always_inline]] inline PointPull accelerationFromForce(const PointPull& force, double mass) {
    const double x = force.x / mass, y = force.y / mass, z = force.z / mass;
    return {x, y, z, finite(x, y, z)};
}

// The force a gravity point's pull is on a particle of `mass` kg, F = m·a,
// as the developer force lines draw it.
inline PointPull forceFromAcceleration(const PointPull& acceleration, double mass) {
    return {acceleration.x * mass, acceleration.y * mass, acceleration.z * mass, acceleration.adds};
}

}  // namespace Vantrix::detail

#endif
