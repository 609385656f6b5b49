/*
 * Sorts 64-bit keys by their high half with a least-significant-digit radix sort, so each pass
 * must be stable to keep the order the earlier ones made. plan picks the digits; then in every
 * pass all parts run countDigits, placeBuckets turns the counts into write positions, and all
 * parts run scatterKeys. Keys move from keys_ to spare_ in even passes and back in odd ones, so
 * the parity of passes_ tells where the result lies. Entries must be put after reset and before
 * the sort.
 */
#include "rendering/DepthOrder.h"

#include <algorithm>
#include <cstring>

namespace Vantrix::detail {

std::uint64_t DepthOrder::keyOf(float depth, std::size_t index) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &depth, sizeof bits);
    // -0.0 and 0.0 are the same depth.
    if (bits == 0x80000000u) bits = 0;
    // IEEE order as unsigned order: negatives (sign set) reversed below the
    // positives, which keep their order above them.
    bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    // The inversion puts greater depths first: 1.0 gives a high half of 0x407FFFFF and 2.0 gives
    // 0x3FFFFFFF, so 2.0 sorts ahead.
    return (std::uint64_t{~bits} << kDepthShift) | static_cast<std::uint32_t>(index);
}

void DepthOrder::reset(std::size_t count) {
    keys_.resize(count);
    spare_.resize(count);
    buckets_.resize(kMaxParts * kBuckets);
    sorted_ = count;
}

void DepthOrder::sortFarthestFirst() {
    Run all;
    all.end = sorted_;
    for (std::size_t i = 0; i < sorted_; ++i) all.take(keys_[i]);
    sortFarthestFirst(&all, 1, 1, [](int count, auto& task) {
        for (int i = 0; i < count; ++i) task(i);
    });
}

void DepthOrder::plan(const Run* runs, int runCount, int parts) {
    runCount_ = std::clamp(runCount, 1, kMaxParts);
    parts_ = std::clamp(parts, 1, kMaxParts);
    sorted_ = 0;
    std::uint32_t lowest = UINT32_MAX, highest = 0;
    for (int r = 0; r < runCount_; ++r) {
        runs_[r] = runs[r];
        sorted_ += runs[r].end - runs[r].begin;
        if (runs[r].begin == runs[r].end) continue;
        lowest = std::min(lowest, runs[r].lowest);
        highest = std::max(highest, runs[r].highest);
    }
    // Digits of the depths less the least of them: as many passes of up to
    // 11 bits as the bits in which they differ need, and at least one, which
    // also closes the gaps between runs.
    lowest_ = sorted_ ? lowest : 0;
    const std::uint32_t span = sorted_ ? highest - lowest : 0;
    int bits = 0;
    while (bits < 32 && (span >> bits) != 0) ++bits;
    // A span of 5000 takes 13 bits, hence two passes of 7-bit digits with mask 127; a span of 0
    // gives one pass with a single bucket, which just copies the keys in order.
    passes_ = std::max(1, (bits + kMaxDigitBits - 1) / kMaxDigitBits);
    digitBits_ = (bits + passes_ - 1) / passes_;
    digitMask_ = (1u << digitBits_) - 1;
}

const std::uint64_t* DepthOrder::partBegin(int pass, int part) const {
    if (pass == 0) return keys_.data() + runs_[part].begin;
    return (pass % 2 ? spare_ : keys_).data() + sorted_ * static_cast<std::size_t>(part) / parts_;
}

const std::uint64_t* DepthOrder::partEnd(int pass, int part) const {
    if (pass == 0) return keys_.data() + runs_[part].end;
    return partBegin(pass, part + 1);
}

void DepthOrder::countDigits(int pass, int part) {
    std::uint32_t* counts = bucketsOf(part);
    std::fill(counts, counts + digitMask_ + 1, 0u);
    const Digit of = digitOf(pass);
    const std::uint64_t* end = partEnd(pass, part);
    for (const std::uint64_t* key = partBegin(pass, part); key != end; ++key) ++counts[of(*key)];
}

void DepthOrder::placeBuckets(int pass) {
    std::uint32_t start = 0;
    for (unsigned b = 0; b <= digitMask_; ++b) {
        for (int part = 0; part < partsOf(pass); ++part) {
            std::uint32_t& bucket = bucketsOf(part)[b];
            // With digit 0 counted 2 and 1 times in two parts and digit 1 counted 1 and 3 times,
            // the starts become 0 and 2, then 3 and 4.
            const std::uint32_t count = bucket;
            bucket = start;
            start += count;
        }
    }
}

void DepthOrder::scatterKeys(int pass, int part) {
    std::uint32_t* next = bucketsOf(part);
    std::uint64_t* to = (pass % 2 ? keys_ : spare_).data();
    const Digit of = digitOf(pass);
    const std::uint64_t* end = partEnd(pass, part);
    // The parts' target ranges do not overlap, so they may write at once; each must read the same
    // keys it counted.
    for (const std::uint64_t* key = partBegin(pass, part); key != end; ++key) to[next[of(*key)]++] = *key;
}

}  // namespace Vantrix::detail
