// Checks that the recording GL fake logs exactly what it is given and
// answers queries the way GL 1.x does.
#include "FakeGL.h"
#include "FakeGLExpect.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Each test starts from a reset fake, so calls, errors and state do not carry over from one test
// to the next, and call indexes start at 0.
class FakeGLTest : public ::testing::Test {
protected:
    void SetUp() override { fakegl::reset(); }
};

// Checks the same stream twice, through callsAre and through == on the vectors, so the helper and
// the equality of Call are both covered. The arguments would show a detour through float: 1e-300
// is too small for one, and 1.0 / 3.0 would lose digits.
TEST_F(FakeGLTest, RecordsTheExactCallStreamInOrder) {
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3d(0.1, -2.5, 1e-300);
    glVertex3f(0.1f, 2.0f, 3.0f);
    glEnd();
    glColor4d(0.25, 0.5, 0.75, 1.0 / 3.0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushAttrib(GL_TEXTURE_BIT);
    glPopAttrib();

    // The blend factors and the attribute mask are spelled as numbers here, so these entries check
    // the recorded values and not just that both sides use the same constant.
    const std::vector<fakegl::Call> expected = {
        {"glBegin", {GL_TRIANGLE_STRIP}},
        {"glTexCoord2f", {0, 1}},
        {"glVertex3d", {0.1, -2.5, 1e-300}},
        {"glVertex3f", {double(0.1f), 2, 3}},
        {"glEnd"},
        {"glColor4d", {0.25, 0.5, 0.75, 1.0 / 3.0}},
        {"glBlendFunc", {0x0302, 0x0303}},
        {"glPushAttrib", {0x00040000}},
        {"glPopAttrib"},
    };
    EXPECT_TRUE(fakegl::callsAre(expected));
    EXPECT_EQ(fakegl::calls(), expected);
    // Floats are kept as floats widened, not rounded to what they were
    // meant to be: a double 0.1 and a float 0.1f must not compare equal.
    EXPECT_NE(fakegl::calls()[3], (fakegl::Call{"glVertex3f", {0.1, 2, 3}}));
    // Indexes count from 0: glBegin is 0 and glTexCoord2f is 1, which makes the double vertex 2
    // and the float vertex 3.
    EXPECT_EQ(fakegl::calls()[2], (fakegl::Call{"glVertex3d", {0.1, -2.5, 1e-300}}));
}

// Arguments print with enough digits to tell values apart: the float 0.1f, held as a double, shows
// its long expansion, while the double 0.1 stays short.
TEST_F(FakeGLTest, PrintsCallsExactlyAndFindsThemByName) {
    glVertex3d(1, 2, 3);
    glVertex3f(0.1f, -0.5f, 0.0f);
    glColor3f(1, 0, 0);
    glVertex3d(0.1, 1e21, -7);

    EXPECT_EQ(fakegl::callStrings(), (std::vector<std::string>{
                                         "glVertex3d(1, 2, 3)",
                                         "glVertex3f(0.10000000149011612, -0.5, 0)",
                                         "glColor3f(1, 0, 0)",
                                         "glVertex3d(0.1, 1e+21, -7)",
                                     }));
    EXPECT_EQ(fakegl::countOf("glVertex3d"), 2u);
    // Names are compared whole, so a prefix shared by both vertex functions finds nothing.
    EXPECT_EQ(fakegl::countOf("glVertex3"), 0u);
    // The matches come back in call order, without the two calls recorded between them.
    EXPECT_EQ(fakegl::callsNamed("glVertex3d"),
              (std::vector<fakegl::Call>{{"glVertex3d", {1, 2, 3}}, {"glVertex3d", {0.1, 1e21, -7}}}));
}

// The message numbers calls from 0, so #1 is the glVertex3d after glBegin.
TEST_F(FakeGLTest, CallsAreNamesTheFirstDifference) {
    glBegin(GL_POINTS);
    glVertex3d(1, 2, 3);
    glEnd();

    // The names and the number of calls agree here; only the last argument differs, 4 against the
    // recorded 3.
    const ::testing::AssertionResult wrongArgument =
        fakegl::callsAre({{"glBegin", {GL_POINTS}}, {"glVertex3d", {1, 2, 4}}, {"glEnd"}});
    EXPECT_FALSE(wrongArgument);
    EXPECT_NE(std::string(wrongArgument.message())
                  .find("call #1 differs: expected glVertex3d(1, 2, 4), got glVertex3d(1, 2, 3)"),
              std::string::npos)
        << wrongArgument.message();

    // An expectation that is a correct but shorter prefix must fail as well, at the first recorded
    // call that it does not cover.
    const ::testing::AssertionResult missingCall = fakegl::callsAre({{"glBegin", {GL_POINTS}}});
    EXPECT_FALSE(missingCall);
    EXPECT_NE(
        std::string(missingCall.message()).find("call #1 differs: expected no further call, got glVertex3d(1, 2, 3)"),
        std::string::npos)
        << missingCall.message();
}

// Reads each cap as double, float, integer and boolean, through glIsEnabled and through the fake's
// own accessor, and wants the same answer from all. The two calls below move GL_TEXTURE_2D and
// GL_DITHER away from their defaults; the other rows show caps left untouched.
TEST_F(FakeGLTest, EveryQueryFunctionReportsEnableState) {
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DITHER);

    struct Row {
        GLenum cap;
        bool enabled;
    };
    const Row rows[] = {
        {GL_TEXTURE_2D, true}, {GL_BLEND, false}, {GL_DEPTH_TEST, false}, {GL_POINT_SMOOTH, false}, {GL_DITHER, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("cap " + std::to_string(row.cap));
        // An enable reads as 0 or 1, so with -1 and 7 as start values a query that writes nothing
        // fails the row.
        GLdouble asDouble = -1;
        GLfloat asFloat = -1;
        GLint asInteger = -1;
        GLboolean asBoolean = 7;
        glGetDoublev(row.cap, &asDouble);
        glGetFloatv(row.cap, &asFloat);
        glGetIntegerv(row.cap, &asInteger);
        glGetBooleanv(row.cap, &asBoolean);
        EXPECT_EQ(glIsEnabled(row.cap), row.enabled ? GL_TRUE : GL_FALSE);
        EXPECT_EQ(fakegl::isEnabled(row.cap), row.enabled);
        EXPECT_EQ(asDouble, row.enabled ? 1.0 : 0.0);
        EXPECT_EQ(asFloat, row.enabled ? 1.0f : 0.0f);
        EXPECT_EQ(asInteger, row.enabled ? 1 : 0);
        EXPECT_EQ(asBoolean, row.enabled ? GL_TRUE : GL_FALSE);
    }
    EXPECT_TRUE(fakegl::raisedErrors().empty());
}

// Leaves the fake with a bound texture, changed state, a pushed attribute group, an open glBegin
// and a raised error, then expects reset to undo it all.
TEST_F(FakeGLTest, ResetRestoresTheStateOfAFreshContext) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glEnable(GL_BLEND);
    glDisable(GL_DITHER);
    glPointSize(4.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3f(0, 0, 0);
    // Not popped on purpose, so that the stack is one deep when reset runs.
    glPushAttrib(GL_ENABLE_BIT);
    glBegin(GL_POINTS);
    glEnable(GL_FOG);  // not allowed here: raises an error

    fakegl::reset();

    EXPECT_TRUE(fakegl::calls().empty());
    EXPECT_TRUE(fakegl::raisedErrors().empty());
    EXPECT_FALSE(fakegl::insideBeginEnd());
    EXPECT_FALSE(fakegl::isEnabled(GL_BLEND));
    EXPECT_TRUE(fakegl::isEnabled(GL_DITHER));
    EXPECT_EQ(fakegl::pointSize(), 1.0f);
    EXPECT_EQ(fakegl::boundTexture2D(), 0u);
    EXPECT_EQ(fakegl::blendSrc(), GLenum(GL_ONE));
    EXPECT_EQ(fakegl::blendDst(), GLenum(GL_ZERO));
    EXPECT_EQ(fakegl::polygonMode().front, GLenum(GL_FILL));
    EXPECT_EQ(fakegl::polygonMode().back, GLenum(GL_FILL));
    EXPECT_EQ(fakegl::currentColor().r, 1.0);
    EXPECT_EQ(fakegl::attribStackDepth(), 0u);
    EXPECT_TRUE(fakegl::liveTextures().empty());
    // glGetError has its own pending error besides the raisedErrors list, so reset must clear
    // both.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Texture naming starts over too: the name 1 was handed out before the reset and comes again.
    glGenTextures(1, &name);
    EXPECT_EQ(name, 1u);
}

// GL takes only sizes above zero; a refused call must leave the earlier size in place.
TEST_F(FakeGLTest, PointSizeIsReadBackAndBadSizesAreRefused) {
    GLfloat size = 0;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 1.0f);

    glPointSize(2.5f);
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 2.5f);

    glPointSize(0.0f);
    glPointSize(-1.0f);
    EXPECT_EQ(fakegl::pointSize(), 2.5f);
    // Two calls failed, yet glGetError reports once: it holds the first error until it is read and
    // then returns to GL_NO_ERROR. The raisedErrors list keeps both.
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(fakegl::raisedErrors().size(), 2u);
}

// What glPopAttrib puts back depends on the group pushed, as in GL 1.x; in
// particular GL_TEXTURE_BIT saves the binding but not the GL_TEXTURE_2D enable.
TEST_F(FakeGLTest, PopAttribRestoresOnlyThePushedGroups) {
    // A true flag means that the pop brings the value from before the push back; false means that
    // the change made after the push survives.
    struct Row {
        const char* name;
        GLbitfield mask;
        bool restoresBinding;
        bool restoresTexture2DEnable;
        bool restoresBlendEnable;
        bool restoresBlendFunc;
        bool restoresPointSize;
        bool restoresPointSmooth;
        bool restoresPolygonMode;
        bool restoresColor;
    };
    // Enables can sit in two groups: GL_BLEND comes back under GL_ENABLE_BIT and under
    // GL_COLOR_BUFFER_BIT, but of these two only the second also restores the blend factors.
    // GL_POINT_SMOOTH and the point size split in the same way.
    const Row rows[] = {
        {"GL_TEXTURE_BIT", GL_TEXTURE_BIT, true, false, false, false, false, false, false, false},
        {"GL_ENABLE_BIT", GL_ENABLE_BIT, false, true, true, false, false, true, false, false},
        {"GL_COLOR_BUFFER_BIT", GL_COLOR_BUFFER_BIT, false, false, true, true, false, false, false, false},
        {"GL_POINT_BIT", GL_POINT_BIT, false, false, false, false, true, true, false, false},
        {"GL_POLYGON_BIT", GL_POLYGON_BIT, false, false, false, false, false, false, true, false},
        {"GL_CURRENT_BIT", GL_CURRENT_BIT, false, false, false, false, false, false, false, true},
        {"GL_ALL_ATTRIB_BITS", GL_ALL_ATTRIB_BITS, true, true, true, true, true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one test, so the reset in SetUp covers only the first of them.
        fakegl::reset();
        GLuint names[2] = {0, 0};
        glGenTextures(2, names);
        glBindTexture(GL_TEXTURE_2D, names[0]);
        // Pushed after the first binding and before the other changes, so the saved state holds
        // names[0] and otherwise the defaults.
        glPushAttrib(row.mask);
        ASSERT_EQ(fakegl::attribStackDepth(), 1u);

        // Each value set from here to the pop differs from the saved one, which lets the checks
        // tell a restored value from a kept one.
        glBindTexture(GL_TEXTURE_2D, names[1]);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glPointSize(5.0f);
        glEnable(GL_POINT_SMOOTH);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glColor4d(0.1, 0.2, 0.3, 0.4);
        glPopAttrib();

        EXPECT_EQ(fakegl::attribStackDepth(), 0u);
        EXPECT_EQ(fakegl::boundTexture2D(), row.restoresBinding ? names[0] : names[1]);
        // The enable was off at the push, so "restored" means false here, hence the negation.
        EXPECT_EQ(fakegl::isEnabled(GL_TEXTURE_2D), !row.restoresTexture2DEnable);
        EXPECT_EQ(fakegl::isEnabled(GL_BLEND), !row.restoresBlendEnable);
        EXPECT_EQ(fakegl::blendSrc(), GLenum(row.restoresBlendFunc ? GL_ONE : GL_SRC_ALPHA));
        EXPECT_EQ(fakegl::pointSize(), row.restoresPointSize ? 1.0f : 5.0f);
        EXPECT_EQ(fakegl::isEnabled(GL_POINT_SMOOTH), !row.restoresPointSmooth);
        EXPECT_EQ(fakegl::polygonMode().front, GLenum(row.restoresPolygonMode ? GL_FILL : GL_LINE));
        // Alpha stands for the whole colour: 1.0 is the default from before the push, 0.4 the
        // value set after it.
        EXPECT_EQ(fakegl::currentColor().a, row.restoresColor ? 1.0 : 0.4);
        EXPECT_TRUE(fakegl::raisedErrors().empty());
    }
}

// Parameters belong to texture objects and not to GLState, so this covers the part of
// GL_TEXTURE_BIT that restoreAttribGroups leaves to its caller.
TEST_F(FakeGLTest, TextureBitRestoresTheParametersOfTheBoundTexture) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glPushAttrib(GL_TEXTURE_BIT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Shows that the second value was stored; otherwise the final check would pass even if that
    // call had been ignored.
    EXPECT_EQ(fakegl::texParameter(name, GL_TEXTURE_MIN_FILTER), float(GL_LINEAR));
    glPopAttrib();
    EXPECT_EQ(fakegl::texParameter(name, GL_TEXTURE_MIN_FILTER), float(GL_NEAREST));
}

TEST_F(FakeGLTest, AttribStackReportsDepthAndOverflowAndUnderflow) {
    GLint depth = -1;
    GLint maxDepth = -1;
    glGetIntegerv(GL_MAX_ATTRIB_STACK_DEPTH, &maxDepth);
    ASSERT_EQ(maxDepth, 16);
    // Fills the stack exactly: 16 pushes must raise nothing, and only the next one overflows and
    // leaves the depth at 16.
    for (int i = 0; i < maxDepth; ++i) {
        glPushAttrib(GL_POINT_BIT);
    }
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 16);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    glPushAttrib(GL_POINT_BIT);
    EXPECT_EQ(fakegl::attribStackDepth(), 16u);
    EXPECT_EQ(glGetError(), GLenum(GL_STACK_OVERFLOW));

    // One pop more than there are entries: 16 succeed, and the last finds the stack empty.
    for (int i = 0; i < maxDepth + 1; ++i) {
        glPopAttrib();
    }
    EXPECT_EQ(fakegl::attribStackDepth(), 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_STACK_UNDERFLOW));
    // The refused push is entry 0 and the refused pop entry 1; the 32 accepted calls add none.
    ASSERT_EQ(fakegl::raisedErrors().size(), 2u);
    EXPECT_EQ(fakegl::raisedErrors()[1].call, "glPopAttrib()");
}

// glDrawArrays reads what GL would read: positions through their stride,
// colours from the colour array or else the current colour, missing
// components as GL fills them.
TEST_F(FakeGLTest, DrawArraysReadsTheVerticesThroughTheEnabledArrays) {
    const float interleaved[] = {1, 2, 99, 3, 4, 99, 5, 6, 99};  // x, y and a value to skip
    const double colors[] = {0.5, 0.25, 0.125, 1, 0, 1, 0, 0.5, 1, 1, 1, 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    // Each vertex uses two floats out of a stride of three, so the 99s are stepped over.
    glVertexPointer(2, GL_FLOAT, 3 * sizeof(float), interleaved);
    glColor4d(0.1, 0.2, 0.3, 0.4);
    // Starts at vertex 1 and takes two, (3, 4) and (5, 6). The colour array is not enabled yet, so
    // both get the current colour.
    glDrawArrays(GL_LINES, 1, 2);
    glEnableClientState(GL_COLOR_ARRAY);
    // Stride 0 means tightly packed, so the colour of vertex 1 starts at the fifth double: 0, 1,
    // 0, 0.5.
    glColorPointer(4, GL_DOUBLE, 0, colors);
    glDrawArrays(GL_POINTS, 0, 2);
    glDisableClientState(GL_VERTEX_ARRAY);
    // With the vertex array off the draw is still listed, but without vertices, and it raises no
    // error.
    glDrawArrays(GL_POINTS, 0, 3);

    const std::vector<fakegl::ArrayDraw> draws = fakegl::arrayDraws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].mode, GLenum(GL_LINES));
    ASSERT_EQ(draws[0].vertices.size(), 2u);
    const fakegl::ArrayVertex& third = draws[0].vertices[1];
    // The array supplies x and y only; z is filled with 0 and w with 1.
    EXPECT_EQ(std::vector<double>(third.position, third.position + 4), (std::vector<double>{5, 6, 0, 1}));
    EXPECT_EQ(std::vector<double>(third.color, third.color + 4), (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
    ASSERT_EQ(draws[1].vertices.size(), 2u);
    const fakegl::ArrayVertex& second = draws[1].vertices[1];
    EXPECT_EQ(std::vector<double>(second.color, second.color + 4), (std::vector<double>{0, 1, 0, 0.5}));
    EXPECT_TRUE(draws[2].vertices.empty()) << "no vertex array, nothing drawn";
    EXPECT_TRUE(fakegl::raisedErrors().empty());
}

// The first half saves and restores array state. The second makes refused calls one at a time and
// reads glGetError after each, so that one pending error cannot hide the next.
TEST_F(FakeGLTest, ClientAttribStackRestoresArraysAndRefusesWhatGLRefuses) {
    const float data[4] = {};
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, data);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Size, type, stride and pointer all differ from what was pushed. The null pointer is never
    // read, because nothing is drawn before the pop.
    glVertexPointer(2, GL_DOUBLE, 16, nullptr);
    EXPECT_EQ(fakegl::clientAttribStackDepth(), 1u);
    // glIsEnabled answers for client arrays as well as for server caps.
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    glPopClientAttrib();
    EXPECT_EQ(fakegl::clientAttribStackDepth(), 0u);
    // At the push the normal array was on and the vertex array off; both were flipped since, so
    // each check needs the pop to have worked.
    EXPECT_TRUE(fakegl::isClientArrayEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    const fakegl::ArrayPointer vertices = fakegl::arrayPointer(GL_VERTEX_ARRAY);
    EXPECT_EQ(vertices.pointer, static_cast<const void*>(data));
    EXPECT_EQ(vertices.size, 3);
    EXPECT_EQ(vertices.type, GLenum(GL_FLOAT));
    EXPECT_TRUE(fakegl::raisedErrors().empty());

    glPopClientAttrib();
    EXPECT_EQ(glGetError(), GLenum(GL_STACK_UNDERFLOW));
    // GL_BLEND is a server cap and names no client array.
    glEnableClientState(GL_BLEND);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
    // Colours have three or four components, so a size of 2 is a bad value, not a bad enum.
    glColorPointer(2, GL_FLOAT, 0, data);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
    glVertexPointer(3, GL_INT, 0, data);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
    glDrawArrays(GL_POINTS, 0, -1);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
    glBegin(GL_POINTS);
    // Refused because it comes between glBegin and glEnd. The error is read after glEnd, since
    // glGetError is itself not allowed in between.
    glDrawArrays(GL_POINTS, 0, 1);
    glEnd();
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
    EXPECT_EQ(fakegl::arrayPointer(GL_VERTEX_ARRAY).pointer, static_cast<const void*>(data));
}

TEST_F(FakeGLTest, QueriesReportBindingBlendPolygonModeAndColor) {
    GLuint names[3] = {0, 0, 0};
    glGenTextures(3, names);
    EXPECT_EQ(std::vector<GLuint>(names, names + 3), (std::vector<GLuint>{1, 2, 3}));
    glBindTexture(GL_TEXTURE_2D, names[1]);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Sets the front face only, so the query below must return two different modes, GL_LINE and
    // then GL_FILL.
    glPolygonMode(GL_FRONT, GL_LINE);
    glColor4d(1.0, 0.5, 0.0, 0.25);

    // The start values differ from the expected answers, so a query that writes nothing is
    // noticed.
    GLint binding = -1;
    GLint blend[2] = {-1, -1};
    GLint polygon[2] = {-1, -1};
    GLdouble color[4] = {-1, -1, -1, -1};
    GLint colorAsInteger[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    glGetIntegerv(GL_BLEND_SRC, &blend[0]);
    glGetIntegerv(GL_BLEND_DST, &blend[1]);
    glGetIntegerv(GL_POLYGON_MODE, polygon);
    glGetDoublev(GL_CURRENT_COLOR, color);
    glGetIntegerv(GL_CURRENT_COLOR, colorAsInteger);

    // The second generated name was bound, and names count from 1.
    EXPECT_EQ(binding, 2);
    EXPECT_EQ(blend[0], GL_SRC_ALPHA);
    EXPECT_EQ(blend[1], GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(polygon[0], GL_LINE);
    EXPECT_EQ(polygon[1], GL_FILL);
    EXPECT_EQ(std::vector<double>(color, color + 4), (std::vector<double>{1.0, 0.5, 0.0, 0.25}));
    // GL maps colour 1.0 onto the largest integer when read as integers.
    EXPECT_EQ(colorAsInteger[0], 2147483647);
    // Colour 0.0 maps to 0 and not to the lowest integer, which stands for -1.0.
    EXPECT_EQ(colorAsInteger[2], 0);

    glColor3f(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(fakegl::currentColor().a, 1.0);  // glColor3 sets alpha to 1
}

TEST_F(FakeGLTest, DeletingTheBoundTextureRevertsTheBindingToZero) {
    GLuint names[2] = {0, 0};
    glGenTextures(2, names);
    // Binds the second name and then deletes both, so the bound texture is not the first one in
    // the list.
    glBindTexture(GL_TEXTURE_2D, names[1]);
    glDeleteTextures(2, names);

    EXPECT_EQ(fakegl::boundTexture2D(), 0u);
    EXPECT_TRUE(fakegl::liveTextures().empty());
    // The call is logged as the count followed by the names read from the array: 2, then 1 and 2.
    EXPECT_EQ(fakegl::calls().back(), (fakegl::Call{"glDeleteTextures", {2, 1, 2}}));
    glGenTextures(1, names);
    EXPECT_EQ(names[0], 3u) << "names are not reused";
}

// Buffers are sized exactly to what GL reads, so an over-read shows under
// AddressSanitizer as well as in the copied bytes.
TEST_F(FakeGLTest, TexImageCopiesExactlyThePixelsGLUnpacks) {
    const std::vector<unsigned char> rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 3x1
    // 3x2 RGB rows of 9 bytes, padded to 12 under the default alignment of 4;
    // the last row is not padded.
    const std::vector<unsigned char> paddedRgb = {10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0,
                                                  0,  20, 21, 22, 23, 24, 25, 26, 27, 28};
    // The same 18 pixel bytes without the three padding zeros, which is what the padded upload
    // must come out as.
    const std::vector<unsigned char> tightRgb = {10, 11, 12, 13, 14, 15, 16, 17, 18,
                                                 20, 21, 22, 23, 24, 25, 26, 27, 28};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 3, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The stride is (9 + 3) / 4 * 4 = 12, so GL reads 12 + 9 = 21 bytes, exactly the size of
    // paddedRgb.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, paddedRgb.data());
    // With alignment 1 the stride equals the 9 bytes of a row, so the tight buffer is read without
    // gaps.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, tightRgb.data());
    // GL accepts null pixels as a request for storage without contents; the image is still
    // recorded, with nothing copied.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);

    const std::vector<fakegl::TexImage> images = fakegl::texImages();
    ASSERT_EQ(images.size(), 4u);
    EXPECT_EQ(images[0].pixels, rgba);
    EXPECT_EQ(images[1].pixels, tightRgb);
    EXPECT_EQ(images[2].pixels, tightRgb);
    EXPECT_TRUE(images[3].pixels.empty());
    EXPECT_FALSE(images[3].pixelsCopied);
    EXPECT_EQ(images[1].boundTexture, name);
    EXPECT_EQ(images[1].width, 3);
    EXPECT_EQ(images[1].height, 2);
    EXPECT_EQ(images[1].format, GLenum(GL_RGB));
    // Call 2 follows glGenTextures and glBindTexture. Its eight arguments leave out the pixel
    // pointer, which would differ from run to run.
    EXPECT_EQ(fakegl::calls()[2],
              (fakegl::Call{"glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGBA, 3, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE}}));
    EXPECT_TRUE(fakegl::raisedErrors().empty());
}

TEST_F(FakeGLTest, CallsBetweenBeginAndEndThatGLForbidsRaiseAndChangeNothing) {
    glBegin(GL_POINTS);
    // No point size can be negative, so finding -3 afterwards proves that the refused query wrote
    // nothing.
    GLfloat size = -3.0f;
    glGetFloatv(GL_POINT_SIZE, &size);
    glPointSize(8.0f);
    glVertex3d(0, 0, 0);
    glColor3f(1, 0, 0);
    glEnd();
    // This second glEnd has no open glBegin and is the third error; the first one closes the block
    // normally.
    glEnd();

    EXPECT_EQ(size, -3.0f);
    EXPECT_EQ(fakegl::pointSize(), 1.0f);
    EXPECT_EQ(fakegl::currentColor().g, 0.0);  // colour is allowed inside
    const auto errors = fakegl::raisedErrors();
    ASSERT_EQ(errors.size(), 3u);
    // 2833 is GL_POINT_SIZE in decimal. The logged query shows the parameter name but not the
    // output pointer.
    EXPECT_EQ(errors[0].call, "glGetFloatv(2833)");
    EXPECT_EQ(errors[1].call, "glPointSize(8)");
    EXPECT_EQ(errors[2].call, "glEnd()");
    EXPECT_EQ(errors[2].error, GLenum(GL_INVALID_OPERATION));
}

TEST_F(FakeGLTest, RecordsTheThreadOfEveryCall) {
    glEnable(GL_BLEND);
    EXPECT_EQ(std::this_thread::get_id(), fakegl::mainThread());
    EXPECT_TRUE(fakegl::callsOffMainThread().empty());

    std::thread worker([] { glVertex3d(4, 5, 6); });
    // The id is taken before join, after which the thread object no longer has one.
    const std::thread::id workerId = worker.get_id();
    worker.join();

    const std::vector<fakegl::Call> foreign = fakegl::callsOffMainThread();
    ASSERT_EQ(foreign, (std::vector<fakegl::Call>{{"glVertex3d", {4, 5, 6}}}));
    EXPECT_EQ(foreign[0].thread, workerId);
    // Seen from the worker, the glEnable made on the main thread is the foreign call.
    EXPECT_EQ(fakegl::callsOffThread(workerId), (std::vector<fakegl::Call>{{"glEnable", {GL_BLEND}}}));
}

// Under ThreadSanitizer this shows any race inside the fake; in every build
// it shows that no call is lost.
TEST_F(FakeGLTest, ConcurrentCallersLoseNoCall) {
    constexpr int kCallsPerThread = 2000;
    auto drawPoints = [] {
        for (int i = 0; i < kCallsPerThread; ++i) {
            // Two different calls per round, one that is only logged and one that also changes
            // state, so both threads write to the log and to the point size.
            glVertex3d(i, 0, 0);
            glPointSize(2.0f);
        }
    };
    std::thread a(drawPoints);
    std::thread b(drawPoints);
    // Both threads must have finished before the calls are counted.
    a.join();
    b.join();
    EXPECT_EQ(fakegl::countOf("glVertex3d"), std::size_t(2 * kCallsPerThread));
    // Two threads make two calls in each of 2000 rounds, 8000 in all, and none of them on the main
    // thread.
    EXPECT_EQ(fakegl::callsOffMainThread().size(), std::size_t(4 * kCallsPerThread));
}

}  // namespace
