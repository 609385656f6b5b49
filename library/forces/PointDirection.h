// Where a force point lies as seen from a particle. Internal to the library.
#ifndef VANTRIX_POINT_DIRECTION_H
#define VANTRIX_POINT_DIRECTION_H

#include <cmath>

namespace Vantrix::detail {

struct PointDirection {
    double unit[3];          // from the particle towards the point
    double distance;         // r, metres
    double distanceSquared;  // r², metres²
};

// False when the particle sits exactly at the point: there is no direction
// there and the inverse-square laws have no finite value, so the caller adds
// no force. The point's float coordinates are widened before subtracting.
inline bool directionToPoint(const float point[3], const double particle[3], PointDirection* out) {
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = static_cast<double>(point[k]) - particle[k];
    const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (r2 == 0.0) return false;
    const double r = std::sqrt(r2);
    for (int k = 0; k < 3; ++k) out->unit[k] = d[k] / r;
    out->distance = r;
    out->distanceSquared = r2;
    return true;
}

}  // namespace Vantrix::detail

#endif
