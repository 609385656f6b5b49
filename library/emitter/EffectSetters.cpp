// The setters of the optional forces, colliders, kill zones, reset events
// and spawn shapes: checks at the boundary, then the stored settings.
#include <vantrix/Emitter.h>

#include <cmath>

#include "common/Vector3.h"

namespace Vantrix {
namespace {

// The isfinite test is needed because infinity would pass the comparison.
bool nonNegativeFinite(double v) { return std::isfinite(v) && v >= 0.0; }
bool positiveFinite(double v) { return std::isfinite(v) && v > 0.0; }
// Needs no isfinite test: NaN fails both comparisons and each infinity fails one.
bool unitInterval(double v) { return v >= 0.0 && v <= 1.0; }

// The direction as the emitter uses it: in the x-y plane on a 2D emitter.
bool usedDirection(bool is2D, double x, double y, double z, double unit[3]) {
    // On a 2D emitter (3, 4, 12) is taken as (3, 4, 0). A direction along z becomes all zeros
    // there and has no unit vector, which the callers report as 2.
    const double used[3] = {x, y, is2D ? 0.0 : z};
    return detail::unitVector(used, unit);
}

// A ball collider or kill zone about (cx, cy, cz): on a 2D emitter the disc
// in the particles' plane, whatever cz.
template <class Ball>
void placeBall(Ball& ball, bool is2D, double cx, double cy, double cz, double radius) {
    ball.sphere = true;
    ball.centre[0] = cx;
    ball.centre[1] = cy;
    // The z that was given is not kept, so a saved 2D effect shows 0 for it.
    ball.centre[2] = is2D ? 0.0 : cz;
    ball.planar = is2D;
    ball.radius = radius;
}

}  // namespace

int Emitter::SetDrag(double perSecond) {
    if (!nonNegativeFinite(perSecond)) return 1;
    effects_.drag = perSecond;
    return 0;
}

int Emitter::SetUniformAcceleration(double x, double y, double z) {
    if (!detail::allFinite({x, y, z})) return 1;
    effects_.uniform[0] = x;
    effects_.uniform[1] = y;
    // Dropping z keeps the acceleration from pushing 2D particles out of their plane.
    effects_.uniform[2] = is2D ? 0.0 : z;
    return 0;
}

int Emitter::SetVortex(double cx, double cy, double cz, double ax, double ay, double az, double spin, double radius) {
    if (!detail::allFinite({cx, cy, cz, ax, ay, az, spin}) || !positiveFinite(radius)) return 1;
    // Worked out in a local first, so a refused axis leaves the stored vortex as it was. Both
    // calls pass false because true would clear z, the one component that a 2D vortex axis uses.
    double axis[3];
    // In the plane only a line along z keeps the whirl in the plane.
    if (!(is2D ? usedDirection(false, 0.0, 0.0, az, axis) : usedDirection(false, ax, ay, az, axis))) return 2;
    detail::EmitterEffects& e = effects_;
    e.vortexCentre[0] = cx;
    e.vortexCentre[1] = cy;
    e.vortexCentre[2] = is2D ? 0.0 : cz;
    // The axis is kept a second time as given, for saving. On a 2D emitter (1, 0, 2) is used as a
    // line along z, yet all three numbers are kept.
    const double given[3] = {ax, ay, az};
    for (int k = 0; k < 3; ++k) {
        e.vortexAxis[k] = axis[k];
        e.vortexGivenAxis[k] = given[k];
    }
    e.vortexSpin = spin;
    e.vortexRadius = radius;
    return 0;
}

int Emitter::SetTurbulence(double strength, double scale) {
    // Both values are checked before either is stored, so a bad scale cannot leave a new strength
    // behind. Strength may be 0, but scale may not.
    if (!nonNegativeFinite(strength) || !positiveFinite(scale)) return 1;
    effects_.turbulenceStrength = strength;
    effects_.turbulenceScale = scale;
    return 0;
}

int Emitter::SetSpeedLimit(double maxSpeed) {
    if (!nonNegativeFinite(maxSpeed)) return 1;
    effects_.speedLimit = maxSpeed;
    return 0;
}

int Emitter::AddPlaneCollider(double nx, double ny, double nz, double offset, double restitution, double friction) {
    if (!detail::allFinite({nx, ny, nz, offset}) || !unitInterval(restitution) || !unitInterval(friction)) return 1;
    // Filled as a local and copied into the array last, so a refused call takes no slot. A normal
    // without a direction is reported as 2 even when the list is full.
    detail::Collider c;
    if (!usedDirection(is2D, nx, ny, nz, c.normal)) return 2;
    if (effects_.colliderCount >= detail::kMaxColliders) return 3;
    const double given[3] = {nx, ny, nz};
    for (int k = 0; k < 3; ++k) c.givenNormal[k] = given[k];
    // The offset is stored as given and is not rescaled with the normal: normal (0, 2, 0) with
    // offset 3 keeps 3.
    c.offset = offset;
    c.restitution = restitution;
    c.friction = friction;
    // The count check above keeps this index inside the array. Adding at the end preserves the
    // order in which colliders are tried.
    effects_.colliders[effects_.colliderCount++] = c;
    return 0;
}

int Emitter::AddSphereCollider(double cx, double cy, double cz, double radius, double restitution, double friction) {
    if (!detail::allFinite({cx, cy, cz}) || !positiveFinite(radius) || !unitInterval(restitution) ||
        !unitInterval(friction)) {
        return 1;
    }
    // A full list gives 3, as in AddPlaneCollider; 2 does not occur because a sphere has no
    // direction to refuse.
    if (effects_.colliderCount >= detail::kMaxColliders) return 3;
    detail::Collider c;
    placeBall(c, is2D, cx, cy, cz, radius);
    c.restitution = restitution;
    c.friction = friction;
    effects_.colliders[effects_.colliderCount++] = c;
    return 0;
}

int Emitter::ClearColliders() {
    // Only the count is reset. Old entries stay in the array, out of reach of loops that stop at
    // the count, until later adds overwrite them.
    effects_.colliderCount = 0;
    return 0;
}

int Emitter::AddKillBox(double x0, double x1, double y0, double y1, double z0, double z1) {
    if (!detail::allFinite({x0, x1, y0, y1, z0, z1})) return 1;
    if (effects_.killZoneCount >= detail::kMaxKillZones) return 3;
    detail::KillZone zone;
    const double ends[3][2] = {{x0, x1}, {y0, y1}, {z0, z1}};
    // The ends of an axis may come in either order: x from 3 to 1 is stored as low 1 and high 3.
    for (int k = 0; k < 3; ++k) {
        zone.low[k] = std::fmin(ends[k][0], ends[k][1]);
        zone.high[k] = std::fmax(ends[k][0], ends[k][1]);
    }
    // Particles of a 2D emitter all share one z: the box holds them whatever its z extent.
    if (is2D) {
        zone.low[2] = -HUGE_VAL;
        zone.high[2] = HUGE_VAL;
    }
    effects_.killZones[effects_.killZoneCount++] = zone;
    return 0;
}

int Emitter::AddKillSphere(double cx, double cy, double cz, double radius) {
    if (!detail::allFinite({cx, cy, cz}) || !positiveFinite(radius)) return 1;
    if (effects_.killZoneCount >= detail::kMaxKillZones) return 3;
    detail::KillZone zone;
    placeBall(zone, is2D, cx, cy, cz, radius);
    effects_.killZones[effects_.killZoneCount++] = zone;
    return 0;
}

int Emitter::ClearKillZones() {
    effects_.killZoneCount = 0;
    return 0;
}

int Emitter::SetResetCallback(ResetCallback callback, void* user) {
    resetCallback_ = callback;
    // Without a callback the user pointer has no use, so it is dropped and not left pointing at
    // the caller's data.
    resetUser_ = callback ? user : nullptr;
    return 0;
}

int Emitter::SetSpawnSphere(double radius) {
    if (!nonNegativeFinite(radius)) return 1;
    // Starting from a fresh shape clears the normal and the across directions of an earlier disc.
    // A radius of 0 is accepted and shrinks the ball to its centre.
    effects_.spawn = detail::SpawnShape{};
    effects_.spawn.kind = detail::SpawnShape::ball;
    effects_.spawn.radius = radius;
    return 0;
}

int Emitter::SetSpawnDisc(double nx, double ny, double nz, double radius) {
    if (!detail::allFinite({nx, ny, nz}) || !nonNegativeFinite(radius)) return 1;
    // Built as a local, so a refused normal leaves the current spawn shape in force.
    detail::SpawnShape shape;
    if (!usedDirection(is2D, nx, ny, nz, shape.normal)) return 2;
    shape.kind = detail::SpawnShape::disc;
    shape.radius = radius;
    const double given[3] = {nx, ny, nz};
    for (int k = 0; k < 3; ++k) shape.givenNormal[k] = given[k];
    // Both branches need the unit normal that usedDirection has just written. In the plane one
    // direction lies across it, found by a quarter turn that keeps the length at 1: normal (0, 1,
    // 0) gives (-1, 0, 0). In 3D the disc needs two, which completeBasis supplies.
    if (is2D) {
        // The segment across the normal, in the plane.
        const double across[3] = {-shape.normal[1], shape.normal[0], 0.0};
        for (int k = 0; k < 3; ++k) shape.across[0][k] = across[k];
    } else {
        detail::completeBasis(shape.normal, shape.across);
    }
    effects_.spawn = shape;
    return 0;
}

int Emitter::SetSpawnBox() {
    // Replacing the whole shape also discards the radius and directions of an earlier ball or
    // disc.
    effects_.spawn = detail::SpawnShape{};
    return 0;
}

}  // namespace Vantrix
