// A group of lanes one vector wide: the fields of kWidth<V> particles that
// the update's operators (simulation/Operators.h) read and write, one vector
// per field. The kernel takes a block a group at a time, from the copy of
// the records into the group to the copy back, so that the group lives in
// registers; only what outlives the kernel is stored in the block's lanes
// (simulation/BlockLanes.h). V is the build's vector: two doubles in the
// x86-64 baseline, four where the processor has AVX2, eight where it has
// AVX-512. Internal to the library.
#ifndef VANTRIX_LANE_GROUP_H
#define VANTRIX_LANE_GROUP_H

#include "forces/ForceLaws.h"
#include "simulation/BlockLanes.h"

namespace Vantrix::detail {

// Two, four or eight doubles (GCC/clang vector extensions: no intrinsics, no -march).
using Pair = double __attribute__((vector_size(16)));
using Quad = double __attribute__((vector_size(32)));
using Octet = double __attribute__((vector_size(64)));

template <class V>
constexpr int kWidth = sizeof(V) / sizeof(double);

// As many floats as V has lanes.
template <class V>
struct FloatsOf;
template <>
struct FloatsOf<Pair> {
    using type = float __attribute__((vector_size(8)));
};
template <>
struct FloatsOf<Quad> {
    using type = float __attribute__((vector_size(16)));
};
template <>
struct FloatsOf<Octet> {
    using type = float __attribute__((vector_size(32)));
};

template <class V>
struct LaneGroup {
    // Copied from the particles (and written back where the update changes them).
    V x, y, z;     // position, m
    V vx, vy, vz;  // velocity, m/s
    V ax, ay, az;  // acceleration, m/s²; the motion reads the last update's
    V red, green, blue, alpha;
    V redRate, greenRate, blueRate;  // change per second
    V life;                          // seconds left, kInfiniteLife for ever
    V lifeSpan;                      // s
    // Copied only for a pass with charge points or force lines, which alone read them.
    V mass;    // kg
    V charge;  // C
    // Read from the particles' colour targets (LaneCopy.h's copyTargetsIn).
    V hasTarget;                           // kYes when the particle has a colour target
    V targetRed, targetGreen, targetBlue;  // that target's colour
    // Derived from the particles as they are copied in.
    V colorSegmentsLeft;    // colours still ahead, colorCount - colorStep
    V ticksSinceColorStep;  // counter ticks since the colour timer
    V stepWords;            // the colour step's bytes (and the padding after them), unchanged
    V timerWords;           // the colour timer's bytes, unchanged
    // Set by the operators before the motion of a pass with colliders: the
    // start of the step, from which a lane that may meet a collider takes
    // its step again among them.
    V startX, startY, startZ;
    V startVx, startVy, startVz;
    // Set by the operators: the rare events each lane's particle has next,
    // kYes or kNo, stored in the block's lanes.
    V colorStepMaybeDue;
    V lifeEnded;
    // (The forces kept for the force lines go straight to the block's lanes:
    // a field the operators indexed by a point's slot would keep the whole
    // group out of registers.)
};

// Every lane of v = x, bit for bit.
template <class V>
[[gnu::always_inline]] inline void splat(V& v, double x) {
    for (int k = 0; k < kWidth<V>; ++k) v[k] = x;
}

// kYes where `mask` holds, else kNo.
template <class V>
[[gnu::always_inline]] inline void setFlag(V& flag, const Mask<V>& mask) {
    const V yes = V{} + kYes;
    const V no = V{};
    flag = mask ? yes : no;
}

}  // namespace Vantrix::detail

#endif
