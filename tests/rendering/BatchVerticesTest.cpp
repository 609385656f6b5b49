// The batched draw's vertex writer: runs of the pool written independently,
// each at the offsets the runs before it need (as advanced gives them), give
// the arrays a single write of the whole pool gives; pool order listed as an
// array or followed through next gives the same. This is what lets update slices write their
// own parts at once.
#include "TestPool.h"
#include "rendering/BatchVertices.h"

#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace rendering_test;
using Vantrix::detail::countGroups;
using Vantrix::detail::GroupCounts;
using Vantrix::detail::RunSettings;
using Vantrix::detail::VertexTarget;
using Vantrix::detail::writeVertices;

struct Arrays {
    explicit Arrays(std::size_t particles, bool is2D)
        : is2D(is2D),
          quadVertices(4 * Vantrix::detail::quadsPerParticle(is2D)),
          pointPositions(particles * 3, -1),
          pointColors(particles * 4, -1),
          texturedPositions(particles * quadVertices * 3, -1),
          texturedColors(particles * quadVertices * 4, -1),
          plainPositions(particles * quadVertices * 3, -1),
          plainColors(particles * quadVertices * 4, -1),
          linePositions(particles * 12, -1) {}

    // The target for a run that starts after `before` particles of each group.
    VertexTarget at(const GroupCounts& before) {
        const VertexTarget start{pointPositions.data(), pointColors.data(),    texturedPositions.data(),
                                 texturedColors.data(), plainPositions.data(), plainColors.data(),
                                 linePositions.data()};
        return Vantrix::detail::advanced(start, before, is2D);
    }

    bool operator==(const Arrays& o) const {
        return pointPositions == o.pointPositions && pointColors == o.pointColors &&
               texturedPositions == o.texturedPositions && texturedColors == o.texturedColors &&
               plainPositions == o.plainPositions && plainColors == o.plainColors && linePositions == o.linePositions;
    }

    bool is2D;
    std::size_t quadVertices;
    std::vector<float> pointPositions, pointColors, texturedPositions, texturedColors, plainPositions, plainColors,
        linePositions;
};

GroupCounts plus(GroupCounts a, const GroupCounts& b) {
    a.points += b.points;
    a.texturedQuads += b.texturedQuads;
    a.plainQuads += b.plainQuads;
    a.lines += b.lines;
    return a;
}

TEST(BatchVertices, RunsWrittenApartGiveTheArraysOfOneWholeWrite) {
    for (bool is2D : {true, false}) {
        for (bool drawInactive : {true, false}) {
            SCOPED_TRACE(::testing::Message() << (is2D ? "2D" : "3D") << ", drawInactive " << drawInactive);
            Vantrix::Emitter emitter(is2D ? 2 : 1);
            std::vector<ParticleLook> looks;
            for (int i = 0; i < 23; ++i) {
                ParticleLook look{i % 4, {i * 0.5, -i / 3.0, is2D ? 0 : i / 7.0}, 0.1 * i, {0.1, 0.2, i / 23.0, 0.5}};
                look.velocity = {1, i / 9.0, 0};
                look.acceleration = {0, -9.81, i / 5.0};
                looks.push_back(look);
            }
            buildLooks(emitter, looks);
            ASSERT_FALSE(HasFatalFailure());
            std::vector<Particle*> pool = records(emitter);
            for (std::size_t i = 0; i < pool.size(); ++i) pool[i]->active = i % 5 != 2;
            const RunSettings settings{is2D, drawInactive, true};

            Arrays whole(pool.size(), is2D);
            const GroupCounts all = writeVertices(emitter.particleHead, pool.size(), settings, whole.at({}));
            const GroupCounts counted = countGroups(emitter.particleHead, SIZE_MAX, settings).counts;
            EXPECT_EQ(all.points, counted.points);
            EXPECT_EQ(all.texturedQuads, counted.texturedQuads);
            EXPECT_EQ(all.plainQuads, counted.plainQuads);
            EXPECT_EQ(all.lines, drawInactive ? pool.size() : pool.size() - 5);

            // Three runs of the pool as the update would cut it, written last first.
            const std::size_t cuts[] = {0, 7, 16, pool.size()};
            GroupCounts before[3];
            for (int r = 1; r < 3; ++r) {
                before[r] =
                    plus(before[r - 1], countGroups(pool.data() + cuts[r - 1], cuts[r] - cuts[r - 1], settings).counts);
            }
            Arrays runs(pool.size(), is2D);
            for (int r = 2; r >= 0; --r) {
                writeVertices(pool.data() + cuts[r], cuts[r + 1] - cuts[r], settings, runs.at(before[r]));
            }
            EXPECT_TRUE(runs == whole);
        }
    }
}

}  // namespace
