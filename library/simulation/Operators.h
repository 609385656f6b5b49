// The operators of the update: each step of a particle's update written
// once, as a loop over the lanes of a block (BlockLanes). A pass runs them in
// the order of UpdateKernel.cpp; the block loop (BlockUpdate.cpp) fills the
// lanes before and takes the rare events they flag after. Where lanes differ
// (a fading particle, a colour at its target) a select decides, not a
// branch, so that each loop is vector code.
//
// Exactness: every lane computes what the update of one particle computes,
// operation for operation. The library is built with -ffp-contract=off, so
// no product and sum are fused, and vector and scalar square roots,
// divisions, products and sums round alike. Internal to the library.
#ifndef VANTRIX_OPERATORS_H
#define VANTRIX_OPERATORS_H

#include <vantrix/Constants.h>

#include "forces/ForceLaws.h"
#include "simulation/BlockLanes.h"
#include "simulation/FramePass.h"

namespace Vantrix::detail::operators {

#define VANTRIX_OPERATOR [[gnu::always_inline]] inline

// Velocity first, then position with the new velocity: relative to the
// velocity at the start of the step this moves by 1.5·a·dt².
VANTRIX_OPERATOR void motion(BlockLanes& l, const PassSettings& s) {
    const double dt = s.timeStep;
    const double dt2 = s.timeStepSquared;
    for (int j = 0; j < kBlockLanes; ++j) {
        l.vx[j] = l.vx[j] + dt * l.ax[j];
        l.vy[j] = l.vy[j] + dt * l.ay[j];
        l.vz[j] = l.vz[j] + dt * l.az[j];
        l.x[j] = l.x[j] + dt * l.vx[j] + 0.5 * l.ax[j] * dt2;
        l.y[j] = l.y[j] + dt * l.vy[j] + 0.5 * l.ay[j] * dt2;
        l.z[j] = l.z[j] + dt * l.vz[j] + 0.5 * l.az[j] * dt2;
    }
}

// The colour rates and the colour. The rate shares the life left before the
// fade among the colour segments still ahead (or, with a fixed colour time,
// that time), so the colour closes a fraction dt·pace of the distance to its
// target each update. A fraction above 1 (a frame longer than the time left
// to the next colour) would carry the colour past its target, and the next
// rate, taken from there, would make it diverge: the colour then lands on
// its target. A colour at its target, a frozen colour and a particle past
// the time for colour get a rate of exactly zero. Lanes without a target
// keep rate and colour.
template <bool FixedColorTime>
VANTRIX_OPERATOR void color(BlockLanes& l, const PassSettings& s) {
    const double dt = s.timeStep;
    const bool colorTimeLeftAlways = s.infiniteLife;
    const bool colorMoves = !s.colorFrozen;
    for (int j = 0; j < kBlockLanes; ++j) {
        const double dr = l.targetRed[j] - l.red[j];
        const double dg = l.targetGreen[j] - l.green[j];
        const double db = l.targetBlue[j] - l.blue[j];
        const bool atTarget = (dr == 0.0) & (dg == 0.0) & (db == 0.0);
        const double lifeBeforeFade = l.life[j] - s.fadeTime;
        const bool paced = colorMoves & ((lifeBeforeFade > 0.0) | colorTimeLeftAlways) & (atTarget == false);
        const double pace = FixedColorTime ? s.inverseColorChangeTime : l.colorSegmentsLeft[j] / lifeBeforeFade;
        const double rr = paced ? dr * pace : 0.0;
        const double rg = paced ? dg * pace : 0.0;
        const double rb = paced ? db * pace : 0.0;
        const bool passesTarget = paced & (dt * pace > 1.0);
        const bool live = l.hasTarget[j] != kNo;
        l.red[j] = live ? (passesTarget ? l.targetRed[j] : l.red[j] + dt * rr) : l.red[j];
        l.green[j] = live ? (passesTarget ? l.targetGreen[j] : l.green[j] + dt * rg) : l.green[j];
        l.blue[j] = live ? (passesTarget ? l.targetBlue[j] : l.blue[j] + dt * rb) : l.blue[j];
        l.redRate[j] = live ? rr : l.redRate[j];
        l.greenRate[j] = live ? rg : l.greenRate[j];
        l.blueRate[j] = live ? rb : l.blueRate[j];
    }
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
VANTRIX_OPERATOR void colorStepTest(BlockLanes& l, const PassSettings& s) {
    const double secondsPerTick = s.secondsPerTick;
    const double limit = s.colorChangeTime * kNotDueMargin;
    for (int j = 0; j < kBlockLanes; ++j) {
        const double since = l.ticksSinceColorStep[j] * secondsPerTick;
        const double span = l.lifeSpan[j];
        const double segments = l.colorSegmentsLeft[j];
        const bool decidable = (segments > 0.0) & (span > kSmallestQuickStepTime) & (span < kLargestQuickStepTime);
        const bool notDueFinite = decidable & (since * segments < span * kNotDueMargin);
        const bool notDue = (secondsPerTick != 0.0) & (s.infiniteLife ? since < limit : notDueFinite);
        const bool stepping = (l.hasTarget[j] != kNo) & !s.colorFrozen;
        l.colorStepMaybeDue[j] = stepping & !notDue ? kYes : kNo;
    }
}

// From the first faded update on, alpha is proportional to the life left:
// it moves by (0 - alpha) / life per second. Run only when the pass fades
// (finite life, fading enabled).
VANTRIX_OPERATOR void fade(BlockLanes& l, const PassSettings& s) {
    const double dt = s.timeStep;
    for (int j = 0; j < kBlockLanes; ++j) {
        const double faded = l.alpha[j] + dt * ((0.0 - l.alpha[j]) / l.life[j]);
        l.alpha[j] = s.fadeTime >= l.life[j] ? faded : l.alpha[j];
    }
}

// The acceleration is the sum of what the points add this update.
VANTRIX_OPERATOR void clearAcceleration(BlockLanes& l) {
    for (int j = 0; j < kBlockLanes; ++j) l.ax[j] = l.ay[j] = l.az[j] = 0.0;
}

inline void addWhere(bool adds, const PointPull& pull, BlockLanes& l, int j) {
    l.ax[j] = adds ? pull.x + l.ax[j] : l.ax[j];
    l.ay[j] = adds ? pull.y + l.ay[j] : l.ay[j];
    l.az[j] = adds ? pull.z + l.az[j] : l.az[j];
}

// Where a point that draws force lines keeps its force on each lane; null
// for a point that draws none.
struct LineSlot {
    double* x;
    double* y;
    double* z;
    double* drawn;
};

inline void keepForce(const LineSlot& slot, const PointPull& force, int j) {
    slot.x[j] = force.x;
    slot.y[j] = force.y;
    slot.z[j] = force.z;
    slot.drawn[j] = force.adds ? kYes : kNo;
}

// One gravity point (gravityPull) on every lane.
VANTRIX_OPERATOR void gravityPoint(BlockLanes& l, const PointAt& point, double gm) {
    for (int j = 0; j < kBlockLanes; ++j) {
        const PointPull pull = gravityPull(point, gm, l.x[j], l.y[j], l.z[j]);
        addWhere(pull.adds, pull, l, j);
    }
}

// The same, keeping the force F = m·a for the point's force lines.
VANTRIX_OPERATOR void gravityPointWithLines(BlockLanes& l, const PointAt& point, double gm, const LineSlot& slot) {
    for (int j = 0; j < kBlockLanes; ++j) {
        const PointPull pull = gravityPull(point, gm, l.x[j], l.y[j], l.z[j]);
        addWhere(pull.adds, pull, l, j);
        keepForce(slot, forceFromAcceleration(pull, l.mass[j]), j);
    }
}

// One charge point (chargePush, then a = F/m) on every lane; `slot`, when
// given, keeps the force for the point's force lines.
template <int FieldType>
VANTRIX_OPERATOR void chargePoint(BlockLanes& l, const PointAt& point, double pointCharge, const LineSlot* slot) {
    for (int j = 0; j < kBlockLanes; ++j) {
        const PointPull force = chargePush<FieldType>(point, pointCharge, l.x[j], l.y[j], l.z[j], l.charge[j]);
        const PointPull pull = accelerationFromForce(force, l.mass[j]);
        addWhere(pull.adds, pull, l, j);
        if (slot) keepForce(*slot, force, j);
    }
}

// Ageing: a finite life shortens by the step, and a life that reaches zero
// flags its particle for a reset.
VANTRIX_OPERATOR void age(BlockLanes& l, const PassSettings& s) {
    const double dt = s.timeStep;
    for (int j = 0; j < kBlockLanes; ++j) {
        const bool finite = l.life[j] != kInfiniteLife;
        const double aged = l.life[j] - dt;
        l.life[j] = finite ? aged : l.life[j];
        l.lifeEnded[j] = finite & (aged <= 0.0) ? kYes : kNo;
    }
}

#undef VANTRIX_OPERATOR

}  // namespace Vantrix::detail::operators

#endif
