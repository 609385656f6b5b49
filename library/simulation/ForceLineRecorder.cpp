/*
 * Manages the array a recorder writes into: reserve throws when memory runs out, while makeRoom,
 * reached from record when the room is full, returns false, and both leave the allocation and copy
 * to grow.
 */
#include "simulation/ForceLineRecorder.h"

#include <algorithm>
#include <new>

namespace Vantrix::detail {

void ForceLineRecorder::reserve(std::size_t lines) {
    if (static_cast<std::size_t>(limit_ - lines_.get()) >= lines) return;
    if (!grow(lines)) throw std::bad_alloc();
}

bool ForceLineRecorder::makeRoom() noexcept {
    const std::size_t room = static_cast<std::size_t>(limit_ - lines_.get());
    // Doubles the room, from a floor of 16: 0 gives 16, 100 gives 200.
    return grow(room < 16 ? 16 : 2 * room);
}

// Lines are plain values: the new room is left unwritten beyond the copy.
bool ForceLineRecorder::grow(std::size_t lines) noexcept {
    std::unique_ptr<ForceLine[]> room(new (std::nothrow) ForceLine[lines]);
    if (!room) return false;
    // Counted before the move below frees the array end_ points into.
    const std::size_t recorded = static_cast<std::size_t>(end_ - lines_.get());
    std::copy(lines_.get(), end_, room.get());
    lines_ = std::move(room);
    end_ = lines_.get() + recorded;
    limit_ = lines_.get() + lines;
    return true;
}

}  // namespace Vantrix::detail
