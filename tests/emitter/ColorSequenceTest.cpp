// The emitter's colour sequence: appending, changing in place, random
// components, and SetParticleColor.
#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ListHelpers.h"
#include "RandomScript.h"

using Vantrix::ColorNode;
using Vantrix::Emitter;
using VantrixTest::RandomScript;
using VantrixTest::records;

namespace {

constexpr int kDraw = 12345;               // scripted draw
constexpr double kDrawComponent = 0.2345;  // (12345 mod 10000) / 10000

// The first five fields are the arguments and the expected return code. The last three are what
// the record must hold afterwards; they are read only when the code is 0, so refused rows leave
// them empty. sharedStored differs from shared because the flag is kept only when at least one
// component is random: the first row passes true with no -1 and expects false.
struct ColorRow {
    double red, green, blue;
    bool shared;
    int code;
    double rgb[3];
    bool random[3];
    bool sharedStored;
};

std::string describe(double r, double g, double b, bool shared) {
    return std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + (shared ? ", shared" : "");
}

void expectColor(const ColorNode& node, const ColorRow& row) {
    for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(node.rgb[c], row.rgb[c]) << "component " << c;
    EXPECT_EQ(node.randomR, row.random[0]);
    EXPECT_EQ(node.randomG, row.random[1]);
    EXPECT_EQ(node.randomB, row.random[2]);
    EXPECT_EQ(node.sharedRandom, row.sharedStored);
}

// The colour test and what an accepted colour stores; used for both the
// append and the change in place.
const ColorRow kColorRows[] = {
    {1.0, 0.0, 0.0, true, 0, {1.0, 0.0, 0.0}, {false, false, false}, false},
    {-1.0, 0.5, 0.5, true, 0, {kDrawComponent, 0.5, 0.5}, {true, false, false}, true},
    {-1.0, 0.5, 0.5, false, 0, {kDrawComponent, 0.5, 0.5}, {true, false, false}, false},
    {-1.0, -0.5, 2.0, false, 0, {kDrawComponent, -0.5, 2.0}, {true, false, false}, false},
    {0.1, -1.0, -3.0, true, 0, {0.1, kDrawComponent, -3.0}, {false, true, false}, true},
    {-1.0, -1.0, -1.0, true, 0, {kDrawComponent, kDrawComponent, kDrawComponent}, {true, true, true}, true},
    {2.0, 3.0, 4.0, true, 0, {2.0, 3.0, 4.0}, {false, false, false}, false},
    {0.0, 0.0, 0.0, false, 0, {0.0, 0.0, 0.0}, {false, false, false}, false},
    {-0.5, 0.0, 0.0, false, 1, {}, {}, false},
    {0.0, 0.0, -2.0, true, 1, {}, {}, false},
    {0.2, -1e-9, 0.2, false, 1, {}, {}, false},
};

// Number of draws an accepted row must consume: one for each component that is exactly -1. Other
// negatives do not count, so {-1.0, -0.5, 2.0} gives 1.
int randomCount(const ColorRow& row) { return (row.red == -1.0) + (row.green == -1.0) + (row.blue == -1.0); }

TEST(ColorSequence, AppendAppliesTheColorTestAndStoresFlags) {
    for (const ColorRow& row : kColorRows) {
        SCOPED_TRACE(describe(row.red, row.green, row.blue, row.shared));
        RandomScript draws(kDraw);
        Emitter e;
        // A fixed colour goes in first and draws nothing, so the draw count below belongs to the
        // tested call alone, and a refusal can be checked against a list that is not empty.
        ASSERT_EQ(e.SetNextParticleColor(0.7, 0.7, 0.7, false), 0);
        ColorNode* const first = e.colorHead;
        EXPECT_EQ(e.SetNextParticleColor(row.red, row.green, row.blue, row.shared), row.code);
        // A refused colour must leave the count, the list and both pointers as they were, and must
        // be turned down before any random number is drawn. There is no second record to inspect,
        // hence the continue.
        if (row.code != 0) {
            EXPECT_EQ(e.colorCount, 1);
            EXPECT_EQ(records(e.colorHead).size(), 1u);
            EXPECT_EQ(e.colorNew, first);
            EXPECT_EQ(e.colorIter, first);
            EXPECT_EQ(draws.draws(), 0u);
            continue;
        }
        EXPECT_EQ(e.colorCount, 2);
        ASSERT_EQ(records(e.colorHead).size(), 2u);
        EXPECT_EQ(draws.draws(), static_cast<std::size_t>(randomCount(row)));
        expectColor(*e.colorHead->next, row);
    }
}

TEST(ColorSequence, ChangeInPlaceAppliesTheSameTestAndKeepsTheLinks) {
    for (const ColorRow& row : kColorRows) {
        SCOPED_TRACE(describe(row.red, row.green, row.blue, row.shared));
        Emitter e;
        for (int i = 0; i < 3; ++i) ASSERT_EQ(e.SetNextParticleColor(0.1 * i, 0.1 * i, 0.1 * i, false), 0);
        // These are the record pointers in list order, so the later comparison proves that the
        // same nodes are still linked in the same order, not merely that their values match.
        const auto before = records(e.colorHead);
        ColorNode* const iter = e.colorIter;
        ColorNode* const newest = e.colorNew;

        RandomScript draws(kDraw);
        EXPECT_EQ(e.ChangeParticleColor(1, row.red, row.green, row.blue, row.shared), row.code);
        EXPECT_EQ(records(e.colorHead), before);
        EXPECT_EQ(e.colorCount, 3);
        EXPECT_EQ(e.colorIter, iter);
        EXPECT_EQ(e.colorNew, newest);
        // The neighbours at index 0 and 2 keep their setup values, 0.1 * 0 and 0.1 * 2, so the
        // change touched index 1 only.
        EXPECT_EQ(before[0]->rgb[0], 0.0);
        EXPECT_DOUBLE_EQ(before[2]->rgb[0], 0.2);
        if (row.code == 0) {
            EXPECT_EQ(draws.draws(), static_cast<std::size_t>(randomCount(row)));
            expectColor(*before[1], row);
        } else {
            // On refusal the target itself also keeps its old 0.1, and no draw is spent.
            EXPECT_EQ(draws.draws(), 0u);
            EXPECT_DOUBLE_EQ(before[1]->rgb[0], 0.1);
        }
    }
}

// When several checks fail at once the smallest code wins: 1 for the colour, 2 for a negative
// index, 3 for an index at or past the count. Index 5 of 3 with red -0.5 fails both colour and
// range and returns 1; index -1 on an empty list returns 2, not 3.
TEST(ColorSequence, ChangeRefusalsReturnTheLowestFailingCode) {
    struct Row {
        int colors;
        int index;
        double red;
        int code;
    };
    const Row rows[] = {
        {3, 3, 0.0, 3}, {3, 100, 0.0, 3}, {3, -1, 0.0, 2}, {3, -1, -2.0, 1}, {3, 5, -0.5, 1},
        {0, 0, 0.2, 3}, {0, -1, 0.2, 2},  {3, 2, 0.2, 0},  {1, 0, 0.2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("colours " + std::to_string(row.colors) + " index " + std::to_string(row.index) + " red " +
                     std::to_string(row.red));
        Emitter e;
        for (int i = 0; i < row.colors; ++i) ASSERT_EQ(e.SetNextParticleColor(0.5, 0.5, 0.5, false), 0);
        EXPECT_EQ(e.ChangeParticleColor(row.index, row.red, 0.0, 0.0, false), row.code);
        // Whether accepted or refused, a change never adds or removes a record.
        EXPECT_EQ(e.colorCount, row.colors);
        EXPECT_EQ(records(e.colorHead).size(), static_cast<std::size_t>(row.colors));
    }
}

TEST(ColorSequence, AppendFollowsTheListRule) {
    Emitter e;
    std::vector<ColorNode*> appended;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(e.SetNextParticleColor(0.1 * i, 0.0, 0.0, false), 0);
        // This must stop the test on failure, because the pointer is stored and dereferenced
        // below.
        ASSERT_NE(e.colorNew, nullptr);
        appended.push_back(e.colorNew);
        EXPECT_EQ(e.colorHead, appended.front());
        EXPECT_EQ(e.colorIter, appended.back()) << "the cursor rests on the new record";
        EXPECT_EQ(records(e.colorHead), appended);
        EXPECT_EQ(e.colorNew->next, nullptr);
        EXPECT_EQ(e.colorCount, i + 1);
    }
    // Read back after all five appends, to show that later records did not overwrite earlier ones.
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(appended[i]->rgb[0], 0.1 * i);
}

TEST(ColorSequence, RandomComponentsAreDrawnInOrderRedGreenBlue) {
    // Each draw is reduced modulo 10000 and divided by 10000, so these give 0.1111, 0.2222 and
    // 0.0003. The fixed green in the append consumes nothing, which is why blue receives the
    // second draw and the later change receives the third.
    RandomScript draws({11111, 22222, 30003}, 0);
    Emitter e;
    ASSERT_EQ(e.SetNextParticleColor(-1.0, 0.3, -1.0, true), 0);
    EXPECT_DOUBLE_EQ(e.colorHead->rgb[0], 0.1111);
    EXPECT_DOUBLE_EQ(e.colorHead->rgb[1], 0.3);
    EXPECT_DOUBLE_EQ(e.colorHead->rgb[2], 0.2222);
    ASSERT_EQ(e.ChangeParticleColor(0, 0.4, -1.0, 0.6, false), 0);
    EXPECT_DOUBLE_EQ(e.colorHead->rgb[1], 0.0003);
    // The change replaces the flags as well as the values: red and blue were random after the
    // append and are fixed now.
    EXPECT_FALSE(e.colorHead->randomR);
    EXPECT_TRUE(e.colorHead->randomG);
    EXPECT_FALSE(e.colorHead->randomB);
}

TEST(ColorSequence, RandomComponentLiesInTheUnitIntervalInStepsOfATenThousandth) {
    struct Row {
        int draw;
        double component;
    };
    // The rows sit around the wrap of the modulo: 9999 gives the largest component, 0.9999, while
    // 10000 falls back to 0.0. A component of 1.0 is therefore never reached.
    for (const Row& row :
         {Row{0, 0.0}, Row{9999, 0.9999}, Row{10000, 0.0}, Row{19999, 0.9999}, Row{32767, 0.2767}, Row{30000, 0.0}}) {
        SCOPED_TRACE(row.draw);
        RandomScript draws(row.draw);
        Emitter e;
        ASSERT_EQ(e.SetNextParticleColor(-1.0, -1.0, -1.0, false), 0);
        for (double value : e.colorHead->rgb) EXPECT_DOUBLE_EQ(value, row.component);
    }

    // The real source, many times over.
    Emitter e;
    // This emitter lies outside the loop, where no RandomScript is alive any more. Its 3000
    // colours give 9000 components, enough that missing the lowest or highest hundredth of the
    // interval is extremely unlikely with a roughly even source.
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(e.SetNextParticleColor(-1.0, -1.0, -1.0, false), 0);
    double lowest = 1.0;
    double highest = 0.0;
    for (const ColorNode* node : records(e.colorHead)) {
        for (double value : node->rgb) {
            ASSERT_GE(value, 0.0);
            ASSERT_LT(value, 1.0);
            const double steps = value * 10000.0;
            // Most multiples of 0.0001 have no exact binary form, so scaling back may miss the
            // whole number by a rounding error; the tolerance is far smaller than one step.
            ASSERT_NEAR(steps, std::round(steps), 1e-6) << value;
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
    }
    EXPECT_LT(lowest, 0.01);
    EXPECT_GT(highest, 0.99);
}

// The shared flag does not make the components share a draw: three colours with three random
// components each take nine draws. They are consumed record by record, red to blue, so k runs on
// across records and the values rise from 0.1 to 0.9.
TEST(ColorSequence, ChangingEveryColorToASharedRandomOneDrawsEachOnce) {
    Emitter e;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(e.SetNextParticleColor(1.0, 1.0, 1.0, false), 0);
    RandomScript draws({1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000}, 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(e.ChangeParticleColor(i, -1.0, -1.0, -1.0, true), 0);
    EXPECT_EQ(draws.draws(), 9u);
    int k = 1;
    for (const ColorNode* node : records(e.colorHead)) {
        for (double value : node->rgb) EXPECT_DOUBLE_EQ(value, 0.1 * k++);
        EXPECT_TRUE(node->randomR && node->randomG && node->randomB);
        EXPECT_TRUE(node->sharedRandom);
    }
}

TEST(ColorSequence, SetParticleColorStoresSixComponentsAndOnlyTheFadeActs) {
    Emitter e;
    ASSERT_EQ(e.SetNextParticleColor(0.9, 0.8, 0.7, false), 0);
    ASSERT_EQ(e.SetParticleLife(1.0, 1.0, 0.0), 0);
    ASSERT_EQ(e.SetParticleType1(1, 0), 0);
    ASSERT_EQ(e.SetParticleNumber(4), 0);
    // The particles are built before SetParticleColor is called, so their colour comes from the
    // sequence entry. The loop over particleHead below relies on this to show that the call does
    // not recolour existing particles.
    ASSERT_EQ(e.BuildParticles(), 0);

    EXPECT_EQ(e.SetParticleColor(0.1, 0.2, 0.3, 0.4, 0.5, 0.6, true, false), 0);
    // The arguments come in pairs per component, so particleColor is indexed by component first
    // and by position in the pair second.
    const double given[3][2] = {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}};
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(e.particleColor[c][k], given[c][k]);
            EXPECT_FALSE(e.colorRandom[c][k]);
        }
    }
    EXPECT_TRUE(e.fadeEnabled);
    EXPECT_EQ(e.fadeTime, 2.0);
    EXPECT_FALSE(e.colorFlag);
    EXPECT_EQ(e.colorCount, 1);
    for (const Emitter::Particles* p : records(e.particleHead)) {
        EXPECT_EQ(p->color[0], 0.9);
        EXPECT_EQ(p->color[1], 0.8);
        EXPECT_EQ(p->color[2], 0.7);
    }

    // Three components are -1 but only two draws are scripted, so the last takes the fallback 0.
    // In argument order, 4444 goes to the first red value, 15555 becomes 0.5555 for the second
    // green one, and the second blue one ends at 0.0.
    RandomScript draws({4444, 15555}, 0);
    EXPECT_EQ(e.SetParticleColor(-1.0, 0.2, 0.3, -1.0, 0.5, -1.0, false, true), 0);
    EXPECT_EQ(draws.draws(), 3u);
    const double expected[3][2] = {{0.4444, 0.2}, {0.3, 0.5555}, {0.5, 0.0}};
    const bool random[3][2] = {{true, false}, {false, true}, {false, true}};
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 2; ++k) {
            EXPECT_DOUBLE_EQ(e.particleColor[c][k], expected[c][k]);
            EXPECT_EQ(e.colorRandom[c][k], random[c][k]);
        }
    }
    // The second call passes the two flags the other way round, showing that each is overwritten
    // on every call and that the fade can be switched off again.
    EXPECT_FALSE(e.fadeEnabled);
    EXPECT_TRUE(e.colorFlag);
}

}  // namespace
