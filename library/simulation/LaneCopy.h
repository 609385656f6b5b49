// Moving a group's fields between the particle records and its lanes (the
// vectors of a LaneGroup). The fields a pass reads lie in runs of
// consecutive doubles of the record (velocity, position, life and life span;
// colour rates and colour; acceleration; mass and charge), so a run is read
// from the group's records at once and turned into lanes by a transpose in
// registers: a square of four records by four doubles in a build with
// 256-bit vectors, two by two in the x86-64 baseline, and with 512-bit
// vectors eight records by four doubles, two squares of four side by side.
// Writing back is the same transpose the other way. Values are only moved,
// never computed, so results are the same bits whichever width a build
// uses. Internal to the library.
#ifndef VANTRIX_LANE_COPY_H
#define VANTRIX_LANE_COPY_H

#include <vantrix/Emitter.h>

#include <cstddef>
#include <cstring>

#include "simulation/BlockLanes.h"
#include "simulation/FramePass.h"
#include "simulation/LaneGroup.h"

namespace Vantrix::detail::lanecopy {

using Particle = Emitter::Particles;

#define VANTRIX_LANE_COPY [[gnu::always_inline]] inline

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

// Two squares of four by four side by side: each half of the vectors is
// transposed on its own, so rows that went in as (record k | record k + 4)
// come out as fields of records 0..7, and the other way round.
VANTRIX_LANE_COPY void transpose(Octet& a, Octet& b, Octet& c, Octet& d) {
    const Octet t0 = __builtin_shufflevector(a, b, 0, 8, 2, 10, 4, 12, 6, 14);
    const Octet t1 = __builtin_shufflevector(a, b, 1, 9, 3, 11, 5, 13, 7, 15);
    const Octet t2 = __builtin_shufflevector(c, d, 0, 8, 2, 10, 4, 12, 6, 14);
    const Octet t3 = __builtin_shufflevector(c, d, 1, 9, 3, 11, 5, 13, 7, 15);
    a = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    b = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    c = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    d = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
}

// Fields a square moves: a row is at most four doubles wide, so that a run's
// last square reaches no further past its fields than four doubles do.
template <class V>
constexpr int kSquareFields = kWidth<V> < 4 ? kWidth<V> : 4;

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

template <class Record>
const char* at(const Record* r, std::size_t offset) {
    return reinterpret_cast<const char*>(r) + offset;
}
template <class Record>
char* at(Record* r, std::size_t offset) {
    return reinterpret_cast<char*>(r) + offset;
}

// The squares of the group's records (particles, or other records such as
// colours) and of the run's fields First up to End, into the lanes `to`. A
// run's last square may reach past its fields, never past the record: only
// bytes are moved.
template <class V, int Fields, int First = 0, int End = Fields, class Record>
VANTRIX_LANE_COPY void gather(Record* const* group, std::size_t offset, V* const (&to)[Fields]) {
    const std::size_t from = offset + First * sizeof(double);
    if constexpr (kWidth<V> == 8) {
        Quad r[8];
        for (int k = 0; k < 8; ++k) load(r[k], at(group[k], from));
        Octet a = __builtin_shufflevector(r[0], r[4], 0, 1, 2, 3, 4, 5, 6, 7);
        Octet b = __builtin_shufflevector(r[1], r[5], 0, 1, 2, 3, 4, 5, 6, 7);
        Octet c = __builtin_shufflevector(r[2], r[6], 0, 1, 2, 3, 4, 5, 6, 7);
        Octet d = __builtin_shufflevector(r[3], r[7], 0, 1, 2, 3, 4, 5, 6, 7);
        transpose(a, b, c, d);
        *to[First] = a;
        if constexpr (First + 1 < Fields) *to[First + 1] = b;
        if constexpr (First + 2 < Fields) *to[First + 2] = c;
        if constexpr (First + 3 < Fields) *to[First + 3] = d;
    } else if constexpr (kWidth<V> == 4) {
        Quad a, b, c, d;
        load(a, at(group[0], from));
        load(b, at(group[1], from));
        load(c, at(group[2], from));
        load(d, at(group[3], from));
        transpose(a, b, c, d);
        *to[First] = a;
        if constexpr (First + 1 < Fields) *to[First + 1] = b;
        if constexpr (First + 2 < Fields) *to[First + 2] = c;
        if constexpr (First + 3 < Fields) *to[First + 3] = d;
    } else {
        Pair a, b;
        load(a, at(group[0], from));
        load(b, at(group[1], from));
        transpose(a, b);
        *to[First] = a;
        if constexpr (First + 1 < Fields) *to[First + 1] = b;
    }
    constexpr int next = First + kSquareFields<V>;
    if constexpr (next < End) gather<V, Fields, next, End>(group, offset, to);
}

// The lanes `from` into the squares of the group's records and of the run's
// fields First..; the bytes after the run are left alone.
template <class V, int Fields, int First = 0>
VANTRIX_LANE_COPY void scatter(Particle* const* group, std::size_t offset, const V* const (&from)[Fields]) {
    constexpr int w = kSquareFields<V>;
    constexpr int fields = Fields - First < w ? Fields - First : w;
    const std::size_t to = offset + First * sizeof(double);
    if constexpr (kWidth<V> >= 4) {
        V a = *from[First], b{}, c{}, d{};
        if constexpr (fields > 1) b = *from[First + 1];
        if constexpr (fields > 2) c = *from[First + 2];
        if constexpr (fields > 3) d = *from[First + 3];
        transpose(a, b, c, d);
        if constexpr (kWidth<V> == 8) {
            const V* rows[4] = {&a, &b, &c, &d};
            for (int k = 0; k < 4; ++k) {
                const Quad low = __builtin_shufflevector(*rows[k], *rows[k], 0, 1, 2, 3);
                const Quad high = __builtin_shufflevector(*rows[k], *rows[k], 4, 5, 6, 7);
                store<fields>(at(group[k], to), low);
                store<fields>(at(group[k + 4], to), high);
            }
        } else {
            store<fields>(at(group[0], to), a);
            store<fields>(at(group[1], to), b);
            store<fields>(at(group[2], to), c);
            store<fields>(at(group[3], to), d);
        }
    } else {
        Pair a = *from[First], b{};
        if constexpr (fields > 1) b = *from[First + 1];
        transpose(a, b);
        store<fields>(at(group[0], to), a);
        store<fields>(at(group[1], to), b);
    }
    if constexpr (First + w < Fields) scatter<V, Fields, First + w>(group, offset, from);
}

// Runs of the record, checked against its layout.
constexpr std::size_t kMassRun = offsetof(Particle, mass);        // mass, charge
constexpr std::size_t kMotionRun = offsetof(Particle, velocity);  // velocity, position, life, life span
constexpr std::size_t kColorRun = offsetof(Particle, colorRate);  // colour rates, colour
constexpr std::size_t kAccelerationRun = offsetof(Particle, acceleration);
constexpr std::size_t kTimerRun = offsetof(Particle, colorTimer);  // colour timer, acceleration
static_assert(offsetof(Particle, charge) == kMassRun + 8);
static_assert(offsetof(Particle, position) == kMotionRun + 24 && offsetof(Particle, life) == kMotionRun + 48 &&
              offsetof(Particle, lifeSpan) == kMotionRun + 56);
static_assert(offsetof(Particle, color) == kColorRun + 24 && offsetof(Particle, colorStep) == kColorRun + 56);
static_assert(kAccelerationRun == kTimerRun + 8 && sizeof(long long) == sizeof(double));

// The colour step and the colour timer reach the lanes as the raw 8 bytes
// after the colour and before the acceleration: the int in the low half
// (x86 is little-endian) and the long long. They are turned into the doubles
// the operators read a group at a time, with the conversions the update of
// one particle makes: int and long long arithmetic first, then to double.
template <int Width>
struct WholeLanes;
template <>
struct WholeLanes<2> {
    using Words = long long __attribute__((vector_size(16)));  // a long long per lane
    using Halves = int __attribute__((vector_size(16)));       // two ints per lane
    using Ints = int __attribute__((vector_size(8)));          // an int per lane
};
template <>
struct WholeLanes<4> {
    using Words = long long __attribute__((vector_size(32)));
    using Halves = int __attribute__((vector_size(32)));
    using Ints = int __attribute__((vector_size(16)));
};
template <>
struct WholeLanes<8> {
    using Words = long long __attribute__((vector_size(64)));
    using Halves = int __attribute__((vector_size(64)));
    using Ints = int __attribute__((vector_size(32)));
};

// colorCount - colorStep of every lane, as doubles.
template <class V>
VANTRIX_LANE_COPY void colorSegmentsLeft(V& left, const V& stepWords, int colorCount) {
    typename WholeLanes<kWidth<V>>::Halves halves;
    std::memcpy(&halves, &stepWords, sizeof halves);
    typename WholeLanes<kWidth<V>>::Ints steps;
    if constexpr (kWidth<V> == 8) {
        steps = __builtin_shufflevector(halves, halves, 0, 2, 4, 6, 8, 10, 12, 14);
    } else if constexpr (kWidth<V> == 4) {
        steps = __builtin_shufflevector(halves, halves, 0, 2, 4, 6);
    } else {
        steps = __builtin_shufflevector(halves, halves, 0, 2);
    }
    left = __builtin_convertvector(colorCount - steps, V);
}

// now - colorTimer of every lane, as doubles.
template <class V>
VANTRIX_LANE_COPY void ticksSince(V& ticks, const V& timerWords, long long now) {
    typename WholeLanes<kWidth<V>>::Words timers;
    std::memcpy(&timers, &timerWords, sizeof timers);
    ticks = __builtin_convertvector(now - timers, V);
}

// The fields of the group's records (kWidth<V> of them; idle lanes point at
// a spare record) that the operators read and write, into its lanes and
// back, a part at a time so that each is in registers only while the
// operators use it: life and life span (with the rest of their square,
// position y and z), the colour (rates, colour, alpha), the colour timer
// and the acceleration, the rest of the motion (velocity, position x), mass
// and charge (read only).
template <class V>
VANTRIX_LANE_COPY void copyLifeIn(Particle* const* group, LaneGroup<V>& l) {
    gather<V, 8, 4>(group, kMotionRun, {&l.vx, &l.vy, &l.vz, &l.x, &l.y, &l.z, &l.life, &l.lifeSpan});
}

// With the colour, the colours still ahead, which the colour's operators
// derive from the colour step (in the colour's last square).
template <class V>
VANTRIX_LANE_COPY void copyColorIn(Particle* const* group, int colorCount, LaneGroup<V>& l) {
    gather<V, 8>(group, kColorRun,
                 {&l.redRate, &l.greenRate, &l.blueRate, &l.red, &l.green, &l.blue, &l.alpha, &l.stepWords});
    colorSegmentsLeft(l.colorSegmentsLeft, l.stepWords, colorCount);
}

// The acceleration, and the ticks since the colour timer at the pass's
// counter reading `now` (the timer lies just before the acceleration, and
// its bytes go back with it).
template <class V>
VANTRIX_LANE_COPY void copyTimerIn(Particle* const* group, long long now, LaneGroup<V>& l) {
    gather<V, 4>(group, kTimerRun, {&l.timerWords, &l.ax, &l.ay, &l.az});
    ticksSince(l.ticksSinceColorStep, l.timerWords, now);
}

template <class V>
VANTRIX_LANE_COPY void copyMotionIn(Particle* const* group, LaneGroup<V>& l) {
    gather<V, 8, 0, 4>(group, kMotionRun, {&l.vx, &l.vy, &l.vz, &l.x, &l.y, &l.z, &l.life, &l.lifeSpan});
}

template <class V>
VANTRIX_LANE_COPY void copyMassIn(Particle* const* group, LaneGroup<V>& l) {
    gather<V, 2>(group, kMassRun, {&l.mass, &l.charge});
}

template <class V>
VANTRIX_LANE_COPY void copyMotionOut(const LaneGroup<V>& l, Particle* const* group) {
    scatter<V, 8>(group, kMotionRun, {&l.vx, &l.vy, &l.vz, &l.x, &l.y, &l.z, &l.life, &l.lifeSpan});
    // The timer goes back as it came, so that the acceleration's squares are
    // whole stores.
    scatter<V, 4>(group, kTimerRun, {&l.timerWords, &l.ax, &l.ay, &l.az});
}

template <class V>
VANTRIX_LANE_COPY void copyColorOut(const LaneGroup<V>& l, Particle* const* group) {
    // The colour step goes back as it came, so that the colour's squares
    // are whole stores.
    scatter<V, 8>(group, kColorRun,
                  {&l.redRate, &l.greenRate, &l.blueRate, &l.red, &l.green, &l.blue, &l.alpha, &l.stepWords});
}

// What a lane without a colour target reads as its target's colour: laid
// out as a colour record's, as wide as a square's row.
alignas(32) inline constexpr double kNoTargetColor[4] = {0.0, 0.0, 0.0, 0.0};
static_assert(offsetof(ColorNode, rgb) == 0 && sizeof(ColorNode) >= sizeof kNoTargetColor);

// The group's colour targets (each a record of its own): whether each
// particle has one, and that target's colour, read as a square of the
// targets' records like a run of the particles'.
template <class V>
VANTRIX_LANE_COPY void copyTargetsIn(Particle* const* group, LaneGroup<V>& l) {
    using Words = typename WholeLanes<kWidth<V>>::Words;
    const double* colors[kWidth<V>];
    const ColorNode* targets[kWidth<V>];
    for (int k = 0; k < kWidth<V>; ++k) {
        targets[k] = group[k]->colorTarget;
        colors[k] = targets[k] ? targets[k]->rgb : kNoTargetColor;
    }
    // kYes or kNo by the bits of kYes under each lane's mask (a select on an
    // integer mask into doubles stops g++ 12).
    Words words;
    std::memcpy(&words, targets, sizeof words);
    const V one = V{} + kYes;
    Words yes;
    std::memcpy(&yes, &one, sizeof yes);
    const Words flags = (words != 0) & yes;
    std::memcpy(&l.hasTarget, &flags, sizeof flags);
    gather<V, 3>(colors, 0, {&l.targetRed, &l.targetGreen, &l.targetBlue});
}

// The rare-event flags, from the group into the block's lanes first..
template <class V>
VANTRIX_LANE_COPY void keepFlags(const LaneGroup<V>& l, int first, BlockLanes& block) {
    store<kWidth<V>>(block.colorStepMaybeDue + first, l.colorStepMaybeDue);
    store<kWidth<V>>(block.lifeEnded + first, l.lifeEnded);
}

#undef VANTRIX_LANE_COPY

}  // namespace Vantrix::detail::lanecopy

#endif
