// The library's random source: uniform integers 0..32767, reseeded from the
// calendar time at every emitter construction, usable from the update workers
// and the client's thread at once. Internal to the library.
#ifndef VANTRIX_RANDOM_SOURCE_H
#define VANTRIX_RANDOM_SOURCE_H

namespace Vantrix::detail {

constexpr int kRandomMax = 32767;

void seedRandomSource(unsigned int seed);
int drawRandom();

// Test seam: while set, every draw returns source(context) instead. The
// source must be safe to call from several threads if the update runs.
namespace testing {
using RandomSourceFn = int (*)(void* context);
void replaceRandomSource(RandomSourceFn source, void* context);
void restoreRandomSource();
}  // namespace testing

}  // namespace Vantrix::detail

#endif
