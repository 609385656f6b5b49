// DrawEmitter against the recording GL fake: the spawn box's faces and vertex
// order, the show switch and the polygon mode left behind.
#include "FakeGL.h"

#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fakegl::Call;
using Stream = std::vector<Call>;
using Corners = std::vector<std::vector<double>>;

std::vector<std::string> strings(const Stream& stream) {
    std::vector<std::string> out;
    for (const Call& call : stream) out.push_back(fakegl::toString(call));
    return out;
}

Stream markerStream(const Corners& corners) {
    Stream out = {{"glPolygonMode", {GL_FRONT_AND_BACK, GL_LINE}}, {"glColor3f", {1, 1, 1}}, {"glBegin", {GL_QUADS}}};
    for (const std::vector<double>& v : corners) out.push_back({"glVertex3d", v});
    out.push_back({"glEnd"});
    out.push_back({"glPolygonMode", {GL_FRONT_AND_BACK, GL_FILL}});
    return out;
}

struct MarkerCase {
    const char* name;
    int mode;
    double centre[3];
    double size[3];
    Corners corners;  // in drawing order, face after face
};

class EmitterMarkerTest : public ::testing::Test {
protected:
    void SetUp() override { fakegl::reset(); }
    void TearDown() override { EXPECT_TRUE(fakegl::raisedErrors().empty()) << "GL errors raised"; }
};

TEST_F(EmitterMarkerTest, DrawsTheSpawnBoxFacesInOrder) {
    // Centre (0, 0, -10), extents (2, 4, 6): lo = (-1, -2, -13), hi = (1, 2, -7).
    const Corners box = {
        {-1, -2, -7},  {-1, 2, -7},   {1, 2, -7},   {1, -2, -7},   // front, z = hi.z
        {-1, -2, -7},  {-1, -2, -13}, {-1, 2, -13}, {-1, 2, -7},   // left, x = lo.x
        {1, -2, -7},   {1, -2, -13},  {1, 2, -13},  {1, 2, -7},    // right, x = hi.x
        {-1, -2, -13}, {-1, 2, -13},  {1, 2, -13},  {1, -2, -13},  // back, z = lo.z
        {-1, 2, -7},   {-1, 2, -13},  {1, 2, -13},  {1, 2, -7},    // top, y = hi.y
        {-1, -2, -7},  {-1, -2, -13}, {1, -2, -13}, {1, -2, -7},   // bottom, y = lo.y
    };
    const Corners pointSource(24, std::vector<double>{3, -4, 5});
    // A 2D emitter keeps no z extent: its one face lies in the plane of the centre.
    const Corners flat = {{-2, 0, 0.5}, {-2, 2, 0.5}, {6, 2, 0.5}, {6, 0, 0.5}};
    // Extents halved in double precision at each corner.
    const double c = 0.1, s = 0.3;
    const double lo = c - s / 2.0, hi = c + s / 2.0;
    const Corners fractional = {{lo, lo, c}, {lo, hi, c}, {hi, hi, c}, {hi, lo, c}};

    const MarkerCase cases[] = {
        {"3D box: six faces, 24 vertices", 1, {0, 0, -10}, {2, 4, 6}, box},
        {"3D point source: 24 vertices at the centre", 1, {3, -4, 5}, {0, 0, 0}, pointSource},
        {"2D box: front face only", 2, {2, 1, 0.5}, {8, 2, 7}, flat},
        {"2D box with fractional extents", 2, {c, c, c}, {s, s, s}, fractional},
    };
    for (const MarkerCase& k : cases) {
        SCOPED_TRACE(k.name);
        fakegl::reset();
        Vantrix::Emitter emitter(k.mode);
        ASSERT_EQ(emitter.CreateEmitter(k.centre[0], k.centre[1], k.centre[2], k.size[0], k.size[1], k.size[2]), 0);

        EXPECT_EQ(emitter.DrawEmitter(true), 0);

        EXPECT_EQ(fakegl::callStrings(), strings(markerStream(k.corners)));
    }
}

TEST_F(EmitterMarkerTest, HiddenMarkerMakesNoGLCall) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode == 2 ? "2D" : "3D");
        fakegl::reset();
        Vantrix::Emitter emitter(mode);
        emitter.CreateEmitter(1, 2, 3, 4, 5, 6);
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        fakegl::clearCalls();

        EXPECT_EQ(emitter.DrawEmitter(false), 1);

        EXPECT_TRUE(fakegl::calls().empty());
        EXPECT_EQ(fakegl::polygonMode().front, GLenum(GL_POINT));
    }
}

struct PolygonModeCase {
    const char* name;
    GLenum front;
    GLenum back;
};

// The caller's polygon mode is not saved: both faces end at GL_FILL, the
// colour at white, and no enable is touched.
TEST_F(EmitterMarkerTest, LeavesFillModeAndWhiteAndTouchesNoEnable) {
    const PolygonModeCase cases[] = {
        {"fill", GL_FILL, GL_FILL},
        {"line", GL_LINE, GL_LINE},
        {"point", GL_POINT, GL_POINT},
        {"point in front, line at the back", GL_POINT, GL_LINE},
    };
    for (const PolygonModeCase& k : cases) {
        for (bool enablesOn : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (enablesOn ? ", enables on" : ", enables off"));
            fakegl::reset();
            glPolygonMode(GL_FRONT, k.front);
            glPolygonMode(GL_BACK, k.back);
            const GLenum caps[] = {GL_BLEND, GL_DEPTH_TEST, GL_TEXTURE_2D, GL_POINT_SMOOTH};
            for (GLenum cap : caps) {
                if (enablesOn) glEnable(cap);
            }
            glColor4d(0.25, 0.5, 0.75, 0.5);
            Vantrix::Emitter emitter(1);
            emitter.CreateEmitter(0, 0, 0, 1, 1, 1);
            fakegl::clearCalls();

            EXPECT_EQ(emitter.DrawEmitter(true), 0);

            EXPECT_EQ(fakegl::polygonMode().front, GLenum(GL_FILL));
            EXPECT_EQ(fakegl::polygonMode().back, GLenum(GL_FILL));
            for (GLenum cap : caps) EXPECT_EQ(fakegl::isEnabled(cap), enablesOn) << "cap " << cap;
            const fakegl::Color color = fakegl::currentColor();
            EXPECT_EQ(color.r, 1.0);
            EXPECT_EQ(color.g, 1.0);
            EXPECT_EQ(color.b, 1.0);
            EXPECT_EQ(fakegl::countOf("glEnable") + fakegl::countOf("glDisable"), 0u);
            EXPECT_FALSE(fakegl::insideBeginEnd());
        }
    }
}

}  // namespace
