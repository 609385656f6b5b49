#include "emitter/PoolStorage.h"

#include <algorithm>
#include <functional>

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
    colorBlocks_.emplace_back(new ColorNode[count]());
    return colorBlocks_.back().get();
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
    for (ParticleBlock& block : particleBlocks_) std::fill(block.resetCounts.get(), block.resetCounts.get() + block.count, 0u);
}

}  // namespace Vantrix::detail
