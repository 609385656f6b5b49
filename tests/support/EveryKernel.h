// Runs a test's body on every build of the update's operators this processor
// has (baseline, then AVX2), each under a trace that names it, and puts back
// the build that was in use before.
#ifndef VANTRIX_TESTS_EVERY_KERNEL_H
#define VANTRIX_TESTS_EVERY_KERNEL_H

#include "simulation/UpdateKernel.h"

#include <gtest/gtest.h>

namespace VantrixTest {

template <class Body>
void onEveryKernel(Body&& body) {
    using Vantrix::detail::testing::Kernel;
    namespace seam = Vantrix::detail::testing;
    const Kernel before = seam::kernelInUse();
    for (Kernel kernel : {Kernel::baseline, Kernel::avx2}) {
        SCOPED_TRACE(kernel == Kernel::baseline ? "baseline" : "avx2");
        if (!seam::useKernel(kernel)) continue;  // not on this processor
        EXPECT_EQ(seam::kernelInUse(), kernel);
        body();
    }
    EXPECT_TRUE(seam::useKernel(before));
}

}  // namespace VantrixTest

#endif
