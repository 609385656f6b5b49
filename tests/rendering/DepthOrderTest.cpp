// The farthest-first order behind sorted copies and draws: a stable sort by
// any float depth, negatives and zeros of both signs included, checked
// against std::stable_sort; reuse of one order for several sizes; and the
// same order from entries put in runs with gaps between them and sorted in
// parts on several threads.
#include "rendering/DepthOrder.h"
#include "simulation/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::uint32_t> farthestFirst(Vantrix::detail::DepthOrder& order, const std::vector<float>& depths) {
    order.reset(depths.size());
    for (std::size_t i = 0; i < depths.size(); ++i) order.put(i, depths[i]);
    order.sortFarthestFirst();
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < order.size(); ++i) out.push_back(order.index(i));
    return out;
}

std::vector<std::uint32_t> expected(const std::vector<float>& depths) {
    std::vector<std::uint32_t> out(depths.size());
    std::iota(out.begin(), out.end(), 0u);
    std::stable_sort(out.begin(), out.end(), [&](std::uint32_t a, std::uint32_t b) { return depths[a] > depths[b]; });
    return out;
}

// The same, a NaN placed beyond the infinities on its sign's side.
std::vector<std::uint32_t> expectedWithNaNs(const std::vector<float>& depths) {
    auto side = [&](std::uint32_t i) { return std::isnan(depths[i]) ? (std::signbit(depths[i]) ? -1 : 1) : 0; };
    std::vector<std::uint32_t> out(depths.size());
    std::iota(out.begin(), out.end(), 0u);
    std::stable_sort(out.begin(), out.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (side(a) != side(b)) return side(a) > side(b);
        return side(a) == 0 && depths[a] > depths[b];
    });
    return out;
}

TEST(DepthOrderTest, StableFarthestFirstForAnyFiniteDepth) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::vector<float> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back(i % 7 == 0 && i > 0 ? many[i / 2] : std::ldexp(mantissa(rng), exponent(rng)));
    const struct {
        const char* name;
        std::vector<float> depths;
    } rows[] = {
        {"empty", {}},
        {"one", {3.0f}},
        {"signs and zeros", {0.0f, -0.0f, 1.0f, -1.0f, 0.0f, -2.5f, 2.5f, -0.0f}},
        {"infinities", {kInf, -kInf, 0.0f, 1e30f, -1e30f, kInf}},
        {"all equal", {4.0f, 4.0f, 4.0f, 4.0f}},
        {"tiny", {1e-40f, -1e-40f, 1e-45f, 0.0f}},
        {"many, with ties", many},
    };
    Vantrix::detail::DepthOrder order;  // one order, reused row after row
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // -0.0 and 0.0 compare equal, as the stable sort takes them.
        EXPECT_EQ(farthestFirst(order, row.depths), expected(row.depths));
    }
}

// Entries in runs of places with gaps between them (empty runs too), sorted
// in 1 .. kMaxParts parts, on the calling thread and on a worker pool: the
// order a stable sort of the runs' depths gives, as places.
TEST(DepthOrderTest, RunsSortedInPartsGiveTheSameOrder) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> wide, narrow, few;
    for (int i = 0; i < 5000; ++i) {
        wide.push_back(std::ldexp(unit(rng), i % 61 - 30) * (i % 5 == 0 ? -1.0f : 1.0f));
        narrow.push_back(1000.0f + static_cast<float>(i % 97) / 64.0f);  // differ in a few low bits
        few.push_back(static_cast<float>(i % 3));
    }
    for (int i = 7; i < 5000; i += 7) wide[i] = wide[i / 2];
    const struct {
        const char* name;
        std::vector<float> depths;
    } rows[] = {
        {"none", {}},
        {"one", {2.0f}},
        {"all equal", std::vector<float>(300, 4.0f)},
        {"signs, zeros and infinities", {0.0f, -0.0f, kInf, -1.0f, -kInf, 1e30f, -0.0f, 0.0f, 2.5f, -2.5f}},
        {"NaN of each sign", {1.0f, kNaN, -kNaN, kInf, -kInf, kNaN, 0.0f}},
        {"a wide spread with ties", wide},
        {"a narrow spread", narrow},
        {"three depths", few},
    };
    Vantrix::detail::WorkerPool workers(2);
    auto onCallingThread = [](int count, auto& task) {
        for (int i = 0; i < count; ++i) task(i);
    };
    auto onWorkers = [&](int count, auto& task) { workers.runBatch(count, task); };
    Vantrix::detail::DepthOrder order;  // one order, reused throughout
    for (const auto& row : rows) {
        const std::vector<std::uint32_t> expectedOrder = expectedWithNaNs(row.depths);
        for (int runCount : {1, 2, 3, Vantrix::detail::DepthOrder::kMaxParts}) {
            for (int parts : {1, 2, 3, Vantrix::detail::DepthOrder::kMaxParts}) {
                for (bool threads : {false, true}) {
                    SCOPED_TRACE(std::string(row.name) + ", runs " + std::to_string(runCount) + ", parts " +
                                 std::to_string(parts) + (threads ? ", on workers" : ", on the calling thread"));
                    // Run r holds its share of the depths from place 3 + 5r
                    // on; run 1 of three or more is empty.
                    const std::size_t n = row.depths.size();
                    std::vector<Vantrix::detail::DepthOrder::Run> runs(static_cast<std::size_t>(runCount));
                    std::vector<std::size_t> placeOf(n);
                    std::size_t depth = 0;
                    order.reset(n + 3 + 5 * static_cast<std::size_t>(runCount));
                    for (int r = 0; r < runCount; ++r) {
                        auto& run = runs[static_cast<std::size_t>(r)];
                        const std::size_t share = runCount > 2 && r == 1 ? 0 : n * (r + 1) / runCount - depth;
                        run.begin = depth + 3 + 5 * static_cast<std::size_t>(r);
                        run.end = run.begin + share;
                        for (std::size_t place = run.begin; place < run.end; ++place, ++depth) {
                            placeOf[depth] = place;
                            run.take(order.put(place, row.depths[depth]));
                        }
                    }
                    ASSERT_EQ(depth, n);
                    if (threads) {
                        order.sortFarthestFirst(runs.data(), runCount, parts, onWorkers);
                    } else {
                        order.sortFarthestFirst(runs.data(), runCount, parts, onCallingThread);
                    }
                    ASSERT_EQ(order.size(), n);
                    int differing = 0;
                    for (std::size_t i = 0; i < n; ++i) differing += order.index(i) != placeOf[expectedOrder[i]];
                    EXPECT_EQ(differing, 0);
                }
            }
        }
    }
}

}  // namespace
