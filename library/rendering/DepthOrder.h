// Back-to-front order of particles: a stable sort of pool positions by
// distance, farthest first, used by CopyParticles with an eye point and by the
// sorted batched draw. Internal to the library.
#ifndef VANTRIX_DEPTH_ORDER_H
#define VANTRIX_DEPTH_ORDER_H

#include <vantrix/Constants.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vantrix::detail {

class DepthOrder {
public:
    // Entries put at places begin .. end - 1, and the least and greatest of
    // their keys' depth halves (take each key put there).
    struct Run {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::uint32_t lowest = UINT32_MAX;
        std::uint32_t highest = 0;

        void take(std::uint64_t key) {
            const auto depth = static_cast<std::uint32_t>(key >> kDepthShift);
            if (depth < lowest) lowest = depth;
            if (depth > highest) highest = depth;
        }
    };
    // Runs of one sort, and threads sharing a sort: at most this many.
    static constexpr int kMaxParts = kUpdateWorkers;

    // Makes room for entries at places 0 .. count - 1; may throw
    // std::bad_alloc, and keeps its memory from call to call so a steady
    // frame allocates nothing.
    void reset(std::size_t count);
    // The entry at place `index` (below the count given to reset, each
    // given once, in any order) lies at `depth` (any float, greater is
    // farther: a distance, its square, or a depth along the view; a NaN
    // sorts beyond the infinities on its sign's side). Returns its key, for
    // Run::take.
    std::uint64_t put(std::size_t index, float depth) { return keys_[index] = keyOf(depth, index); }
    // Sorts the entries at every place below the count given to reset,
    // greatest depth first, equal depths in place order, on the calling
    // thread; then index(i) is the place of the entry at place i of the order.
    void sortFarthestFirst();
    // The same for the entries of runs[0 .. runCount) (1 .. kMaxParts runs,
    // in place order, not overlapping; places between them are left out).
    // runTasks(taskCount, task) must call task(0) .. task(taskCount - 1)
    // once each, on any threads, and return when all have returned: the
    // work of each pass is cut in `parts` (1 .. kMaxParts) such tasks.
    template <class RunTasks>
    void sortFarthestFirst(const Run* runs, int runCount, int parts, RunTasks runTasks) {
        plan(runs, runCount, parts);
        for (int pass = 0; pass < passes_; ++pass) {
            auto count = [this, pass](int part) { countDigits(pass, part); };
            runTasks(partsOf(pass), count);
            placeBuckets(pass);
            auto scatter = [this, pass](int part) { scatterKeys(pass, part); };
            runTasks(partsOf(pass), scatter);
        }
    }
    // After a sort: the entries sorted, and the place of the one at `place`
    // (0 .. size() - 1) of the order.
    std::size_t size() const { return sorted_; }
    std::uint32_t index(std::size_t place) const {
        return static_cast<std::uint32_t>((passes_ % 2 ? spare_ : keys_)[place]);
    }

private:
    static constexpr int kDepthShift = 32;

    // Depth in the high half, as unsigned bits that order as the float does,
    // inverted so that an ascending sort puts the farthest first; the index
    // in the low half keeps the sort stable.
    static std::uint64_t keyOf(float depth, std::size_t index);

    // The passes' digits: only the bits in which the depths differ.
    void plan(const Run* runs, int runCount, int parts);
    int partsOf(int pass) const { return pass == 0 ? runCount_ : parts_; }
    // The keys a part of a pass reads: a run in the first pass, then a
    // share of the order so far.
    const std::uint64_t* partBegin(int pass, int part) const;
    const std::uint64_t* partEnd(int pass, int part) const;
    // A pass's digit of a key, with what it needs in registers of its own.
    struct Digit {
        std::uint32_t lowest;
        int shift;
        unsigned mask;

        unsigned operator()(std::uint64_t key) const {
            return ((static_cast<std::uint32_t>(key >> kDepthShift) - lowest) >> shift) & mask;
        }
    };
    Digit digitOf(int pass) const { return {lowest_, pass * digitBits_, digitMask_}; }
    std::uint32_t* bucketsOf(int part) { return buckets_.data() + static_cast<std::size_t>(part) * kBuckets; }
    void countDigits(int pass, int part);
    // Where each part's keys of each digit go: after all keys of lower
    // digits, and after those of the same digit in earlier parts, which
    // keeps the pass stable.
    void placeBuckets(int pass);
    void scatterKeys(int pass, int part);

    static constexpr int kMaxDigitBits = 11;
    static constexpr std::size_t kBuckets = std::size_t{1} << kMaxDigitBits;

    std::vector<std::uint64_t> keys_;
    std::vector<std::uint64_t> spare_;
    std::vector<std::uint32_t> buckets_;  // per part: a histogram, then the places to write to
    Run runs_[kMaxParts];
    int runCount_ = 0;
    int parts_ = 1;
    int passes_ = 0;
    int digitBits_ = 0;
    unsigned digitMask_ = 0;
    std::uint32_t lowest_ = 0;
    std::size_t sorted_ = 0;
};

}  // namespace Vantrix::detail

#endif
