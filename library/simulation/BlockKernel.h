// The block update of one build of the operators, written once for every
// vector width: the pass's operators over a block a group of lanes at a
// time (simulation/UpdateKernel.h's BlockKernel). Each build includes this
// into its own source, compiled for its instructions; everything here is
// inlined into that build's kernel, internal to its source, so no build's
// code can stand in for another's. Internal to the library.
#ifndef VANTRIX_BLOCK_KERNEL_H
#define VANTRIX_BLOCK_KERNEL_H

#include <vantrix/ChargePoint.h>
#include <vantrix/GravityPoint.h>

#include "simulation/EffectOperators.h"
#include "simulation/LaneCopy.h"
#include "simulation/Operators.h"
#include "simulation/UpdateKernel.h"

namespace Vantrix::detail {
namespace {

namespace op = operators;

// One point on every lane of the group, keeping its force in the block's
// lanes where it draws force lines.
template <class V>
[[gnu::always_inline]] inline void applyPoint(LaneGroup<V>& l, const PointConstants& point, BlockLanes& lanes,
                                              int first) {
    using Kind = PointConstants::Kind;
    if (point.lineSlot >= 0) {
        const op::LineSlot slot{lanes, first, point.lineSlot};
        switch (point.kind) {
        case Kind::gravity: op::gravityPointWithLines(l, point.at, point.strength, slot); break;
        case Kind::chargeFieldOne: op::chargePointWithLines<1>(l, point.at, point.strength, slot); break;
        case Kind::chargeFieldTwo: op::chargePointWithLines<2>(l, point.at, point.strength, slot); break;
        }
        return;
    }
    switch (point.kind) {
    case Kind::gravity: op::gravityPoint(l, point.at, point.strength); break;
    case Kind::chargeFieldOne: op::chargePoint<1>(l, point.at, point.strength); break;
    case Kind::chargeFieldTwo: op::chargePoint<2>(l, point.at, point.strength); break;
    }
}

// Every joined point in turn: from the pass's list, or, for a pass with
// more points than it lists, derived from the points themselves.
template <bool Plain, class V>
[[gnu::always_inline]] inline void applyPoints(LaneGroup<V>& l, const PassSettings& s, BlockLanes& lanes, int first) {
    if constexpr (Plain) {
        // Gravity points without force lines, all listed.
        const int count = s.pointCount;
        for (int i = 0; i < count; ++i) op::gravityPoint(l, s.points[i].at, s.points[i].strength);
    } else if (s.pointsListed) {
        const int count = s.pointCount;
        for (int i = 0; i < count; ++i) applyPoint(l, s.points[i], lanes, first);
    } else {
        forEachPoint(s.gravity, s.charge, [&](const PointConstants& point) { applyPoint(l, point, lanes, first); });
    }
}

// The operators of a pass over one group, with the group's fields copied in
// before the operators that read them and out after the last that changes
// them; inlined into each build below so that it is compiled for that
// build's instructions. The colour's operators come first: they read no
// field the motion and the points change, and these read none they change,
// and with each part in registers on its own fewer values are. The plain
// pass (PassSettings::plain) leaves out the tests of what it lacks.
template <bool Plain, class V>
[[gnu::always_inline]] inline void updateGroup(LaneGroup<V>& l, Emitter::Particles* const* group,
                                               const BlockRecords& records, const PassSettings& s, BlockLanes& lanes,
                                               int first) {
    lanecopy::copyLifeIn(group, l);
    lanecopy::copyColorIn(group, s.colorCount, l);
    lanecopy::copyTargetsIn(group, l);
    if (s.fixedColorTime) {
        op::color<true>(l, s);
    } else {
        op::color<false>(l, s);
    }
    if (!s.infiniteLife && s.fadeEnabled) op::fade(l, s);
    lanecopy::copyColorOut(l, group);
    lanecopy::copyTimerIn(group, records.now, l);
    op::colorStepTest(l, s);
    lanecopy::copyMotionIn(group, l);
    constexpr bool general = !Plain;
    if (general && s.collides) op::keepStepStart(l);
    op::motion(l, s);
    if (general && s.collides) op::colliders(l, s);
    if (general && s.limitsSpeed) op::speedLimit(l, s);
    op::clearAcceleration(l);
    if (general) {
        if (records.massAndCharge) {
            lanecopy::copyMassIn(group, l);
        } else {
            l.mass = l.charge = V{};  // not read: no charge point, no force line
        }
    }
    applyPoints<Plain>(l, s, lanes, first);
    if (general && s.fields.any) op::fields(l, s.fields);
    op::age(l, s);
    if (general && s.killZones) op::killZones(l, s);
    lanecopy::copyMotionOut(l, group);
}

// Adds the lanes of the group that flag a rare event to `rare`.
template <class V>
[[gnu::always_inline]] inline void addRareEvents(Mask<V>& rare, const LaneGroup<V>& l) {
    rare |= (l.colorStepMaybeDue != kNo) | (l.lifeEnded != kNo);
}

// A block's update in one build, a group one vector wide at a time: the
// group's fields into its lanes, the operators, the changed fields back to
// the records, with the group in registers throughout; then what outlives
// the kernel into the block's lanes.
template <bool Plain, class V>
[[gnu::always_inline]] inline bool blockUpdate(const BlockRecords& records, BlockLanes& lanes, const PassSettings& s) {
    static_assert(kBlockLanes % kWidth<V> == 0);
    // Gathered over the block's groups and looked at once, so that most
    // blocks skip looking at each lane.
    Mask<V> rare{};
    for (int first = 0; first < kBlockLanes; first += kWidth<V>) {
        // A copy the stores to the records cannot alias, so that it stays in registers.
        Emitter::Particles* group[kWidth<V>];
        for (int k = 0; k < kWidth<V>; ++k) group[k] = records.particles[first + k];
        LaneGroup<V> l;
        updateGroup<Plain>(l, group, records, s, lanes, first);
        lanecopy::keepFlags(l, first, lanes);
        addRareEvents(rare, l);
    }
    bool some = false;
    for (int k = 0; k < kWidth<V>; ++k) some |= rare[k] != 0;
    return some;
}

// The plain pass's build or the general one.
template <class V>
[[gnu::always_inline]] inline bool blockUpdate(const BlockRecords& records, BlockLanes& lanes, const PassSettings& s) {
    return s.plain ? blockUpdate<true, V>(records, lanes, s) : blockUpdate<false, V>(records, lanes, s);
}

}  // namespace
}  // namespace Vantrix::detail

#endif
