// The force lines of one update task, per worker number. The threads that
// run the update hold no GL context, so each task records the lines its
// particles' points issue into its own recorders, and the calling thread
// draws them once every task has finished. Internal to the library.
#ifndef VANTRIX_FORCE_LINE_RECORDER_H
#define VANTRIX_FORCE_LINE_RECORDER_H

#include <cstddef>
#include <cstring>
#include <memory>

// Streaming stores where x86-64 has them, except under the sanitizers.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTRIX_PLAIN_LINE_STORES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VANTRIX_PLAIN_LINE_STORES 1
#endif
#endif
#if defined(__SSE2__) && defined(__x86_64__) && !defined(VANTRIX_PLAIN_LINE_STORES)
#define VANTRIX_STREAMED_LINE_STORES 1
#endif

#ifdef VANTRIX_STREAMED_LINE_STORES
#include <immintrin.h>
#endif

#include "forces/ForceLine.h"

namespace Vantrix::detail {

// Writes `line` to `to` past the caches. A frame's lines are read once, on
// the calling thread, after the pass: kept in the cache of the core that
// records them, each would be fetched from that core by the draw, and taken
// back from the drawing core when the next frame writes it again. (When the
// drawing thread records them itself, its cache is the place for them.)
// The sanitizers check plain stores only, so their builds store plainly.
[[gnu::always_inline]] inline void streamLine(const ForceLine& line, ForceLine& to) {
#ifdef VANTRIX_STREAMED_LINE_STORES
    static_assert(sizeof(ForceLine) == 3 * sizeof(long long));
    long long words[3];
    std::memcpy(words, &line, sizeof line);
    long long* const at = reinterpret_cast<long long*>(&to);
    for (int k = 0; k < 3; ++k) _mm_stream_si64(at + k, words[k]);
#else
    to = line;
#endif
}

// Makes the lines this thread recorded visible to a thread that learns
// through a lock or an atomic that the recording is over: streaming stores
// are ordered by neither, only by this fence.
inline void publishRecordedLines() {
#ifdef VANTRIX_STREAMED_LINE_STORES
    _mm_sfence();
#endif
}

// One thread records at a time; drawing and reserving happen on the calling
// thread between passes.
class ForceLineRecorder {
public:
    // Room for at least `lines` lines; keeps what was recorded. Throws
    // std::bad_alloc when that room cannot be had, leaving the recorder as it was.
    void reserve(std::size_t lines);
    // Forgets the recorded lines, the room staying, for a pass whose lines
    // another thread draws (`streamed`: see streamLine) or the recording
    // thread itself.
    void clear(bool streamed) {
        end_ = lines_.get();
        streamed_ = streamed;
    }

    // Records `line`. Within the reserved room it allocates nothing. A pass
    // reserves room for every line its particles can issue, so going beyond
    // it takes a particle moved to another worker by hand since: the room
    // then grows, and the line is dropped only when no memory is left.
    // Streamed lines are for another thread once publishRecordedLines is called.
    void record(const ForceLine& line) {
        if (__builtin_expect(end_ == limit_, 0) && !makeRoom()) return;
        if (streamed_) {
            streamLine(line, *end_++);
        } else {
            *end_++ = line;
        }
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
    bool streamed_ = false;
};

}  // namespace Vantrix::detail

#endif
