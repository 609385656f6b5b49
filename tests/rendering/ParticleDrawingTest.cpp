// DrawParticles against the recording GL fake: the exact call stream of each
// shape, blend and depth handling, and the GL state left behind.
#include "FakeGL.h"
#include "FakeGLExpect.h"
#include "TestPool.h"

#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using fakegl::Call;
using fakegl::join;
using namespace rendering_test;
using Stream = std::vector<Call>;

// Turns each call into text, the form fakegl::callStrings() returns, so that a failed comparison
// prints readable calls. The order is kept, so comparing two results checks the sequence as well
// as the arguments.
std::vector<std::string> strings(const Stream& stream) {
    std::vector<std::string> out;
    for (const Call& call : stream) out.push_back(fakegl::toString(call));
    return out;
}

// Entry and exit of a pass in a fresh context: blending off, depth test off.
const Stream kEntry = {{"glIsEnabled", {GL_BLEND}},
                       {"glEnable", {GL_BLEND}},
                       {"glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
                       {"glIsEnabled", {GL_DEPTH_TEST}}};
// Just the blend switch goes back here: the depth test was already off at entry, so the pass has
// nothing to re-enable, and the blend function it set is left in place. Streams that start with
// the depth test on need a further glEnable after this one.
const Stream kExit = {{"glDisable", {GL_BLEND}}};

// The particle most rows draw: centre (1, 2, 3), radius 0.5.
const ParticleLook kLook3D = {0, {1, 2, 3}, 0.5, {0.25, 0.5, 0.75, 0.125}, {4, -2, 0.5}, {0, -9.75, 0}};
// Same as the 3D look but with z = 0 in position and velocity, so that the strip and both vector
// lines stay in the z = 0 plane.
const ParticleLook kLook2D = {0, {1, 2, 0}, 0.5, {0.25, 0.5, 0.75, 0.125}, {4, -2, 0}, {0, -9.75, 0}};

// The components are sums of powers of two, so they are exact in binary and the recorded arguments
// can be compared without a tolerance.
const Stream kColor = {{"glColor4d", {0.25, 0.5, 0.75, 0.125}}};

using Corners = std::vector<std::vector<double>>;

// The strips' corners for centre (1, 2, 3) and radius 0.5: A in the x-y
// plane, B in y-z, C in x-z; for the 2D look only A, at z = 0.
const Corners kStripA3D = {{0.5, 1.5, 3}, {0.5, 2.5, 3}, {1.5, 1.5, 3}, {1.5, 2.5, 3}};
// x stays at 1. The first pair of corners is at z = 3 - 0.5 = 2.5 and the second at z = 3.5, with
// y going from low to high within each pair.
const Corners kStripB3D = {{1, 1.5, 2.5}, {1, 2.5, 2.5}, {1, 1.5, 3.5}, {1, 2.5, 3.5}};
// y stays at 2. Within each pair z runs from high to low, 3.5 then 2.5, unlike the rising order in
// the other two strips; a swap would change the recorded stream and turn the texture over on this
// square.
const Corners kStripC3D = {{0.5, 2, 3.5}, {0.5, 2, 2.5}, {1.5, 2, 3.5}, {1.5, 2, 2.5}};
const Corners kStripA2D = {{0.5, 1.5, 0}, {0.5, 2.5, 0}, {1.5, 1.5, 0}, {1.5, 2.5, 0}};

// Builds the calls for one square from exactly four corners. A triangle strip needs them in zigzag
// order, which for strip A is lower left, upper left, lower right, upper right; kTexCoords follows
// the same order, so the corner at index v gets the coordinate at index v.
Stream strip(const Corners& corners, bool textured) {
    static const double kTexCoords[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    Stream out = {{"glBegin", {GL_TRIANGLE_STRIP}}};
    for (int v = 0; v < 4; ++v) {
        // The coordinate has to come before its vertex, because glVertex takes whatever texture
        // coordinate is current when it is called.
        if (textured) out.push_back({"glTexCoord2f", {kTexCoords[v][0], kTexCoords[v][1]}});
        out.push_back({"glVertex3d", corners[v]});
    }
    out.push_back({"glEnd"});
    return out;
}

// Expected calls around a textured shape when texturing is off at entry. The enable comes before
// glPushAttrib, so the saved state already has texturing on: glPopAttrib brings back the caller's
// binding, and the separate glDisable is still needed to switch texturing off. The strips share
// one wrap, so a 3D shape binds its texture once for three strips.
Stream texturedWrap(GLuint name, const Stream& strips) {
    return join({{{"glGetDoublev", {GL_TEXTURE_2D}},
                  {"glEnable", {GL_TEXTURE_2D}},
                  {"glPushAttrib", {GL_TEXTURE_BIT}},
                  {"glBindTexture", {GL_TEXTURE_2D, double(name)}}},
                 strips,
                 {{"glPopAttrib"}, {"glDisable", {GL_TEXTURE_2D}}}});
}

// Expected calls for one point when smoothing is off and the caller's point size is 1. The last
// glPointSize puts back the queried size, not `size`. Both size changes lie outside glBegin/glEnd,
// where GL does not allow them.
Stream point(const std::vector<double>& at, double size) {
    return {{"glIsEnabled", {GL_POINT_SMOOTH}},
            {"glEnable", {GL_POINT_SMOOTH}},
            {"glGetFloatv", {GL_POINT_SIZE}},
            {"glPointSize", {size}},
            {"glBegin", {GL_POINTS}},
            {"glVertex3d", at},
            {"glEnd"},
            {"glPointSize", {1}},
            {"glDisable", {GL_POINT_SMOOTH}}};
}

// Expected developer-mode lines: a red one to the velocity end, then a green one to the
// acceleration end, both starting at the particle. The callers pass finished end points, so the
// additions are checked against hand-worked numbers. Green stays the current colour afterwards.
Stream vectorLines(const std::vector<double>& from, const std::vector<double>& velocityEnd,
                   const std::vector<double>& accelerationEnd) {
    return {{"glColor3f", {1, 0, 0}},
            {"glBegin", {GL_LINES}},
            {"glVertex3d", from},
            {"glVertex3d", velocityEnd},
            {"glEnd"},
            {"glColor3f", {0, 1, 0}},
            {"glBegin", {GL_LINES}},
            {"glVertex3d", from},
            {"glVertex3d", accelerationEnd},
            {"glEnd"}};
}

// The fake's state is shared by the whole process, so the fixture resets it before each test. The
// expected streams rely on that start: blending, depth test, smoothing and texturing off, and
// point size 1.
class ParticleDrawingTest : public ::testing::Test {
protected:
    void SetUp() override { fakegl::reset(); }
    void TearDown() override { EXPECT_TRUE(fakegl::raisedErrors().empty()) << "GL errors raised"; }

    // Draws and checks the whole stream between the fresh-context entry and exit.
    void expectPass(Vantrix::Emitter& emitter, const Stream& body) {
        // Drops the calls made while the test was setting up but keeps the GL state they left.
        // Blending and the depth test must be off here, or kEntry and kExit will not match. The
        // pass ends with both off again, so a test may call this several times in a row.
        fakegl::clearCalls();
        EXPECT_EQ(emitter.DrawParticles(), 0);
        EXPECT_EQ(fakegl::callStrings(), strings(join({kEntry, body, kExit})));
    }

    // A member rather than a temporary because the emitter is given its address and reads the name
    // through it when drawing. The 9 in the expected glBindTexture calls is this value.
    GLuint textureName = 9;
};

// Mode 1 draws in 3D and mode 2 in 2D. The body leaves out the entry and exit calls, which
// expectPass adds around it.
struct ShapeCase {
    const char* name;
    int mode;
    int type;
    bool devMode;
    Stream body;  // the calls for the one particle
};

TEST_F(ParticleDrawingTest, EachShapeDrawsItsExactCallStream) {
    const std::vector<double> at3D = {1, 2, 3}, at2D = {1, 2, 0};
    // The line ends are position plus velocity and position plus acceleration: (1, 2, 3) + (4, -2,
    // 0.5) = (5, 0, 3.5) and (1, 2, 3) + (0, -9.75, 0) = (1, -7.75, 3).
    const Stream lines3D = vectorLines(at3D, {5, 0, 3.5}, {1, -7.75, 3});
    const Stream lines2D = vectorLines(at2D, {5, 0, 0}, {1, -7.75, 0});
    // The rows fix the order within a particle: colour, then shape, then vector lines. The type
    // selects just the shape, so a type that draws nothing still sets the colour, and in developer
    // mode it still gets its lines.
    const ShapeCase cases[] = {
        {"point 3D", 1, 1, false, join({kColor, point(at3D, 1)})},
        {"point 2D", 2, 1, false, join({kColor, point(at2D, 1)})},
        {"textured 2D: strip A only", 2, 2, false, join({kColor, texturedWrap(9, strip(kStripA2D, true))})},
        {"textured 3D: strips A, B, C", 1, 2, false,
         join({kColor,
               texturedWrap(9, join({strip(kStripA3D, true), strip(kStripB3D, true), strip(kStripC3D, true)}))})},
        {"plain 2D: strip A only", 2, 3, false, join({kColor, strip(kStripA2D, false)})},
        {"plain 3D: strips A, B, C", 1, 3, false,
         join({kColor, strip(kStripA3D, false), strip(kStripB3D, false), strip(kStripC3D, false)})},
        {"type 0: colour only", 1, 0, false, kColor},
        {"unknown type 4: colour only", 1, 4, false, kColor},
        {"negative type: colour only", 1, -1, false, kColor},
        {"type 0 in developer mode: lines still drawn", 1, 0, true, join({kColor, lines3D})},
        {"point in developer mode: lines after the point", 1, 1, true, join({kColor, point(at3D, 1), lines3D})},
        {"plain 2D in developer mode", 2, 3, true, join({kColor, strip(kStripA2D, false), lines2D})},
        {"textured 3D in developer mode", 1, 2, true,
         join({kColor, texturedWrap(9, join({strip(kStripA3D, true), strip(kStripB3D, true), strip(kStripC3D, true)})),
               lines3D})},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows run inside one test, so SetUp has run just once; without this reset a row would
        // inherit the state left by the row before.
        fakegl::reset();
        Vantrix::Emitter emitter(c.mode);
        ParticleLook look = c.mode == 2 ? kLook2D : kLook3D;
        look.type = c.type;
        buildLooks(emitter, {look});
        // A fatal assertion in a helper returns from the helper alone, so the test has to check
        // for it and stop before drawing a pool that was not built.
        ASSERT_FALSE(HasFatalFailure());
        // Set for the untextured rows too: their exact streams then show that merely holding a
        // texture causes no texture call.
        emitter.SetParticleTexture(&textureName);
        if (c.devMode) emitter.devModeVelAccel = true;
        expectPass(emitter, c.body);
    }
}

TEST_F(ParticleDrawingTest, ZeroRadiusGivesDegenerateStripsAtThePosition) {
    Vantrix::Emitter emitter(1);
    ParticleLook look = kLook3D;
    look.type = 3;
    look.radius = 0.0;
    buildLooks(emitter, {look});
    // Position plus or minus a radius of 0 is the position itself, so all four corners coincide.
    // The three strips are still sent; a zero radius is not a reason to skip the particle.
    const Corners centre = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
    expectPass(emitter, join({kColor, strip(centre, false), strip(centre, false), strip(centre, false)}));
}

TEST_F(ParticleDrawingTest, EmptyPoolOnlyHandlesBlendAndDepth) {
    const bool depthCases[] = {false, true};
    for (bool depthOn : depthCases) {
        SCOPED_TRACE(depthOn ? "depth test on" : "depth test off");
        fakegl::reset();
        if (depthOn) glEnable(GL_DEPTH_TEST);
        fakegl::clearCalls();
        Vantrix::Emitter emitter(1);  // never built: no particle at all
        EXPECT_EQ(emitter.DrawParticles(), 0);
        // Blending and depth are handled even with nothing to draw. The order matters in the
        // comparison: the depth test goes off after both queries, and at the end blending is
        // switched off before the depth test comes back on.
        Stream expected = kEntry;
        if (depthOn) expected.push_back({"glDisable", {GL_DEPTH_TEST}});
        expected.push_back({"glDisable", {GL_BLEND}});
        if (depthOn) expected.push_back({"glEnable", {GL_DEPTH_TEST}});
        EXPECT_EQ(fakegl::callStrings(), strings(expected));
        EXPECT_FALSE(fakegl::isEnabled(GL_BLEND));
        EXPECT_EQ(fakegl::isEnabled(GL_DEPTH_TEST), depthOn);
        // Holds for a pool that was never built as well: the pass leaves the iterator null.
        EXPECT_EQ(emitter.particleIter, nullptr);
    }
}

struct EntryStateCase {
    const char* name;
    bool blendOn;
    bool depthOn;
    Stream expected;  // the whole pass for one type-0 particle
};

// Blending is switched on with the alpha function only when the caller had it
// off; the caller's own function is never replaced. Depth testing is off
// for the whole pass and back on afterwards when the caller had it on.
TEST_F(ParticleDrawingTest, BlendAndDepthAreSetForThePassAndPutBack) {
    // The stream is cut into pieces so that each row can leave out the steps its entry state makes
    // needless. With blending already on, for example, both blendSetUp and blendOff drop out and
    // only the query remains.
    const Stream blendQuery = {{"glIsEnabled", {GL_BLEND}}};
    const Stream blendSetUp = {{"glEnable", {GL_BLEND}}, {"glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}}};
    const Stream depthQuery = {{"glIsEnabled", {GL_DEPTH_TEST}}};
    const Stream depthOff = {{"glDisable", {GL_DEPTH_TEST}}};
    const Stream depthBack = {{"glEnable", {GL_DEPTH_TEST}}};
    const Stream blendOff = {{"glDisable", {GL_BLEND}}};
    const EntryStateCase cases[] = {
        {"blend off, depth off", false, false, join({blendQuery, blendSetUp, depthQuery, kColor, blendOff})},
        {"blend off, depth on", false, true,
         join({blendQuery, blendSetUp, depthQuery, depthOff, kColor, blendOff, depthBack})},
        {"blend on, depth off", true, false, join({blendQuery, depthQuery, kColor})},
        {"blend on, depth on", true, true, join({blendQuery, depthQuery, depthOff, kColor, depthBack})},
    };
    for (const EntryStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        fakegl::reset();
        Vantrix::Emitter emitter(1);
        ParticleLook look = kLook3D;
        look.type = 0;
        buildLooks(emitter, {look});
        ASSERT_FALSE(HasFatalFailure());
        if (c.blendOn) {
            glEnable(GL_BLEND);
            // Differs from the alpha function the pass would set, so a pass that replaced the
            // caller's function would be caught by the blendSrc and blendDst checks below.
            glBlendFunc(GL_ONE, GL_ONE);
        }
        if (c.depthOn) glEnable(GL_DEPTH_TEST);
        // Comes after the caller's state is set, so those glEnable calls do not show up in the
        // recorded stream.
        fakegl::clearCalls();

        EXPECT_EQ(emitter.DrawParticles(), 0);

        EXPECT_EQ(fakegl::callStrings(), strings(c.expected));
        EXPECT_EQ(fakegl::isEnabled(GL_BLEND), c.blendOn);
        EXPECT_EQ(fakegl::isEnabled(GL_DEPTH_TEST), c.depthOn);
        // Not put back when the pass set it; kept when the caller's.
        EXPECT_EQ(fakegl::blendSrc(), c.blendOn ? GLenum(GL_ONE) : GLenum(GL_SRC_ALPHA));
        EXPECT_EQ(fakegl::blendDst(), c.blendOn ? GLenum(GL_ONE) : GLenum(GL_ONE_MINUS_SRC_ALPHA));
    }
}

// Replays the recorded calls and follows the depth switch through them. That checks the state at
// the moment of each glBegin, which looking at the final state could not do.
TEST_F(ParticleDrawingTest, DepthTestIsOffAroundEveryPrimitive) {
    Vantrix::Emitter emitter(1);
    std::vector<ParticleLook> looks(4, kLook3D);
    for (int i = 0; i < 4; ++i) looks[i].type = i;  // 0, 1, 2, 3
    buildLooks(emitter, looks);
    emitter.SetParticleTexture(&textureName);
    emitter.devModeVelAccel = true;
    glEnable(GL_DEPTH_TEST);
    fakegl::clearCalls();

    emitter.DrawParticles();

    const Stream stream = fakegl::calls();
    // Matches the glEnable made before recording began; that call was cleared from the stream, so
    // the replay cannot see it.
    bool depthOn = true;
    int primitives = 0;
    for (const Call& call : stream) {
        // The name is tested first because calls such as glEnd carry no arguments, and args[0]
        // must not be read for them.
        if (call.name == "glDisable" && call.args[0] == GL_DEPTH_TEST) depthOn = false;
        if (call.name == "glEnable" && call.args[0] == GL_DEPTH_TEST) depthOn = true;
        if (call.name == "glBegin") {
            ++primitives;
            EXPECT_FALSE(depthOn) << "primitive drawn with depth test on";
        }
    }
    // 4 vector-line pairs, 1 point, 3 + 3 strips.
    EXPECT_EQ(primitives, 8 + 1 + 6);
    EXPECT_TRUE(fakegl::isEnabled(GL_DEPTH_TEST));
}

TEST_F(ParticleDrawingTest, PointsUseTheEmitterSizeAndRestoreTheCallersSizeEachTime) {
    Vantrix::Emitter emitter(1);
    ParticleLook a = kLook3D, b = kLook3D;
    a.type = b.type = 1;
    b.position = {-4, 5, -6};
    b.color = {1, 0, 0, 1};
    buildLooks(emitter, {a, b});
    ASSERT_EQ(emitter.SetParticlePointSize(4.5f), 0);
    // The caller's size differs from both the emitter's 4.5 and the default 1, so the restored
    // value can only have come from the query.
    glPointSize(2.5f);
    glEnable(GL_POINT_SMOOTH);  // already on: neither enabled nor disabled
    fakegl::clearCalls();

    emitter.DrawParticles();

    // Unlike point(), this has no smoothing switches, since smoothing is on already. The size is
    // queried and put back for each particle, so it goes 2.5, 4.5, 2.5 twice in the pass.
    auto onePoint = [](const std::vector<double>& at) {
        return Stream{{"glIsEnabled", {GL_POINT_SMOOTH}},
                      {"glGetFloatv", {GL_POINT_SIZE}},
                      {"glPointSize", {4.5}},
                      {"glBegin", {GL_POINTS}},
                      {"glVertex3d", at},
                      {"glEnd"},
                      {"glPointSize", {2.5}}};
    };
    EXPECT_EQ(fakegl::callStrings(),
              strings(join(
                  {kEntry, kColor, onePoint({1, 2, 3}), {{"glColor4d", {1, 0, 0, 1}}}, onePoint({-4, 5, -6}), kExit})));
    EXPECT_FLOAT_EQ(fakegl::pointSize(), 2.5f);
    EXPECT_TRUE(fakegl::isEnabled(GL_POINT_SMOOTH));
}

// Draws three times with one emitter. Its result follows the variable behind the pointer, so that
// variable has to stay alive for as long as the emitter may draw.
TEST_F(ParticleDrawingTest, TexturedShapeBindsTheNameThePointerHoldsAtEachDraw) {
    Vantrix::Emitter emitter(2);
    ParticleLook look = kLook2D;
    look.type = 2;
    buildLooks(emitter, {look});

    // Null pointer, as after construction: texture name 0 is bound.
    expectPass(emitter, join({kColor, texturedWrap(0, strip(kStripA2D, true))}));

    GLuint name = 4;
    emitter.SetParticleTexture(&name);
    expectPass(emitter, join({kColor, texturedWrap(4, strip(kStripA2D, true))}));

    name = 6;  // changed behind the emitter's back: read again at the next draw
    expectPass(emitter, join({kColor, texturedWrap(6, strip(kStripA2D, true))}));
}

TEST_F(ParticleDrawingTest, TextureAlreadyEnabledIsLeftOnAndNotToggled) {
    Vantrix::Emitter emitter(2);
    ParticleLook look = kLook2D;
    look.type = 2;
    buildLooks(emitter, {look});
    emitter.SetParticleTexture(&textureName);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 3);
    fakegl::clearCalls();

    emitter.DrawParticles();

    // The query finds texturing on, so the enable before the push and the disable after the pop
    // are both absent. The push and pop remain, because they are what brings the caller's binding
    // 3 back after 9 was bound.
    const Stream expected = join(
        {kEntry,
         kColor,
         {{"glGetDoublev", {GL_TEXTURE_2D}}, {"glPushAttrib", {GL_TEXTURE_BIT}}, {"glBindTexture", {GL_TEXTURE_2D, 9}}},
         strip(kStripA2D, true),
         {{"glPopAttrib"}},
         kExit});
    EXPECT_EQ(fakegl::callStrings(), strings(expected));
    EXPECT_TRUE(fakegl::isEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(fakegl::boundTexture2D(), 3u);
}

// The state the caller sets before drawing, and also the state expected afterwards: the same
// fields serve as input and as expected result.
struct RestoreCase {
    const char* name;
    bool blend, depth, smooth, texture;
    float pointSize;
    GLuint bound;
};

// A pool with every shape, drawn in developer mode, leaves every documented
// piece of state as the caller had it.
TEST_F(ParticleDrawingTest, CallersStateIsRestoredAfterAMixedPool) {
    const RestoreCase cases[] = {
        {"fresh context", false, false, false, false, 1.0f, 0},
        {"everything on", true, true, true, true, 3.5f, 5},
        {"texture on, rest off", false, false, false, true, 7.0f, 2},
        {"depth and smoothing on", false, true, true, false, 0.5f, 8},
    };
    for (const RestoreCase& c : cases) {
        for (int mode : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + (mode == 2 ? ", 2D" : ", 3D"));
            fakegl::reset();
            Vantrix::Emitter emitter(mode);
            std::vector<ParticleLook> looks(8, mode == 2 ? kLook2D : kLook3D);
            // Types run 0, 1, 2, 3, 0, 1, 2, 3, so each shape is drawn twice and also follows a
            // different one, which would expose state leaking from one particle into the next.
            for (int i = 0; i < 8; ++i) looks[i].type = i % 4;
            buildLooks(emitter, looks);
            ASSERT_FALSE(HasFatalFailure());
            emitter.SetParticleTexture(&textureName);
            emitter.SetParticlePointSize(6.0f);
            emitter.devModeVelAccel = true;
            if (c.blend) glEnable(GL_BLEND);
            if (c.depth) glEnable(GL_DEPTH_TEST);
            if (c.smooth) glEnable(GL_POINT_SMOOTH);
            if (c.texture) glEnable(GL_TEXTURE_2D);
            glPointSize(c.pointSize);
            glBindTexture(GL_TEXTURE_2D, c.bound);

            EXPECT_EQ(emitter.DrawParticles(), 0);

            EXPECT_EQ(fakegl::isEnabled(GL_BLEND), c.blend);
            EXPECT_EQ(fakegl::isEnabled(GL_DEPTH_TEST), c.depth);
            EXPECT_EQ(fakegl::isEnabled(GL_POINT_SMOOTH), c.smooth);
            EXPECT_EQ(fakegl::isEnabled(GL_TEXTURE_2D), c.texture);
            EXPECT_FLOAT_EQ(fakegl::pointSize(), c.pointSize);
            EXPECT_EQ(fakegl::boundTexture2D(), c.bound);
            EXPECT_EQ(fakegl::attribStackDepth(), 0u);
            EXPECT_FALSE(fakegl::insideBeginEnd());
            EXPECT_TRUE(fakegl::raisedErrors().empty());
            // Particles 2 and 6 have type 2, and each makes one push and one pop in either mode,
            // since the three 3D strips share one wrap.
            EXPECT_EQ(fakegl::countOf("glPushAttrib"), 2u);
            EXPECT_EQ(fakegl::countOf("glPopAttrib"), 2u);
        }
    }
}

// Whether emitted or not, every particle is drawn, in list order, and the
// pass reads the records without writing them.
TEST_F(ParticleDrawingTest, DrawsEveryParticleInListOrderAndChangesNone) {
    Vantrix::Emitter emitter(2);
    std::vector<ParticleLook> looks;
    for (int i = 0; i < 5; ++i) {
        looks.push_back({1, {double(i), double(-i), 0}, 1.0, {0.1 * i, 0.5, 1.0, 1.0}, {}, {}});
    }
    buildLooks(emitter, looks);
    const std::vector<Particle*> pool = records(emitter);
    // Two of the five are marked active, so a pass that filtered on the flag, either way, would
    // record fewer than five colours.
    pool[1]->active = true;
    pool[3]->active = true;
    // Byte copies are taken after the flags are set, so those writes do not count as changes.
    // Comparing raw bytes covers each field of the record without naming it.
    std::vector<std::vector<unsigned char>> before;
    for (const Particle* p : pool) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(p);
        before.emplace_back(bytes, bytes + sizeof(Particle));
    }
    // Parks the iterator in the middle of the list. Five drawn particles then show that the pass
    // starts from the head and not from where the iterator stood.
    emitter.particleIter = pool[2];
    fakegl::clearCalls();

    emitter.DrawParticles();

    const Stream colors = fakegl::callsNamed("glColor4d");
    const Stream vertices = fakegl::callsNamed("glVertex3d");
    // A fatal check, because the loop below indexes both streams. A point has exactly one colour
    // and one vertex, so index i in either stream belongs to particle i.
    ASSERT_EQ(colors.size(), 5u);
    ASSERT_EQ(vertices.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("particle " + std::to_string(i));
        EXPECT_EQ(colors[i], Call("glColor4d", {0.1 * i, 0.5, 1.0, 1.0}));
        EXPECT_EQ(vertices[i], Call("glVertex3d", {double(i), double(-i), 0}));
        EXPECT_EQ(std::memcmp(pool[i], before[i].data(), sizeof(Particle)), 0) << "record written";
    }
    EXPECT_EQ(emitter.particleIter, nullptr);
}

// The pass does not put the caller's current colour back. What remains is the last glColor call:
// the last particle's own colour, or the green of its acceleration line in developer mode.
TEST_F(ParticleDrawingTest, CurrentColorIsTheLastParticlesOrGreenAfterVectorLines) {
    for (bool devMode : {false, true}) {
        SCOPED_TRACE(devMode ? "developer mode" : "plain");
        fakegl::reset();
        Vantrix::Emitter emitter(1);
        ParticleLook first = kLook3D, last = kLook3D;
        first.type = 3;
        last.type = 1;
        // Differs from the first particle's colour in each component, so a colour left over from
        // the first particle cannot pass.
        last.color = {0.5, 0.25, 1.0, 0.75};
        buildLooks(emitter, {first, last});
        ASSERT_FALSE(HasFatalFailure());
        emitter.devModeVelAccel = devMode;

        emitter.DrawParticles();

        const fakegl::Color color = fakegl::currentColor();
        if (devMode) {
            EXPECT_EQ(color.r, 0.0);
            EXPECT_EQ(color.g, 1.0);
            EXPECT_EQ(color.b, 0.0);
        } else {
            EXPECT_EQ(color.r, 0.5);
            EXPECT_EQ(color.g, 0.25);
            EXPECT_EQ(color.b, 1.0);
            EXPECT_EQ(color.a, 0.75);
        }
    }
}

}  // namespace
