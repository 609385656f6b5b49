// The operators of the update: each step of a particle's update written
// once, over a group of lanes one vector wide (LaneGroup, simulation/
// LaneGroup.h). A pass runs them in the order of UpdateKernel.cpp on each
// group of a block in turn, so that the group stays in registers from the
// copy of its records in to the copy out; the block loop (BlockUpdate.cpp)
// takes the rare events they flag after. Where lanes differ (a fading
// particle, a colour at its target) a select decides, not a branch.
//
// Exactness: every lane computes what the update of one particle computes,
// operation for operation. The library is built with -ffp-contract=off, so
// no product and sum are fused, and vector and scalar square roots,
// divisions, products and sums round alike. Internal to the library.
#ifndef VANTRIX_OPERATORS_H
#define VANTRIX_OPERATORS_H

#include <vantrix/Constants.h>

#include <cstring>

#include "forces/ForceLaws.h"
#include "forces/ForceLine.h"
#include "simulation/FramePass.h"
#include "simulation/LaneGroup.h"

namespace Vantrix::detail::operators {

#define VANTRIX_OPERATOR [[gnu::always_inline]] inline

// Settings are read into locals before use: a store to a lane could
// otherwise, as far as the compiler knows, change them.

// Velocity first, then position with the new velocity: relative to the
// velocity at the start of the step this moves by 1.5·a·dt².
template <class V>
VANTRIX_OPERATOR void motion(LaneGroup<V>& l, const PassSettings& s) {
    const double dt = s.timeStep;
    const double dt2 = s.timeStepSquared;
    l.vx = l.vx + dt * l.ax;
    l.vy = l.vy + dt * l.ay;
    l.vz = l.vz + dt * l.az;
    l.x = l.x + dt * l.vx + 0.5 * l.ax * dt2;
    l.y = l.y + dt * l.vy + 0.5 * l.ay * dt2;
    l.z = l.z + dt * l.vz + 0.5 * l.az * dt2;
}

// The colour rates and the colour. The rate shares the life left before the
// fade among the colour segments still ahead (or, with a fixed colour time,
// that time), so the colour closes a fraction dt·pace of the distance to its
// target each update. A fraction above 1 (a frame longer than the time left
// to the next colour) would carry the colour past its target, and the next
// rate, taken from there, would make it diverge: the colour then lands on
// its target. A colour at its target, a frozen colour and a particle past
// the time for colour get a rate of exactly zero. Lanes without a target
// keep their colour and their rates.
template <bool FixedColorTime, class V>
VANTRIX_OPERATOR void color(LaneGroup<V>& l, const PassSettings& s) {
    const double dt = s.timeStep;
    const double fadeTime = s.fadeTime;
    const double fixedPace = s.inverseColorChangeTime;
    const V never{};
    const V lifeBeforeFade = l.life - fadeTime;
    V pace;
    if constexpr (FixedColorTime) {
        splat(pace, fixedPace);
    } else {
        pace = l.colorSegmentsLeft / lifeBeforeFade;
    }
    const V dr = l.targetRed - l.red;
    const V dg = l.targetGreen - l.green;
    const V db = l.targetBlue - l.blue;
    const Mask<V> moving = (dr != 0.0) | (dg != 0.0) | (db != 0.0);
    // Whether a particle has colour time left, whatever its life: a lane
    // mask of the pass's settings, so the selects below stay vector code.
    const Mask<V> always = never < (s.infiniteLife ? 1.0 : 0.0);
    const Mask<V> colorMoves = never < (s.colorFrozen ? 0.0 : 1.0);
    const Mask<V> paced = colorMoves & ((lifeBeforeFade > 0.0) | always) & moving;
    const V rr = paced ? dr * pace : never;
    const V rg = paced ? dg * pace : never;
    const V rb = paced ? db * pace : never;
    // Lands on the target where the step would pass it; a lane without a
    // target keeps its colour.
    const Mask<V> lands = paced & (dt * pace > 1.0);
    const Mask<V> keeps = l.hasTarget == kNo;
    const V red = l.red + dt * rr;
    const V green = l.green + dt * rg;
    const V blue = l.blue + dt * rb;
    l.red = keeps ? l.red : lands ? l.targetRed : red;
    l.green = keeps ? l.green : lands ? l.targetGreen : green;
    l.blue = keeps ? l.blue : lands ? l.targetBlue : blue;
    l.redRate = keeps ? l.redRate : rr;
    l.greenRate = keeps ? l.greenRate : rg;
    l.blueRate = keeps ? l.blueRate : rb;
}

// How much smaller than the step time the elapsed time, computed with a
// multiplication, must be for the step to be ruled out without the exact
// comparison: far beyond the few units in the last place by which the two
// ways of computing it differ.
constexpr double kNotDueMargin = 1.0 - 1e-9;
// Step times in this range keep the margin meaningful (no subnormal, no overflow).
constexpr double kSmallestQuickStepTime = 1e-200;
constexpr double kLargestQuickStepTime = 1e200;

inline bool usableForQuickTest(double stepTime) {
    return stepTime > kSmallestQuickStepTime && stepTime < kLargestQuickStepTime;
}

// Flags the lanes whose colour step may be due: the step is ruled out by a
// multiplication only when it is far from due, so near the step time the
// exact comparison (colorStepWhenDue, a rare event) decides, and steps come
// at exactly the updates they always did.
template <class V>
VANTRIX_OPERATOR void colorStepTest(LaneGroup<V>& l, const PassSettings& s) {
    const double secondsPerTick = s.secondsPerTick;
    const V no{};
    if (s.colorFrozen) {
        l.colorStepMaybeDue = no;
    } else if (secondsPerTick == 0.0) {
        l.colorStepMaybeDue = l.hasTarget;
    } else if (s.infiniteLife) {
        const double limit = s.colorChangeTime * kNotDueMargin;
        const Mask<V> notDue = l.ticksSinceColorStep * secondsPerTick < limit;
        l.colorStepMaybeDue = notDue ? no : l.hasTarget;
    } else {
        const V since = l.ticksSinceColorStep * secondsPerTick;
        const V span = l.lifeSpan;
        const V segments = l.colorSegmentsLeft;
        const Mask<V> decidable = (segments > 0.0) & (span > kSmallestQuickStepTime) & (span < kLargestQuickStepTime);
        const Mask<V> notDue = decidable & (since * segments < span * kNotDueMargin);
        l.colorStepMaybeDue = notDue ? no : l.hasTarget;
    }
}

// From the first faded update on, alpha is proportional to the life left:
// it moves by (0 - alpha) / life per second. Run only when the pass fades
// (finite life, fading enabled).
template <class V>
VANTRIX_OPERATOR void fade(LaneGroup<V>& l, const PassSettings& s) {
    const double dt = s.timeStep;
    const double fadeTime = s.fadeTime;
    const V faded = l.alpha + dt * ((0.0 - l.alpha) / l.life);
    l.alpha = fadeTime >= l.life ? faded : l.alpha;
}

// The acceleration is the sum of what the points add this update.
template <class V>
VANTRIX_OPERATOR void clearAcceleration(LaneGroup<V>& l) {
    l.ax = l.ay = l.az = V{};
}

template <class V>
VANTRIX_OPERATOR void addWhere(const PullOf<V>& pull, LaneGroup<V>& l) {
    l.ax = pull.adds ? pull.x + l.ax : l.ax;
    l.ay = pull.adds ? pull.y + l.ay : l.ay;
    l.az = pull.adds ? pull.z + l.az : l.az;
}

// Where a point keeps its force line: its slot in the block's lanes, at the
// group's first lane.
struct LineSlot {
    BlockLanes& lanes;
    int first;  // the group's first lane in the block
    int slot;
};

// The lanes as floats, stored at `to`.
template <class V>
VANTRIX_OPERATOR void storeAsFloats(float* to, const V& v) {
    using Floats = typename FloatsOf<V>::type;
    const Floats f = __builtin_convertvector(v, Floats);
    std::memcpy(to, &f, sizeof f);
}

// The point's force line on every lane (forceLine's line, by the same law),
// with whether the law added something there. The motion has run, and
// nothing after the points moves a particle: the line starts where the
// record will say the particle is.
template <class V>
VANTRIX_OPERATOR void keepLine(const LineSlot& to, const LaneGroup<V>& l, const PullOf<V>& force) {
    BlockLanes& lanes = to.lanes;
    const int first = to.first;
    storeAsFloats(lanes.lineFrom[0] + first, l.x);
    storeAsFloats(lanes.lineFrom[1] + first, l.y);
    storeAsFloats(lanes.lineFrom[2] + first, l.z);
    const LineEndOf<V> end = lineEnd(l.x, l.y, l.z, force);
    storeAsFloats(lanes.lineTo[to.slot][0] + first, end.x);
    storeAsFloats(lanes.lineTo[to.slot][1] + first, end.y);
    storeAsFloats(lanes.lineTo[to.slot][2] + first, end.z);
    V drawn;
    setFlag(drawn, force.adds);
    std::memcpy(lanes.lineDrawn[to.slot] + first, &drawn, sizeof drawn);
}

// One gravity point (gravityPull) on every lane.
template <class V>
VANTRIX_OPERATOR void gravityPoint(LaneGroup<V>& l, const PointAt& point, double gm) {
    addWhere(gravityPull(point, gm, l.x, l.y, l.z), l);
}

// The same, keeping the force F = m·a for the point's force lines.
template <class V>
VANTRIX_OPERATOR void gravityPointWithLines(LaneGroup<V>& l, const PointAt& point, double gm, const LineSlot& slot) {
    const PullOf<V> pull = gravityPull(point, gm, l.x, l.y, l.z);
    addWhere(pull, l);
    keepLine(slot, l, forceFromAcceleration(pull, l.mass));
}

// One charge point (chargePush, then a = F/m) on every lane.
template <int FieldType, class V>
VANTRIX_OPERATOR void chargePoint(LaneGroup<V>& l, const PointAt& point, double pointCharge) {
    const PullOf<V> force = chargePush<FieldType>(point, pointCharge, l.x, l.y, l.z, l.charge);
    addWhere(accelerationFromForce(force, l.mass), l);
}

// The same, keeping the force for the point's force lines.
template <int FieldType, class V>
VANTRIX_OPERATOR void chargePointWithLines(LaneGroup<V>& l, const PointAt& point, double pointCharge,
                                           const LineSlot& slot) {
    const PullOf<V> force = chargePush<FieldType>(point, pointCharge, l.x, l.y, l.z, l.charge);
    addWhere(accelerationFromForce(force, l.mass), l);
    keepLine(slot, l, force);
}

// Ageing: a finite life shortens by the step, and a life that reaches zero
// flags its particle for a reset.
template <class V>
VANTRIX_OPERATOR void age(LaneGroup<V>& l, const PassSettings& s) {
    const double dt = s.timeStep;
    const Mask<V> mortal = l.life != kInfiniteLife;
    const V aged = l.life - dt;
    l.life = mortal ? aged : l.life;
    setFlag(l.lifeEnded, mortal & (aged <= 0.0));
}

#undef VANTRIX_OPERATOR

}  // namespace Vantrix::detail::operators

#endif
