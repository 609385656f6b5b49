// The batched draw of one emitter: its vertex arrays and the GL calls that
// draw them. Internal to the library.
#ifndef VANTRIX_BATCHED_DRAW_H
#define VANTRIX_BATCHED_DRAW_H

#include <vantrix/Emitter.h>

#include <vector>

#include "rendering/BatchVertices.h"
#include "rendering/DepthOrder.h"

namespace Vantrix::detail {

class BatchedDraw {
public:
    // Writes the vertices of every drawn particle of the pool on the calling
    // thread, then draws them. The GL context must be current. Throws
    // std::bad_alloc, before any GL call, when the arrays cannot grow.
    // Forgets any frame planned by planPass. blendMode as setUpPass takes
    // it; with sorted, each group's particles are written back to front by
    // eye-space depth under the current modelview matrix.
    void writeAndDraw(const Emitter& emitter, bool drawInactive, int blendMode, bool sorted);

    // Before an update pass, on the calling thread: grows the arrays to the
    // slices' capacities (particles per group of each slice, counted with the
    // developer lines on and every particle drawn) and places each slice's
    // part after the parts of the slices before it. Returns the `slices`
    // records the tasks fill (task s writes only record s and its part), or
    // null when the arrays cannot grow. The slices must list the whole pool
    // in pool order. Nothing else may change the particles until
    // drawPlannedFrame.
    SliceVertices* planPass(const Emitter& emitter, bool drawInactive, const GroupCounts* capacities, int slices);
    // After the pass's tasks have finished: draws what they wrote, group by
    // group and slice by slice, and returns true; returns false, drawing
    // nothing, when no frame is planned or a slice overflowed. Either way the
    // plan is spent.
    bool drawPlannedFrame(const Emitter& emitter, int blendMode);

private:
    // Room for `counts` particles per group; grows, never shrinks.
    void reserve(const GroupCounts& counts, bool is2D);
    VertexTarget target(bool devLines);
    void draw(const Emitter& emitter, const SliceVertices* slices, int count, int blendMode) const;
    // The drawn particles, farthest first by eye-space depth.
    void listBackToFront(const Emitter& emitter, bool drawInactive);

    std::vector<float> pointPositions_, pointColors_;
    std::vector<float> texturedPositions_, texturedColors_;
    std::vector<float> plainPositions_, plainColors_;
    std::vector<float> linePositions_;
    // The same for every frame, so written only where the arrays grow.
    std::vector<float> quadTexCoords_;
    std::vector<float> lineColors_;

    // The sorted draw's order; kept, so steady frames allocate nothing.
    std::vector<Emitter::Particles*> drawn_;
    std::vector<Emitter::Particles*> backToFront_;
    DepthOrder depthOrder_;

    // One part per slice of the update, which runs on at most kUpdateWorkers threads.
    SliceVertices planned_[kUpdateWorkers];
    int plannedSlices_ = 0;  // 0: no frame planned
};

}  // namespace Vantrix::detail

#endif
