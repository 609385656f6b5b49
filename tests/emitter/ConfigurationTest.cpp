// The configuration setters of the Emitter: status codes and stored values.
#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include "SetterRows.h"

#include <cfloat>
#include <climits>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using Vantrix::Emitter;

namespace {

// Compares without a tolerance: the setters are expected to keep their arguments bit for bit or
// leave a plain 0.0, so no rounding is allowed for. Both checks are EXPECT, so a failure at one
// end still reports the other.
void expectRange(const double range[2], double first, double second) {
    EXPECT_EQ(range[0], first);
    EXPECT_EQ(range[1], second);
}

// Stored in argument order; a negative mass or radius is refused with 2 (the
// non-finite values are in the hostile setter tests).
TEST(Configuration, ScalarRangesAreStoredInArgumentOrder) {
    using Setter = int (Emitter::*)(double, double);
    struct Case {
        double first;
        double second;
    };
    // Each row pairs a setter with a pointer to the member array it fills, so one loop body serves
    // all three. The name is more than a label: the loop also uses it to choose the refusal rule.
    const std::vector<std::pair<const char*, std::pair<Setter, double(Emitter::*)[2]>>> setters = {
        {"mass", {&Emitter::SetParticleMass, &Emitter::particleMass}},
        {"charge", {&Emitter::SetParticleCharge, &Emitter::particleCharge}},
        {"radius", {&Emitter::SetParticleRadius, &Emitter::particleRadius}},
    };
    for (const auto& [name, access] : setters) {
        // The pair 5, -3 shows that the ends are not sorted: charge keeps it as 5, -3, while mass
        // and radius refuse it because one end is negative. The pair 0, 0 shows that zero itself
        // is accepted.
        for (const Case& c : {Case{1.0, 2.0}, Case{5.0, -3.0}, Case{-1.0, -1.0}, Case{0.0, 0.0}}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.first) + ", " + std::to_string(c.second));
            // A new emitter for each pair, because the expected value after a refusal is the
            // initial 0.0. Reusing one would leave the previous pair in place.
            Emitter e;
            // One negative end is enough to refuse mass and radius; charge may have either sign.
            // The std::string makes this a comparison of text, where != on two const char* would
            // compare addresses.
            const bool refused = std::string(name) != "charge" && (c.first < 0.0 || c.second < 0.0);
            EXPECT_EQ((e.*access.first)(c.first, c.second), refused ? 2 : 0);
            // A refusal stores neither end. For mass with 5, -3 the range must stay 0, 0, not 5,
            // 0.
            expectRange(e.*access.second, refused ? 0.0 : c.first, refused ? 0.0 : c.second);
        }
    }
}

// The six arguments are three pairs, x then y then z. In two dimensions the z pair is dropped
// silently: the call still returns 0.
TEST(Configuration, AxisRangesDropZOnlyOnATwoDimensionalEmitter) {
    using Setter = int (Emitter::*)(double, double, double, double, double, double);
    // The member pointer is to a 3 by 2 array: the first index is the axis, the second the end of
    // the range.
    const std::vector<std::pair<const char*, std::pair<Setter, double(Emitter::*)[3][2]>>> setters = {
        {"velocity", {&Emitter::SetParticleVelocity, &Emitter::particleVelocity}},
        {"acceleration", {&Emitter::SetParticleAcceleration, &Emitter::particleAcceleration}},
    };
    for (const auto& [name, access] : setters) {
        for (int mode : {1, 2}) {
            SCOPED_TRACE(std::string(name) + " mode " + std::to_string(mode));
            Emitter e(mode);
            EXPECT_EQ((e.*access.first)(1, 2, 3, 4, 5, 6), 0);
            // Binds to the array inside the emitter rather than copying it, with its full type, so
            // each row can be handed to expectRange.
            const double(&ranges)[3][2] = e.*access.second;
            expectRange(ranges[0], 1, 2);
            expectRange(ranges[1], 3, 4);
            // Mode 2 is the two-dimensional emitter. The z arguments 5, 6 were passed there too,
            // so a row of zeros means that they were ignored.
            if (mode == 2) {
                expectRange(ranges[2], 0.0, 0.0);
            } else {
                expectRange(ranges[2], 5, 6);
            }
        }
    }
}

// The first three arguments are the centre, the last three the edge lengths. A 2D emitter sets
// only the z length to 0; the centre keeps its z of -25, so its particles' plane need not be read
// from it.
TEST(Configuration, SpawnBoxKeepsTheCentreAndFlattensOnlyTheDepthIn2D) {
    Emitter flat(2);
    EXPECT_EQ(flat.CreateEmitter(0, 0, -25, 2, 2, 2), 0);
    EXPECT_EQ(flat.emitterPosition[0], 0.0);
    EXPECT_EQ(flat.emitterPosition[1], 0.0);
    EXPECT_EQ(flat.emitterPosition[2], -25.0);
    EXPECT_EQ(flat.emitterSize[0], 2.0);
    EXPECT_EQ(flat.emitterSize[1], 2.0);
    EXPECT_EQ(flat.emitterSize[2], 0.0);

    Emitter deep;
    // An edge length of 0 is accepted in three dimensions, here for y. Only a negative one is
    // refused.
    EXPECT_EQ(deep.CreateEmitter(1, -2, 3, 4, 0, 6), 0);
    // The refused call brings a different centre, 9, 9, 9. The loop below still expects 1, -2, 3,
    // so storing the centre before checking the lengths would show.
    EXPECT_EQ(deep.CreateEmitter(9, 9, 9, -4, 0, 6), 2) << "a negative edge length";
    const double position[3] = {1, -2, 3};
    const double size[3] = {4, 0, 6};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(deep.emitterPosition[k], position[k]);
        EXPECT_EQ(deep.emitterSize[k], size[k]);
    }
}

// Within these rows -1 is a special value and other negatives are not: -2, 3 and -0.5, -0.5 give
// 1, while -1, 3 is stored as given. The pair -1, -1 turns on infinite life, but only with a
// positive rate; with 0 or -5 it gives 2. A -1 followed by -7 gives 3.
TEST(Configuration, ParticleLifeCodesAndStoredValues) {
    struct Row {
        double first, second, rate;
        int code;
        double storedFirst, storedSecond;
        bool infinite;
        double emissionRate;
    };
    // Every row starts from a stored life of (7, 8) so a refusal shows.
    const Row rows[] = {
        {0.0, 5.0, 0.0, 1, 7.0, 8.0, false, 0.0},      {-2.0, 3.0, 0.0, 1, 7.0, 8.0, false, 0.0},
        {5.0, 0.0, 0.0, 1, 7.0, 8.0, false, 0.0},      {-0.5, -0.5, 9.0, 1, 7.0, 8.0, false, 0.0},
        {-1.0, -1.0, 0.0, 2, 7.0, 8.0, false, 0.0},    {-1.0, -1.0, -5.0, 2, 7.0, 8.0, false, 0.0},
        {-1.0, -1.0, 50.0, 0, -1.0, -1.0, true, 50.0}, {-1.0, 3.0, 0.0, 0, -1.0, 3.0, false, 0.0},
        {3.0, -1.0, 0.0, 0, 3.0, -1.0, false, 0.0},    {-1.0, -7.0, 0.0, 3, 7.0, 8.0, false, 0.0},
        {2.0, 3.0, 9.0, 0, 2.0, 3.0, false, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.first) + ", " + std::to_string(row.second) + ", " + std::to_string(row.rate));
        Emitter e;
        // An ASSERT, because every refused row expects to find 7, 8 afterwards. The rate of 0
        // leaves emissionRate at 0, which those rows expect as well.
        ASSERT_EQ(e.SetParticleLife(7.0, 8.0, 0.0), 0);
        EXPECT_EQ(e.SetParticleLife(row.first, row.second, row.rate), row.code);
        expectRange(e.particleLife, row.storedFirst, row.storedSecond);
        EXPECT_EQ(e.infiniteLife, row.infinite);
        // The rate counts for infinite life alone: the row 2, 3, 9 is accepted, yet emissionRate
        // stays 0.
        EXPECT_EQ(e.emissionRate, row.emissionRate);
    }
}

// The flag is sticky. A later finite pair replaces the stored range, but this setter clears
// neither infiniteLife nor the rate of 10 given with it.
TEST(Configuration, FiniteLifeAfterInfiniteLifeIsStoredButParticlesStayImmortal) {
    Emitter e;
    ASSERT_EQ(e.SetParticleLife(-1.0, -1.0, 10.0), 0);
    EXPECT_EQ(e.SetParticleLife(2.0, 3.0, 0.0), 0);
    expectRange(e.particleLife, 2.0, 3.0);
    EXPECT_TRUE(e.infiniteLife);
    EXPECT_EQ(e.emissionRate, 10.0);
}

// Group set-up as a sequence of calls with the expected code of each, then
// the expected state.
struct GroupCall {
    int group;  // 1, 2, 3; 0 for SetParticleNumber(count)
    // Not used when group is 0.
    int shape;
    int count;
    int code;
};

// Index g of types and counts belongs to group g + 1. These and unassigned describe the emitter
// after the last call, while each call carries its own expected code.
struct GroupCase {
    std::string name;
    std::vector<GroupCall> calls;
    int types[3];
    int counts[3];
    int unassigned;
};

// SetParticleNumber(pool), then one call on group 1.
GroupCase oneCall(int pool, int shape, int count, int code, int storedShape, int storedCount, int unassigned) {
    // The name is built from the inputs so that a failing row can be found. The pool call is
    // expected to return 0, so pool must be a size SetParticleNumber accepts; groups 2 and 3 are
    // expected to stay at 0.
    return {"pool " + std::to_string(pool) + ", shape " + std::to_string(shape) + ", count " + std::to_string(count),
            {{0, 0, pool, 0}, {1, shape, count, code}},
            {storedShape, 0, 0},
            {storedCount, 0, 0},
            unassigned};
}

// The case with group g of its calls and expectations moved to group
// (g + shift) mod 3: the three groups answer alike.
GroupCase shifted(const GroupCase& c, int shift) {
    GroupCase out = c;
    for (GroupCall& call : out.calls) {
        // Group numbers start at 1, hence the step down before the modulo and up after it: group 3
        // shifted by 1 becomes (2 + 1) % 3 + 1 = 1. Group 0 is the pool call and must stay as it
        // is.
        if (call.group != 0) call.group = (call.group - 1 + shift) % 3 + 1;
    }
    // Reads from c and writes to out, since moving entries within one array would overwrite some
    // before they are read. With a shift of 1, types 2, 1, 3 become 3, 2, 1.
    for (int g = 0; g < 3; ++g) {
        out.types[(g + shift) % 3] = c.types[g];
        out.counts[(g + shift) % 3] = c.counts[g];
    }
    return out;
}

// Turns one row entry into a real call and hands back its status code. Any number other than 0, 1
// and 2 ends up at group 3.
int apply(Emitter& e, const GroupCall& call) {
    switch (call.group) {
    case 0: return e.SetParticleNumber(call.count);
    case 1: return e.SetParticleType1(call.shape, call.count);
    case 2: return e.SetParticleType2(call.shape, call.count);
    default: return e.SetParticleType3(call.shape, call.count);
    }
}

TEST(Configuration, ShapeGroupsDrawOnTheUnassignedCount) {
    // A group's count is subtracted from the unassigned one and never returned. In the third case
    // 100 - 60 leaves 40 and 40 - 30 leaves 10, although the group ends with 30. In the first, 250
    // of 500 go to group 1, count 0 gives group 2 the other 250, and group 3 asks for 1 of 0: code
    // 2, shape 3 stored, count 0.
    const GroupCase cases[] = {
        {"demo split, then a group too many",
         {{0, 0, 500, 0}, {1, 2, 250, 0}, {2, 1, 0, 0}, {3, 3, 1, 2}},
         {2, 1, 3},
         {250, 250, 0},
         0},
        {"bad shapes change nothing",
         {{0, 0, 100, 0}, {2, 4, 10, 1}, {2, 0, 10, 1}, {2, -1, 10, 1}, {1, 7, 0, 1}},
         {0, 0, 0},
         {0, 0, 0},
         100},
        {"setting a group again does not give back its count",
         {{0, 0, 100, 0}, {1, 1, 60, 0}, {1, 1, 30, 0}},
         {1, 0, 0},
         {30, 0, 0},
         10},
        {"count 0 takes what is left, even nothing",
         {{0, 0, 100, 0}, {1, 1, 100, 0}, {2, 3, 0, 0}},
         {1, 3, 0},
         {100, 0, 0},
         0},
        {"a count above the unassigned still stores the shape",
         {{0, 0, 100, 0}, {3, 2, 101, 2}},
         {0, 0, 2},
         {0, 0, 0},
         100},
        {"the whole pool in one group", {{0, 0, 100, 0}, {2, 2, 100, 0}, {1, 1, 1, 2}}, {1, 2, 0}, {0, 100, 0}, 0},
        {"a new pool size resets the unassigned count but keeps the groups",
         {{0, 0, 100, 0}, {1, 1, 70, 0}, {0, 0, 50, 0}, {2, 3, 50, 0}},
         {1, 3, 0},
         {70, 50, 0},
         0},
        {"groups set before the pool size take nothing", {{1, 1, 0, 0}, {0, 0, 100, 0}}, {1, 0, 0}, {0, 0, 0}, 100},
        // A bad shape (1) or a negative count (3) stores nothing; a count
        // above the unassigned one (2) stores the shape all the same.
        // clang-format off
        //     pool     shape    count        code shape count        unassigned
        oneCall(100,     INT_MIN, 10,          1,   0,    0,           100),
        oneCall(100,     0,       10,          1,   0,    0,           100),
        oneCall(100,     -1,      10,          1,   0,    0,           100),
        oneCall(100,     4,       10,          1,   0,    0,           100),
        oneCall(100,     INT_MAX, 10,          1,   0,    0,           100),
        oneCall(100,     4,       -1,          1,   0,    0,           100),
        oneCall(100,     2,       101,         2,   2,    0,           100),
        oneCall(100,     2,       INT_MAX,     2,   2,    0,           100),
        oneCall(100,     3,       100,         0,   3,    100,         0),
        oneCall(100,     3,       0,           0,   3,    100,         0),
        oneCall(100,     1,       -1,          3,   0,    0,           100),
        oneCall(100,     1,       INT_MIN,     3,   0,    0,           100),
        oneCall(0,       1,       INT_MIN,     3,   0,    0,           0),
        oneCall(INT_MAX, 1,       -1,          3,   0,    0,           INT_MAX),
        oneCall(INT_MAX, 1,       INT_MAX,     0,   1,    INT_MAX,     0),
        oneCall(INT_MAX, 2,       INT_MAX - 1, 0,   2,    INT_MAX - 1, 1),
        // clang-format on
    };
    for (const GroupCase& row : cases) {
        // Shift 0 is the row as written; 1 and 2 move it round, so each row is tried with every
        // group in each role.
        for (int shift = 0; shift < 3; ++shift) {
            const GroupCase c = shifted(row, shift);
            SCOPED_TRACE(c.name + (shift ? ", groups shifted by " + std::to_string(shift) : std::string()));
            Emitter e;
            // The calls share one emitter and must run in order, since each draws on what the
            // earlier ones left unassigned.
            for (std::size_t i = 0; i < c.calls.size(); ++i) {
                SCOPED_TRACE("call " + std::to_string(i));
                EXPECT_EQ(apply(e, c.calls[i]), c.calls[i].code);
            }
            for (int g = 0; g < 3; ++g) {
                SCOPED_TRACE("group " + std::to_string(g + 1));
                EXPECT_EQ(e.particleType[g], c.types[g]);
                EXPECT_EQ(e.particleTypeCount[g], c.counts[g]);
            }
            EXPECT_EQ(e.unassignedCount, c.unassigned);
        }
    }
}

TEST(Configuration, PointSizeMustBeFiniteAndPositive) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The smallest positive float there is. Its acceptance shows that the limit is zero itself and
    // not some small threshold.
    constexpr float kTiniest = std::numeric_limits<float>::denorm_min();
    // The 3.0f comes back as the stored value in each refused row, so a refusal must leave it
    // alone. Positive infinity has a code of its own, 2; negative infinity and NaN share 1 with
    // zero and the negative sizes.
    vantrix_test::expectSetterRows(&Emitter::SetParticlePointSize, &Emitter::pointSize, 3.0f,
                                   {
                                       {0.0f, 1, 3.0f},
                                       {-0.0f, 1, 3.0f},
                                       {-1.0f, 1, 3.0f},
                                       {-FLT_MAX, 1, 3.0f},
                                       {-kInf, 1, 3.0f},
                                       {std::numeric_limits<float>::quiet_NaN(), 1, 3.0f},
                                       {kInf, 2, 3.0f},
                                       {0.5f, 0, 0.5f},
                                       {1e-6f, 0, 1e-6f},
                                       {kTiniest, 0, kTiniest},
                                       {FLT_MAX, 0, FLT_MAX},
                                   });
}

TEST(Configuration, ColorChangeTimeMustBePositive) {
    struct Row {
        double seconds;
        int code;
        double stored;
    };
    for (const Row& row : {Row{0.0, 1, 4.0}, Row{-2.0, 1, 4.0}, Row{0.25, 0, 0.25}}) {
        SCOPED_TRACE(row.seconds);
        Emitter e;
        // Starts from 4.0 because a fresh emitter holds 0.0: without it, the row that passes 0.0
        // could not tell a refusal from a store.
        ASSERT_EQ(e.SetParticleColorChangeTime(4.0), 0);
        EXPECT_EQ(e.SetParticleColorChangeTime(row.seconds), row.code);
        EXPECT_EQ(e.colorChangeTime, row.stored);
    }
}

// One emitter goes through the steps in order, and each check of fadeTime depends on the call
// before it. Zero and negative times are not refusals: they return 0 and switch fading off.
TEST(Configuration, FadeTimeSwitchesFadingAndKeepsTheLastPositiveTime) {
    Emitter e;
    EXPECT_EQ(e.SetParticleFadeTime(0.0), 0);
    EXPECT_FALSE(e.fadeEnabled);
    // Still the initial value; the 0.0 just passed is not stored.
    EXPECT_EQ(e.fadeTime, 2.0);

    EXPECT_EQ(e.SetParticleFadeTime(1.5), 0);
    EXPECT_TRUE(e.fadeEnabled);
    EXPECT_EQ(e.fadeTime, 1.5);

    EXPECT_EQ(e.SetParticleFadeTime(-3.0), 0);
    EXPECT_FALSE(e.fadeEnabled);
    // The time from the previous step, neither -3 nor the initial 2.
    EXPECT_EQ(e.fadeTime, 1.5);
}

TEST(Configuration, TextureIsKeptByAddressAndNullIsAccepted) {
    unsigned int name = 7;
    Emitter e;
    EXPECT_EQ(e.SetParticleTexture(&name), 0);
    // Compares addresses, not texture names: the emitter keeps the caller's pointer, so the
    // variable has to live as long as the emitter may use it.
    EXPECT_EQ(e.particleTexture, &name);
    EXPECT_EQ(e.SetParticleTexture(nullptr), 0);
    EXPECT_EQ(e.particleTexture, nullptr);
}

}  // namespace
