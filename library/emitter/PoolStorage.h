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
    // Value-initialised records, owned by this storage; throw std::bad_alloc
    // when the memory cannot be had.
    Emitter::Particles* allocateParticles(std::size_t count);
    ColorNode* allocateColors(std::size_t count);
    // Both blocks at once, never throwing: a block of `count` particle
    // records and one of `colors` colour records, with *particles and
    // *colorRecords pointed at them. False, with the storage as it was, when
    // the memory cannot be had.
    bool addBlocks(std::size_t count, std::size_t colors, Emitter::Particles** particles,
                   ColorNode** colorRecords) noexcept;

    // The count of seeded resets of a record of this storage, and its place
    // (from 0) in allocation order, which is the pool's list order; null for
    // a record that is not one of this storage's. Each count is touched only
    // by the thread resetting its particle.
    std::uint32_t* resetCount(const Emitter::Particles* particle, std::uint64_t* place);
    void clearResetCounts();
    // One past the last record of the block holding `particle`; null for a
    // record that is not one of this storage's.
    const Emitter::Particles* blockEnd(const Emitter::Particles* particle) const;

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

// Calls visit(particle) for every particle of the list from head, in list
// order (storage may be null). Where the list runs through a block in storage
// order, as it does unless a client relinked it, the next record's address
// is the one after, known without waiting for the load of `next`: a walk
// through memory at its bandwidth, not one cache miss after another.
template <class Visit>
void forEachInListOrder(const Emitter::Particles* head, const PoolStorage* storage, Visit visit) {
    const Emitter::Particles* p = head;
    while (p) {
        const Emitter::Particles* end = storage ? storage->blockEnd(p) : nullptr;
        if (!end) {
            visit(*p);
            p = p->next;
            continue;
        }
        for (;;) {
            visit(*p);
            if (p->next != p + 1 || p + 1 == end) {
                p = p->next;
                break;
            }
            ++p;
        }
    }
}

}  // namespace Vantrix::detail

#endif
