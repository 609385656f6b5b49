// Colliders and kill zones: the motion step of a particle among colliders,
// the test that picks the steps that may meet one, and the kill zone test,
// each written once over plain numbers (the tests branch-free, for loops
// over lanes). Internal to the library.
#ifndef VANTRIX_COLLIDERS_H
#define VANTRIX_COLLIDERS_H

#include <vantrix/EmitterEffects.h>

#include <cmath>

namespace Vantrix::detail {

// One motion step of dt seconds under the constant acceleration from the
// start (position, velocity): velocity first, then position with the new
// velocity (the update's integration), bouncing off every collider on the
// way and ending on the right side of each. A step that meets no collider
// gives exactly what the update's integration alone gives.
void moveAmongColliders(const EmitterEffects& effects, double dt, double position[3], double velocity[3],
                        const double acceleration[3]);

// Whether the step from (x0, y0, z0) to (x1, y1, z1) may meet the collider:
// it ends on the wrong side of a plane, or comes within the ball's radius of
// its centre (conservatively: its end is within radius plus the step's
// length). False only for steps that certainly do not.
[[gnu::always_inline]] inline bool mayMeet(const Collider& c, double x0, double y0, double z0, double x1, double y1,
                                           double z1) {
    if (!c.sphere) return c.normal[0] * x1 + c.normal[1] * y1 + c.normal[2] * z1 - c.offset < 0.0;
    const double dx = x1 - c.centre[0];
    const double dy = y1 - c.centre[1];
    const double dz = c.planar ? 0.0 : z1 - c.centre[2];
    const double sx = x1 - x0;
    const double sy = y1 - y0;
    const double sz = z1 - z0;
    const double reach = c.radius + std::sqrt(sx * sx + sy * sy + sz * sz);
    return dx * dx + dy * dy + dz * dz < reach * reach;
}

// Inside the zone, boundary included (a 2D emitter's box spans every z).
[[gnu::always_inline]] inline bool insideZone(const KillZone& z, double x, double y, double zz) {
    if (!z.sphere) {
        return (x >= z.low[0]) & (x <= z.high[0]) & (y >= z.low[1]) & (y <= z.high[1]) & (zz >= z.low[2]) &
               (zz <= z.high[2]);
    }
    const double dx = x - z.centre[0];
    const double dy = y - z.centre[1];
    const double dz = z.planar ? 0.0 : zz - z.centre[2];
    return dx * dx + dy * dy + dz * dz <= z.radius * z.radius;
}

}  // namespace Vantrix::detail

#endif
