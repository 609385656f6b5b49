// Runs a test's body on every build of the update's operators this processor
// has (baseline, AVX2, then AVX-512), each under a trace that names it, and
// puts back the build that was in use before.
#ifndef VANTRIX_TESTS_EVERY_KERNEL_H
#define VANTRIX_TESTS_EVERY_KERNEL_H

#include "simulation/UpdateKernel.h"

#include <gtest/gtest.h>

namespace VantrixTest {

inline const char* kernelName(Vantrix::detail::testing::Kernel kernel) {
    using Vantrix::detail::testing::Kernel;
    switch (kernel) {
    case Kernel::baseline: return "baseline";
    case Kernel::avx2: return "avx2";
    case Kernel::avx512: return "avx512";
    case Kernel::automatic: break;
    }
    return "automatic";
}

template <class Body>
void onEveryKernel(Body&& body) {
    using Vantrix::detail::testing::Kernel;
    namespace seam = Vantrix::detail::testing;
    const Kernel before = seam::kernelInUse();
    for (Kernel kernel : {Kernel::baseline, Kernel::avx2, Kernel::avx512}) {
        SCOPED_TRACE(kernelName(kernel));
        if (!seam::useKernel(kernel)) continue;  // not on this processor
        EXPECT_EQ(seam::kernelInUse(), kernel);
        body();
    }
    EXPECT_TRUE(seam::useKernel(before));
}

}  // namespace VantrixTest

#endif
