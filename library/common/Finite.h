// The test every setter applies to its floating-point arguments before it
// stores anything. Internal to the library.
#ifndef VANTRIX_FINITE_H
#define VANTRIX_FINITE_H

#include <cmath>
#include <initializer_list>

namespace Vantrix::detail {

// False when any value is NaN or infinite.
inline bool allFinite(std::initializer_list<double> values) {
    for (const double value : values) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

// The force points' magnitude setters: stores value and returns 0 when it is
// finite and above 0; 1 when it is not above 0 (NaN included); 2 when it is
// +infinity. Nothing is stored on a refusal.
inline int storeFinitePositive(double& to, double value) {
    if (!(value > 0.0)) return 1;
    if (!std::isfinite(value)) return 2;
    to = value;
    return 0;
}

// The force points' position setters: stores (x, y, z) and returns 0 when all
// three are finite; 1, nothing stored, otherwise.
inline int storeFinitePosition(float (&to)[3], float x, float y, float z) {
    if (!allFinite({x, y, z})) return 1;
    to[0] = x;
    to[1] = y;
    to[2] = z;
    return 0;
}

}  // namespace Vantrix::detail

#endif
