// The force laws of the points, each written once, as what a point adds to
// one particle. They have no branch: where the law has no finite value (the
// particle exactly at the point or so near it that the pull overflows, a
// massless particle) they compute something meaningless and say so in
// `adds`, so that they apply to a vector of particles with a select. A pull
// that is not finite adds nothing: one infinity would make the particle's
// velocity and position NaN for good. The update's operators
// (simulation/Operators.h) apply them to a vector of lanes at a time; the
// points' own trajectory operations, the path line and the developer force
// lines apply them to one particle. Internal to the library.
#ifndef VANTRIX_FORCE_LAWS_H
#define VANTRIX_FORCE_LAWS_H

#include <cmath>
#include <limits>

namespace Vantrix::detail {

constexpr double kGravitationalConstant = 6.67e-11;  // G, m³/(kg·s²)
constexpr double kVacuumPermittivity = 8.85e-12;     // ε0, F/m
constexpr double kPi = 3.14159;

// The laws take one particle's values (T = double) or a vector of lanes
// (T a GCC/clang vector of doubles, as the update's operators do), with the
// same operations in the same order either way. Values of T go by
// reference: a 256-bit vector passed or returned by value would change the
// calling convention between the builds.

// What a comparison of two T gives: bool for one value, a lane mask for a vector.
template <class T>
using Mask = decltype(T{} < T{});

// What one point adds to one particle: an acceleration (m/s²) or a force
// (N), valid only where `adds` is true, which the laws below make exactly
// where all three components are finite.
template <class T>
struct PullOf {
    T x, y, z;
    Mask<T> adds;
};
using PointPull = PullOf<double>;

// The pull (x, y, z), adding exactly where all three components are finite
// (not for NaN and infinities). Written as comparisons, which vectorise,
// rather than std::isfinite calls.
template <class T>
[[gnu::always_inline]] inline PullOf<T> pullWhereFinite(const T& x, const T& y, const T& z) {
    constexpr double largest = std::numeric_limits<double>::max();
    PullOf<T> pull{x, y, z, {}};
    pull.adds = static_cast<Mask<T>>((x <= largest) & (x >= -largest) & (y <= largest) & (y >= -largest) &
                                     (z <= largest) & (z >= -largest));
    return pull;
}

// root = √v, lane by lane for a vector (the compiler makes it one vector
// square root; it rounds as the scalar one does).
template <class T>
[[gnu::always_inline]] inline void squareRoot(T& root, const T& v) {
    if constexpr (sizeof(T) == sizeof(double)) {
        root = std::sqrt(v);
    } else {
        for (unsigned k = 0; k < sizeof(T) / sizeof(double); ++k) root[k] = std::sqrt(v[k]);
    }
}

// A point's position widened once per pass (the points keep floats).
struct PointAt {
    double x, y, z;
};
inline PointAt pointAt(const float position[3]) {
    return {static_cast<double>(position[0]), static_cast<double>(position[1]), static_cast<double>(position[2])};
}

// From a particle at (x, y, z) to the point: the difference (m), its square
// length r2 and its length r.
template <class T>
struct Separation {
    T x, y, z, r2, r;
};

template <class T>
[[gnu::always_inline]] inline Separation<T> separation(const PointAt& point, const T& x, const T& y, const T& z) {
    Separation<T> d;
    d.x = point.x - x;
    d.y = point.y - y;
    d.z = point.z - z;
    d.r2 = d.x * d.x + d.y * d.y + d.z * d.z;
    squareRoot(d.r, d.r2);
    return d;
}

// Newton's law for a point at `point` with G·M = `gm` (m³/s²): the
// acceleration G·M/r² towards the point, whatever the particle's own mass.
// Adds nothing when the particle sits exactly at the point, or so near it
// that the pull is not finite (within about 1e-147 m of the Earth's mass).
//
// One division and one square root: the unit vector and 1/r² both come from
// 1/r, which differs from dividing by r and by r² by rounding only.
template <class T>
[[gnu::always_inline]] inline PullOf<T> gravityPull(const PointAt& point, double gm, const T& x, const T& y,
                                                    const T& z) {
    const Separation<T> d = separation(point, x, y, z);
    const T inverseR = 1.0 / d.r;
    const T a = gm * (inverseR * inverseR);
    const T ax = (d.x * inverseR) * a, ay = (d.y * inverseR) * a, az = (d.z * inverseR) * a;
    return pullWhereFinite(ax, ay, az);
}

inline double gravityParameter(double mass) { return kGravitationalConstant * mass; }

// Coulomb's law for a point of `pointCharge` C at `point` on a particle of
// `charge` C: the force (N) on the particle, away from the point when the
// charges have the same sign. The field is Q / (4πε0 r²); field type 2 goes
// through the potential V = kQ/r, which differs in the order of operations
// only. Adds nothing at the point itself, nor where the force is not finite
// (a particle very near the point, or extreme charges).
template <int FieldType, class T>
[[gnu::always_inline]] inline PullOf<T> chargePush(const PointAt& point, double pointCharge, const T& x, const T& y,
                                                   const T& z, const T& charge) {
    const Separation<T> d = separation(point, x, y, z);
    const T r = d.r;
    T field;
    if constexpr (FieldType == 2) {
        const double k = 1.0 / ((4.0 * kPi) * kVacuumPermittivity);
        const T potential = k * (pointCharge / r);
        field = potential / r;
    } else {
        field = pointCharge / (((4.0 * kPi) * kVacuumPermittivity) * d.r2);
    }
    const T magnitude = field * charge;
    const T fx = (-(d.x / r)) * magnitude, fy = (-(d.y / r)) * magnitude, fz = (-(d.z / r)) * magnitude;
    return pullWhereFinite(fx, fy, fz);
}

inline PointPull chargePush(int fieldType, const PointAt& point, double pointCharge, double x, double y, double z,
                            double charge) {
    return fieldType == 2 ? chargePush<2, double>(point, pointCharge, x, y, z, charge)
                          : chargePush<1, double>(point, pointCharge, x, y, z, charge);
}

// The acceleration a force gives a particle of `mass` kg, a = F/m. A
// massless particle has no finite acceleration and is left unmoved, and so is
// one whose acceleration overflows (a tiny mass). A force that adds nothing
// is not finite, and F/m is then not finite whatever the mass: the one test
// of the quotient covers both.
template <class T>
[[gnu::always_inline]] inline PullOf<T> accelerationFromForce(const PullOf<T>& force, const T& mass) {
    const T x = force.x / mass, y = force.y / mass, z = force.z / mass;
    return pullWhereFinite(x, y, z);
}

// The force a gravity point's pull is on a particle of `mass` kg, F = m·a,
// as the developer force lines draw it.
template <class T>
[[gnu::always_inline]] inline PullOf<T> forceFromAcceleration(const PullOf<T>& acceleration, const T& mass) {
    return {acceleration.x * mass, acceleration.y * mass, acceleration.z * mass, acceleration.adds};
}

}  // namespace Vantrix::detail

#endif
