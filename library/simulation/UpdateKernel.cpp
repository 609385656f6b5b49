#include "simulation/UpdateKernel.h"

#include <vantrix/ChargePoint.h>
#include <vantrix/GravityPoint.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "simulation/EffectOperators.h"
#include "simulation/LaneCopy.h"
#include "simulation/Operators.h"

namespace Vantrix::detail {
namespace {

namespace op = operators;

// The operator list of a pass, inlined into each build below so that every
// loop is compiled for that build's instructions.
[[gnu::always_inline]] inline void operatorList(BlockLanes& l, const PassSettings& s, bool keepLines) {
    if (s.collides) op::keepStepStart(l);
    op::motion(l, s);
    if (s.collides) op::colliders(l, s);
    if (s.limitsSpeed) op::speedLimit(l, s);
    if (s.fixedColorTime) {
        op::color<true>(l, s);
    } else {
        op::color<false>(l, s);
    }
    op::colorStepTest(l, s);
    if (!s.infiniteLife && s.fadeEnabled) op::fade(l, s);
    op::clearAcceleration(l);
    int lineSlot = 0;
    for (const ForceLink* link = s.gravity; link; link = link->next) {
        const GravityPoint& point = *link->gravityPoint();
        const PointAt at = pointAt(point.position);
        const double gm = gravityParameter(point.mass);
        if (keepLines && point.devModeForce && lineSlot < kLanePointsWithLines) {
            op::gravityPointWithLines(l, at, gm, lineSlot++);
        } else {
            op::gravityPoint(l, at, gm);
        }
    }
    for (const ForceLink* link = s.charge; link; link = link->next) {
        const ChargePoint& point = *link->chargePoint();
        const PointAt at = pointAt(point.position);
        const bool typeTwo = point.fieldType == 2;
        if (keepLines && point.devModeForce && lineSlot < kLanePointsWithLines) {
            const int slot = lineSlot++;
            if (typeTwo) {
                op::chargePointWithLines<2>(l, at, point.charge, slot);
            } else {
                op::chargePointWithLines<1>(l, at, point.charge, slot);
            }
        } else if (typeTwo) {
            op::chargePoint<2>(l, at, point.charge);
        } else {
            op::chargePoint<1>(l, at, point.charge);
        }
    }
    l.linePoints = lineSlot;
    if (s.fields.any) op::fields(l, s.fields);
    op::age(l, s);
    if (s.killZones) op::killZones(l, s);
}

// Whether some lane flags a rare event, so that most blocks skip looking
// at each lane.
[[gnu::always_inline]] inline bool anyRareEvent(const BlockLanes& l) {
    int any = 0;
    for (int j = 0; j < kBlockLanes; ++j) any |= (l.colorStepMaybeDue[j] != kNo) | (l.lifeEnded[j] != kNo);
    return any != 0;
}

// A block's update in one build: its fields into the lanes with that build's
// vectors, the operators, the changed fields back.
template <class Vector>
[[gnu::always_inline]] inline bool blockUpdate(const BlockRecords& records, BlockLanes& l, const PassSettings& s,
                                               bool keepLines) {
    lanecopy::copyIn<Vector>(records.particles, records.massAndCharge, l);
    operatorList(l, s, keepLines);
    lanecopy::copyOut<Vector>(l, records.particles);
    return anyRareEvent(l);
}

using Kernel = bool (*)(const BlockRecords&, BlockLanes&, const PassSettings&, bool);

bool baselineKernel(const BlockRecords& records, BlockLanes& l, const PassSettings& s, bool keepLines) {
    return blockUpdate<lanecopy::Pair>(records, l, s, keepLines);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Four lanes per instruction where the processor has them.
[[gnu::target("avx2")]] bool avx2Kernel(const BlockRecords& records, BlockLanes& l, const PassSettings& s,
                                        bool keepLines) {
    return blockUpdate<lanecopy::Quad>(records, l, s, keepLines);
}
bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
constexpr Kernel avx2Kernel = baselineKernel;
bool hasAvx2() { return false; }
#endif

Kernel kernelFor(testing::Kernel choice) {
    switch (choice) {
    case testing::Kernel::baseline: return baselineKernel;
    case testing::Kernel::avx2: return hasAvx2() ? avx2Kernel : nullptr;
    case testing::Kernel::automatic: break;
    }
    return hasAvx2() ? avx2Kernel : baselineKernel;
}

testing::Kernel kernelFromEnvironment() {
    const char* name = std::getenv("VANTRIX_KERNEL");
    if (!name) return testing::Kernel::automatic;
    if (std::strcmp(name, "baseline") == 0) return testing::Kernel::baseline;
    if (std::strcmp(name, "avx2") == 0) return testing::Kernel::avx2;
    return testing::Kernel::automatic;
}

// Read once, at the first pass; a kernel the environment names but the
// processor lacks falls back to the automatic choice.
std::atomic<Kernel>& kernel() {
    static std::atomic<Kernel> chosen{[] {
        const Kernel named = kernelFor(kernelFromEnvironment());
        return named ? named : kernelFor(testing::Kernel::automatic);
    }()};
    return chosen;
}

}  // namespace

bool updateBlock(const BlockRecords& records, BlockLanes& lanes, const PassSettings& settings, bool keepLines) {
    return kernel().load(std::memory_order_relaxed)(records, lanes, settings, keepLines);
}

namespace testing {

bool useKernel(Kernel choice) {
    const detail::Kernel chosen = kernelFor(choice);
    if (!chosen) return false;
    kernel().store(chosen, std::memory_order_relaxed);
    return true;
}

Kernel kernelInUse() {
    return kernel().load(std::memory_order_relaxed) == baselineKernel ? Kernel::baseline : Kernel::avx2;
}

}  // namespace testing
}  // namespace Vantrix::detail
