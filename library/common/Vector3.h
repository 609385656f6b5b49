// Small helpers on 3-vectors held as double[3]. Internal to the library.
#ifndef VANTRIX_VECTOR3_H
#define VANTRIX_VECTOR3_H

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Vantrix::detail {

inline double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Scaled by the largest component first, so that neither 1e-200 nor 1e300
// over- or underflows on the way to a unit vector. False for a zero vector.
inline bool unitVector(const double v[3], double unit[3]) {
    const double largest = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
    if (!(largest > 0.0)) return false;
    double scaled[3];
    for (int k = 0; k < 3; ++k) scaled[k] = v[k] / largest;
    const double length = std::sqrt(scaled[0] * scaled[0] + scaled[1] * scaled[1] + scaled[2] * scaled[2]);
    for (int k = 0; k < 3; ++k) unit[k] = scaled[k] / length;
    return true;
}

// Two unit vectors perpendicular to the unit axis and to each other. The
// helper is the coordinate axis least aligned with the axis, so the cross
// product never nears zero.
inline void completeBasis(const double axis[3], double across[2][3]) {
    const double helperX[3] = {1.0, 0.0, 0.0};
    const double helperY[3] = {0.0, 1.0, 0.0};
    double first[3];
    cross(axis, std::fabs(axis[0]) < 0.9 ? helperX : helperY, first);
    unitVector(first, across[0]);
    cross(axis, across[0], across[1]);
}

inline bool allFinite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

}  // namespace Vantrix::detail

#endif
