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

// The operators of a pass over one group, with the group's fields copied in
// before the operators that read them and out after the last that changes
// them; inlined into each build below so that it is compiled for that
// build's instructions. The colour's operators come first: they read no
// field the motion and the points change, and these read none they change,
// and with each part in registers on its own fewer values are. With
// `keepLines`, the forces of the points that draw lines go to the block's
// lanes; returns how many points keep them.
template <class V>
[[gnu::always_inline]] inline int updateGroup(LaneGroup<V>& l, Emitter::Particles* const* group,
                                              const BlockRecords& records, const PassSettings& s, bool keepLines,
                                              BlockLanes& lanes, int first) {
    lanecopy::copyLifeIn(group, l);
    lanecopy::copyColorIn(group, s.colorCount, records.now, l);
    lanecopy::takeTargets(lanes, first, l);
    if (s.fixedColorTime) {
        op::color<true>(l, s);
    } else {
        op::color<false>(l, s);
    }
    op::colorStepTest(l, s);
    if (!s.infiniteLife && s.fadeEnabled) op::fade(l, s);
    lanecopy::copyColorOut(l, group);
    lanecopy::copyMotionIn(group, l);
    if (s.collides) op::keepStepStart(l);
    op::motion(l, s);
    if (s.collides) op::colliders(l, s);
    if (s.limitsSpeed) op::speedLimit(l, s);
    op::clearAcceleration(l);
    if (records.massAndCharge) {
        lanecopy::copyMassIn(group, l);
    } else {
        l.mass = l.charge = V{};  // not read: no charge point, no force line
    }
    int lineSlot = 0;
    for (const ForceLink* link = s.gravity; link; link = link->next) {
        const GravityPoint& point = *link->gravityPoint();
        const PointAt at = pointAt(point.position);
        const double gm = gravityParameter(point.mass);
        if (keepLines && point.devModeForce && lineSlot < kLanePointsWithLines) {
            op::gravityPointWithLines(l, at, gm, op::LineSlot{lanes, first, lineSlot++});
        } else {
            op::gravityPoint(l, at, gm);
        }
    }
    for (const ForceLink* link = s.charge; link; link = link->next) {
        const ChargePoint& point = *link->chargePoint();
        const PointAt at = pointAt(point.position);
        const bool typeTwo = point.fieldType == 2;
        if (keepLines && point.devModeForce && lineSlot < kLanePointsWithLines) {
            const op::LineSlot slot{lanes, first, lineSlot++};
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
    if (s.fields.any) op::fields(l, s.fields);
    op::age(l, s);
    if (s.killZones) op::killZones(l, s);
    lanecopy::copyMotionOut(l, group);
    return lineSlot;
}

// Whether some lane of the group flags a rare event, so that most blocks
// skip looking at each lane.
template <class V>
[[gnu::always_inline]] inline bool anyRareEvent(const LaneGroup<V>& l) {
    const Mask<V> any = (l.colorStepMaybeDue != kNo) | (l.lifeEnded != kNo);
    bool some = false;
    for (int k = 0; k < kWidth<V>; ++k) some |= any[k] != 0;
    return some;
}

// A block's update in one build, a group one vector wide at a time: the
// group's fields into its lanes, the operators, the changed fields back to
// the records, with the group in registers throughout; then what outlives
// the kernel into the block's lanes.
template <class V>
[[gnu::always_inline]] inline bool blockUpdate(const BlockRecords& records, BlockLanes& lanes, const PassSettings& s,
                                               bool keepLines) {
    static_assert(kBlockLanes % kWidth<V> == 0);
    bool rare = false;
    for (int first = 0; first < kBlockLanes; first += kWidth<V>) {
        // A copy the stores to the records cannot alias, so that it stays in registers.
        Emitter::Particles* group[kWidth<V>];
        for (int k = 0; k < kWidth<V>; ++k) group[k] = records.particles[first + k];
        LaneGroup<V> l;
        lanes.linePoints = updateGroup(l, group, records, s, keepLines, lanes, first);
        lanecopy::keepFlags(l, first, lanes);
        rare |= anyRareEvent(l);
    }
    return rare;
}

using Kernel = bool (*)(const BlockRecords&, BlockLanes&, const PassSettings&, bool);

bool baselineKernel(const BlockRecords& records, BlockLanes& l, const PassSettings& s, bool keepLines) {
    return blockUpdate<Pair>(records, l, s, keepLines);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Four lanes per instruction where the processor has them.
[[gnu::target("avx2")]] bool avx2Kernel(const BlockRecords& records, BlockLanes& l, const PassSettings& s,
                                        bool keepLines) {
    return blockUpdate<Quad>(records, l, s, keepLines);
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
