#include "emitter/RandomSource.h"

#include <atomic>
#include <cstdint>

namespace Vantrix::detail {
namespace {

// Each thread runs its own generator, so workers never contend; a reseed
// bumps the generation and every thread restarts its stream at its next draw.
// The stream depends only on the seed and the thread's own number, so, as
// with any seeded source, the same seed replays the same draws.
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

std::uint64_t splitmix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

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
    if (generator.generation != current) {
        generator.generation = current;
        const std::uint64_t seed = current & 0xFFFFFFFFULL;
        generator.state = splitmix64(seed ^ (std::uint64_t{generator.threadNumber} << 40)) | 1;
    }
    // xorshift64*: the top 15 bits are uniform over 0..32767.
    std::uint64_t x = generator.state;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    generator.state = x;
    return static_cast<int>((x * 0x2545F4914F6CDD1DULL) >> 49);
}

namespace testing {
void replaceRandomSource(RandomSourceFn source, void* context) {
    replacementContext.store(context, std::memory_order_relaxed);
    replacement.store(source, std::memory_order_release);
}
void restoreRandomSource() { replacement.store(nullptr, std::memory_order_release); }
}  // namespace testing

}  // namespace Vantrix::detail
