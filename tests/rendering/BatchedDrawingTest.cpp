// The batched draw against the recording GL fake: its call stream per shape
// in 2D and 3D, the vertices it hands GL compared with the immediate mode's,
// the GL state (client arrays included) put back, the inactive switch on both
// paths and the refused mode values.
#include "FakeGL.h"
#include "FakeGLExpect.h"
#include "TestPool.h"
#include "simulation/UpdateRuntime.h"
#include "simulation/WorkerPool.h"

#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace {

using fakegl::Call;
using fakegl::join;
using namespace rendering_test;
using Stream = std::vector<Call>;

// One vertex as GL receives it: floats, whichever way it was sent.
struct Vertex {
    std::array<float, 3> position;
    std::array<float, 4> color;
    std::array<float, 2> texCoord;
    bool operator==(const Vertex& o) const {
        return position == o.position && color == o.color && texCoord == o.texCoord;
    }
};

std::ostream& operator<<(std::ostream& out, const Vertex& v) {
    return out << "(" << v.position[0] << ", " << v.position[1] << ", " << v.position[2] << " rgba " << v.color[0]
               << ", " << v.color[1] << ", " << v.color[2] << ", " << v.color[3] << " st " << v.texCoord[0] << ", "
               << v.texCoord[1] << ")";
}

// The vertices of each group, in the order a group's draw meets them.
enum Group { kPoints, kTexturedQuads, kPlainQuads, kLines };
using Groups = std::map<Group, std::vector<Vertex>>;

// Replays an immediate-mode log: every vertex with the colour and texture
// coordinate current at it, strips turned into quads (corners 1, 2, 4, 3).
Groups immediateGroups(const Stream& log) {
    Groups groups;
    std::array<float, 4> color{1, 1, 1, 1};
    std::array<float, 2> texCoord{0, 0};
    bool textured = false;
    GLenum mode = 0;
    std::vector<Vertex> primitive;
    for (const Call& c : log) {
        if (c.name == "glColor4d") color = {float(c.args[0]), float(c.args[1]), float(c.args[2]), float(c.args[3])};
        if (c.name == "glColor3f") color = {float(c.args[0]), float(c.args[1]), float(c.args[2]), 1.0f};
        if (c.name == "glTexCoord2f") texCoord = {float(c.args[0]), float(c.args[1])};
        if (c.name == "glEnable" && c.args[0] == GL_TEXTURE_2D) textured = true;
        if (c.name == "glDisable" && c.args[0] == GL_TEXTURE_2D) textured = false;
        if (c.name == "glBegin") {
            mode = GLenum(c.args[0]);
            primitive.clear();
        }
        if (c.name == "glVertex3d") {
            primitive.push_back({{float(c.args[0]), float(c.args[1]), float(c.args[2])}, color, texCoord});
        }
        if (c.name != "glEnd") continue;
        // Texture coordinates matter to textured quads only.
        for (Vertex& v : primitive) {
            if (mode != GL_TRIANGLE_STRIP || !textured) v.texCoord = {0, 0};
        }
        if (mode == GL_TRIANGLE_STRIP) {
            auto& quads = groups[textured ? kTexturedQuads : kPlainQuads];
            for (int k : {0, 1, 3, 2}) quads.push_back(primitive[k]);
        } else {
            auto& group = groups[mode == GL_POINTS ? kPoints : kLines];
            group.insert(group.end(), primitive.begin(), primitive.end());
        }
    }
    return groups;
}

// The vertices of the batched draws since the last clearCalls(), by mode;
// quads with texture coordinates are the textured ones.
Group groupOf(const fakegl::ArrayDraw& draw) {
    Group group = draw.mode == GL_POINTS ? kPoints : draw.mode == GL_LINES ? kLines : kPlainQuads;
    bool hasTexCoords = false;
    for (const auto& v : draw.vertices) hasTexCoords = hasTexCoords || v.texCoord[0] != 0 || v.texCoord[1] != 0;
    if (group == kPlainQuads && hasTexCoords) group = kTexturedQuads;
    return group;
}

Groups batchedGroups() {
    Groups groups;
    for (const fakegl::ArrayDraw& draw : fakegl::arrayDraws()) {
        const Group group = groupOf(draw);
        for (const auto& v : draw.vertices) {
            groups[group].push_back({{float(v.position[0]), float(v.position[1]), float(v.position[2])},
                                     {float(v.color[0]), float(v.color[1]), float(v.color[2]), float(v.color[3])},
                                     {float(v.texCoord[0]), float(v.texCoord[1])}});
        }
    }
    return groups;
}

// A small pool with every shape and inexact values (thirds, tenths).
std::vector<ParticleLook> mixedLooks(bool is2D) {
    std::vector<ParticleLook> looks;
    for (int i = 0; i < 9; ++i) {
        const double z = is2D ? 0.0 : 0.3 - i / 7.0;
        ParticleLook look{1 + i % 3 + (i == 7 ? -1 : 0),
                          {i / 3.0, 1.1 * i, z},
                          0.2 + i / 10.0,
                          {i / 9.0, 1 - i / 11.0, 0.3, 0.1 + i / 10.0}};
        look.velocity = {i * 0.7, -1.3, is2D ? 0.0 : 0.9};
        look.acceleration = {0.1, -9.81, is2D ? 0.0 : i / 3.0};
        looks.push_back(look);
    }
    return looks;  // particle 7 has type 0: no shape, lines only
}

class BatchedDrawingTest : public ::testing::Test {
protected:
    void SetUp() override { fakegl::reset(); }
    void TearDown() override { EXPECT_TRUE(fakegl::raisedErrors().empty()) << "GL errors raised"; }

    Stream drawWith(Vantrix::Emitter& emitter, int mode) {
        EXPECT_EQ(emitter.SetDrawMode(mode), 0);
        fakegl::clearCalls();
        EXPECT_EQ(emitter.DrawParticles(), 0);
        return fakegl::calls();
    }

    Groups drawBatched(Vantrix::Emitter& emitter) {
        drawWith(emitter, Vantrix::kDrawBatched);
        return batchedGroups();
    }

    GLuint textureName = 9;
};

// The calls around the groups in a fresh context (blend off, depth off).
const Stream kEntry = {{"glIsEnabled", {GL_BLEND}},
                       {"glEnable", {GL_BLEND}},
                       {"glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
                       {"glIsEnabled", {GL_DEPTH_TEST}},
                       {"glPushClientAttrib", {GL_CLIENT_VERTEX_ARRAY_BIT}},
                       {"glEnableClientState", {GL_VERTEX_ARRAY}},
                       {"glEnableClientState", {GL_COLOR_ARRAY}},
                       {"glDisableClientState", {GL_NORMAL_ARRAY}},
                       {"glDisableClientState", {GL_INDEX_ARRAY}},
                       {"glDisableClientState", {GL_EDGE_FLAG_ARRAY}},
                       {"glDisableClientState", {GL_TEXTURE_COORD_ARRAY}}};
const Stream kExit = {{"glPopClientAttrib"}, {"glDisable", {GL_BLEND}}};

Stream arrays(GLenum mode, double vertices) {
    return {{"glVertexPointer", {3, GL_FLOAT, 0}},
            {"glColorPointer", {4, GL_FLOAT, 0}},
            {"glDrawArrays", {double(mode), 0, vertices}}};
}

struct StreamCase {
    const char* name;
    int emitterMode;
    int shape;
    bool devLines;
    Stream groups;
    Stream leaveColor;
};

TEST_F(BatchedDrawingTest, EachShapeDrawsItsGroupInOneCallStream) {
    const Stream lastColor = {{"glColor4d", {0.25, 0.5, 0.75, 0.125}}};
    const Stream green = {{"glColor3f", {0, 1, 0}}};
    const auto points = [](double count) {
        return join({{{"glIsEnabled", {GL_POINT_SMOOTH}},
                      {"glEnable", {GL_POINT_SMOOTH}},
                      {"glGetFloatv", {GL_POINT_SIZE}},
                      {"glPointSize", {4}}},
                     arrays(GL_POINTS, count),
                     {{"glPointSize", {1}}, {"glDisable", {GL_POINT_SMOOTH}}}});
    };
    const auto textured = [](double vertices) {
        return join(
            {{{"glGetDoublev", {GL_TEXTURE_2D}},
              {"glEnable", {GL_TEXTURE_2D}},
              {"glPushAttrib", {GL_TEXTURE_BIT}},
              {"glBindTexture", {GL_TEXTURE_2D, 9}},
              {"glEnableClientState", {GL_TEXTURE_COORD_ARRAY}},
              {"glTexCoordPointer", {2, GL_FLOAT, 0}}},
             arrays(GL_QUADS, vertices),
             {{"glDisableClientState", {GL_TEXTURE_COORD_ARRAY}}, {"glPopAttrib"}, {"glDisable", {GL_TEXTURE_2D}}}});
    };
    // Three particles: 4 vertices a quad, three quads a particle in 3D.
    const StreamCase cases[] = {
        {"points 3D", 1, 1, false, points(3), lastColor},
        {"points 2D", 2, 1, false, points(3), lastColor},
        {"textured quads 2D", 2, 2, false, textured(12), lastColor},
        {"textured quads 3D", 1, 2, false, textured(36), lastColor},
        {"plain quads 2D", 2, 3, false, arrays(GL_QUADS, 12), lastColor},
        {"plain quads 3D", 1, 3, false, arrays(GL_QUADS, 36), lastColor},
        {"points with developer lines", 1, 1, true, join({points(3), arrays(GL_LINES, 12)}), green},
        {"type 0 with developer lines", 1, 0, true, arrays(GL_LINES, 12), green},
        {"type 0 alone: nothing drawn", 1, 0, false, {}, lastColor},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        fakegl::reset();
        Vantrix::Emitter emitter(c.emitterMode);
        const ParticleLook look{c.shape, {1, 2, c.emitterMode == 2 ? 0.0 : 3.0}, 0.5, {0.25, 0.5, 0.75, 0.125}};
        buildLooks(emitter, {look, look, look});
        ASSERT_FALSE(HasFatalFailure());
        emitter.SetParticleTexture(&textureName);
        emitter.SetParticlePointSize(4.0f);
        emitter.devModeVelAccel = c.devLines;
        drawWith(emitter, Vantrix::kDrawBatched);
        EXPECT_TRUE(fakegl::callsAre(join({kEntry, c.groups, kExit, c.leaveColor})));
    }
}

// Same vertices, colours and texture coordinates as the immediate mode, group
// by group in pool order: the batched image differs only in the order of
// groups.
TEST_F(BatchedDrawingTest, HandsGLTheImmediateModesVerticesGroupByGroup) {
    for (bool is2D : {true, false}) {
        for (bool devLines : {false, true}) {
            SCOPED_TRACE(std::string(is2D ? "2D" : "3D") + (devLines ? ", developer lines" : ""));
            fakegl::reset();
            Vantrix::Emitter emitter(is2D ? 2 : 1);
            buildLooks(emitter, mixedLooks(is2D));
            ASSERT_FALSE(HasFatalFailure());
            emitter.SetParticleTexture(&textureName);
            emitter.devModeVelAccel = devLines;
            const Groups immediate = immediateGroups(drawWith(emitter, Vantrix::kDrawImmediate));
            const Groups batched = drawBatched(emitter);
            for (Group g : {kPoints, kTexturedQuads, kPlainQuads, kLines}) {
                SCOPED_TRACE(g);
                const auto i = immediate.find(g);
                const auto b = batched.find(g);
                ASSERT_EQ(i != immediate.end(), b != batched.end());
                if (i != immediate.end()) {
                    EXPECT_EQ(b->second, i->second);
                }
            }
            EXPECT_EQ(immediate.count(kLines) != 0, devLines);
        }
    }
}

// The caller's state in every combination the draw touches, with client
// arrays of its own enabled and pointed at its own data.
TEST_F(BatchedDrawingTest, CallersStateAndClientArraysAreRestored) {
    const float callerVertices[8] = {};
    struct StateCase {
        bool blend, depth, smooth, texture;
    };
    const StateCase cases[] = {
        {false, false, false, false}, {true, true, true, true}, {true, false, true, false}, {false, true, false, true}};
    for (const StateCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "blend " << c.blend << " depth " << c.depth << " smooth " << c.smooth
                                          << " texture " << c.texture);
        fakegl::reset();
        Vantrix::Emitter emitter(1);
        buildLooks(emitter, mixedLooks(false));
        ASSERT_FALSE(HasFatalFailure());
        emitter.SetParticleTexture(&textureName);
        emitter.devModeVelAccel = true;
        ASSERT_EQ(emitter.SetDrawMode(Vantrix::kDrawBatched), 0);
        const std::pair<GLenum, bool> caps[] = {
            {GL_BLEND, c.blend}, {GL_DEPTH_TEST, c.depth}, {GL_POINT_SMOOTH, c.smooth}, {GL_TEXTURE_2D, c.texture}};
        for (auto [cap, on] : caps) on ? glEnable(cap) : glDisable(cap);
        glBlendFunc(GL_ONE, GL_ONE);
        glPointSize(7.0f);
        glBindTexture(GL_TEXTURE_2D, 5);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 8, callerVertices);
        glTexCoordPointer(3, GL_FLOAT, 0, callerVertices);

        EXPECT_EQ(emitter.DrawParticles(), 0);

        for (auto [cap, on] : caps) EXPECT_EQ(fakegl::isEnabled(cap), on) << cap;
        if (c.blend) {
            EXPECT_EQ(fakegl::blendSrc(), GLenum(GL_ONE));
            EXPECT_EQ(fakegl::blendDst(), GLenum(GL_ONE));
        }
        EXPECT_EQ(fakegl::pointSize(), 7.0f);
        EXPECT_EQ(fakegl::boundTexture2D(), 5u);
        EXPECT_EQ(fakegl::attribStackDepth(), 0u);
        EXPECT_EQ(fakegl::clientAttribStackDepth(), 0u);
        EXPECT_TRUE(fakegl::isClientArrayEnabled(GL_NORMAL_ARRAY));
        EXPECT_TRUE(fakegl::isClientArrayEnabled(GL_TEXTURE_COORD_ARRAY));
        EXPECT_FALSE(fakegl::isClientArrayEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(fakegl::isClientArrayEnabled(GL_COLOR_ARRAY));
        const fakegl::ArrayPointer vertexPointer = fakegl::arrayPointer(GL_VERTEX_ARRAY);
        EXPECT_EQ(vertexPointer.pointer, static_cast<const void*>(callerVertices));
        EXPECT_EQ(vertexPointer.size, 2);
        EXPECT_EQ(vertexPointer.stride, 8);
        EXPECT_EQ(fakegl::arrayPointer(GL_TEXTURE_COORD_ARRAY).size, 3);
        EXPECT_EQ(fakegl::arrayPointer(GL_COLOR_ARRAY).pointer, nullptr);
        // Left as the immediate mode leaves it: green after the lines.
        const fakegl::Color color = fakegl::currentColor();
        EXPECT_EQ(color.r, 0.0);
        EXPECT_EQ(color.g, 1.0);
        EXPECT_EQ(color.a, 1.0);
        // Nothing of the caller's normal or texture arrays was drawn from.
        for (const fakegl::ArrayDraw& draw : fakegl::arrayDraws()) EXPECT_FALSE(draw.vertices.empty());
    }
}

// With SetDrawInactive(false) a particle that is not active is not drawn:
// the immediate mode makes no call at all for it, the batched mode leaves it
// out of its arrays.
TEST_F(BatchedDrawingTest, InactiveParticlesAreLeftOutOnBothPathsWhenAsked) {
    Vantrix::Emitter emitter(1);
    buildLooks(emitter, mixedLooks(false));
    ASSERT_FALSE(HasFatalFailure());
    emitter.SetParticleTexture(&textureName);
    emitter.devModeVelAccel = true;
    const std::vector<Particle*> pool = records(emitter);
    for (std::size_t i = 0; i < pool.size(); ++i) pool[i]->active = (i % 3 != 1);

    const Stream everyImmediate = drawWith(emitter, Vantrix::kDrawImmediate);
    const Groups everyBatched = drawBatched(emitter);
    EXPECT_EQ(emitter.SetDrawInactive(false), 0);
    const Stream activeImmediate = drawWith(emitter, Vantrix::kDrawImmediate);
    const Groups activeBatched = drawBatched(emitter);

    // The immediate stream of the active particles alone, drawn on a pool
    // holding only them, is the stream with the switch off.
    fakegl::reset();
    std::vector<ParticleLook> activeLooks;
    const std::vector<ParticleLook> all = mixedLooks(false);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i % 3 != 1) activeLooks.push_back(all[i]);
    }
    Vantrix::Emitter onlyActive(1);
    buildLooks(onlyActive, activeLooks);
    ASSERT_FALSE(HasFatalFailure());
    onlyActive.SetParticleTexture(&textureName);
    onlyActive.devModeVelAccel = true;
    const Stream expected = drawWith(onlyActive, Vantrix::kDrawImmediate);
    EXPECT_TRUE(fakegl::sameCalls(activeImmediate, expected));
    EXPECT_GT(everyImmediate.size(), activeImmediate.size());
    EXPECT_EQ(activeBatched, immediateGroups(expected));
    EXPECT_EQ(everyBatched, immediateGroups(everyImmediate));
    EXPECT_NE(activeBatched, everyBatched);
}

TEST_F(BatchedDrawingTest, ModesOtherThanImmediateAndBatchedAreRefused) {
    Vantrix::Emitter emitter(1);
    buildLooks(emitter, mixedLooks(false));
    ASSERT_FALSE(HasFatalFailure());
    for (int mode : {-1, 2, 3, 1000, -2147483647 - 1}) {
        SCOPED_TRACE(mode);
        for (int before : {Vantrix::kDrawImmediate, Vantrix::kDrawBatched}) {
            ASSERT_EQ(emitter.SetDrawMode(before), 0);
            EXPECT_EQ(emitter.SetDrawMode(mode), 1);
            fakegl::clearCalls();
            emitter.DrawParticles();
            // The mode in force is still the one set before.
            EXPECT_EQ(fakegl::countOf("glDrawArrays") > 0, before == Vantrix::kDrawBatched);
            EXPECT_EQ(fakegl::countOf("glBegin") > 0, before == Vantrix::kDrawImmediate);
        }
    }
}

// Every draw writes the particles as they are at the call, so a change made
// by hand between two draws shows at the second; a copy keeps the mode.
TEST_F(BatchedDrawingTest, EachDrawShowsTheParticlesAsTheyAreNow) {
    Vantrix::Emitter emitter(2);
    buildLooks(emitter, mixedLooks(true));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(emitter.SetDrawMode(Vantrix::kDrawBatched), 0);
    emitter.DrawParticles();
    Particle& first = *emitter.particleHead;
    first.position[0] = 40.0;
    first.type = 3;  // from a point to a plain quad
    first.color[3] = 0.5;
    const Groups now = drawBatched(emitter);
    const Groups expected = immediateGroups(drawWith(emitter, Vantrix::kDrawImmediate));
    EXPECT_EQ(now, expected);
    ASSERT_EQ(now.at(kPlainQuads).size(), 4u * 4u);  // three plain quads before, now four
    EXPECT_EQ(now.at(kPlainQuads)[0].position[0], 40.0f - float(first.radius));

    ASSERT_EQ(emitter.SetDrawMode(Vantrix::kDrawBatched), 0);
    fakegl::clearCalls();
    Vantrix::Emitter copied(emitter);
    copied.DrawParticles();
    EXPECT_GT(fakegl::countOf("glDrawArrays"), 0u);
    EXPECT_EQ(fakegl::countOf("glBegin"), 0u);
}

// GenerateParticles in the batched mode: the update's slice tasks write the
// vertices, the draw issues one glDrawArrays per group per slice. What GL
// receives must be what the calling-thread fill (DrawParticles called by the
// client right after, nothing changed) hands it, and apart from the split
// draws the call streams must be the same.
class PassWrittenVerticesTest : public BatchedDrawingTest {
protected:
    using Threads = Vantrix::detail::testing::UpdateThreads;
    void TearDown() override {
        Vantrix::detail::testing::serveUpdatesWith(Threads::automatic);
        BatchedDrawingTest::TearDown();
    }

    // A pool of every shape (and type 0), every third particle inactive,
    // none dying.
    void build(Vantrix::Emitter& emitter, bool is2D, int count) {
        std::vector<ParticleLook> looks;
        for (int i = 0; i < count; ++i) {
            const double z = is2D ? 0.0 : 0.3 - i / 700.0;
            ParticleLook look{i % 7 == 5 ? 0 : 1 + i % 3,
                              {i / 300.0, 0.011 * i, z},
                              0.2 + (i % 10) / 10.0,
                              {(i % 9) / 9.0, 1 - (i % 11) / 11.0, 0.3, 0.1 + (i % 8) / 10.0}};
            look.velocity = {(i % 5) * 0.7, -1.3, is2D ? 0.0 : 0.9};
            look.acceleration = {0.1, -9.81, is2D ? 0.0 : (i % 4) / 3.0};
            looks.push_back(look);
        }
        buildLooks(emitter, looks);
        if (HasFatalFailure()) return;
        int i = 0;
        // Infinite life: however long a frame takes (sanitizers), no
        // particle dies, so every frame draws the same set.
        for (Particle* p : records(emitter)) {
            p->active = (i++ % 3) != 0;
            p->life = -1.0;
        }
        emitter.SetParticleTexture(&textureName);
    }

    // GenerateParticles' calls and vertices, then those of a DrawParticles
    // of the same state.
    struct Frame {
        Stream generated;
        Groups generatedGroups;
        std::vector<fakegl::ArrayDraw> generatedDraws;
        Stream filled;
        Groups filledGroups;
    };
    Frame generateThenFill(Vantrix::Emitter& emitter) {
        Frame f;
        fakegl::clearCalls();
        EXPECT_EQ(emitter.GenerateParticles(), 0);
        f.generated = fakegl::calls();
        f.generatedGroups = batchedGroups();
        f.generatedDraws = fakegl::arrayDraws();
        fakegl::clearCalls();
        EXPECT_EQ(emitter.DrawParticles(), 0);
        f.filled = fakegl::calls();
        f.filledGroups = batchedGroups();
        return f;
    }
};

Stream withoutDrawArrays(const Stream& s) {
    Stream out;
    std::copy_if(s.begin(), s.end(), std::back_inserter(out), [](const Call& c) { return c.name != "glDrawArrays"; });
    return out;
}

// The most draws of one group in a stream: 1 when the frame was written in
// one piece.
std::size_t mostDrawsOfAGroup(const std::vector<fakegl::ArrayDraw>& draws) {
    std::map<Group, std::size_t> perGroup;
    std::size_t most = 0;
    for (const auto& d : draws) most = std::max(most, ++perGroup[groupOf(d)]);
    return most;
}

TEST_F(PassWrittenVerticesTest, UpdateThreadsWriteWhatTheCallingThreadFillWrites) {
    const int helpers = Vantrix::detail::WorkerPool::shared().helperThreads();
    for (Threads threads : {Threads::pool, Threads::callingThreadOnly}) {
        for (bool is2D : {true, false}) {
            for (bool devLines : {false, true}) {
                for (bool drawInactive : {true, false}) {
                    SCOPED_TRACE(std::string(threads == Threads::pool ? "worker pool" : "calling thread") +
                                 (is2D ? ", 2D" : ", 3D") + (devLines ? ", developer lines" : "") +
                                 (drawInactive ? "" : ", inactive left out"));
                    fakegl::reset();
                    Vantrix::detail::testing::serveUpdatesWith(threads);
                    Vantrix::Emitter emitter(is2D ? 2 : 1);
                    build(emitter, is2D, 3000);
                    ASSERT_FALSE(HasFatalFailure());
                    emitter.devModeVelAccel = devLines;
                    ASSERT_EQ(emitter.SetDrawInactive(drawInactive), 0);
                    ASSERT_EQ(emitter.SetDrawMode(Vantrix::kDrawBatched), 0);
                    for (int frame = 0; frame < 2; ++frame) {
                        SCOPED_TRACE("frame " + std::to_string(frame));
                        const Frame f = generateThenFill(emitter);
                        EXPECT_EQ(f.generatedGroups, f.filledGroups);
                        EXPECT_EQ(f.filledGroups.count(kLines) != 0, devLines);
                        EXPECT_EQ(withoutDrawArrays(f.generated), withoutDrawArrays(f.filled));
                        EXPECT_EQ(fakegl::countOf("glBegin"), 0u);
                        // One draw per group per slice that holds some of it,
                        // each run after the one before in the arrays.
                        const std::size_t slices = threads == Threads::pool ? std::min(8, helpers + 1) : 1;
                        EXPECT_EQ(mostDrawsOfAGroup(f.generatedDraws), slices);
                        std::map<Group, GLint> nextFree;
                        for (const auto& d : f.generatedDraws) {
                            EXPECT_GT(d.count, 0);
                            EXPECT_GE(d.first, nextFree[groupOf(d)]) << "group " << groupOf(d);
                            nextFree[groupOf(d)] = d.first + d.count;
                        }
                    }
                }
            }
        }
    }
}

// Cases the pass cannot write: shapes changed by hand past the room planned
// for a slice, and a particle the update does not list (a worker number
// outside 0..7). The frame is then written on the calling thread (one draw
// per group) and still shows the particles as they are; the pass writes
// again once it can.
TEST_F(PassWrittenVerticesTest, FramesThePassCannotWriteAreFilledByTheDraw) {
    if (Vantrix::detail::WorkerPool::shared().helperThreads() == 0) GTEST_SKIP() << "no worker thread";
    Vantrix::detail::testing::serveUpdatesWith(Threads::pool);
    Vantrix::Emitter emitter(1);
    build(emitter, false, 3000);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(emitter.SetDrawMode(Vantrix::kDrawBatched), 0);
    Frame f = generateThenFill(emitter);
    ASSERT_GT(mostDrawsOfAGroup(f.generatedDraws), 1u);

    for (Particle* p : records(emitter)) p->type = 3;  // every particle a plain quad now
    f = generateThenFill(emitter);
    EXPECT_EQ(f.generatedGroups, f.filledGroups);
    EXPECT_EQ(f.generatedGroups.count(kPoints), 0u);
    EXPECT_EQ(f.generatedGroups.at(kPlainQuads).size(), 3000u * 12u);
    EXPECT_EQ(mostDrawsOfAGroup(f.generatedDraws), 1u);
    f = generateThenFill(emitter);  // planned again from the new shapes
    EXPECT_EQ(f.generatedGroups, f.filledGroups);
    EXPECT_GT(mostDrawsOfAGroup(f.generatedDraws), 1u);

    Vantrix::Emitter unlisted(1);
    build(unlisted, false, 3000);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(unlisted.SetDrawMode(Vantrix::kDrawBatched), 0);
    unlisted.particleHead->next->threadIndex = 9;
    f = generateThenFill(unlisted);
    EXPECT_EQ(f.generatedGroups, f.filledGroups);
    EXPECT_EQ(mostDrawsOfAGroup(f.generatedDraws), 1u);
}

}  // namespace
