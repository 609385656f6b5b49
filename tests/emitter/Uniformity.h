// The bin test of a sampler meant to be uniform over an interval.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace VantrixTest {

// Each of `bins` equal bins of [low, high] holds its share of the values
// within six standard deviations (a chance below 1e-8 per bin of failing a
// sound sampler; a 2% bias per bin at 1e5 samples, 20 bins, is 1.4 sd, so
// the check is aimed at shapes that are wrong, not slightly off). Values out
// of [low, high] fail at once.
inline void expectUniform(const std::vector<double>& values, double low, double high, int bins,
                          const std::string& what) {
    SCOPED_TRACE(what);
    std::vector<int> counts(bins, 0);
    const double slack = 1e-9 * std::max(1.0, high - low);
    for (double v : values) {
        ASSERT_TRUE(v >= low - slack && v <= high + slack) << v << " outside [" << low << ", " << high << "]";
        const int bin = std::clamp(static_cast<int>((v - low) / (high - low) * bins), 0, bins - 1);
        ++counts[bin];
    }
    const double n = static_cast<double>(values.size());
    const double p = 1.0 / bins;
    const double sd = std::sqrt(n * p * (1.0 - p));
    for (int b = 0; b < bins; ++b) EXPECT_NEAR(counts[b], n * p, 6.0 * sd) << "bin " << b;
}

}  // namespace VantrixTest
