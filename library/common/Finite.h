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

}  // namespace Vantrix::detail

#endif
