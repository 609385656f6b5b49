// The force lines of one update task, per worker number. The threads that
// run the update hold no GL context, so each task records the lines its
// particles' points issue into its own recorders, and the calling thread
// draws them once every task has finished. Internal to the library.
#ifndef VANTRIX_FORCE_LINE_RECORDER_H
#define VANTRIX_FORCE_LINE_RECORDER_H

#include <cstddef>
#include <memory>

#include "forces/ForceLine.h"

namespace Vantrix::detail {

// One thread records at a time; drawing and reserving happen on the calling
// thread between passes.
class ForceLineRecorder {
public:
    // Room for at least `lines` lines; keeps what was recorded. Throws
    // std::bad_alloc when that room cannot be had, leaving the recorder as it was.
    void reserve(std::size_t lines);
    // Forgets the recorded lines; the room stays.
    void clear() { end_ = lines_.get(); }

    // Records `line`. Within the reserved room it allocates nothing. A pass
    // reserves room for every line its particles can issue, so going beyond
    // it takes a particle moved to another worker by hand since: the room
    // then grows, and the line is dropped only when no memory is left.
    void record(const ForceLine& line) {
        if (__builtin_expect(end_ == limit_, 0) && !makeRoom()) return;
        *end_++ = line;
    }

    // The recorded lines, in recording order; valid until the next record or reserve.
    ForceLineRun recorded() const { return {lines_.get(), static_cast<std::size_t>(end_ - lines_.get())}; }

private:
    // Out of line and given nothing of the line, so that the line's values
    // stay in registers on the way to the room.
    [[gnu::noinline, gnu::cold]] bool makeRoom() noexcept;
    bool grow(std::size_t lines) noexcept;

    std::unique_ptr<ForceLine[]> lines_;
    ForceLine* end_ = nullptr;    // one past the last recorded line
    ForceLine* limit_ = nullptr;  // one past the room
};

}  // namespace Vantrix::detail

#endif
