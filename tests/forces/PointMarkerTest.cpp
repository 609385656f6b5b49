/*
 * Checks the marker that gravity and charge points draw at their position, by comparing the GL
 * calls recorded by the fake with a full expected sequence. The helpers build that sequence for
 * the flat and the three-axis cross, and the tests pick one by the mode given to the point's
 * constructor. Comparison is exact in order and value, so a reordered vertex fails too. The call
 * log is shared, so it is reset before each drawing whose calls are compared.
 */
#include <vantrix/Attachment.h>
#include <vantrix/ChargePoint.h>
#include <vantrix/GravityPoint.h>

#include <gtest/gtest.h>

#include <vector>

#include "FakeGL.h"

using Vantrix::ChargePoint;
using Vantrix::GravityPoint;

namespace {

// An off-origin position whose float sums with 0.05 and 5 round, so the
// expected vertices must be worked out in float as the cross is.
constexpr float X = 1.3f, Y = -2.7f, Z = 100.1f;

// GL_LINES takes vertices two at a time, so the list must hold both ends of each arm next to each
// other.
std::vector<fakegl::Call> cross(const std::vector<fakegl::Call>& vertices) {
    std::vector<fakegl::Call> calls = {{"glColor3f", {1, 1, 1}}, {"glBegin", {GL_LINES}}};
    calls.insert(calls.end(), vertices.begin(), vertices.end());
    calls.push_back({"glEnd"});
    return calls;
}

fakegl::Call vertex(float x, float y, float z) { return {"glVertex3f", {x, y, z}}; }

// Each arm reaches 5 units either way, so the first runs from x = -3.7 to 6.3, and z stays the
// same throughout.
const std::vector<fakegl::Call>& plusSign2D() {
    static const std::vector<fakegl::Call> calls = cross({
        vertex(X - 5.0f, Y, Z),
        vertex(X + 5.0f, Y, Z),
        vertex(X, Y - 5.0f, Z),
        vertex(X, Y + 5.0f, Z),
    });
    return calls;
}

// The x arm runs from low to high but the y and z arms from high to low; the order here has to
// match the drawing.
const std::vector<fakegl::Call>& axisCross3D() {
    static const std::vector<fakegl::Call> calls = cross({
        vertex(X - 0.05f, Y, Z),
        vertex(X + 0.05f, Y, Z),
        vertex(X, Y + 0.05f, Z),
        vertex(X, Y - 0.05f, Z),
        vertex(X, Y, Z + 0.05f),
        vertex(X, Y, Z - 0.05f),
    });
    return calls;
}

class PointMarkerTest : public ::testing::Test {
protected:
    void SetUp() override { fakegl::reset(); }
};

// Only mode 2 is 2D; every other mode gives the three-axis cross.
TEST_F(PointMarkerTest, GravityPointDrawsTheCrossOfItsMode) {
    // The pointers stay valid because both sequences are function-local statics.
    struct Row {
        int mode;
        const std::vector<fakegl::Call>* expected;
    } rows[] = {
        {2, &plusSign2D()}, {1, &axisCross3D()}, {0, &axisCross3D()}, {3, &axisCross3D()}, {-2, &axisCross3D()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        fakegl::reset();
        GravityPoint point(row.mode);
        point.SetPosition(X, Y, Z);
        EXPECT_EQ(point.DrawGravPoint(true), 0);
        EXPECT_EQ(fakegl::calls(), *row.expected);
        const fakegl::Color color = fakegl::currentColor();
        EXPECT_EQ(color.r, 1.0);
        EXPECT_EQ(color.g, 1.0);
        EXPECT_EQ(color.b, 1.0);
        EXPECT_FALSE(fakegl::insideBeginEnd());
        EXPECT_TRUE(fakegl::raisedErrors().empty());
    }
}

TEST_F(PointMarkerTest, ChargePointDrawsExactlyWhatAGravityPointDraws) {
    for (int mode : {1, 2, 7}) {
        SCOPED_TRACE(mode);
        GravityPoint gravity(mode);
        gravity.SetPosition(X, Y, Z);
        ChargePoint charge(mode);
        charge.SetPosition(X, Y, Z);
        // The force-line mode has nothing to do with the cross.
        EnableDevModeForce(&charge);

        fakegl::reset();
        EXPECT_EQ(gravity.DrawGravPoint(true), 0);
        // Held as a copy, so the reset before the charge point's drawing cannot empty it.
        const std::vector<std::string> gravityCalls = fakegl::callStrings();
        fakegl::reset();
        EXPECT_EQ(charge.DrawChargePoint(true), 0);
        EXPECT_EQ(fakegl::callStrings(), gravityCalls);
        // Agreement alone would pass if both points drew the same wrong cross, so the calls are
        // also held against the expected one; mode 7 takes the three-axis branch.
        EXPECT_EQ(fakegl::calls(), mode == 2 ? plusSign2D() : axisCross3D());
    }
}

TEST_F(PointMarkerTest, HiddenMarkerReturnsOneAndMakesNoGLCall) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        GravityPoint gravity(mode);
        ChargePoint charge(mode);
        EnableDevModeForce(&gravity);
        EXPECT_EQ(gravity.DrawGravPoint(false), 1);
        EXPECT_EQ(charge.DrawChargePoint(false), 1);
        EXPECT_TRUE(fakegl::calls().empty());
    }
}

}  // namespace
