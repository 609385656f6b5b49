#include "emitter/SpawnShape.h"

#include <algorithm>
#include <cmath>

#include "emitter/RandomSource.h"

namespace Vantrix::detail {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Uniform over an area or a volume: the share of the shape within distance r
// grows as r² (disc) or r³ (ball), so r is the square or cube root of a
// uniform fraction, not the fraction itself.
double discDistance(double radius) { return radius * std::sqrt(drawFineFraction()); }
double ballDistance(double radius) { return radius * std::cbrt(drawFineFraction()); }

// A unit direction uniform over the sphere (Archimedes: the height is uniform).
void drawSphereDirection(double direction[3]) {
    const double z = 2.0 * drawFineFraction() - 1.0;
    const double turn = 2.0 * kPi * drawFineFraction();
    const double ring = std::sqrt(std::max(0.0, 1.0 - z * z));
    direction[0] = ring * std::cos(turn);
    direction[1] = ring * std::sin(turn);
    direction[2] = z;
}

// A point uniform over the disc spanned by two unit vectors.
void drawDiscOffset(double radius, const double across[2][3], double offset[3]) {
    const double distance = discDistance(radius);
    const double turn = 2.0 * kPi * drawFineFraction();
    const double c = distance * std::cos(turn);
    const double s = distance * std::sin(turn);
    for (int k = 0; k < 3; ++k) offset[k] = across[0][k] * c + across[1][k] * s;
}

}  // namespace

void drawSpawnPosition(const SpawnShape& shape, const double centre[3], bool is2D, double position[3]) {
    double offset[3] = {};
    if (shape.kind == SpawnShape::ball && !is2D) {
        const double distance = ballDistance(shape.radius);
        drawSphereDirection(offset);
        for (double& o : offset) o *= distance;
    } else if (shape.kind == SpawnShape::ball) {
        const double plane[2][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
        drawDiscOffset(shape.radius, plane, offset);
    } else if (is2D) {
        const double along = (2.0 * drawFineFraction() - 1.0) * shape.radius;
        for (int k = 0; k < 3; ++k) offset[k] = shape.across[0][k] * along;
    } else {
        drawDiscOffset(shape.radius, shape.across, offset);
    }
    for (int k = 0; k < 3; ++k) position[k] = centre[k] + offset[k];
    if (is2D) position[2] = centre[2];
}

}  // namespace Vantrix::detail
