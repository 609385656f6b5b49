#include "simulation/BlockLanes.h"

#include <vantrix/GravityPoint.h>

#include <cmath>

#include "forces/ForceLaws.h"
#include "simulation/ParticleSteps.h"

namespace Vantrix::detail {
namespace {

// The loops below have a fixed trip count and no branch, so the compiler
// turns them into vector code. Each lane's expressions are those of
// gravityAcceleration and of the colour and fade steps, in the same order:
// vector and scalar square roots, divisions, products and sums round alike,
// and the build contracts no product and sum into one instruction.
[[gnu::always_inline]] inline void paces(BlockLanes& l) {
    if (l.needsColorPace) {
        for (int j = 0; j < kBlockLanes; ++j) l.colorPace[j] = l.colorSegmentsLeft[j] / l.lifeBeforeFade[j];
    }
    if (l.needsFadePace) {
        for (int j = 0; j < kBlockLanes; ++j) l.fadePace[j] = (0.0 - l.alpha[j]) / l.life[j];
    }
}

[[gnu::always_inline]] inline void addGravity(BlockLanes& l, const float point[3], double mass) {
    const double px = static_cast<double>(point[0]);
    const double py = static_cast<double>(point[1]);
    const double pz = static_cast<double>(point[2]);
    const double gm = kGravitationalConstant * mass;
    for (int j = 0; j < kBlockLanes; ++j) {
        const double dx = px - l.x[j];
        const double dy = py - l.y[j];
        const double dz = pz - l.z[j];
        const double r2 = dx * dx + dy * dy + dz * dz;
        const double inverseR = 1.0 / std::sqrt(r2);
        const double a = gm * (inverseR * inverseR);
        const double sumX = (dx * inverseR) * a + l.ax[j];
        const double sumY = (dy * inverseR) * a + l.ay[j];
        const double sumZ = (dz * inverseR) * a + l.az[j];
        // At the point itself the law adds nothing.
        const bool adds = r2 != 0.0;
        l.ax[j] = adds ? sumX : l.ax[j];
        l.ay[j] = adds ? sumY : l.ay[j];
        l.az[j] = adds ? sumZ : l.az[j];
    }
}

// stepCertainlyNotDue, lane by lane.
[[gnu::always_inline]] inline void stepsNotDue(BlockLanes& l, const PassSettings& s) {
    if (s.secondsPerTick == 0.0) {
        for (int j = 0; j < kBlockLanes; ++j) l.stepNotDue[j] = 0.0;
    } else if (s.infiniteLife) {
        const double limit = s.colorChangeTime * steps::kNotDueMargin;
        for (int j = 0; j < kBlockLanes; ++j) {
            l.stepNotDue[j] = l.ticksSinceColorStep[j] * s.secondsPerTick < limit ? 1.0 : 0.0;
        }
    } else {
        for (int j = 0; j < kBlockLanes; ++j) {
            const double since = l.ticksSinceColorStep[j] * s.secondsPerTick;
            const double span = l.lifeSpan[j];
            const bool decidable = l.colorSegmentsLeft[j] > 0.0 && span > steps::kSmallestQuickStepTime &&
                                   span < steps::kLargestQuickStepTime;
            const bool notDue = since * l.colorSegmentsLeft[j] < span * steps::kNotDueMargin;
            l.stepNotDue[j] = decidable && notDue ? 1.0 : 0.0;
        }
    }
}

[[gnu::always_inline]] inline void computeLanes(BlockLanes& l, const PassSettings& s) {
    const ForceLink* gravity = s.gravity;
    paces(l);
    stepsNotDue(l, s);
    for (int j = 0; j < kBlockLanes; ++j) l.ax[j] = l.ay[j] = l.az[j] = 0.0;
    for (const ForceLink* link = gravity; link; link = link->next) {
        const GravityPoint& point = *link->gravityPoint();
        addGravity(l, point.position, point.mass);
    }
}

void computeLanesBaseline(BlockLanes& l, const PassSettings& s) { computeLanes(l, s); }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Four lanes per instruction where the processor has them; the shipped
// library targets the baseline, so the choice is made at run time.
[[gnu::target("avx2")]] void computeLanesAvx2(BlockLanes& l, const PassSettings& s) { computeLanes(l, s); }

using LaneKernel = void (*)(BlockLanes&, const PassSettings&);

LaneKernel chooseKernel() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? computeLanesAvx2 : computeLanesBaseline;
}
#else
using LaneKernel = void (*)(BlockLanes&, const PassSettings&);
LaneKernel chooseKernel() { return computeLanesBaseline; }
#endif

}  // namespace

void computeBlockLanes(BlockLanes& lanes, const PassSettings& settings) {
    static const LaneKernel kernel = chooseKernel();
    kernel(lanes, settings);
}

void neutralLanes(BlockLanes& lanes, int from) {
    for (int j = from; j < kBlockLanes; ++j) {
        lanes.x[j] = lanes.y[j] = lanes.z[j] = 0.0;
        lanes.colorSegmentsLeft[j] = lanes.alpha[j] = 0.0;
        lanes.lifeBeforeFade[j] = lanes.life[j] = lanes.lifeSpan[j] = 1.0;
        lanes.ticksSinceColorStep[j] = 0.0;
    }
}

}  // namespace Vantrix::detail
