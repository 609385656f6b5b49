#include "rendering/DepthOrder.h"

#include <cstring>
#include <utility>

namespace Vantrix::detail {
namespace {

// Three passes of 11 bits cover the 32 bits of the depth; each pass is a
// stable counting sort, so the whole is a stable sort by depth.
constexpr int kDigitBits = 11;
constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
constexpr int kPasses = 3;
constexpr int kDepthShift = 32;

unsigned digit(std::uint64_t key, int pass) {
    return static_cast<unsigned>(key >> (kDepthShift + pass * kDigitBits)) & (kBuckets - 1);
}

}  // namespace

std::uint64_t DepthOrder::keyOf(float depth, std::size_t index) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &depth, sizeof bits);
    // -0.0 and 0.0 are the same depth.
    if (bits == 0x80000000u) bits = 0;
    // IEEE order as unsigned order: negatives (sign set) reversed below the
    // positives, which keep their order above them.
    bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    return (std::uint64_t{~bits} << kDepthShift) | static_cast<std::uint32_t>(index);
}

void DepthOrder::reset(std::size_t count) {
    keys_.resize(count);
    spare_.resize(count);
    counts_.reserve(kPasses * kBuckets);
}

void DepthOrder::sortFarthestFirst() {
    const std::size_t n = keys_.size();
    if (n < 2) return;
    // All histograms in one read of the keys.
    static_assert(kPasses * kDigitBits >= 32, "the passes cover the depth");
    counts_.assign(kPasses * kBuckets, 0);
    std::size_t* counts = counts_.data();
    for (const std::uint64_t key : keys_) {
        for (int pass = 0; pass < kPasses; ++pass) ++counts[pass * kBuckets + digit(key, pass)];
    }
    for (int pass = 0; pass < kPasses; ++pass) {
        std::size_t* bucket = &counts[pass * kBuckets];
        // A digit every key shares orders nothing: skip its pass.
        if (bucket[digit(keys_[0], pass)] == n) continue;
        std::size_t start = 0;
        for (std::size_t b = 0; b < kBuckets; ++b) start += std::exchange(bucket[b], start);
        for (const std::uint64_t key : keys_) spare_[bucket[digit(key, pass)]++] = key;
        keys_.swap(spare_);
    }
}

}  // namespace Vantrix::detail
