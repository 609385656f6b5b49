// The farthest-first order behind sorted copies and draws: a stable sort by
// any float depth, negatives and zeros of both signs included, checked
// against std::stable_sort; and reuse of one order for several sizes.
#include "rendering/DepthOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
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

}  // namespace
