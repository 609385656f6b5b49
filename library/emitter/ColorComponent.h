// Random colour components. Internal to the library.
#ifndef VANTRIX_COLOR_COMPONENT_H
#define VANTRIX_COLOR_COMPONENT_H

#include <vantrix/Constants.h>

#include "emitter/RandomSource.h"

namespace Vantrix::detail {

// A value from 0.0 up to, but not including, 1.0 in steps of 1/10000.
inline double randomComponent() { return static_cast<double>(drawRandom() % 10000) / 10000.0; }

}  // namespace Vantrix::detail

#endif
