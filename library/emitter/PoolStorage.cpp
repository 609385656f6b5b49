#include "emitter/PoolStorage.h"

#include <algorithm>
#include <functional>
#include <new>

namespace Vantrix::detail {

Emitter::Particles* PoolStorage::allocateParticles(std::size_t count) {
    ParticleBlock block;
    block.records.reset(new Emitter::Particles[count]());
    block.resetCounts.reset(new std::uint32_t[count]());
    block.count = count;
    if (!particleBlocks_.empty()) block.firstPlace = particleBlocks_.back().firstPlace + particleBlocks_.back().count;
    particleBlocks_.push_back(std::move(block));
    return particleBlocks_.back().records.get();
}

ColorNode* PoolStorage::allocateColors(std::size_t count) {
    // Owned before the list grows, so that a failure there frees it.
    std::unique_ptr<ColorNode[]> block(new ColorNode[count]());
    colorBlocks_.push_back(std::move(block));
    return colorBlocks_.back().get();
}

bool PoolStorage::addBlocks(std::size_t count, std::size_t colors, Emitter::Particles** particles,
                            ColorNode** colorRecords) noexcept {
    // Every allocation before the first change, so that a failure leaves
    // both lists as they were; the pushes below fit the reserved room. The
    // large blocks come from the non-throwing forms, which a sanitizer's
    // allocator also answers with null instead of ending the process.
    ParticleBlock block;
    block.records.reset(new (std::nothrow) Emitter::Particles[count]());
    block.resetCounts.reset(new (std::nothrow) std::uint32_t[count]());
    std::unique_ptr<ColorNode[]> colorBlock(new (std::nothrow) ColorNode[colors]());
    if (!block.records || !block.resetCounts || !colorBlock) return false;
    block.count = count;
    if (!particleBlocks_.empty()) block.firstPlace = particleBlocks_.back().firstPlace + particleBlocks_.back().count;
    try {
        particleBlocks_.reserve(particleBlocks_.size() + 1);
        colorBlocks_.reserve(colorBlocks_.size() + 1);
        *particles = block.records.get();
        *colorRecords = colorBlock.get();
        particleBlocks_.push_back(std::move(block));
        colorBlocks_.push_back(std::move(colorBlock));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::uint32_t* PoolStorage::resetCount(const Emitter::Particles* particle, std::uint64_t* place) {
    // Records of different blocks are compared through std::less, which
    // orders any two pointers.
    const std::less<const Emitter::Particles*> before;
    for (ParticleBlock& block : particleBlocks_) {
        const Emitter::Particles* first = block.records.get();
        if (before(particle, first) || !before(particle, first + block.count)) continue;
        const std::size_t index = static_cast<std::size_t>(particle - first);
        *place = block.firstPlace + index;
        return &block.resetCounts[index];
    }
    return nullptr;
}

const Emitter::Particles* PoolStorage::blockEnd(const Emitter::Particles* particle) const {
    const std::less<const Emitter::Particles*> before;
    for (const ParticleBlock& block : particleBlocks_) {
        const Emitter::Particles* first = block.records.get();
        if (!before(particle, first) && before(particle, first + block.count)) return first + block.count;
    }
    return nullptr;
}

void PoolStorage::clearResetCounts() {
    for (ParticleBlock& block : particleBlocks_)
        std::fill(block.resetCounts.get(), block.resetCounts.get() + block.count, 0u);
}

}  // namespace Vantrix::detail
