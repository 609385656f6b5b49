#include "forces/Colliders.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "common/Vector3.h"

namespace Vantrix::detail {
namespace {

// Bounces resolved within one step before the step ends where it is.
constexpr int kMaxBouncesPerStep = 8;

// The update's integration over dt.
void integrate(double dt, const double x[3], const double v[3], const double a[3], double x1[3], double v1[3]) {
    for (int k = 0; k < 3; ++k) v1[k] = v[k] + dt * a[k];
    for (int k = 0; k < 3; ++k) x1[k] = x[k] + dt * v1[k] + 0.5 * a[k] * (dt * dt);
}

double planeDistance(const Collider& c, const double x[3]) { return dot(c.normal, x) - c.offset; }

// From a ball's centre to x; in the plane of a 2D emitter's particles, z
// does not count.
void fromCentre(const Collider& c, const double x[3], double d[3]) {
    for (int k = 0; k < 3; ++k) d[k] = x[k] - c.centre[k];
    if (c.planar) d[2] = 0.0;
}

// Squared distance from the ball's centre less the squared radius: negative inside.
double ballExcess(const Collider& c, const double x[3]) {
    double d[3];
    fromCentre(c, x, d);
    return dot(d, d) - c.radius * c.radius;
}

bool wrongSide(const Collider& c, const double x[3]) {
    return c.sphere ? ballExcess(c, x) < 0.0 : planeDistance(c, x) < 0.0;
}

// The fraction of the segment x0 -> x1 at which it first enters the
// collider, or a value above 1 when it does not. A segment that starts on
// the wrong side (by rounding) and goes further in enters at once.
double entryFraction(const Collider& c, const double x0[3], const double x1[3]) {
    if (!c.sphere) {
        const double d0 = planeDistance(c, x0);
        const double d1 = planeDistance(c, x1);
        if (!(d1 < 0.0) || !(d1 < d0)) return 2.0;
        return d0 > 0.0 ? d0 / (d0 - d1) : 0.0;
    }
    // |x0 + f·s - centre|² = radius², the smaller root: A f² + B f + C = 0.
    double s[3];
    double d[3];
    for (int k = 0; k < 3; ++k) s[k] = x1[k] - x0[k];
    fromCentre(c, x0, d);
    if (c.planar) s[2] = 0.0;
    const double a = dot(s, s);
    const double b = 2.0 * dot(s, d);
    const double cTerm = dot(d, d) - c.radius * c.radius;
    if (!(a > 0.0) || !(b < 0.0)) return 2.0;  // not moving towards the centre
    if (cTerm <= 0.0) return 0.0;
    const double discriminant = b * b - 4.0 * a * cTerm;
    if (discriminant < 0.0) return 2.0;
    // 2C / (-B + sqrt(D)): the smaller root without cancellation.
    return 2.0 * cTerm / (-b + std::sqrt(discriminant));
}

void outwardNormal(const Collider& c, const double x[3], double n[3]) {
    if (!c.sphere) {
        for (int k = 0; k < 3; ++k) n[k] = c.normal[k];
        return;
    }
    double d[3];
    fromCentre(c, x, d);
    // At the centre itself any direction is outward.
    if (!unitVector(d, n)) n[0] = 0.0, n[1] = 1.0, n[2] = 0.0;
}

// Puts a position on the wrong side back onto the surface, then (as
// rounding may leave it a hair inside) steps it out until the test that
// decides the side agrees; drops any velocity into the surface.
void pushOut(const Collider& c, double x[3], double v[3]) {
    if (!wrongSide(c, x)) return;
    double n[3];
    outwardNormal(c, x, n);
    if (c.sphere) {
        double d[3];
        fromCentre(c, x, d);
        for (int k = 0; k < 3; ++k) x[k] = (x[k] - d[k]) + n[k] * c.radius;
    } else {
        const double d = planeDistance(c, x);
        for (int k = 0; k < 3; ++k) x[k] -= d * n[k];
    }
    const double size = std::max({std::fabs(x[0]), std::fabs(x[1]), std::fabs(x[2]), c.radius, std::fabs(c.offset)});
    double nudge = DBL_EPSILON * (size > 0.0 ? size : 1.0);
    for (int tries = 0; tries < 64 && wrongSide(c, x); ++tries, nudge *= 2.0) {
        for (int k = 0; k < 3; ++k) x[k] += n[k] * nudge;
    }
    const double inward = dot(v, n);
    if (inward < 0.0) {
        for (int k = 0; k < 3; ++k) v[k] -= inward * n[k];
    }
}

struct Entry {
    const Collider* collider = nullptr;
    double fraction = 2.0;
};

// The collider the particle rests on is left out: its normal motion is
// gone, so only rounding could bring the particle into it, and a crossing
// found from rounding would cut the step in two for nothing.
Entry firstEntry(const EmitterEffects& e, const double x0[3], const double x1[3], const Collider* restingOn) {
    Entry first;
    for (int i = 0; i < e.colliderCount; ++i) {
        if (&e.colliders[i] == restingOn) continue;
        const double f = entryFraction(e.colliders[i], x0, x1);
        if (f <= 1.0 && f < first.fraction) first = Entry{&e.colliders[i], std::max(0.0, f)};
    }
    return first;
}

}  // namespace

void moveAmongColliders(const EmitterEffects& e, double dt, double position[3], double velocity[3],
                        const double acceleration[3]) {
    double x[3] = {position[0], position[1], position[2]};
    double v[3] = {velocity[0], velocity[1], velocity[2]};
    double a[3] = {acceleration[0], acceleration[1], acceleration[2]};
    double rest = dt;
    double x1[3];
    double v1[3];
    integrate(rest, x, v, a, x1, v1);
    const Collider* restingOn = nullptr;
    for (int bounce = 0; bounce < kMaxBouncesPerStep; ++bounce) {
        const Entry entry = firstEntry(e, x, x1, restingOn);
        if (!entry.collider) break;
        const Collider& c = *entry.collider;
        const double f = entry.fraction;
        // At the crossing: the segment's point, and the velocity of that
        // moment (it changes linearly under a constant acceleration).
        for (int k = 0; k < 3; ++k) {
            x[k] = x[k] + f * (x1[k] - x[k]);
            v[k] = v[k] + f * (v1[k] - v[k]);
        }
        double n[3];
        outwardNormal(c, x, n);
        const double normalSpeed = dot(v, n);
        const double normalAcceleration = dot(a, n);
        const double bounced = normalSpeed < 0.0 ? -c.restitution * normalSpeed : normalSpeed;
        // Pressed onto the surface and too slow to leave it: within a whole
        // step the integration would bring it back (x moves by v·dt + 1.5·a·dt²).
        // It rests: no normal motion, and friction takes its share of the
        // tangential acceleration as it does of the speed.
        const bool rests = normalAcceleration < 0.0 && bounced <= -1.5 * normalAcceleration * dt;
        const double keep = 1.0 - c.friction;
        for (int k = 0; k < 3; ++k) {
            const double tangential = v[k] - normalSpeed * n[k];
            v[k] = keep * tangential + (rests ? 0.0 : bounced) * n[k];
        }
        if (rests) {
            for (int k = 0; k < 3; ++k) a[k] = keep * (a[k] - normalAcceleration * n[k]);
            restingOn = &c;
        }
        rest = (1.0 - f) * rest;
        integrate(rest, x, v, a, x1, v1);
    }
    for (int k = 0; k < 3; ++k) {
        x[k] = x1[k];
        v[k] = v1[k];
    }
    // Twice: pushing a particle out of one collider may put it into another.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < e.colliderCount; ++i) pushOut(e.colliders[i], x, v);
    }
    for (int k = 0; k < 3; ++k) {
        position[k] = x[k];
        velocity[k] = v[k];
    }
}

}  // namespace Vantrix::detail
