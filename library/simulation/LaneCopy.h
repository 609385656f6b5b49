// Moving a block's fields between the particle records and the lanes. The
// fields a pass reads lie in runs of consecutive doubles of the record
// (velocity, position, life and life span; colour rates and colour;
// acceleration; mass and charge), so a run is read from several records at
// once and turned into lanes by a transpose in registers: a square of four
// records by four doubles in a build with 256-bit vectors, two by two in the
// x86-64 baseline. Writing back is the same transpose the other way. Values
// are only moved, never computed, so results are the same bits whichever
// width a build uses. Internal to the library.
#ifndef VANTRIX_LANE_COPY_H
#define VANTRIX_LANE_COPY_H

#include <vantrix/Emitter.h>

#include <cstddef>
#include <cstring>

#include "simulation/BlockLanes.h"
#include "simulation/FramePass.h"

namespace Vantrix::detail::lanecopy {

using Particle = Emitter::Particles;

#define VANTRIX_LANE_COPY [[gnu::always_inline]] inline

// Two or four doubles; loaded and stored unaligned through memcpy.
using Pair = double __attribute__((vector_size(16)));
using Quad = double __attribute__((vector_size(32)));

VANTRIX_LANE_COPY void transpose(Pair& a, Pair& b) {
    const Pair t = a;
    a = __builtin_shufflevector(t, b, 0, 2);
    b = __builtin_shufflevector(t, b, 1, 3);
}

VANTRIX_LANE_COPY void transpose(Quad& a, Quad& b, Quad& c, Quad& d) {
    const Quad t0 = __builtin_shufflevector(a, b, 0, 4, 2, 6);
    const Quad t1 = __builtin_shufflevector(a, b, 1, 5, 3, 7);
    const Quad t2 = __builtin_shufflevector(c, d, 0, 4, 2, 6);
    const Quad t3 = __builtin_shufflevector(c, d, 1, 5, 3, 7);
    a = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    b = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    c = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    d = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

template <class V>
constexpr int kWidth = sizeof(V) / sizeof(double);

// (Vectors go by reference: a 256-bit vector passed by value would change
// the calling convention between the builds.)
template <class V>
VANTRIX_LANE_COPY void load(V& v, const void* from) {
    std::memcpy(&v, from, sizeof v);
}

// Stores the first Count doubles of v.
template <int Count, class V>
VANTRIX_LANE_COPY void store(void* to, const V& v) {
    if constexpr (Count == kWidth<V>) {
        std::memcpy(to, &v, sizeof v);
    } else if constexpr (Count >= 2) {
        const Pair low = __builtin_shufflevector(v, v, 0, 1);
        std::memcpy(to, &low, sizeof low);
        if constexpr (Count == 3) {
            const double third = v[2];  // a vector's element has no address in clang
            std::memcpy(static_cast<char*>(to) + 16, &third, sizeof third);
        }
    } else {
        const double first = v[0];
        std::memcpy(to, &first, sizeof first);
    }
}

inline const char* at(const Particle* p, std::size_t offset) { return reinterpret_cast<const char*>(p) + offset; }
inline char* at(Particle* p, std::size_t offset) { return reinterpret_cast<char*>(p) + offset; }

// The squares of records j.. and of the run's fields First.., into the lanes
// `to`. A run's last square may reach past its fields, never past the
// record: only bytes are moved.
template <class V, int Fields, int First = 0>
VANTRIX_LANE_COPY void gatherSquares(Particle* const* block, int j, std::size_t offset, double* const (&to)[Fields]) {
    const std::size_t from = offset + First * sizeof(double);
    if constexpr (kWidth<V> == 4) {
        Quad a, b, c, d;
        load(a, at(block[j], from));
        load(b, at(block[j + 1], from));
        load(c, at(block[j + 2], from));
        load(d, at(block[j + 3], from));
        transpose(a, b, c, d);
        store<4>(to[First] + j, a);
        if constexpr (First + 1 < Fields) store<4>(to[First + 1] + j, b);
        if constexpr (First + 2 < Fields) store<4>(to[First + 2] + j, c);
        if constexpr (First + 3 < Fields) store<4>(to[First + 3] + j, d);
    } else {
        Pair a, b;
        load(a, at(block[j], from));
        load(b, at(block[j + 1], from));
        transpose(a, b);
        store<2>(to[First] + j, a);
        if constexpr (First + 1 < Fields) store<2>(to[First + 1] + j, b);
    }
    if constexpr (First + kWidth<V> < Fields) gatherSquares<V, Fields, First + kWidth<V>>(block, j, offset, to);
}

// The lanes `from` into the squares of records j.. and of the run's fields
// First..; the bytes after the run are left alone.
template <class V, int Fields, int First = 0>
VANTRIX_LANE_COPY void scatterSquares(Particle* const* block, int j, std::size_t offset,
                                      const double* const (&from)[Fields]) {
    constexpr int w = kWidth<V>;
    constexpr int fields = Fields - First < w ? Fields - First : w;
    const std::size_t to = offset + First * sizeof(double);
    if constexpr (w == 4) {
        Quad a, b{}, c{}, d{};
        load(a, from[First] + j);
        if constexpr (fields > 1) load(b, from[First + 1] + j);
        if constexpr (fields > 2) load(c, from[First + 2] + j);
        if constexpr (fields > 3) load(d, from[First + 3] + j);
        transpose(a, b, c, d);
        store<fields>(at(block[j], to), a);
        store<fields>(at(block[j + 1], to), b);
        store<fields>(at(block[j + 2], to), c);
        store<fields>(at(block[j + 3], to), d);
    } else {
        Pair a, b{};
        load(a, from[First] + j);
        if constexpr (fields > 1) load(b, from[First + 1] + j);
        transpose(a, b);
        store<fields>(at(block[j], to), a);
        store<fields>(at(block[j + 1], to), b);
    }
    if constexpr (First + w < Fields) scatterSquares<V, Fields, First + w>(block, j, offset, from);
}

// Reads the run of Fields consecutive doubles at `offset` of every record of
// the block into the lanes `to`, one per field.
template <class V, int Fields>
VANTRIX_LANE_COPY void gather(Particle* const* block, std::size_t offset, double* const (&to)[Fields]) {
    static_assert(kBlockLanes % kWidth<V> == 0);
    for (int j = 0; j < kBlockLanes; j += kWidth<V>) gatherSquares<V, Fields>(block, j, offset, to);
}

// Writes the lanes `from` back to the run of Fields doubles at `offset` of
// every record of the block.
template <class V, int Fields>
VANTRIX_LANE_COPY void scatter(Particle* const* block, std::size_t offset, const double* const (&from)[Fields]) {
    for (int j = 0; j < kBlockLanes; j += kWidth<V>) scatterSquares<V, Fields>(block, j, offset, from);
}

// Runs of the record, checked against its layout.
constexpr std::size_t kMassRun = offsetof(Particle, mass);        // mass, charge
constexpr std::size_t kMotionRun = offsetof(Particle, velocity);  // velocity, position, life, life span
constexpr std::size_t kColorRun = offsetof(Particle, colorRate);  // colour rates, colour
constexpr std::size_t kAccelerationRun = offsetof(Particle, acceleration);
static_assert(offsetof(Particle, charge) == kMassRun + 8);
static_assert(offsetof(Particle, position) == kMotionRun + 24 && offsetof(Particle, life) == kMotionRun + 48 &&
              offsetof(Particle, lifeSpan) == kMotionRun + 56);
static_assert(offsetof(Particle, color) == kColorRun + 24);

// The colour of a lane without a target.
constexpr double kNoTargetColor[3] = {0.0, 0.0, 0.0};

// Copies the fields the operators read from the block's records (kBlockLanes
// of them; idle lanes point at a spare record) into the lanes, but for those
// copyDerived sets.
template <class V>
VANTRIX_LANE_COPY void copyIn(Particle* const* block, bool massAndCharge, BlockLanes& l) {
    gather<V, 8>(block, kMotionRun, {l.vx, l.vy, l.vz, l.x, l.y, l.z, l.life, l.lifeSpan});
    gather<V, 7>(block, kColorRun, {l.redRate, l.greenRate, l.blueRate, l.red, l.green, l.blue, l.alpha});
    gather<V, 3>(block, kAccelerationRun, {l.ax, l.ay, l.az});
    if (massAndCharge) gather<V, 2>(block, kMassRun, {l.mass, l.charge});
}

// Sets lane j's fields derived from its particle at the pass's counter
// reading `now`: the colour target's colour, the colours still ahead and the
// ticks since the colour timer. Taken as the walk meets the particle, so the
// target's colour (a record of its own) is read while the walk goes on.
inline void copyDerived(const Particle& p, int colorCount, long long now, BlockLanes& l, int j) {
    const ColorNode* target = p.colorTarget;
    const double* rgb = target ? target->rgb : kNoTargetColor;
    l.hasTarget[j] = target ? kYes : kNo;
    l.targetRed[j] = rgb[0];
    l.targetGreen[j] = rgb[1];
    l.targetBlue[j] = rgb[2];
    l.colorSegmentsLeft[j] = static_cast<double>(colorCount - p.colorStep);
    l.ticksSinceColorStep[j] = static_cast<double>(now - p.colorTimer);
}

// Writes the fields the operators change back to the block's records.
template <class V>
VANTRIX_LANE_COPY void copyOut(const BlockLanes& l, Particle* const* block) {
    scatter<V, 8>(block, kMotionRun, {l.vx, l.vy, l.vz, l.x, l.y, l.z, l.life, l.lifeSpan});
    scatter<V, 7>(block, kColorRun, {l.redRate, l.greenRate, l.blueRate, l.red, l.green, l.blue, l.alpha});
    scatter<V, 3>(block, kAccelerationRun, {l.ax, l.ay, l.az});
}

#undef VANTRIX_LANE_COPY

}  // namespace Vantrix::detail::lanecopy

#endif
