/*
 * Turns an emitter's particles into vertex arrays in client memory and draws them group by group:
 * points, textured quads, plain quads, then developer lines. writeAndDraw does it all in one call:
 * count, grow the arrays, write, draw. The other route is split in two: planPass hands each slice
 * its own stretch of the arrays, the slices are written, and drawPlannedFrame draws the result.
 * Both routes end in draw, which treats the single-call case as one slice at offset 0. They share
 * the same arrays, so starting either one drops a plan still pending.
 */
#include "rendering/BatchedDraw.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "emitter/FrameMachinery.h"
#include "rendering/DrawState.h"

namespace Vantrix::detail {
namespace {

// Grows `v` to at least `floats`, keeping what it holds; new floats are 0.
void growTo(std::vector<float>& v, std::size_t floats) {
    // The size is a high-water mark: after a larger frame, old vertices stay behind the new ones,
    // and only the written counts keep them from being drawn.
    if (v.size() < floats) v.resize(floats);
}

// Appends copies of `pattern` (floats per copy given) until `v` holds `floats`.
template <std::size_t N>
void growWithPattern(std::vector<float>& v, std::size_t floats, const float (&pattern)[N]) {
    if (v.size() >= floats) return;
    // Reserving first means a failed allocation throws before anything is appended. Callers ask
    // for whole quads (8 floats) or whole line pairs (16 floats), so the existing content ends on
    // a complete copy and the pattern stays in step.
    v.reserve(floats);
    while (v.size() < floats) v.insert(v.end(), pattern, pattern + N);
}

// Texture coordinates of one quad (order 1, 2, 4, 3 of the immediate strip).
constexpr float kQuadTexCoords[] = {0, 0, 0, 1, 1, 1, 1, 0};
// Velocity line red, acceleration line green, both opaque.
constexpr float kLineColors[] = {1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};

// Where one group's vertices lie in the arrays, slice by slice: each slice
// wrote `written` particles from `first`, the group's runs in pool order.
struct GroupRuns {
    // In vertices, as glDrawArrays takes them, whereas total counts particles and serves only to
    // tell whether the group is empty.
    std::size_t first[kUpdateWorkers];
    std::size_t count[kUpdateWorkers];
    int runs = 0;
    std::size_t total = 0;

    // Takes particles and stores vertices: 10 particles from particle 42 at 4 vertices each become
    // first 168, count 40. Empty runs are dropped, so no draw call is issued for them.
    void add(std::size_t firstParticle, std::size_t particles, std::size_t verticesPerParticle) {
        if (!particles) return;
        first[runs] = firstParticle * verticesPerParticle;
        count[runs] = particles * verticesPerParticle;
        ++runs;
        total += particles;
    }
};

void drawArrays(GLenum mode, const float* positions, const float* colors, const GroupRuns& runs) {
    // The pointers are set once at the start of the group's arrays; each run is then picked by its
    // first index, which skips the unused room between slices.
    glVertexPointer(kPositionFloats, GL_FLOAT, 0, positions);
    glColorPointer(kColorFloats, GL_FLOAT, 0, colors);
    for (int r = 0; r < runs.runs; ++r) {
        glDrawArrays(mode, static_cast<GLint>(runs.first[r]), static_cast<GLsizei>(runs.count[r]));
    }
}

void drawPoints(const float* positions, const float* colors, const GroupRuns& runs, float pointSize) {
    const PointState saved = setUpPoints(pointSize);
    drawArrays(GL_POINTS, positions, colors, runs);
    restorePoints(saved);
}

void drawTexturedQuads(const float* positions, const float* colors, const float* texCoords, const GroupRuns& runs,
                       const unsigned int* texture) {
    const TextureState saved = setUpTexture(texture);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    drawArrays(GL_QUADS, positions, colors, runs);
    // The coordinate array covers textured quads only. Left enabled, it would also be read for the
    // plain quads and lines drawn next, possibly past its end.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    restoreTexture(saved);
}

// The current colour the immediate mode leaves: the last drawn particle's,
// or green after its developer lines.
void leaveCurrentColor(const Emitter::Particles* lastDrawn, bool devLines) {
    // Drawing with a colour array leaves the current colour undefined, so it is set explicitly
    // here.
    if (devLines) {
        glColor3f(0.0f, 1.0f, 0.0f);
    } else if (lastDrawn) {
        glColor4d(lastDrawn->color[0], lastDrawn->color[1], lastDrawn->color[2], lastDrawn->color[3]);
    }
}

}  // namespace

// Growing may move an array, so pointers from target are good only until the next call and must be
// fetched after it.
void BatchedDraw::reserve(const GroupCounts& counts, bool is2D) {
    const std::size_t quadVertices = kQuadVertices * static_cast<std::size_t>(quadsPerParticle(is2D));
    growTo(pointPositions_, counts.points * kPositionFloats);
    growTo(pointColors_, counts.points * kColorFloats);
    growTo(texturedPositions_, counts.texturedQuads * quadVertices * kPositionFloats);
    growTo(texturedColors_, counts.texturedQuads * quadVertices * kColorFloats);
    growWithPattern(quadTexCoords_, counts.texturedQuads * quadVertices * 2, kQuadTexCoords);
    growTo(plainPositions_, counts.plainQuads * quadVertices * kPositionFloats);
    growTo(plainColors_, counts.plainQuads * quadVertices * kColorFloats);
    growTo(linePositions_, counts.lines * kLineVertices * kPositionFloats);
    growWithPattern(lineColors_, counts.lines * kLineVertices * kColorFloats, kLineColors);
}

VertexTarget BatchedDraw::target(bool devLines) {
    VertexTarget t;
    t.pointPositions = pointPositions_.data();
    t.pointColors = pointColors_.data();
    t.texturedPositions = texturedPositions_.data();
    t.texturedColors = texturedColors_.data();
    t.plainPositions = plainPositions_.data();
    t.plainColors = plainColors_.data();
    // Null is what makes the vertex writer skip the lines.
    t.linePositions = devLines ? linePositions_.data() : nullptr;
    return t;
}

void BatchedDraw::listBackToFront(const Emitter& emitter, bool drawInactive) {
    // Eye-space z of a point: the third row of the column-major modelview.
    // The view looks down -z, so the farthest has the most negative z. A GL
    // that answers nothing leaves the identity.
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    drawn_.clear();
    for (Emitter::Particles* p = emitter.particleHead; p; p = p->next) {
        if (drawInactive || p->active) drawn_.push_back(p);
    }
    depthOrder_.reset(drawn_.size());
    for (std::size_t i = 0; i < drawn_.size(); ++i) {
        const double* x = drawn_[i]->position;
        const double eyeZ = m[2] * x[0] + m[6] * x[1] + m[10] * x[2] + m[14];
        // Negated so that a larger key means farther away: under an identity view, z = -5 gives 5
        // and goes before z = -2, which gives 2.
        depthOrder_.put(i, static_cast<float>(-eyeZ));
    }
    depthOrder_.sortFarthestFirst();
    backToFront_.resize(drawn_.size());
    // The sort yields indices into drawn_, so the particles themselves are never moved or
    // relinked.
    for (std::size_t i = 0; i < drawn_.size(); ++i) backToFront_[i] = drawn_[depthOrder_.index(i)];
}

void BatchedDraw::writeAndDraw(const Emitter& emitter, bool drawInactive, int blendMode, bool sorted) {
    plannedSlices_ = 0;
    RunSettings settings;
    settings.is2D = emitter.is2D;
    settings.drawInactive = drawInactive;
    settings.devLines = emitter.devModeVelAccel;
    // Counted at every draw: the client may have changed shapes by hand.
    SliceVertices whole;
    RunSurvey survey;
    if (sorted) {
        listBackToFront(emitter, drawInactive);
        survey = countGroups(backToFront_.data(), backToFront_.size(), settings);
        reserve(survey.counts, emitter.is2D);
        whole.written = writeVertices(backToFront_.data(), backToFront_.size(), settings, target(settings.devLines));
    } else {
        // SIZE_MAX walks to the end of the list, which makes survey.particles its true length. The
        // writing loop does not test for the end, so it must be given that count.
        survey = countGroups(emitter.particleHead, SIZE_MAX, settings);
        reserve(survey.counts, emitter.is2D);
        whole.written = writeVertices(emitter.particleHead, survey.particles, settings, target(settings.devLines));
    }
    // Only offset and written are read from the record, so its target and capacity can stay unset.
    draw(emitter, &whole, 1, blendMode);
    leaveCurrentColor(survey.lastDrawn, settings.devLines);
}

SliceVertices* BatchedDraw::planPass(const Emitter& emitter, bool drawInactive, const GroupCounts* capacities,
                                     int slices) {
    plannedSlices_ = 0;
    RunSettings settings;
    settings.is2D = emitter.is2D;
    settings.drawInactive = drawInactive;
    settings.devLines = emitter.devModeVelAccel;
    // Each slice's part: its capacity, then the slack of one block.
    GroupCounts total;
    // The slack is added even where a capacity is 0, since a slice checks its room only after
    // writing a block. With point capacities 100 and 50, slice 1 starts at particle 132 and the
    // total is 214.
    for (int s = 0; s < slices; ++s) {
        total.points += capacities[s].points + kSliceBlock;
        total.texturedQuads += capacities[s].texturedQuads + kSliceBlock;
        total.plainQuads += capacities[s].plainQuads + kSliceBlock;
        if (settings.devLines) total.lines += capacities[s].lines + kSliceBlock;
    }
    try {
        reserve(total, emitter.is2D);
    } catch (const std::bad_alloc&) {
        // plannedSlices_ is still 0 here, so a later drawPlannedFrame returns false.
        return nullptr;
    }
    const VertexTarget base = target(settings.devLines);
    GroupCounts offset;
    for (int s = 0; s < slices; ++s) {
        SliceVertices& slice = planned_[s];
        // Clears the written counts, lastDrawn and overflow flag of the previous frame.
        slice = SliceVertices{};
        slice.settings = settings;
        slice.capacity = capacities[s];
        if (!settings.devLines) slice.capacity.lines = 0;
        slice.offset = offset;
        slice.target = advanced(base, offset, emitter.is2D);
        offset.points += slice.capacity.points + kSliceBlock;
        offset.texturedQuads += slice.capacity.texturedQuads + kSliceBlock;
        offset.plainQuads += slice.capacity.plainQuads + kSliceBlock;
        if (settings.devLines) offset.lines += slice.capacity.lines + kSliceBlock;
    }
    // Set last, once every record is complete; slices must not exceed kUpdateWorkers, the length
    // of planned_.
    plannedSlices_ = slices;
    return planned_;
}

bool BatchedDraw::drawPlannedFrame(const Emitter& emitter, int blendMode) {
    const int slices = plannedSlices_;
    plannedSlices_ = 0;
    if (slices == 0) return false;
    const Emitter::Particles* lastDrawn = nullptr;
    for (int s = 0; s < slices; ++s) {
        // Tested for every slice before the first GL call, so a refused frame is never half drawn.
        if (planned_[s].overflow) return false;
        // Slices follow pool order, so the last one that drew something decides; a slice without
        // drawn particles keeps the earlier value.
        if (planned_[s].lastDrawn) lastDrawn = planned_[s].lastDrawn;
    }
    draw(emitter, planned_, slices, blendMode);
    leaveCurrentColor(lastDrawn, emitter.devModeVelAccel);
    return true;
}

// Groups are drawn in a fixed order whatever the pool order, so back-to-front sorting holds within
// a group, not between groups.
void BatchedDraw::draw(const Emitter& emitter, const SliceVertices* slices, int count, int blendMode) const {
    const std::size_t quadVertices = kQuadVertices * static_cast<std::size_t>(quadsPerParticle(emitter.is2D));
    GroupRuns points, textured, plain, lines;
    for (int s = 0; s < count; ++s) {
        const SliceVertices& slice = slices[s];
        points.add(slice.offset.points, slice.written.points, 1);
        textured.add(slice.offset.texturedQuads, slice.written.texturedQuads, quadVertices);
        plain.add(slice.offset.plainQuads, slice.written.plainQuads, quadVertices);
        lines.add(slice.offset.lines, slice.written.lines, kLineVertices);
    }
    const PassState saved = setUpPass(true, blendMode);
    if (points.total) drawPoints(pointPositions_.data(), pointColors_.data(), points, emitter.pointSize);
    if (textured.total) {
        drawTexturedQuads(texturedPositions_.data(), texturedColors_.data(), quadTexCoords_.data(), textured,
                          emitter.particleTexture);
    }
    if (plain.total) drawArrays(GL_QUADS, plainPositions_.data(), plainColors_.data(), plain);
    if (lines.total) drawArrays(GL_LINES, linePositions_.data(), lineColors_.data(), lines);
    restorePass(saved);
}

// Deletes where BatchedDraw is a complete type, so its vectors are properly destroyed; null is
// accepted.
void releaseBatchedDraw(BatchedDraw* draw) noexcept { delete draw; }

}  // namespace Vantrix::detail
