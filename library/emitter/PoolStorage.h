// Storage of an emitter's particle records and their colour copies: one
// block per build (or copy), records in list order, released with the
// emitter. Walking the pool then runs through memory in order, and a build
// pays two allocations instead of one per record. Internal to the library.
#ifndef VANTRIX_POOL_STORAGE_H
#define VANTRIX_POOL_STORAGE_H

#include <vantrix/Emitter.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vantrix::detail {

class PoolStorage {
public:
    // Value-initialised records, owned by this storage.
    Emitter::Particles* allocateParticles(std::size_t count);
    ColorNode* allocateColors(std::size_t count);

    // The count of seeded resets of a record of this storage, and its place
    // (from 0) in allocation order, which is the pool's list order; null for
    // a record that is not one of this storage's. Each count is touched only
    // by the thread resetting its particle.
    std::uint32_t* resetCount(const Emitter::Particles* particle, std::uint64_t* place);
    void clearResetCounts();

private:
    struct ParticleBlock {
        std::unique_ptr<Emitter::Particles[]> records;
        std::unique_ptr<std::uint32_t[]> resetCounts;
        std::size_t count = 0;
        std::uint64_t firstPlace = 0;
    };
    std::vector<ParticleBlock> particleBlocks_;
    std::vector<std::unique_ptr<ColorNode[]>> colorBlocks_;
};

}  // namespace Vantrix::detail

#endif
