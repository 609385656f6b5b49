#include <cmath>
#include <cstdint>

#include "common/Vector3.h"
#include "emitter/RandomSource.h"
#include "forces/FieldLaws.h"

namespace Vantrix::detail {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Fractions in [0, 1) from a counter-based hash of the seed: the field is a
// function of the seed alone and takes nothing from any random stream.
class SeedFractions {
public:
    explicit SeedFractions(unsigned long long seed) : key_(splitmix64(seed ^ 0x74757262756C656EULL)) {}
    double next() { return static_cast<double>(splitmix64(key_ + ++drawn_) >> 11) * 0x1.0p-53; }

private:
    std::uint64_t key_;
    std::uint64_t drawn_ = 0;
};

}  // namespace

TurbulenceField makeTurbulence(double strength, double scale, unsigned long long seed, bool planar) {
    TurbulenceField field{};
    SeedFractions fractions(seed);
    // Half a wavelength, one swirl, is about `scale` across; a spread of wave
    // lengths keeps the pattern from repeating.
    const double baseWaveNumber = kPi / scale;
    // Over space sin² averages 1/2, and waves of different wave vectors do
    // not correlate: the mean square is the sum of |a_i|²/2.
    const double amplitude = strength * std::sqrt(2.0 / kTurbulenceWaves);
    for (int i = 0; i < kTurbulenceWaves; ++i) {
        const double waveNumber = baseWaveNumber * (0.75 + 0.5 * fractions.next());
        double direction[3];
        double across[2][3] = {};
        if (planar) {
            const double angle = 2.0 * kPi * fractions.next();
            direction[0] = std::cos(angle);
            direction[1] = std::sin(angle);
            direction[2] = 0.0;
            // The one direction in the plane perpendicular to the wave, either way round.
            const double sign = fractions.next() < 0.5 ? -1.0 : 1.0;
            across[0][0] = -direction[1] * sign;
            across[0][1] = direction[0] * sign;
            across[0][2] = 0.0;
            for (int k = 0; k < 3; ++k) field.amplitude[i][k] = amplitude * across[0][k];
        } else {
            const double z = 2.0 * fractions.next() - 1.0;
            const double turn = 2.0 * kPi * fractions.next();
            const double ring = std::sqrt(1.0 - z * z);
            direction[0] = ring * std::cos(turn);
            direction[1] = ring * std::sin(turn);
            direction[2] = z;
            completeBasis(direction, across);
            const double spin = 2.0 * kPi * fractions.next();
            for (int k = 0; k < 3; ++k) {
                field.amplitude[i][k] = amplitude * (across[0][k] * std::cos(spin) + across[1][k] * std::sin(spin));
            }
        }
        for (int k = 0; k < 3; ++k) field.wave[i][k] = waveNumber * direction[k];
        field.phase[i] = 2.0 * kPi * fractions.next();
    }
    return field;
}

FieldForces makeFieldForces(const EmitterEffects& e, unsigned long long seed, bool planar) {
    FieldForces f;
    f.drag = e.drag;
    f.uniformOn = e.uniform[0] != 0.0 || e.uniform[1] != 0.0 || e.uniform[2] != 0.0;
    for (int k = 0; k < 3; ++k) f.uniform[k] = e.uniform[k];
    f.vortexOn = e.vortexSpin != 0.0;
    for (int k = 0; k < 3; ++k) {
        f.vortex.centre[k] = e.vortexCentre[k];
        f.vortex.axis[k] = e.vortexAxis[k];
    }
    f.vortex.spin = e.vortexSpin;
    f.vortex.radiusSquared = e.vortexRadius * e.vortexRadius;
    f.turbulenceOn = e.turbulenceStrength != 0.0;
    if (f.turbulenceOn) f.turbulence = makeTurbulence(e.turbulenceStrength, e.turbulenceScale, seed, planar);
    f.any = f.drag != 0.0 || f.uniformOn || f.vortexOn || f.turbulenceOn;
    return f;
}

}  // namespace Vantrix::detail
