// What an emitter owns of the machinery of its frames and copies, each made
// at its first use, and the one call that releases each (null accepted): all
// the emitter needs to know of them. Each is defined beside its type, so that
// emitter/ includes neither simulation/ nor rendering/. Internal to the
// library.
#ifndef VANTRIX_FRAME_MACHINERY_H
#define VANTRIX_FRAME_MACHINERY_H

namespace Vantrix::detail {

class UpdateRuntime;
class BatchedDraw;
struct CopyScratch;

void releaseUpdateRuntime(UpdateRuntime* runtime) noexcept;  // simulation/UpdateRuntime.cpp
void releaseBatchedDraw(BatchedDraw* draw) noexcept;         // rendering/BatchedDraw.cpp
void releaseCopyScratch(CopyScratch* scratch) noexcept;      // rendering/ParticleCopy.cpp

}  // namespace Vantrix::detail

#endif
