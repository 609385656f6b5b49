/*
 * Compares a recorded call stream with an expected one and explains the first difference for a
 * GoogleTest assertion. join() builds the expected stream from pieces, and callsAre() feeds a
 * snapshot of the log to sameCalls(). On failure both streams are listed in full.
 */
#include "FakeGLExpect.h"

#include <algorithm>
#include <sstream>

namespace fakegl {

std::vector<Call> join(std::initializer_list<std::vector<Call>> parts) {
    std::vector<Call> out;
    for (const std::vector<Call>& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}
namespace {

void listCalls(std::ostream& out, const char* title, const std::vector<Call>& stream) {
    out << "\n  " << title << " (" << stream.size() << " calls):";
    for (std::size_t i = 0; i < stream.size(); ++i) {
        out << "\n    #" << i << " " << stream[i];
    }
}

}  // namespace

::testing::AssertionResult sameCalls(const std::vector<Call>& actual, const std::vector<Call>& expected) {
    // The form with both end iterators stops at the shorter stream. With A, B expected and only A
    // recorded, the mismatch is at index 1, reported as expected B, got "no further call".
    const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (mismatch.first == actual.end() && mismatch.second == expected.end()) {
        return ::testing::AssertionSuccess();
    }
    const auto index = std::size_t(mismatch.first - actual.begin());
    std::ostringstream out;
    out << "call #" << index << " differs: expected ";
    out << (mismatch.second == expected.end() ? std::string("no further call") : toString(*mismatch.second));
    out << ", got ";
    out << (mismatch.first == actual.end() ? std::string("no further call") : toString(*mismatch.first));
    listCalls(out, "expected", expected);
    listCalls(out, "actual", actual);
    return ::testing::AssertionFailure() << out.str();
}

::testing::AssertionResult callsAre(const std::vector<Call>& expected) { return sameCalls(calls(), expected); }

}  // namespace fakegl
