#include "simulation/UpdateKernel.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "simulation/BlockKernel.h"

namespace Vantrix::detail {
namespace {

// The parameters are __restrict: nothing the kernel stores to (the records,
// the block's lanes) overlaps the settings, so that their values are read
// once per block, not again after each store.
bool baselineKernel(const BlockRecords& __restrict records, BlockLanes& __restrict l,
                    const PassSettings& __restrict s) {
    return blockUpdate<Pair>(records, l, s);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Four lanes per instruction where the processor has them.
[[gnu::target("avx2")]] bool avx2Kernel(const BlockRecords& __restrict records, BlockLanes& __restrict l,
                                        const PassSettings& __restrict s) {
    return blockUpdate<Quad>(records, l, s);
}
bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
constexpr BlockKernel avx2Kernel = baselineKernel;
bool hasAvx2() { return false; }
#endif

#if VANTRIX_AVX512_KERNEL
// (The runtime also asks whether the system saves the 512-bit registers.)
bool hasAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl");
}
#else
constexpr BlockKernel avx512Kernel = baselineKernel;
bool hasAvx512() { return false; }
#endif

BlockKernel kernelFor(testing::Kernel choice) {
    switch (choice) {
    case testing::Kernel::baseline: return baselineKernel;
    case testing::Kernel::avx2: return hasAvx2() ? avx2Kernel : nullptr;
    case testing::Kernel::avx512: return hasAvx512() ? avx512Kernel : nullptr;
    case testing::Kernel::automatic: break;
    }
    if (hasAvx512()) return avx512Kernel;
    return hasAvx2() ? avx2Kernel : baselineKernel;
}

testing::Kernel kernelFromEnvironment() {
    const char* name = std::getenv("VANTRIX_KERNEL");
    if (!name) return testing::Kernel::automatic;
    if (std::strcmp(name, "baseline") == 0) return testing::Kernel::baseline;
    if (std::strcmp(name, "avx2") == 0) return testing::Kernel::avx2;
    if (std::strcmp(name, "avx512") == 0) return testing::Kernel::avx512;
    return testing::Kernel::automatic;
}

// Read once, at the first pass; a kernel the environment names but the
// processor lacks falls back to the automatic choice.
std::atomic<BlockKernel>& kernel() {
    static std::atomic<BlockKernel> chosen{[] {
        const BlockKernel named = kernelFor(kernelFromEnvironment());
        return named ? named : kernelFor(testing::Kernel::automatic);
    }()};
    return chosen;
}

}  // namespace

BlockKernel blockKernel() { return kernel().load(std::memory_order_relaxed); }

namespace testing {

bool useKernel(Kernel choice) {
    const BlockKernel chosen = kernelFor(choice);
    if (!chosen) return false;
    kernel().store(chosen, std::memory_order_relaxed);
    return true;
}

Kernel kernelInUse() {
    const BlockKernel inUse = kernel().load(std::memory_order_relaxed);
    if (inUse == baselineKernel) return Kernel::baseline;
    return inUse == avx2Kernel ? Kernel::avx2 : Kernel::avx512;
}

}  // namespace testing
}  // namespace Vantrix::detail
