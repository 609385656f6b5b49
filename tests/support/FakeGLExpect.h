// GoogleTest assertions on recorded GL calls that name the first call that
// differs, which a full dump of two long streams hides.
//
//   EXPECT_TRUE(fakegl::callsAre({{"glBegin", {GL_POINTS}}, {"glEnd"}}));
//   EXPECT_TRUE(fakegl::sameCalls(fakegl::callsNamed("glVertex3d"), expectedVertices));
#pragma once

#include "FakeGL.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace fakegl {

// The streams one after another: an expected stream written in parts.
std::vector<Call> join(std::initializer_list<std::vector<Call>> parts);

// Success when `actual` equals `expected` call for call (name and
// arguments); otherwise the index of the first difference and both streams.
::testing::AssertionResult sameCalls(const std::vector<Call>& actual, const std::vector<Call>& expected);
// sameCalls(calls(), expected): the whole log since reset() or clearCalls().
::testing::AssertionResult callsAre(const std::vector<Call>& expected);

}  // namespace fakegl
