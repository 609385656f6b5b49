// The batched draw of one emitter: its vertex arrays and the GL calls that
// draw them. Internal to the library.
#ifndef VANTRIX_BATCHED_DRAW_H
#define VANTRIX_BATCHED_DRAW_H

#include <vantrix/Emitter.h>

#include <vector>

#include "rendering/BatchVertices.h"

namespace Vantrix::detail {

class BatchedDraw {
public:
    // Writes the vertices of every drawn particle of the pool on the calling
    // thread, then draws them. The GL context must be current. Throws
    // std::bad_alloc, before any GL call, when the arrays cannot grow.
    void writeAndDraw(const Emitter& emitter, bool drawInactive);

private:
    // Room for `counts` particles per group; grows, never shrinks.
    void reserve(const GroupCounts& counts, bool is2D);
    VertexTarget target(bool devLines);
    void draw(const Emitter& emitter, const GroupCounts& written) const;

    std::vector<float> pointPositions_, pointColors_;
    std::vector<float> texturedPositions_, texturedColors_;
    std::vector<float> plainPositions_, plainColors_;
    std::vector<float> linePositions_;
    // The same for every frame, so written only where the arrays grow.
    std::vector<float> quadTexCoords_;
    std::vector<float> lineColors_;
};

}  // namespace Vantrix::detail

#endif
