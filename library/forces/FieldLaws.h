// The laws of the optional force fields (drag, uniform acceleration, vortex,
// turbulence) and of the speed limit, each written once over plain numbers:
// the update's operators (simulation/Operators.h) call them lane by lane,
// and they hold no branch the compiler cannot turn into a select. Each field
// adds its acceleration (m/s²) to ax, ay, az. Internal to the library.
#ifndef VANTRIX_FIELD_LAWS_H
#define VANTRIX_FIELD_LAWS_H

#include <vantrix/EmitterEffects.h>

#include <cmath>

namespace Vantrix::detail {

// Linear drag: a = -k·v.
[[gnu::always_inline]] inline void addDrag(double k, double vx, double vy, double vz, double& ax, double& ay,
                                           double& az) {
    ax = ax - k * vx;
    ay = ay - k * vy;
    az = az - k * vz;
}

[[gnu::always_inline]] inline void addUniform(const double u[3], double& ax, double& ay, double& az) {
    ax = ax + u[0];
    ay = ay + u[1];
    az = az + u[2];
}

struct VortexLaw {
    double centre[3];
    double axis[3];  // unit
    double spin;     // m/s², signed
    double radiusSquared;
};

// Around the line, by the right-hand rule about the axis: the direction is
// axis × r̂, r the particle's offset from the line. Nothing on the line itself
// (no direction there) or at radius and beyond.
[[gnu::always_inline]] inline void addVortex(const VortexLaw& w, double x, double y, double z, double& ax, double& ay,
                                             double& az) {
    const double dx = x - w.centre[0];
    const double dy = y - w.centre[1];
    const double dz = z - w.centre[2];
    const double along = dx * w.axis[0] + dy * w.axis[1] + dz * w.axis[2];
    const double rx = dx - along * w.axis[0];
    const double ry = dy - along * w.axis[1];
    const double rz = dz - along * w.axis[2];
    const double r2 = rx * rx + ry * ry + rz * rz;
    const bool inside = r2 > 0.0 && r2 < w.radiusSquared;
    const double scale = w.spin / std::sqrt(inside ? r2 : 1.0);
    const double tx = (w.axis[1] * rz - w.axis[2] * ry) * scale;
    const double ty = (w.axis[2] * rx - w.axis[0] * rz) * scale;
    const double tz = (w.axis[0] * ry - w.axis[1] * rx) * scale;
    ax = inside ? ax + tx : ax;
    ay = inside ? ay + ty : ay;
    az = inside ? az + tz : az;
}

// Turbulence: a sum of plane waves a_i·sin(k_i·x + phase_i) with every
// amplitude a_i perpendicular to its wave vector k_i, so the field's
// divergence, Σ (a_i·k_i) cos(...), is zero everywhere: it is the curl of the
// vector potential Σ (k_i × a_i)/|k_i|² cos(k_i·x + phase_i).
constexpr int kTurbulenceWaves = 8;

struct TurbulenceField {
    double wave[kTurbulenceWaves][3];       // 1/m
    double amplitude[kTurbulenceWaves][3];  // m/s²
    double phase[kTurbulenceWaves];         // rad
};

// The field of a strength (RMS, m/s²), a feature size (m) and a seed; in the
// x-y plane when planar.
TurbulenceField makeTurbulence(double strength, double scale, unsigned long long seed, bool planar);

// A smooth sine of any argument, from arithmetic alone so that a loop over
// lanes runs it in vector registers: reduced to [-pi, pi], folded onto
// [-pi/2, pi/2] by sin(x) = sin(pi - x), then its Taylor series to x^15
// (error below 1e-9, continuous with its derivative across the fold).
[[gnu::always_inline]] inline double smoothSine(double t) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kHalfPi = kPi / 2.0;
    constexpr double kInverseTwoPi = 1.0 / (2.0 * kPi);
    // 2·pi in two parts: n·kTwoPiHigh is exact for the n that occur.
    constexpr double kTwoPiHigh = 6.28318530717958623200;
    constexpr double kTwoPiLow = 2.44929359829470635e-16;
    // Adding and taking away 1.5·2^52 rounds to the nearest integer.
    constexpr double kRounder = 6755399441055744.0;
    // Beyond this the waves are finer than a double can place a particle.
    constexpr double kLargest = 1e12;
    const double u = t < -kLargest ? -kLargest : (t > kLargest ? kLargest : t);
    const double n = (u * kInverseTwoPi + kRounder) - kRounder;
    const double r = (u - n * kTwoPiHigh) - n * kTwoPiLow;
    const double f = r > kHalfPi ? kPi - r : (r < -kHalfPi ? -kPi - r : r);
    const double f2 = f * f;
    double s = -1.0 / 1307674368000.0;
    s = 1.0 / 6227020800.0 + f2 * s;
    s = -1.0 / 39916800.0 + f2 * s;
    s = 1.0 / 362880.0 + f2 * s;
    s = -1.0 / 5040.0 + f2 * s;
    s = 1.0 / 120.0 + f2 * s;
    s = -1.0 / 6.0 + f2 * s;
    return f + f * (f2 * s);
}

[[gnu::always_inline]] inline void addTurbulence(const TurbulenceField& field, double x, double y, double z, double& ax,
                                                 double& ay, double& az) {
    double sx = 0.0;
    double sy = 0.0;
    double sz = 0.0;
    for (int i = 0; i < kTurbulenceWaves; ++i) {
        const double* k = field.wave[i];
        const double* a = field.amplitude[i];
        const double s = smoothSine(k[0] * x + k[1] * y + k[2] * z + field.phase[i]);
        sx = sx + a[0] * s;
        sy = sy + a[1] * s;
        sz = sz + a[2] * s;
    }
    ax = ax + sx;
    ay = ay + sy;
    az = az + sz;
}

// The fields an update applies, with what they need worked out once per pass.
struct FieldForces {
    bool any = false;
    double drag = 0.0;  // 0: off
    bool uniformOn = false;
    double uniform[3] = {};
    bool vortexOn = false;
    VortexLaw vortex{};
    bool turbulenceOn = false;
    TurbulenceField turbulence{};
};

FieldForces makeFieldForces(const EmitterEffects& effects, unsigned long long seed, bool planar);

// Scales a velocity faster than maxSpeed down to it, direction kept; a
// slower one is left exactly as it is.
[[gnu::always_inline]] inline void limitSpeed(double maxSpeed, double& vx, double& vy, double& vz) {
    const double speedSquared = vx * vx + vy * vy + vz * vz;
    const bool over = speedSquared > maxSpeed * maxSpeed;
    const double scale = maxSpeed / std::sqrt(over ? speedSquared : 1.0);
    vx = over ? vx * scale : vx;
    vy = over ? vy * scale : vy;
    vz = over ? vz * scale : vz;
}

}  // namespace Vantrix::detail

#endif
