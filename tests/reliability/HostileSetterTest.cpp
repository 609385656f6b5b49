// Every setter fed NaN, infinities, huge, negative and zero values: each call
// returns the code of its contract, stores what the contract says it stores
// (bit for bit where values are stored as given) and leaves the rest alone;
// a NaN or infinite argument is refused by every setter with nothing changed.
// Run under AddressSanitizer and UndefinedBehaviorSanitizer, a call that
// overflows an int or converts an out-of-range double fails the test too.

#include "ReliabilitySupport.h"
#include "NonFinite.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using reliability::describe;
using reliability::hostileDoubles;
using reliability::sameBits;
using Vantrix::ChargePoint;
using Vantrix::Emitter;
using Vantrix::GravityPoint;

// EXPECT_EQ would take -0.0 for 0.0 and would fail a NaN against itself, so stored values are
// compared by their bits. Both arguments appear again in the failure message, where they are
// evaluated a second time, so pass expressions without side effects.
#define EXPECT_SAME_BITS(actual, expected) \
    EXPECT_TRUE(sameBits(actual, expected)) << "stored " << describe(actual) << ", expected " << describe(expected)

// One table row per setter of a two-ended range, which lets a single loop run the same checks on
// mass, charge and radius. The pointer that range returns is read while the emitter it came from
// is still alive.
struct RangeSetter {
    const char* name;
    std::function<int(Emitter&, double, double)> set;
    std::function<const double*(const Emitter&)> range;
    bool refusesNegative;  // with 2: a negative mass or radius means nothing
};

TEST(HostileSetterTest, ScalarRangesRefuseNonFiniteEndsAndMeaninglessNegativeOnes) {
    const std::vector<RangeSetter> setters = {
        {"SetParticleMass", [](Emitter& e, double a, double b) { return e.SetParticleMass(a, b); },
         [](const Emitter& e) { return e.particleMass; }, true},
        {"SetParticleCharge", [](Emitter& e, double a, double b) { return e.SetParticleCharge(a, b); },
         [](const Emitter& e) { return e.particleCharge; }, false},
        {"SetParticleRadius", [](Emitter& e, double a, double b) { return e.SetParticleRadius(a, b); },
         [](const Emitter& e) { return e.particleRadius; }, true},
    };
    for (const RangeSetter& setter : setters) {
        for (const auto& [name, value] : hostileDoubles()) {
            SCOPED_TRACE(std::string(setter.name) + " with " + name);
            // The finite test comes first, so a mass of -infinity expects 1 and not 2. -0.0 is not
            // below 0.0 and expects 0 for every setter, and a charge of -5 expects 0 because
            // refusesNegative is false there.
            const int code = !std::isfinite(value) ? 1 : (setter.refusesNegative && value < 0.0) ? 2 : 0;
            // The value is tried at each end in turn, since a setter that checked one end alone
            // would pass half of these calls. The emitter is built anew each time, so nothing
            // carries over from the other order.
            for (const bool valueFirst : {true, false}) {
                Emitter emitter;
                // The two seeds differ from each other and from 1.5, so a partial write shows up.
                // The larger one is given first on purpose of the check: ends must come back in
                // the order given, not sorted.
                ASSERT_EQ(setter.set(emitter, 2.5, 0.5), 0);
                EXPECT_EQ(valueFirst ? setter.set(emitter, value, 1.5) : setter.set(emitter, 1.5, value), code);
                // A refusal must leave both seeds, {2.5, 0.5}, even though the other end was
                // valid. An accepted charge of -5 gives {-5, 1.5} when it goes first and {1.5, -5}
                // when it goes second.
                const double expected[2] = {code != 0    ? 2.5
                                            : valueFirst ? value
                                                         : 1.5,
                                            code != 0    ? 0.5
                                            : valueFirst ? 1.5
                                                         : value};
                EXPECT_SAME_BITS(setter.range(emitter)[0], expected[0]);
                EXPECT_SAME_BITS(setter.range(emitter)[1], expected[1]);
            }
        }
    }
}

// The counterpart of RangeSetter for three axes with two ends each. ranges returns a pointer to
// rows of two doubles, so the result is indexed [axis][end], with axis 0, 1, 2 for x, y, z.
struct AxisSetter {
    const char* name;
    std::function<int(Emitter&, double, double, double, double, double, double)> set;
    std::function<const double (*(const Emitter&))[2]> ranges;
};

TEST(HostileSetterTest, AxisRangesRefuseNonFiniteValuesAndStoreTheRestAsGiven) {
    const std::vector<AxisSetter> setters = {
        {"SetParticleVelocity",
         [](Emitter& e, double a, double b, double c, double d, double f, double g) {
             return e.SetParticleVelocity(a, b, c, d, f, g);
         },
         [](const Emitter& e) { return e.particleVelocity; }},
        {"SetParticleAcceleration",
         [](Emitter& e, double a, double b, double c, double d, double f, double g) {
             return e.SetParticleAcceleration(a, b, c, d, f, g);
         },
         [](const Emitter& e) { return e.particleAcceleration; }},
    };
    for (const AxisSetter& setter : setters) {
        for (const auto& [name, value] : hostileDoubles()) {
            for (int mode : {1, 2}) {
                SCOPED_TRACE(std::string(setter.name) + " with " + name + ", mode " + std::to_string(mode));
                const bool finite = std::isfinite(value);
                Emitter emitter(mode);
                // Seven is used for none of the later arguments, so any 7.0 read back below proves
                // that the refused calls left that slot alone. In mode 2 this call already leaves
                // 0 in the z slots.
                ASSERT_EQ(setter.set(emitter, 7.0, 7.0, 7.0, 7.0, 7.0, 7.0), 0);
                // The value lands in the first x end, the second y end and both z ends, with its
                // sign turned in the last. The fixed 1.0 and 2.0 fill the other slots, so swapped
                // ends or axes would be noticed.
                EXPECT_EQ(setter.set(emitter, value, 1.0, 2.0, value, value, -value), finite ? 0 : 1);
                // Only the z values of a 2D emitter, stored as 0, are non-finite here.
                EXPECT_EQ(setter.set(emitter, 1.0, 1.0, 1.0, 1.0, -value, value), finite ? 0 : 1)
                    << "the z values of a 2D emitter are checked too";
                // The call before this one, when accepted, has overwritten x and y with 1.0.
                // Repeating the first call puts its values back, because the checks below read x
                // and y as that call stores them.
                EXPECT_EQ(setter.set(emitter, value, 1.0, 2.0, value, value, -value), finite ? 0 : 1);
                const double(*ranges)[2] = setter.ranges(emitter);
                const double z = mode == 2 ? 0.0 : 7.0;
                EXPECT_SAME_BITS(ranges[0][0], finite ? value : 7.0);
                EXPECT_SAME_BITS(ranges[0][1], finite ? 1.0 : 7.0);
                EXPECT_SAME_BITS(ranges[1][0], finite ? 2.0 : 7.0);
                EXPECT_SAME_BITS(ranges[1][1], finite ? value : 7.0);
                // In 2D the z slots hold +0.0 whether the call was accepted or refused, and the
                // bit comparison rejects a -0.0 there. In 3D a given 0.0 must come back as 0.0 in
                // the first end and -0.0 in the second.
                EXPECT_SAME_BITS(ranges[2][0], mode == 2 ? 0.0 : finite ? value : z);
                EXPECT_SAME_BITS(ranges[2][1], mode == 2 ? 0.0 : finite ? -value : z);
            }
        }
    }
}

TEST(HostileSetterTest, SpawnBoxRefusesNonFiniteValuesAndNegativeEdges) {
    for (const auto& [name, value] : hostileDoubles()) {
        for (int mode : {1, 2}) {
            SCOPED_TRACE(std::string(name) + ", mode " + std::to_string(mode));
            const bool finite = std::isfinite(value);
            Emitter emitter(mode);
            // The first three arguments are the centre and the last three the edge lengths.
            // Seeding them with 5 and 3 tells an untouched centre from an untouched size.
            ASSERT_EQ(emitter.CreateEmitter(5.0, 5.0, 5.0, 3.0, 3.0, 3.0), 0);
            // The edges are valid here, so the code depends on the centre alone. A negative centre
            // is accepted, unlike a negative edge.
            EXPECT_EQ(emitter.CreateEmitter(value, 1.0, value, 3.0, 3.0, 3.0), finite ? 0 : 1);
            EXPECT_SAME_BITS(emitter.emitterPosition[0], finite ? value : 5.0);
            EXPECT_SAME_BITS(emitter.emitterPosition[1], finite ? 1.0 : 5.0);
            EXPECT_SAME_BITS(emitter.emitterPosition[2], finite ? value : 5.0);  // kept in 2D too

            // As with the scalar ranges, a non-finite edge is reported before a negative one:
            // -infinity expects 1, -2 expects 2, and both 0.0 and -0.0 expect 0.
            const int sizeCode = !finite ? 1 : value < 0.0 ? 2 : 0;
            EXPECT_EQ(emitter.CreateEmitter(0.0, 0.0, 0.0, 3.0, 3.0, value), sizeCode)
                << "the z edge of a 2D emitter is checked too";
            // The bad edge is now in x and z with a valid 2.0 between them. If the call is
            // refused, y must still be 3.0, which shows that no edge is written before all of them
            // have been checked.
            EXPECT_EQ(emitter.CreateEmitter(0.0, 0.0, 0.0, value, 2.0, value), sizeCode);
            EXPECT_SAME_BITS(emitter.emitterSize[0], sizeCode == 0 ? value : 3.0);
            EXPECT_SAME_BITS(emitter.emitterSize[1], sizeCode == 0 ? 2.0 : 3.0);
            // A 2D emitter holds a z edge of 0 from the first call on, so 0.0 is expected there
            // after a refusal as well.
            EXPECT_SAME_BITS(emitter.emitterSize[2], mode == 2 ? 0.0 : sizeCode == 0 ? value : 3.0);
            if (sizeCode != 0) {
                // Both refused calls passed a centre of 0, so a 0 here would mean the centre was
                // written before the edges were checked. For a value of -2 the centre stays -2,
                // taken by the earlier accepted call; for NaN it is still the seed 5.
                EXPECT_SAME_BITS(emitter.emitterPosition[0], finite ? value : 5.0) << "a refusal keeps the centre";
            }
        }
    }
}

// Codes 1 and 2 come first, as they did before non-finite values were
// refused; 3 takes every NaN, infinity and end beyond the clock's reach.
TEST(HostileSetterTest, LifeRangeRefusesEndsAtOrBelowZeroRatelessInfiniteLifeAndNonFiniteValues) {
    struct Row {
        double first, second, rate;
        int code;
        bool infinite;  // infiniteLife afterwards (fresh emitter)
    };
    // The smallest double above zero, used as a rate to show that the lower bound is a strict
    // comparison with 0 and not some small threshold.
    const double tiny = std::numeric_limits<double>::denorm_min();
    // An end of exactly -1 changes which code applies: (2, -infinity) gives 1, but (-1, -infinity)
    // and (-1, -5) give 3, and (-1, 3) is stored. With both ends -1 the rate decides: NaN,
    // -infinity and -0.0 give 2, +infinity gives 3. The row with kLongestTime is accepted and the
    // next double above it refused, so that limit is inclusive.
    const Row rows[] = {
        {kNaN, kNaN, 0.0, 3, false},
        {kNaN, 2.0, kNaN, 3, false},
        {2.0, 3.0, kNaN, 3, false},  // the rate of a finite life is checked too
        {2.0, 3.0, -kInf, 3, false},
        {2.0, 3.0, -5.0, 0, false},  // and otherwise not read
        {kInf, kInf, 0.0, 3, false},
        {DBL_MAX, DBL_MAX, 0.0, 3, false},
        {DBL_MIN, 1e300, 0.0, 3, false},
        {Vantrix::kLongestTime, DBL_MIN, 0.0, 0, false},
        {std::nextafter(Vantrix::kLongestTime, kInf), 2.0, 0.0, 3, false},
        {-kInf, 2.0, 0.0, 1, false},
        {2.0, -kInf, 0.0, 1, false},
        {-DBL_MAX, 2.0, 0.0, 1, false},
        {-0.0, 2.0, 0.0, 1, false},
        {2.0, -1e-300, 0.0, 1, false},
        {-1.0, 3.0, 0.0, 0, false},  // one end -1: stored, refused only at the build
        {-1.0, kNaN, 0.0, 3, false},
        {kNaN, -1.0, 0.0, 3, false},
        {-1.0, -kInf, 0.0, 3, false},
        {-1.0, -5.0, 0.0, 3, false},
        {-1.0, -1.0, kNaN, 2, false},
        {-1.0, -1.0, -kInf, 2, false},
        {-1.0, -1.0, -0.0, 2, false},
        {-1.0, -1.0, kInf, 3, false},
        {-1.0, -1.0, DBL_MAX, 0, true},
        {-1.0, -1.0, tiny, 0, true},
    };
    for (const Row& row : rows) {
        // std::to_string would print 1e-300 and the smallest double both as 0.000000, so rows are
        // named through describe.
        SCOPED_TRACE("SetParticleLife(" + describe(row.first) + ", " + describe(row.second) + ", " +
                     describe(row.rate) + ")");
        Emitter emitter;
        // Starts from a finite life with ends that no row uses together, so a refused row must
        // leave 3, 4, a rate of 0 and infiniteLife false.
        emitter.SetParticleLife(3.0, 4.0, 0.0);
        EXPECT_EQ(emitter.SetParticleLife(row.first, row.second, row.rate), row.code);
        EXPECT_EQ(emitter.infiniteLife, row.infinite);
        if (row.code != 0) {
            EXPECT_EQ(emitter.particleLife[0], 3.0);
            EXPECT_EQ(emitter.particleLife[1], 4.0);
            EXPECT_EQ(emitter.emissionRate, 0.0);
        } else if (row.infinite) {
            EXPECT_EQ(emitter.particleLife[0], -1.0);
            EXPECT_EQ(emitter.particleLife[1], -1.0);
            // The rate is compared on this branch because an infinite life is what makes the
            // setter take it; the row with the smallest double also shows that it is not rounded
            // to zero.
            EXPECT_SAME_BITS(emitter.emissionRate, row.rate);
        } else {
            // The ends are stored in the order given, even when the first is the larger, as in the
            // row that starts with kLongestTime.
            EXPECT_SAME_BITS(emitter.particleLife[0], row.first);
            EXPECT_SAME_BITS(emitter.particleLife[1], row.second);
        }
    }
}

TEST(HostileSetterTest, PoolSizeRefusesNegativeCounts) {
    for (int count : {INT_MIN, -200000, -1, 0, 1, 200000, INT_MAX}) {
        SCOPED_TRACE(count);
        Emitter emitter;
        emitter.SetParticleNumber(7);
        // Gives 3 of the 7 particles to the first group, which leaves 4 unassigned. That is the 4
        // expected below when a count is refused.
        emitter.SetParticleType1(1, 3);
        const bool accepted = count >= 0;
        EXPECT_EQ(emitter.SetParticleNumber(count), accepted ? 0 : 1);
        EXPECT_EQ(emitter.particleNumber, accepted ? count : 7);
        // An accepted count resets the unassigned number to the whole pool without taking off the
        // groups already set: 200000 leaves 200000 unassigned, not 199997. Callers therefore have
        // to assign their groups again after resizing.
        EXPECT_EQ(emitter.unassignedCount, accepted ? count : 4);
        EXPECT_EQ(emitter.particleTypeCount[0], 3) << "the group counts are left as they are";
    }
}

TEST(HostileSetterTest, FadeTimeIsEnabledOnlyByAPositiveTimeAndRefusesTimesBeyondTheClock) {
    for (const auto& [name, value] : hostileDoubles()) {
        SCOPED_TRACE(name);
        Emitter emitter;
        // Fading starts enabled at 3 s, so the test can tell a refusal, which keeps it enabled,
        // from an accepted zero or negative time, which switches it off.
        emitter.SetParticleFadeTime(3.0);
        // The finite test is needed for -infinity, which would pass the upper limit on its own.
        // Finite negative values are not refused.
        const bool refused = !(std::isfinite(value) && value <= Vantrix::kLongestTime);
        EXPECT_EQ(emitter.SetParticleFadeTime(value), refused ? 1 : 0);
        const bool positive = !refused && value > 0.0;
        // Three outcomes are told apart. NaN returns 1 and leaves fading on at 3 s; -1 returns 0,
        // switches fading off and still keeps the 3 s; 0.5 returns 0 and stores 0.5.
        EXPECT_EQ(emitter.fadeEnabled, refused || positive);
        EXPECT_SAME_BITS(emitter.fadeTime, positive ? value : 3.0);
    }
}

TEST(HostileSetterTest, ColorChangeTimeAcceptsOnlyPositiveTimesWithinTheClock) {
    for (const auto& [name, value] : hostileDoubles()) {
        SCOPED_TRACE(name);
        Emitter emitter;
        // Written as !(value > 0.0) because every comparison with NaN is false: value <= 0.0 would
        // let NaN through. NaN, zero, negatives and -infinity give 1, while +infinity passes that
        // test and gives 2 for being beyond the limit.
        const int code = !(value > 0.0) ? 1 : value > Vantrix::kLongestTime ? 2 : 0;
        EXPECT_EQ(emitter.SetParticleColorChangeTime(value), code);
        // A refused time leaves the 0.0 of a new emitter.
        EXPECT_SAME_BITS(emitter.colorChangeTime, code == 0 ? value : 0.0);
    }
}

TEST(HostileSetterTest, ColorsRefuseNegativeComponentsWithoutARandomOneAndNonFiniteOnes) {
    struct Row {
        double r, g, b;
        int code;        // of SetNextParticleColor
        // The same fault has another number here, 4 instead of 2, because ChangeParticleColor uses
        // 2 and 3 for an index outside the sequence.
        int changeCode;  // of ChangeParticleColor
    };
    // A component of exactly -1 asks for a random one, and its presence lifts the ban on
    // negatives: (-1, -DBL_MAX, -5) is accepted while (0, 0, -DBL_MAX) gives 1. Non-finite values
    // get no such pass, so (-1, -DBL_MAX, -infinity) gives the non-finite code. Without a -1 the
    // negative check comes first, as (-infinity, 0, 0) gives 1.
    const Row rows[] = {
        {kNaN, kNaN, kNaN, 2, 4},  {kInf, kInf, kInf, 2, 4},     {DBL_MAX, 0.0, 1e300, 0, 0},
        {-kInf, 0.0, 0.0, 1, 1},   {0.0, 0.0, -DBL_MAX, 1, 1},   {-0.0, -0.0, -0.0, 0, 0},
        {-1e-300, 0.5, 0.5, 1, 1}, {-kInf, -1.0, kNaN, 2, 4},    {-1.0, -DBL_MAX, -kInf, 2, 4},
        {0.5, kNaN, 0.5, 2, 4},    {-1.0, -DBL_MAX, -5.0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(describe(row.r) + ", " + describe(row.g) + ", " + describe(row.b));
        Emitter emitter;
        EXPECT_EQ(emitter.SetNextParticleColor(row.r, row.g, row.b, false), row.code);
        // The sequence was empty, so after a refusal both the count and the head must still say
        // so; a node linked before the check would show in one of them.
        EXPECT_EQ(emitter.colorCount, row.code == 0 ? 1 : 0);
        EXPECT_EQ(emitter.colorHead != nullptr, row.code == 0);
        // Makes sure that index 0 exists for the change that follows. After a refused row this
        // colour is the head; after an accepted one it is second and the row's own colour is the
        // head.
        EXPECT_EQ(emitter.SetNextParticleColor(0.1, 0.2, 0.3, false), 0);
        EXPECT_EQ(emitter.ChangeParticleColor(0, row.r, row.g, row.b, true), row.changeCode);
        ASSERT_NE(emitter.colorHead, nullptr);
        // Every row refused here was refused by SetNextParticleColor too, so the head is the known
        // colour added above, and its components must be unchanged.
        if (row.changeCode != 0) {
            EXPECT_EQ(emitter.colorHead->rgb[0], 0.1);
            EXPECT_EQ(emitter.colorHead->rgb[1], 0.2);
            continue;
        }
        const double given[3] = {row.r, row.g, row.b};
        for (int c = 0; c < 3; ++c) {
            // A random component has no fixed value to compare, so its range is checked instead: 0
            // included, 1 excluded. Other negatives beside it, such as -5, are stored as given.
            if (given[c] == -1.0) {
                EXPECT_GE(emitter.colorHead->rgb[c], 0.0);
                EXPECT_LT(emitter.colorHead->rgb[c], 1.0);
            } else {
                EXPECT_SAME_BITS(emitter.colorHead->rgb[c], given[c]);
            }
        }
    }
}

TEST(HostileSetterTest, ChangeParticleColorRefusesIndicesOutsideTheSequence) {
    Emitter emitter;
    // With one colour in the sequence, 0 is the sole valid index. So -1 and 1 are the nearest
    // misses on either side, and the int limits show that no arithmetic on the index overflows.
    emitter.SetNextParticleColor(0.1, 0.2, 0.3, false);
    EXPECT_EQ(emitter.ChangeParticleColor(INT_MIN, 0.5, 0.5, 0.5, false), 2);
    EXPECT_EQ(emitter.ChangeParticleColor(-1, 0.5, 0.5, 0.5, false), 2);
    EXPECT_EQ(emitter.ChangeParticleColor(1, 0.5, 0.5, 0.5, false), 3);
    EXPECT_EQ(emitter.ChangeParticleColor(INT_MAX, 0.5, 0.5, 0.5, false), 3);
    EXPECT_EQ(emitter.colorHead->rgb[0], 0.1);
    EXPECT_EQ(emitter.colorCount, 1);
}

TEST(HostileSetterTest, SetParticleColorRefusesNonFiniteComponentsAndStoresTheRest) {
    for (const auto& [name, value] : hostileDoubles()) {
        SCOPED_TRACE(name);
        const bool finite = std::isfinite(value);
        Emitter emitter;
        // The first call puts the value in all six slots, the second in the last one alone, so a
        // check that stops early would miss it. When both are accepted, the second overwrites the
        // first.
        EXPECT_EQ(emitter.SetParticleColor(value, value, value, value, value, value, true, true), finite ? 0 : 1);
        EXPECT_EQ(emitter.SetParticleColor(0.5, 0.5, 0.5, 0.5, 0.5, value, true, true), finite ? 0 : 1);
        for (int i = 0; i < 6; ++i) {
            // Argument i belongs to component i / 2 and end i % 2, so the sixth argument, i = 5,
            // is read from [2][1].
            const double stored = emitter.particleColor[i / 2][i % 2];
            // After two refusals the slots still hold the 0.0 of a new emitter. Otherwise the
            // first five hold 0.5 from the second call and the last holds the value, or a random
            // draw if the value is -1.
            const double expected = !finite ? 0.0 : i < 5 ? 0.5 : value;
            if (expected == -1.0) {
                EXPECT_TRUE(emitter.colorRandom[i / 2][i % 2]);
                EXPECT_TRUE(stored >= 0.0 && stored < 1.0) << describe(stored);
            } else {
                EXPECT_FALSE(emitter.colorRandom[i / 2][i % 2]);
                EXPECT_SAME_BITS(stored, expected);
            }
        }
        // The two trailing true arguments take effect with an accepted call and not with a refused
        // one. The fade time is not among the arguments and keeps its starting 2.0 either way.
        EXPECT_EQ(emitter.fadeEnabled, finite);
        EXPECT_EQ(emitter.colorFlag, finite);
        EXPECT_EQ(emitter.fadeTime, 2.0);
    }
}

// What the burst switches keep of an emitter; a refused call changes none of it.
struct BurstState {
    bool autoBurst, manualBurstMode, burstRequested;
    int autoBurstCount, manualBurstCount;
    double autoBurstInterval;

    // Copies the values instead of keeping a reference, so the snapshot stays as it was while the
    // emitter goes on changing. Take it after the setup and before the call under test.
    explicit BurstState(const Emitter& e)
        : autoBurst(e.autoBurst),
          manualBurstMode(e.manualBurstMode),
          burstRequested(e.burstRequested),
          autoBurstCount(e.autoBurstCount),
          manualBurstCount(e.manualBurstCount),
          autoBurstInterval(e.autoBurstInterval) {}
    // The interval is compared by bits so that a NaN would equal itself and a change in the sign
    // of zero would count as a change. A new burst field has to be added both here and in the
    // constructor to be covered.
    bool operator==(const BurstState& o) const {
        return autoBurst == o.autoBurst && manualBurstMode == o.manualBurstMode && burstRequested == o.burstRequested &&
               autoBurstCount == o.autoBurstCount && manualBurstCount == o.manualBurstCount &&
               sameBits(autoBurstInterval, o.autoBurstInterval);
    }
};

// A finite rate above 0 and a count from 0 up to the pool are taken as
// given; a count of 0 is worked out from the pool and the mean life.
TEST(HostileSetterTest, AutomaticBurstsTakeAnyFinitePositiveRateAndCountFromZeroToThePool) {
    struct Row {
        double rate;
        int count;
        int storedCount;
        double interval;
    };
    // With a count of 0, a rate of 0.75 over a mean life of 2 s gives 100 / 1.5 = 66.67, stored as
    // 66. The interval is the reciprocal of the rate; 1 / DBL_MAX is about 5.6e-309, a subnormal
    // that is still above zero.
    const Row rows[] = {
        {DBL_MAX, 100, 100, 1.0 / DBL_MAX}, {DBL_MAX, 0, 0, 1.0 / DBL_MAX}, {1e-300, 0, 0, 1.0 / 1e-300},
        {1e-300, 1, 1, 1.0 / 1e-300},       {0.75, 0, 66, 1.0 / 0.75},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("EnableAutoBurst(" + describe(row.rate) + ", " + std::to_string(row.count) + ")");
        Emitter emitter;
        // The pool and the life have to be set before bursts are enabled, because the count is
        // checked against the pool and a 0 is worked out from both.
        emitter.SetParticleNumber(100);
        emitter.SetParticleLife(2.0, 2.0, 0.0);  // a mean life of 2 s
        EXPECT_EQ(emitter.EnableAutoBurst(row.rate, row.count), 0);
        EXPECT_TRUE(emitter.autoBurst);
        EXPECT_EQ(emitter.autoBurstCount, row.storedCount);
        EXPECT_SAME_BITS(emitter.autoBurstInterval, row.interval);
        // Code 2 is not a plain refusal: the new count of 9 is taken while the interval of the
        // first call stays.
        EXPECT_EQ(emitter.EnableAutoBurst(row.rate, 9), 2);
        EXPECT_EQ(emitter.autoBurstCount, 9) << "a second enable replaces the count all the same";
        EXPECT_SAME_BITS(emitter.autoBurstInterval, row.interval);
        EXPECT_EQ(emitter.DisableAutoBurst(), 0);
        EXPECT_EQ(emitter.autoBurstCount, 0);
    }
}

// A rate of 0 or NaN would never burst, a negative or infinite one would emit
// the whole free pool every frame, a negative count means nothing, and a
// burst larger than the pool of 100, given or worked out, would never fire:
// each is refused with 3 and changes nothing, whether automatic bursts are
// off or already on (where an accepted call would replace the count). Manual
// bursts on still answer 1 first.
TEST(HostileSetterTest, AutomaticBurstsRefuseRatesThatCannotWorkNegativeCountsAndBurstsBeyondThePool) {
    struct Row {
        double rate;
        int count;
    };
    // The pool limit is inclusive: 101 is refused here, while the accepted rows include a count of
    // 100. -kNaN is listed because negation changes the sign of a NaN and not the fact that it is
    // one.
    const Row rows[] = {
        {kNaN, 50}, {kNaN, 0},   {-kNaN, 50},     {kInf, 50}, {kInf, 0},     {-kInf, 50}, {0.0, 0},
        {0.0, 50},  {-0.0, 7},   {-1.0, 50},      {-1.0, 0},  {-DBL_MAX, 1}, {0.75, -1},  {0.75, INT_MIN},
        {kNaN, -1}, {0.75, 101}, {0.75, INT_MAX}, {0.25, 0},  // 0.25 a second over a mean life of 2 s: 200 a burst
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("EnableAutoBurst(" + describe(row.rate) + ", " + std::to_string(row.count) + ")");
        Emitter off;
        off.SetParticleNumber(100);
        off.SetParticleLife(2.0, 2.0, 0.0);
        const BurstState offBefore(off);
        EXPECT_EQ(off.EnableAutoBurst(row.rate, row.count), 3);
        EXPECT_TRUE(BurstState(off) == offBefore);

        Emitter on;
        on.SetParticleNumber(100);
        on.SetParticleLife(2.0, 2.0, 0.0);
        // Starts valid bursts of 10 that no row repeats, so a refused call that replaced the count
        // first would differ from the snapshot.
        ASSERT_EQ(on.EnableAutoBurst(2.0, 10), 0);
        const BurstState onBefore(on);
        EXPECT_EQ(on.EnableAutoBurst(row.rate, row.count), 3);
        EXPECT_TRUE(BurstState(on) == onBefore) << "the count of the running bursts stays";

        Emitter manual;
        ASSERT_EQ(manual.EnableManualBurst(5), 0);
        const BurstState manualBefore(manual);
        // Every row is invalid by itself, so an answer of 1 instead of 3 proves that the manual
        // mode is looked at before the arguments.
        EXPECT_EQ(manual.EnableAutoBurst(row.rate, row.count), 1);
        EXPECT_TRUE(BurstState(manual) == manualBefore);
    }
}

// Counts from 0 up are taken; a negative one is refused with 3, nothing
// changed, after the 1 for automatic bursts on and before the 2 for manual
// bursts already on.
TEST(HostileSetterTest, ManualBurstsTakeCountsFromZeroAndRefuseNegativeOnes) {
    for (int count : {INT_MIN, -1, 0, 1, INT_MAX}) {
        SCOPED_TRACE(count);
        const bool accepted = count >= 0;
        Emitter emitter;
        const BurstState before(emitter);
        // Unlike the automatic bursts, a manual count is not held to the pool size: INT_MAX is
        // accepted.
        EXPECT_EQ(emitter.EnableManualBurst(count), accepted ? 0 : 3);
        if (accepted) {
            EXPECT_EQ(emitter.manualBurstCount, count);
            EXPECT_EQ(emitter.manualBurst(), 0);
            // A second request straight after the first is turned down. The same 1 is the answer
            // further down when manual bursts are off, so the code alone does not tell the two
            // cases apart.
            EXPECT_EQ(emitter.manualBurst(), 1);
            EXPECT_EQ(emitter.DisableManualBurst(), 0);
            EXPECT_EQ(emitter.manualBurstCount, 0);
        } else {
            EXPECT_TRUE(BurstState(emitter) == before);
            EXPECT_EQ(emitter.manualBurst(), 1) << "manual bursts stayed off";
        }

        Emitter on;
        ASSERT_EQ(on.EnableManualBurst(5), 0);
        const BurstState onBefore(on);
        // A second enable changes nothing here, so the count stays 5 even for a valid new one.
        // EnableAutoBurst differs: it replaces the count in the same situation.
        EXPECT_EQ(on.EnableManualBurst(count), accepted ? 2 : 3);
        EXPECT_TRUE(BurstState(on) == onBefore);

        Emitter automatic;
        ASSERT_EQ(automatic.EnableAutoBurst(2.0, 10), 0);
        // Running automatic bursts are reported first, so even INT_MIN gets 1 and not 3.
        EXPECT_EQ(automatic.EnableManualBurst(count), 1);
    }
}

TEST(HostileSetterTest, ForcePointsRefuseNonFinitePositionsAndStoreTheRest) {
    // Positions are floats, so the limits and the non-finite values are those of float as well.
    constexpr float fNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float fInf = std::numeric_limits<float>::infinity();
    for (int mode : {INT_MIN, 1, 2, INT_MAX}) {
        SCOPED_TRACE(mode);
        GravityPoint gravity(mode);
        ChargePoint charge(mode);
        EXPECT_EQ(gravity.is2D, mode == 2);
        EXPECT_EQ(charge.is2D, mode == 2);
        EXPECT_EQ(gravity.SetPosition(-FLT_MAX, 0.5f, FLT_MAX), 0);
        EXPECT_EQ(charge.SetPosition(-FLT_MAX, 0.5f, FLT_MAX), 0);
        // Each row spoils one coordinate, so all three have to be checked one by one. The last row
        // is refused in mode 2 too, although z plays no part in a plane.
        const float refused[][3] = {{fNaN, 0.0f, 0.0f}, {0.0f, -fInf, 0.0f}, {0.0f, 0.0f, fInf}};
        for (const float* given : refused) {
            EXPECT_EQ(gravity.SetPosition(given[0], given[1], given[2]), 1);
            EXPECT_EQ(charge.SetPosition(given[0], given[1], given[2]), 1);
        }
        // Runs after the three refusals, so the values expected are those of the one accepted
        // call, including the largest finite floats with their signs.
        for (const float* position : {gravity.position, charge.position}) {
            EXPECT_EQ(position[0], -FLT_MAX);
            EXPECT_EQ(position[1], 0.5f);
            EXPECT_EQ(position[2], FLT_MAX);  // z is kept in 2D too
        }
    }
}

TEST(HostileSetterTest, EmittersOfAnyModeOtherThanTwoAre3D) {
    // Takes both neighbours of 2 and both int limits, so a test such as mode >= 2 in place of an
    // exact match would fail.
    for (int mode : {INT_MIN, -1, 0, 1, 3, INT_MAX}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(Emitter(mode).is2D);
    }
    EXPECT_TRUE(Emitter(2).is2D);
}

}  // namespace
