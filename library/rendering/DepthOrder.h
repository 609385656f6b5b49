// Back-to-front order of particles: a stable sort of pool positions by
// distance, farthest first, used by CopyParticles with an eye point and by the
// sorted batched draw. Internal to the library.
#ifndef VANTRIX_DEPTH_ORDER_H
#define VANTRIX_DEPTH_ORDER_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vantrix::detail {

class DepthOrder {
public:
    // Starts a new order for `count` entries; may throw std::bad_alloc, and
    // keeps its memory from call to call so a steady frame allocates nothing.
    void reset(std::size_t count);
    // Entry `index` (0 .. count - 1, each given once, in any order) lies at
    // `depth` (any float, greater is farther: a distance, its square, or a
    // depth along the view; a NaN sorts beyond the infinities on its sign's
    // side).
    void put(std::size_t index, float depth) { keys_[index] = keyOf(depth, index); }
    // Sorts, greatest depth first, equal depths in index order; then
    // index(i) is the entry at place i.
    void sortFarthestFirst();
    std::uint32_t index(std::size_t place) const { return static_cast<std::uint32_t>(keys_[place]); }
    std::size_t size() const { return keys_.size(); }

private:
    // Depth in the high half, as unsigned bits that order as the float does,
    // inverted so that an ascending sort puts the farthest first; the index
    // in the low half keeps the sort stable.
    static std::uint64_t keyOf(float depth, std::size_t index);

    std::vector<std::uint64_t> keys_;
    std::vector<std::uint64_t> spare_;
    std::vector<std::size_t> counts_;  // the passes' histograms
};

}  // namespace Vantrix::detail

#endif
