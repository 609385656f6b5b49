// The walk of a list in slices: every record once, in list order, cut at the
// planned places; a list that leaves storage order is reported by the slice
// that meets the break; a list that cannot be planned is refused.
#include "emitter/PoolStorage.h"
#include "rendering/ListSlices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Particle = Vantrix::Emitter::Particles;
using Vantrix::detail::ListSlices;
using Vantrix::detail::PoolStorage;

// Blocks of the given sizes, linked block after block in storage order.
struct LinkedBlocks {
    explicit LinkedBlocks(std::initializer_list<std::size_t> sizes) {
        for (std::size_t size : sizes) {
            Particle* block = storage.allocateParticles(size);
            for (std::size_t i = 0; i < size; ++i) inOrder.push_back(block + i);
        }
        relink(inOrder);
    }
    void relink(const std::vector<Particle*>& order) {
        for (std::size_t i = 0; i < order.size(); ++i) order[i]->next = i + 1 < order.size() ? order[i + 1] : nullptr;
    }
    Particle* head(const std::vector<Particle*>& order) const { return order.empty() ? nullptr : order.front(); }

    PoolStorage storage;
    std::vector<Particle*> inOrder;
};

// Each slice's records and whether it walked as planned.
struct Walked {
    std::vector<std::vector<const Particle*>> slices;
    std::vector<bool> asPlanned;
};

Walked walkAll(const ListSlices& plan) {
    Walked w;
    for (int s = 0; s < plan.slices(); ++s) {
        std::vector<const Particle*> seen;
        w.asPlanned.push_back(plan.walk(s, [&](const Particle& p) { seen.push_back(&p); }));
        w.slices.push_back(seen);
    }
    return w;
}

TEST(ListSlicesTest, SlicesCoverTheListInOrder) {
    const struct {
        const char* name;
        std::initializer_list<std::size_t> blocks;
        bool secondBlockFirst;  // the list takes the blocks in the other order
    } rows[] = {
        {"one block", {1000}, false},
        {"two blocks", {700, 301}, false},
        {"two blocks, the second listed first", {700, 301}, true},
        {"blocks shorter than a slice", {3, 1, 2, 500}, false},
        {"fewer records than slices", {2}, false},
    };
    for (const auto& row : rows) {
        LinkedBlocks pool(row.blocks);
        std::vector<Particle*> order = pool.inOrder;
        if (row.secondBlockFirst) {
            const auto split = order.begin() + static_cast<std::ptrdiff_t>(*row.blocks.begin());
            std::rotate(order.begin(), split, order.end());
            pool.relink(order);
        }
        for (int slices : {1, 2, 3, 8}) {
            SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(slices) + " slices");
            ListSlices plan;
            ASSERT_TRUE(plan.plan(pool.head(order), &pool.storage));
            plan.cut(slices);
            ASSERT_EQ(plan.particles(), order.size());
            const Walked w = walkAll(plan);
            std::vector<const Particle*> all;
            for (int s = 0; s < slices; ++s) {
                EXPECT_TRUE(w.asPlanned[s]) << s;
                EXPECT_EQ(w.slices[s].size(), plan.sliceBegin(s + 1) - plan.sliceBegin(s)) << s;
                // Even cuts: no slice longer than another by more than one.
                EXPECT_LE(w.slices[s].size(), order.size() / slices + 1) << s;
                all.insert(all.end(), w.slices[s].begin(), w.slices[s].end());
            }
            EXPECT_TRUE(std::equal(all.begin(), all.end(), order.begin(), order.end()));
        }
    }
}

// Relinked lists: each slice before the break walks as planned, the slice
// holding the record whose next is wrong stops right after it, and what it
// visited up to there is the list's.
TEST(ListSlicesTest, TheSliceMeetingABreakReportsIt) {
    constexpr std::size_t kRecords = 900;  // three slices of 300
    const struct {
        const char* name;
        std::size_t at;  // the record whose next is changed, in storage order
        int change;      // 0: next skips a record; 1: next ends the list; 2: next goes back to the head
    } rows[] = {
        {"a record skipped in the first slice", 10, 0},
        {"a record skipped in the last slice", 650, 0},
        {"the list ends early", 400, 1},
        {"a cycle back to the head", 899, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LinkedBlocks pool({kRecords});
        Particle* const* r = pool.inOrder.data();
        ListSlices plan;
        // A cycle from the block's last record is seen by the plan itself.
        if (row.change == 2) {
            r[row.at]->next = r[0];
            EXPECT_FALSE(plan.plan(r[0], &pool.storage));
            continue;
        }
        r[row.at]->next = row.change == 0 ? r[row.at + 2] : nullptr;
        ASSERT_TRUE(plan.plan(r[0], &pool.storage));
        plan.cut(3);
        const Walked w = walkAll(plan);
        const int broken = static_cast<int>(row.at / 300);
        for (int s = 0; s < 3; ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ(w.asPlanned[s], s != broken);
            if (s != broken) continue;
            ASSERT_EQ(w.slices[s].size(), row.at - plan.sliceBegin(s) + 1);
            EXPECT_EQ(w.slices[s].back(), r[row.at]);
        }
    }
}

TEST(ListSlicesTest, ListsThatCannotBePlanned) {
    LinkedBlocks pool({10});
    Particle outside{};
    ListSlices plan;
    // A record not in the storage, at the head or further on.
    EXPECT_FALSE(plan.plan(&outside, &pool.storage));
    pool.inOrder.back()->next = &outside;
    EXPECT_FALSE(plan.plan(pool.inOrder.front(), &pool.storage));
    // No storage at all.
    EXPECT_FALSE(plan.plan(pool.inOrder.front(), nullptr));
    // An empty list is planned, with nothing to walk.
    ASSERT_TRUE(plan.plan(nullptr, &pool.storage));
    plan.cut(2);
    const Walked w = walkAll(plan);
    EXPECT_TRUE(w.asPlanned[0] && w.asPlanned[1]);
    EXPECT_TRUE(w.slices[0].empty() && w.slices[1].empty());
}

}  // namespace
