// Vertex data of the batched draw: a writer that turns a contiguous run of
// the pool into vertex arrays, one layout per shape group. Runs of one pool
// can be written independently and at the same time (each into its own part
// of the arrays), so the writer can serve the calling thread or the update's
// slices alike. Internal to the library.
#ifndef VANTRIX_BATCH_VERTICES_H
#define VANTRIX_BATCH_VERTICES_H

#include <vantrix/Emitter.h>

#include <cstddef>

#include "rendering/ParticleShape.h"

namespace Vantrix::detail {

// Layout, in floats: positions x, y, z and colours r, g, b, a per vertex.
constexpr int kPositionFloats = 3;
constexpr int kColorFloats = 4;
// A point is one vertex; a quad four (GL_QUADS order); the developer lines
// four (velocity line, then acceleration line).
constexpr int kQuadVertices = 4;
constexpr int kLineVertices = 4;

// Particles per group: of a run (capacity planning) or written (drawing).
// lines counts the particles whose developer lines are drawn.
struct GroupCounts {
    std::size_t points = 0;
    std::size_t texturedQuads = 0;
    std::size_t plainQuads = 0;
    std::size_t lines = 0;
};

// Where one run writes: the first vertex of the run's part of each group's
// arrays. A run's part holds as many particles per group as countGroups
// found in it, so runs placed one after another never overlap.
struct VertexTarget {
    float* pointPositions = nullptr;
    float* pointColors = nullptr;
    float* texturedPositions = nullptr;
    float* texturedColors = nullptr;
    float* plainPositions = nullptr;
    float* plainColors = nullptr;
    float* linePositions = nullptr;  // null when the developer lines are off
};

struct RunSettings {
    bool is2D = false;
    bool drawInactive = true;
    bool devLines = false;
};

// What countGroups found in a run.
struct RunSurvey {
    GroupCounts counts;                             // drawn particles per group
    std::size_t particles = 0;                      // particles walked
    const Emitter::Particles* lastDrawn = nullptr;  // last particle that is drawn
};

// The target moved past `particles` particles of each group: where the run
// after them writes.
VertexTarget advanced(const VertexTarget& target, const GroupCounts& particles, bool is2D);

// Walks `count` particles from `first` following next, or up to the end of
// the list when it is shorter, counting the drawn particles of each group.
RunSurvey countGroups(const Emitter::Particles* first, std::size_t count, const RunSettings& settings);
// The same over particles[0, count), a run of the pool listed in pool order
// (as the update's slices list it).
RunSurvey countGroups(Emitter::Particles* const* particles, std::size_t count, const RunSettings& settings);

// Writes the vertices of the drawn particles among `count` from `first`, each
// group in pool order and packed from the target's start, and returns how
// many particles each group received. Reads the particles, writes nothing
// else; allocates nothing.
GroupCounts writeVertices(const Emitter::Particles* first, std::size_t count, const RunSettings& settings,
                          const VertexTarget& target);
GroupCounts writeVertices(Emitter::Particles* const* particles, std::size_t count, const RunSettings& settings,
                          const VertexTarget& target);

// One slice's part of the arrays in an update pass. The calling thread plans
// settings, capacity and target before the pass; the slice's task alone
// fills written, lastDrawn and overflow; the calling thread reads them once
// every task has finished.
struct SliceVertices {
    RunSettings settings;
    GroupCounts capacity;  // room of the slice's part, particles per group
    GroupCounts offset;    // first particle of the slice's part, per group
    VertexTarget target;   // the arrays at offset
    GroupCounts written;
    const Emitter::Particles* lastDrawn = nullptr;
    // The slice needed more room than planned (a shape changed by hand):
    // nothing was written, and the frame is to be drawn another way.
    bool overflow = false;
};

// Behind each slice's part of a group's arrays lies room for this many more
// particles, so that a slice can be written with one capacity check per
// block of this many particles.
constexpr std::size_t kSliceBlock = 32;

// Writes a slice into slice.target run by run, in pool order, as the
// update finishes its blocks, checking the planned capacity once per
// kSliceBlock particles; on finding more than planned it stops, within the
// slack, and sets slice.overflow (the written vertices are then not to be
// drawn). Writes nothing but the slice's part of the arrays (slack included)
// and the slice record.
class SliceVertexWriter {
public:
    explicit SliceVertexWriter(SliceVertices& slice);
    // The next `count` particles of the slice.
    void write(Emitter::Particles* const* particles, std::size_t count);
    // Once the whole slice, particles[0, count), is written.
    void finish(Emitter::Particles* const* particles, std::size_t count);

private:
    SliceVertices& slice_;
    VertexTarget end_;    // where the next particle of each group goes
    VertexTarget limit_;  // the end of the slice's planned part of each group
};

// The whole slice at once.
void writeSliceVertices(Emitter::Particles* const* particles, std::size_t count, SliceVertices& slice);

}  // namespace Vantrix::detail

#endif
