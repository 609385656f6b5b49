#include "rendering/BatchVertices.h"

namespace Vantrix::detail {
namespace {

bool isDrawn(const Emitter::Particles& p, const RunSettings& settings) { return settings.drawInactive || p.active; }

void putPosition(float* out, double x, double y, double z) {
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
    out[2] = static_cast<float>(z);
}

void putColor(float* out, const double color[4], int vertices) {
    const float r = static_cast<float>(color[0]), g = static_cast<float>(color[1]);
    const float b = static_cast<float>(color[2]), a = static_cast<float>(color[3]);
    for (int v = 0; v < vertices; ++v, out += kColorFloats) {
        out[0] = r;
        out[1] = g;
        out[2] = b;
        out[3] = a;
    }
}

void putQuads(float* out, const Emitter::Particles& p, bool is2D) {
    Corner squares[3][4];
    squareCorners(p, squares);
    for (int q = 0; q < quadsPerParticle(is2D); ++q) {
        for (int corner : kQuadCornerOrder) {
            const Corner& c = squares[q][corner];
            putPosition(out, c.x, c.y, c.z);
            out += kPositionFloats;
        }
    }
}

// Velocity and acceleration, unscaled: one second's worth, from the position.
void putLines(float* out, const Emitter::Particles& p) {
    const double* s = p.position;
    putPosition(out + 0, s[0], s[1], s[2]);
    putPosition(out + 3, s[0] + p.velocity[0], s[1] + p.velocity[1], s[2] + p.velocity[2]);
    putPosition(out + 6, s[0], s[1], s[2]);
    putPosition(out + 9, s[0] + p.acceleration[0], s[1] + p.acceleration[1], s[2] + p.acceleration[2]);
}

// A run of the pool either as a list from its first particle or as an array
// of particle pointers; the loops below are the same for both.
struct ListRun {
    const Emitter::Particles* p;
    const Emitter::Particles* get() const { return p; }
    void advance() { p = p->next; }
    bool atEnd() const { return p == nullptr; }
};

struct ArrayRun {
    Emitter::Particles* const* p;
    const Emitter::Particles* get() const { return *p; }
    void advance() { ++p; }
    bool atEnd() const { return false; }
};

template <class Run>
RunSurvey surveyRun(Run run, std::size_t count, const RunSettings& settings) {
    RunSurvey survey;
    GroupCounts& counts = survey.counts;
    for (; !run.atEnd() && survey.particles < count; run.advance(), ++survey.particles) {
        const Emitter::Particles* p = run.get();
        if (!isDrawn(*p, settings)) continue;
        counts.points += p->type == kPoint;
        counts.texturedQuads += p->type == kTexturedQuads;
        counts.plainQuads += p->type == kPlainQuads;
        ++counts.lines;
        survey.lastDrawn = p;
    }
    if (!settings.devLines) counts.lines = 0;
    return survey;
}

// The particles each group received, from how far its arrays were written.
GroupCounts writtenBetween(const VertexTarget& from, const VertexTarget& to, bool is2D) {
    const int quadVertices = kQuadVertices * quadsPerParticle(is2D);
    GroupCounts written;
    written.points = static_cast<std::size_t>(to.pointPositions - from.pointPositions) / kPositionFloats;
    written.texturedQuads =
        static_cast<std::size_t>(to.texturedPositions - from.texturedPositions) / (kPositionFloats * quadVertices);
    written.plainQuads =
        static_cast<std::size_t>(to.plainPositions - from.plainPositions) / (kPositionFloats * quadVertices);
    if (from.linePositions) {
        written.lines =
            static_cast<std::size_t>(to.linePositions - from.linePositions) / (kPositionFloats * kLineVertices);
    }
    return written;
}

// Writes the run and returns where the run after it writes. The loop keeps
// only the arrays' ends, in locals so that they stay in registers (what each
// group received follows from them); points, by far the most common shape,
// are tested first.
template <class Run>
VertexTarget writeRun(Run run, std::size_t count, const RunSettings& settings, const VertexTarget& target) {
    const int quadVertices = kQuadVertices * quadsPerParticle(settings.is2D);
    const bool drawInactive = settings.drawInactive;
    float* pointPositions = target.pointPositions;
    float* pointColors = target.pointColors;
    float* texturedPositions = target.texturedPositions;
    float* texturedColors = target.texturedColors;
    float* plainPositions = target.plainPositions;
    float* plainColors = target.plainColors;
    float* linePositions = target.linePositions;
    for (std::size_t i = 0; i < count; ++i, run.advance()) {
        const Emitter::Particles* p = run.get();
        if (!drawInactive && !p->active) continue;
        if (p->type == kPoint) {
            putPosition(pointPositions, p->position[0], p->position[1], p->position[2]);
            putColor(pointColors, p->color, 1);
            pointPositions += kPositionFloats;
            pointColors += kColorFloats;
        } else if (p->type == kTexturedQuads) {
            putQuads(texturedPositions, *p, settings.is2D);
            putColor(texturedColors, p->color, quadVertices);
            texturedPositions += kPositionFloats * quadVertices;
            texturedColors += kColorFloats * quadVertices;
        } else if (p->type == kPlainQuads) {
            putQuads(plainPositions, *p, settings.is2D);
            putColor(plainColors, p->color, quadVertices);
            plainPositions += kPositionFloats * quadVertices;
            plainColors += kColorFloats * quadVertices;
        }  // any other type is outside every shape group
        if (linePositions) {
            putLines(linePositions, *p);
            linePositions += kPositionFloats * kLineVertices;
        }
    }
    return VertexTarget{pointPositions, pointColors, texturedPositions, texturedColors,
                        plainPositions, plainColors, linePositions};
}

}  // namespace

RunSurvey countGroups(const Emitter::Particles* first, std::size_t count, const RunSettings& settings) {
    return surveyRun(ListRun{first}, count, settings);
}

RunSurvey countGroups(Emitter::Particles* const* particles, std::size_t count, const RunSettings& settings) {
    return surveyRun(ArrayRun{particles}, count, settings);
}

GroupCounts writeVertices(const Emitter::Particles* first, std::size_t count, const RunSettings& settings,
                          const VertexTarget& target) {
    return writtenBetween(target, writeRun(ListRun{first}, count, settings, target), settings.is2D);
}

VertexTarget advanced(const VertexTarget& t, const GroupCounts& particles, bool is2D) {
    const std::size_t quadVertices = kQuadVertices * static_cast<std::size_t>(quadsPerParticle(is2D));
    VertexTarget next = t;
    next.pointPositions += particles.points * kPositionFloats;
    next.pointColors += particles.points * kColorFloats;
    next.texturedPositions += particles.texturedQuads * quadVertices * kPositionFloats;
    next.texturedColors += particles.texturedQuads * quadVertices * kColorFloats;
    next.plainPositions += particles.plainQuads * quadVertices * kPositionFloats;
    next.plainColors += particles.plainQuads * quadVertices * kColorFloats;
    if (next.linePositions) next.linePositions += particles.lines * kLineVertices * kPositionFloats;
    return next;
}

GroupCounts writeVertices(Emitter::Particles* const* particles, std::size_t count, const RunSettings& settings,
                          const VertexTarget& target) {
    return writtenBetween(target, writeRun(ArrayRun{particles}, count, settings, target), settings.is2D);
}

SliceVertexWriter::SliceVertexWriter(SliceVertices& slice)
    : slice_(slice), end_(slice.target), limit_(advanced(slice.target, slice.capacity, slice.settings.is2D)) {}

// Written block by block with one check per block: before a block every
// group holds at most its capacity, and a block adds at most kSliceBlock
// particles to a group, which the slack behind the slice's part of the
// arrays holds. So no walk counts the slice first.
void SliceVertexWriter::write(Emitter::Particles* const* particles, std::size_t count) {
    for (std::size_t at = 0; at < count && !slice_.overflow; at += kSliceBlock) {
        const std::size_t n = count - at < kSliceBlock ? count - at : kSliceBlock;
        end_ = writeRun(ArrayRun{particles + at}, n, slice_.settings, end_);
        if (end_.pointPositions > limit_.pointPositions || end_.texturedPositions > limit_.texturedPositions ||
            end_.plainPositions > limit_.plainPositions || end_.linePositions > limit_.linePositions) {
            slice_.overflow = true;
        }
    }
}

void SliceVertexWriter::finish(Emitter::Particles* const* particles, std::size_t count) {
    if (slice_.overflow) return;
    slice_.written = writtenBetween(slice_.target, end_, slice_.settings.is2D);
    // The last drawn particle, for the colour the draw leaves current.
    for (std::size_t i = count; i-- > 0;) {
        if (slice_.settings.drawInactive || particles[i]->active) {
            slice_.lastDrawn = particles[i];
            break;
        }
    }
}

void writeSliceVertices(Emitter::Particles* const* particles, std::size_t count, SliceVertices& slice) {
    SliceVertexWriter writer(slice);
    writer.write(particles, count);
    writer.finish(particles, count);
}

}  // namespace Vantrix::detail
