#include "emitter/VelocityShape.h"

#include <algorithm>
#include <cmath>

#include "common/Vector3.h"
#include "emitter/RandomSource.h"

namespace Vantrix::detail {
namespace {

constexpr double kPi = 3.14159265358979323846;

int speedRefusal(double minSpeed, double maxSpeed) {
    // Written so that NaN fails every comparison into a refusal.
    if (!(minSpeed >= 0.0 && std::isfinite(minSpeed))) return 1;
    if (!(maxSpeed >= 0.0 && std::isfinite(maxSpeed))) return 1;
    if (minSpeed > maxSpeed) return 1;
    return 0;
}

void setSpeeds(double minSpeed, double maxSpeed, VelocityShape* shape) {
    shape->speed[0] = minSpeed;
    shape->speed[1] = maxSpeed;
    shape->shaped = true;
}

// Archimedes: on the sphere, the height along any axis is uniform, so a cap
// is sampled uniformly by a uniform cos(theta) in [cos(half-angle), 1] and a
// uniform turn about the axis.
void drawSpatialDirection(const VelocityShape& shape, double direction[3]) {
    const double drop = drawFineFraction() * shape.oneMinusCosHalfAngle;  // 1 - cos(theta)
    const double cosTheta = 1.0 - drop;
    const double sinTheta = std::sqrt(std::max(0.0, drop * (2.0 - drop)));
    const double turn = 2.0 * kPi * drawFineFraction();
    const double c = std::cos(turn) * sinTheta;
    const double s = std::sin(turn) * sinTheta;
    for (int k = 0; k < 3; ++k) {
        direction[k] = shape.axis[k] * cosTheta + shape.across[0][k] * c + shape.across[1][k] * s;
    }
}

// On the circle, arc length is angle: uniform over the arc is uniform in angle.
void drawPlanarDirection(const VelocityShape& shape, double direction[3]) {
    const double angle = shape.planarAxisAngle + (2.0 * drawFineFraction() - 1.0) * shape.halfAngle;
    direction[0] = std::cos(angle);
    direction[1] = std::sin(angle);
    direction[2] = 0.0;
}

}  // namespace

int makeVelocitySphere(double minSpeed, double maxSpeed, VelocityShape* shape) {
    if (const int refusal = speedRefusal(minSpeed, maxSpeed)) return refusal;
    *shape = VelocityShape{};
    // The cone of half-angle pi around z: 1 - cos(pi) = 2.
    shape->oneMinusCosHalfAngle = 2.0;
    shape->planarAxisAngle = 0.0;
    shape->halfAngle = kPi;
    setSpeeds(minSpeed, maxSpeed, shape);
    return 0;
}

int makeVelocityCone(const double axis[3], double halfAngleDegrees, double minSpeed, double maxSpeed, bool is2D,
                     VelocityShape* shape) {
    if (const int refusal = speedRefusal(minSpeed, maxSpeed)) return refusal;
    if (!(halfAngleDegrees >= 0.0 && halfAngleDegrees <= 180.0)) return 2;
    const double used[3] = {axis[0], axis[1], is2D ? 0.0 : axis[2]};
    if (!std::isfinite(used[0]) || !std::isfinite(used[1]) || !std::isfinite(used[2])) return 2;
    double unit[3];
    if (!unitVector(used, unit)) return 2;

    VelocityShape made;
    const double halfAngle = halfAngleDegrees * (kPi / 180.0);
    for (int k = 0; k < 3; ++k) made.axis[k] = unit[k];
    completeBasis(made.axis, made.across);
    // 1 - cos(a) = 2 sin²(a/2): no cancellation for a narrow cone.
    const double halfSine = std::sin(halfAngle / 2.0);
    made.oneMinusCosHalfAngle = 2.0 * halfSine * halfSine;
    made.planarAxisAngle = std::atan2(unit[1], unit[0]);
    made.halfAngle = halfAngle;
    made.cone = true;
    for (int k = 0; k < 3; ++k) made.givenAxis[k] = axis[k];
    made.givenHalfAngleDegrees = halfAngleDegrees;
    *shape = made;
    setSpeeds(minSpeed, maxSpeed, shape);
    return 0;
}

void drawShapedVelocity(const VelocityShape& shape, bool is2D, double velocity[3]) {
    const double speed = shape.speed[0] + (shape.speed[1] - shape.speed[0]) * drawFineFraction();
    double direction[3];
    if (is2D) {
        drawPlanarDirection(shape, direction);
    } else {
        drawSpatialDirection(shape, direction);
    }
    for (int k = 0; k < 3; ++k) velocity[k] = speed * direction[k];
}

}  // namespace Vantrix::detail
