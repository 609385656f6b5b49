// The update's operators built for AVX-512 (see UpdateKernel.h): this source
// alone is compiled with those instructions enabled, and UpdateKernel.cpp
// runs it only where the processor has them.
#include "simulation/BlockKernel.h"

namespace Vantrix::detail {

#if VANTRIX_AVX512_KERNEL
// The parameters are __restrict for the reason the other builds' are.
bool avx512Kernel(const BlockRecords& __restrict records, BlockLanes& __restrict l, const PassSettings& __restrict s) {
    return blockUpdate<Octet>(records, l, s);
}
#endif

}  // namespace Vantrix::detail
