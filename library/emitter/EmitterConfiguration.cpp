/*
 * Checks and stores the settings that BuildParticles and ResetParticles later draw from; no
 * particle already in the pool is touched here. Each setter returns 0 when it accepts its
 * arguments and a nonzero code when it refuses them, and apart from the group shape a refused
 * value changes no member in the code below. The particle number has to be set before the groups,
 * because they take their counts from the budget it fills. A 2D emitter is flattened while
 * storing, so later draws find zero z ranges.
 */
#include <vantrix/Emitter.h>

#include <cmath>

#include "common/Finite.h"
#include "emitter/VelocityShape.h"

namespace Vantrix {
namespace {

// The ends keep the caller's order and are not sorted: drawFromRange interpolates from element 1
// towards element 0, so either may be the larger.
void storeRange(double range[2], double first, double second) {
    range[0] = first;
    range[1] = second;
}

// Per-axis ranges; a 2D emitter keeps everything in the x-y plane.
void storeAxisRanges(double ranges[3][2], bool is2D, double x0, double x1, double y0, double y1, double z0, double z1) {
    storeRange(ranges[0], x0, x1);
    storeRange(ranges[1], y0, y1);
    if (is2D) {
        storeRange(ranges[2], 0.0, 0.0);
    } else {
        storeRange(ranges[2], z0, z1);
    }
}

}  // namespace

// The position is the centre of the box: x 10 with sizeX 4 spawns between 8 and 12. In 2D only the
// depth is dropped, and z still places the plane.
int Emitter::CreateEmitter(double x, double y, double z, double sizeX, double sizeY, double sizeZ) {
    if (!detail::allFinite({x, y, z, sizeX, sizeY, sizeZ})) return 1;
    if (sizeX < 0.0 || sizeY < 0.0 || sizeZ < 0.0) return 2;
    emitterPosition[0] = x;
    emitterPosition[1] = y;
    emitterPosition[2] = z;
    emitterSize[0] = sizeX;
    emitterSize[1] = sizeY;
    emitterSize[2] = is2D ? 0.0 : sizeZ;
    return 0;
}

int Emitter::SetParticleMass(double first, double second) {
    if (!detail::allFinite({first, second})) return 1;
    if (first < 0.0 || second < 0.0) return 2;
    storeRange(particleMass, first, second);
    return 0;
}

// Unlike mass and radius, either end may be negative.
int Emitter::SetParticleCharge(double first, double second) {
    if (!detail::allFinite({first, second})) return 1;
    storeRange(particleCharge, first, second);
    return 0;
}

int Emitter::SetParticleRadius(double first, double second) {
    if (!detail::allFinite({first, second})) return 1;
    if (first < 0.0 || second < 0.0) return 2;
    storeRange(particleRadius, first, second);
    return 0;
}

// While a velocity shape is in force these ranges are stored but not drawn from; SetVelocityRanges
// brings them back.
int Emitter::SetParticleVelocity(double x0, double x1, double y0, double y1, double z0, double z1) {
    if (!detail::allFinite({x0, x1, y0, y1, z0, z1})) return 1;
    storeAxisRanges(particleVelocity, is2D, x0, x1, y0, y1, z0, z1);
    return 0;
}

int Emitter::SetVelocitySphere(double minSpeed, double maxSpeed) {
    return detail::makeVelocitySphere(minSpeed, maxSpeed, &velocityShape_);
}

int Emitter::SetVelocityCone(double axisX, double axisY, double axisZ, double halfAngleDegrees, double minSpeed,
                             double maxSpeed) {
    const double axis[3] = {axisX, axisY, axisZ};
    return detail::makeVelocityCone(axis, halfAngleDegrees, minSpeed, maxSpeed, is2D, &velocityShape_);
}

// Clears only the flag, so the ranges last stored apply again from the next ResetParticles.
int Emitter::SetVelocityRanges() {
    velocityShape_.shaped = false;
    return 0;
}

int Emitter::SetParticleAcceleration(double x0, double x1, double y0, double y1, double z0, double z1) {
    if (!detail::allFinite({x0, x1, y0, y1, z0, z1})) return 1;
    storeAxisRanges(particleAcceleration, is2D, x0, x1, y0, y1, z0, z1);
    return 0;
}

namespace {

// A life end is -1 (infinite) or a time the emitter's clock can reach.
bool lifeEndAccepted(double end) { return end == kInfiniteLife || (end >= 0.0 && end <= kLongestTime); }

}  // namespace

int Emitter::SetParticleLife(double first, double second, double rate) {
    const bool firstInfinite = (first == kInfiniteLife);
    const bool secondInfinite = (second == kInfiniteLife);
    // One end of -1 passes this test, so a mixed range such as -1 and 5 is stored below as an
    // ordinary range.
    if ((first <= 0.0 || second <= 0.0) && !firstInfinite && !secondInfinite) return 1;
    if (firstInfinite && secondInfinite) {
        // The rate must be positive because BuildParticles inverts it: 50 per second gives an
        // interval of 0.02. The negated test also refuses NaN.
        if (!(rate > 0.0)) return 2;
        if (!std::isfinite(rate)) return 3;
        infiniteLife = true;
        emissionRate = rate;
        storeRange(particleLife, kInfiniteLife, kInfiniteLife);
        return 0;
    }
    // NaN ends pass the comparisons above and are refused here. The rate is checked but not stored
    // for such a range.
    if (!lifeEndAccepted(first) || !lifeEndAccepted(second) || !std::isfinite(rate)) return 3;
    // A finite range after an infinite life is stored, but infiniteLife stays.
    storeRange(particleLife, first, second);
    return 0;
}

int Emitter::SetParticleNumber(int count) {
    if (count < 0) return 1;
    particleNumber = count;
    // Refills the budget the groups draw on; counts already given to groups stay as they are.
    unassignedCount = count;
    return 0;
}

namespace {

// Shape is stored before the count is checked, so a count refusal keeps it.
int setGroup(Emitter& emitter, int group, int shape, int count) {
    if (shape < kShapePoint || shape > kShapeQuad) return 1;
    if (count < 0) return 3;
    emitter.particleType[group] = shape;
    // Zero means all that is left: of 100 particles, a group of 30 leaves 70, and a following
    // group with count 0 gets those 70.
    if (count == 0) {
        emitter.particleTypeCount[group] = emitter.unassignedCount;
        emitter.unassignedCount = 0;
        return 0;
    }
    if (emitter.unassignedCount < count) return 2;
    emitter.particleTypeCount[group] = count;
    emitter.unassignedCount -= count;
    return 0;
}

}  // namespace

// Groups 1 to 3 are indices 0 to 2; BuildParticles adds unclaimed particles to index 0.
int Emitter::SetParticleType1(int shape, int count) { return setGroup(*this, 0, shape, count); }
int Emitter::SetParticleType2(int shape, int count) { return setGroup(*this, 1, shape, count); }
int Emitter::SetParticleType3(int shape, int count) { return setGroup(*this, 2, shape, count); }

int Emitter::SetParticlePointSize(float size) {
    if (!(size > 0.0f)) return 1;
    if (!std::isfinite(size)) return 2;
    pointSize = size;
    return 0;
}

int Emitter::SetParticleTexture(unsigned int* textureName) {
    // Keeps the pointer, not the value behind it; releaseAll does not free it, so ownership stays
    // with the caller.
    particleTexture = textureName;
    return 0;
}

// Zero or less turns fading off and leaves fadeTime alone. When on, BuildParticles adds the time
// to both life ends: 2 to 4 with a fade of 1 becomes 3 to 5.
int Emitter::SetParticleFadeTime(double seconds) {
    if (!(std::isfinite(seconds) && seconds <= kLongestTime)) return 1;
    if (seconds > 0.0) {
        fadeTime = seconds;
        fadeEnabled = true;
    } else {
        fadeEnabled = false;
    }
    return 0;
}

int Emitter::SetParticleColorChangeTime(double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(seconds > 0.0)) return 1;
    if (!(seconds <= kLongestTime)) return 2;
    colorChangeTime = seconds;
    return 0;
}

}  // namespace Vantrix
