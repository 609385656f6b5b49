// Shared fixtures of the force-point tests: the demo's Earth-like gravity
// point and a bare particle record.
#pragma once

#include <vantrix/Emitter.h>

namespace forcetest {

// The demo scene: the Earth's mass 6378100 m below an emitter at (0, 0, -25).
constexpr double kEarthMass = 5.972e24;
constexpr float kEarthPosition[3] = {0.0f, -6378100.0f, -25.0f};
constexpr double kEmitterPosition[3] = {0.0, 0.0, -25.0};

// G·M/r² at the emitter, worked out here rather than taken from the library.
inline double earthPullAtEmitter() {
    const double r = 6378100.0;
    return 6.67e-11 * kEarthMass / (r * r);
}

inline Vantrix::Emitter::Particles particleAt(double x, double y, double z, double mass = 1.0, double charge = 0.0) {
    Vantrix::Emitter::Particles p{};
    p.position[0] = x;
    p.position[1] = y;
    p.position[2] = z;
    p.mass = mass;
    p.charge = charge;
    return p;
}

}  // namespace forcetest
