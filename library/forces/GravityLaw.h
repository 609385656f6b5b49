// Newton's law of gravitation for one point mass, shared by the gravity
// point's own operations and the update's inner loop. Internal to the library.
#ifndef VANTRIX_GRAVITY_LAW_H
#define VANTRIX_GRAVITY_LAW_H

#include "forces/PointDirection.h"

namespace Vantrix::detail {

constexpr double kGravitationalConstant = 6.67e-11;  // G, m³/(kg·s²)

// a = G·M / r², towards the point, whatever the particle's own mass; added
// to the acceleration x, y, z in order. False (nothing added) at zero distance.
inline bool addGravity(const float pointPosition[3], double pointMass, const double position[3],
                       double* const acceleration[3], PointDirection* direction, double* magnitude) {
    if (!directionToPoint(pointPosition, position, direction)) return false;
    const double a = (kGravitationalConstant * pointMass) / direction->distanceSquared;
    for (int k = 0; k < 3; ++k) *acceleration[k] = direction->unit[k] * a + *acceleration[k];
    *magnitude = a;
    return true;
}

}  // namespace Vantrix::detail

#endif
