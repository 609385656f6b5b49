// The library's random source: uniform integers 0..32767, reseeded from the
// calendar time at every emitter construction, usable from the update workers
// and the client's thread at once; and the seeded streams of emitters given a
// seed. Internal to the library.
#ifndef VANTRIX_RANDOM_SOURCE_H
#define VANTRIX_RANDOM_SOURCE_H

#include <vantrix/Emitter.h>

#include <cstdint>

namespace Vantrix::detail {

constexpr int kRandomMax = 32767;

// A well mixed 64-bit value from x: equal inputs give equal outputs.
std::uint64_t splitmix64(std::uint64_t x);

// Every reseed starts new streams, even with a seed used before.
void seedRandomSource(unsigned int seed);
// The next draw of this thread's current stream: the seeded stream of the
// SeededDraws scope open on this thread, otherwise the process's source.
int drawRandom();
// A fraction in (0, 1), symmetric about 1/2, from two draws: 30 bits, so
// that no variate made from it sits on one of only 32768 levels.
double drawFineFraction();

// A counter-based stream: draw i depends only on the key and i, so it is the
// same on any thread and in any order of other streams' draws.
struct DrawStream {
    std::uint64_t key = 0;
    std::uint64_t drawn = 0;
};

// While one lives, drawRandom on this thread draws from the emitter's seeded
// stream (when the emitter has a seed; otherwise it changes nothing).
// The reset form keys the stream by (seed, the particle's place in the pool,
// its count of resets), so each reset of a particle draws the same values
// whichever thread runs it; the other form takes the emitter's next stream
// number, for draws on the client's thread (random colours).
struct SeededDraws {
    SeededDraws(Emitter& emitter, const Emitter::Particles& particle);
    explicit SeededDraws(Emitter& emitter);
    ~SeededDraws();
    SeededDraws(const SeededDraws&) = delete;
    SeededDraws& operator=(const SeededDraws&) = delete;

    // Restarts the emitter's stream at seed.
    static void seed(Emitter& emitter, unsigned long long seed);

private:
    DrawStream stream_;
    DrawStream* previous_ = nullptr;
    bool active_ = false;
};

// Test seam: while set, every draw returns source(context) instead. The
// source must be safe to call from several threads if the update runs.
namespace testing {
using RandomSourceFn = int (*)(void* context);
void replaceRandomSource(RandomSourceFn source, void* context);
void restoreRandomSource();
}  // namespace testing

}  // namespace Vantrix::detail

#endif
