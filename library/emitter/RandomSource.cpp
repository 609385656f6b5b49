#include "emitter/RandomSource.h"

#include <atomic>
#include <cstdint>

#include "emitter/PoolStorage.h"

namespace Vantrix::detail {

std::uint64_t splitmix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

namespace {

// Each thread runs its own generator, so workers never contend; a reseed
// bumps the generation and every thread restarts its stream at its next draw.
// The stream depends on the seed, the generation and the thread's own
// number: reseeding with the calendar time in seconds would otherwise hand
// two emitters constructed within one second the same draws.
std::atomic<std::uint64_t> seedAndGeneration{0};
std::atomic<unsigned> threadCounter{0};
std::atomic<testing::RandomSourceFn> replacement{nullptr};
std::atomic<void*> replacementContext{nullptr};

struct ThreadGenerator {
    std::uint64_t generation = ~std::uint64_t{0};
    std::uint64_t state = 0;
    unsigned threadNumber = threadCounter.fetch_add(1, std::memory_order_relaxed);
};

thread_local ThreadGenerator generator;
thread_local DrawStream* currentStream = nullptr;

}  // namespace

void seedRandomSource(unsigned int seed) {
    std::uint64_t generation = (seedAndGeneration.load(std::memory_order_relaxed) >> 32) + 1;
    seedAndGeneration.store((generation << 32) | seed, std::memory_order_relaxed);
}

int drawRandom() {
    if (auto source = replacement.load(std::memory_order_acquire)) {
        return source(replacementContext.load(std::memory_order_relaxed));
    }
    const std::uint64_t current = seedAndGeneration.load(std::memory_order_relaxed);
    if (DrawStream* stream = currentStream) {
        // The top 15 bits of a well mixed 64-bit value are uniform over 0..32767.
        return static_cast<int>(splitmix64(stream->key + 0x9E3779B97F4A7C15ULL * ++stream->drawn) >> 49);
    }
    if (generator.generation != current) {
        generator.generation = current;
        const std::uint64_t seed = current & 0xFFFFFFFFULL;
        const std::uint64_t generation = current >> 32;
        generator.state = splitmix64(splitmix64(seed ^ (std::uint64_t{generator.threadNumber} << 40)) ^ generation) | 1;
    }
    // xorshift64*: the top 15 bits are uniform over 0..32767.
    std::uint64_t x = generator.state;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    generator.state = x;
    return static_cast<int>((x * 0x2545F4914F6CDD1DULL) >> 49);
}

// The half step keeps the fraction inside (0, 1), symmetric about 1/2.
double drawFineFraction() {
    constexpr double levels = kRandomMax + 1.0;
    const int high = drawRandom();
    const int low = drawRandom();
    return (high * levels + low + 0.5) / (levels * levels);
}

namespace {

// Stream numbers of the draws outside resets lie above every particle's place.
constexpr std::uint64_t kEmitterStreams = ~std::uint64_t{0};

std::uint64_t streamKey(std::uint64_t seed, std::uint64_t place, std::uint64_t number) {
    return splitmix64(splitmix64(splitmix64(seed) ^ place) ^ number);
}

}  // namespace

SeededDraws::SeededDraws(Emitter& emitter, const Emitter::Particles& particle) {
    if (!emitter.seeded_) return;
    std::uint64_t place = 0;
    std::uint32_t* resets = emitter.poolStorage_ ? emitter.poolStorage_->resetCount(&particle, &place) : nullptr;
    // A record outside the pool has no place of its own; it shares one stream.
    const std::uint64_t number = resets ? (*resets)++ : 0;
    if (!resets) place = kEmitterStreams - 1;
    stream_.key = streamKey(emitter.seed_, place, number);
    previous_ = currentStream;
    currentStream = &stream_;
    active_ = true;
}

SeededDraws::SeededDraws(Emitter& emitter) {
    if (!emitter.seeded_) return;
    stream_.key = streamKey(emitter.seed_, kEmitterStreams, emitter.seedStreams_++);
    previous_ = currentStream;
    currentStream = &stream_;
    active_ = true;
}

SeededDraws::~SeededDraws() {
    if (active_) currentStream = previous_;
}

void SeededDraws::seed(Emitter& emitter, unsigned long long seed) {
    emitter.seeded_ = true;
    emitter.seed_ = seed;
    emitter.seedStreams_ = 0;
    if (emitter.poolStorage_) emitter.poolStorage_->clearResetCounts();
}

namespace testing {
void replaceRandomSource(RandomSourceFn source, void* context) {
    replacementContext.store(context, std::memory_order_relaxed);
    replacement.store(source, std::memory_order_release);
}
void restoreRandomSource() { replacement.store(nullptr, std::memory_order_release); }
}  // namespace testing

}  // namespace Vantrix::detail
