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
// keep their colour and their rates.
template <bool FixedColorTime>
VANTRIX_OPERATOR void color(BlockLanes& l, const PassSettings& s) {
    // Settings and points are read into locals before each loop: a store to
    // a lane could otherwise, as far as the compiler knows, change them.
    const double dt = s.timeStep;
    const double fadeTime = s.fadeTime;
    const double fixedPace = s.inverseColorChangeTime;
    const bool colorTimeLeftAlways = s.infiniteLife;
    const bool colorMoves = !s.colorFrozen;
    // The paces first, in a loop of their own: with the division in the
    // loop below the compiler would take it only where it is used, a branch
    // that keeps the loop scalar.
    alignas(64) Lane pace;
    for (int j = 0; j < kBlockLanes; ++j) {
        pace[j] = FixedColorTime ? fixedPace : l.colorSegmentsLeft[j] / (l.life[j] - fadeTime);
    }
    for (int j = 0; j < kBlockLanes; ++j) {
        const double dr = l.targetRed[j] - l.red[j];
        const double dg = l.targetGreen[j] - l.green[j];
        const double db = l.targetBlue[j] - l.blue[j];
        const bool moving = (dr != 0.0) | (dg != 0.0) | (db != 0.0);
        const double lifeBeforeFade = l.life[j] - fadeTime;
        const bool paced = colorMoves & ((lifeBeforeFade > 0.0) | colorTimeLeftAlways) & moving;
        const double rr = paced ? dr * pace[j] : 0.0;
        const double rg = paced ? dg * pace[j] : 0.0;
        const double rb = paced ? db * pace[j] : 0.0;
        // Lands on the target where the step would pass it; a lane without a
        // target keeps its colour.
        const bool lands = paced & (dt * pace[j] > 1.0);
        const bool keeps = l.hasTarget[j] == kNo;
        const double red = l.red[j] + dt * rr;
        const double green = l.green[j] + dt * rg;
        const double blue = l.blue[j] + dt * rb;
        l.red[j] = keeps ? l.red[j] : lands ? l.targetRed[j] : red;
        l.green[j] = keeps ? l.green[j] : lands ? l.targetGreen[j] : green;
        l.blue[j] = keeps ? l.blue[j] : lands ? l.targetBlue[j] : blue;
        l.redRate[j] = keeps ? l.redRate[j] : rr;
        l.greenRate[j] = keeps ? l.greenRate[j] : rg;
        l.blueRate[j] = keeps ? l.blueRate[j] : rb;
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
    if (s.colorFrozen) {
        for (int j = 0; j < kBlockLanes; ++j) l.colorStepMaybeDue[j] = kNo;
    } else if (secondsPerTick == 0.0) {
        for (int j = 0; j < kBlockLanes; ++j) l.colorStepMaybeDue[j] = l.hasTarget[j];
    } else if (s.infiniteLife) {
        const double limit = s.colorChangeTime * kNotDueMargin;
        for (int j = 0; j < kBlockLanes; ++j) {
            const bool notDue = l.ticksSinceColorStep[j] * secondsPerTick < limit;
            l.colorStepMaybeDue[j] = notDue ? kNo : l.hasTarget[j];
        }
    } else {
        for (int j = 0; j < kBlockLanes; ++j) {
            const double since = l.ticksSinceColorStep[j] * secondsPerTick;
            const double span = l.lifeSpan[j];
            const double segments = l.colorSegmentsLeft[j];
            const bool decidable = (segments > 0.0) & (span > kSmallestQuickStepTime) & (span < kLargestQuickStepTime);
            const bool notDue = decidable & (since * segments < span * kNotDueMargin);
            l.colorStepMaybeDue[j] = notDue ? kNo : l.hasTarget[j];
        }
    }
}

// From the first faded update on, alpha is proportional to the life left:
// it moves by (0 - alpha) / life per second. Run only when the pass fades
// (finite life, fading enabled).
VANTRIX_OPERATOR void fade(BlockLanes& l, const PassSettings& s) {
    const double dt = s.timeStep;
    const double fadeTime = s.fadeTime;
    for (int j = 0; j < kBlockLanes; ++j) {
        const double faded = l.alpha[j] + dt * ((0.0 - l.alpha[j]) / l.life[j]);
        l.alpha[j] = fadeTime >= l.life[j] ? faded : l.alpha[j];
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

// Keeps a point's force on lane j in the point's line slot.
inline void keepForce(BlockLanes& l, int slot, const PointPull& force, int j) {
    l.lineX[slot][j] = force.x;
    l.lineY[slot][j] = force.y;
    l.lineZ[slot][j] = force.z;
    l.lineDrawn[slot][j] = force.adds ? kYes : kNo;
}

// One gravity point (gravityPull) on every lane.
VANTRIX_OPERATOR void gravityPoint(BlockLanes& l, const PointAt point, double gm) {
    for (int j = 0; j < kBlockLanes; ++j) {
        const PointPull pull = gravityPull(point, gm, l.x[j], l.y[j], l.z[j]);
        addWhere(pull.adds, pull, l, j);
    }
}

// The same, keeping the force F = m·a for the point's force lines.
VANTRIX_OPERATOR void gravityPointWithLines(BlockLanes& l, const PointAt point, double gm, int slot) {
    for (int j = 0; j < kBlockLanes; ++j) {
        const PointPull pull = gravityPull(point, gm, l.x[j], l.y[j], l.z[j]);
        addWhere(pull.adds, pull, l, j);
        keepForce(l, slot, forceFromAcceleration(pull, l.mass[j]), j);
    }
}

// One charge point (chargePush, then a = F/m) on every lane.
template <int FieldType>
VANTRIX_OPERATOR void chargePoint(BlockLanes& l, const PointAt point, double pointCharge) {
    for (int j = 0; j < kBlockLanes; ++j) {
        const PointPull force = chargePush<FieldType>(point, pointCharge, l.x[j], l.y[j], l.z[j], l.charge[j]);
        const PointPull pull = accelerationFromForce(force, l.mass[j]);
        addWhere(pull.adds, pull, l, j);
    }
}

// The same, keeping the force for the point's force lines.
template <int FieldType>
VANTRIX_OPERATOR void chargePointWithLines(BlockLanes& l, const PointAt point, double pointCharge, int slot) {
    for (int j = 0; j < kBlockLanes; ++j) {
        const PointPull force = chargePush<FieldType>(point, pointCharge, l.x[j], l.y[j], l.z[j], l.charge[j]);
        const PointPull pull = accelerationFromForce(force, l.mass[j]);
        addWhere(pull.adds, pull, l, j);
        keepForce(l, slot, force, j);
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
        l.lifeEnded[j] = (finite & (aged <= 0.0)) ? kYes : kNo;
    }
}

#undef VANTRIX_OPERATOR

}  // namespace Vantrix::detail::operators

#endif
