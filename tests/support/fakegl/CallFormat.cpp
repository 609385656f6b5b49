#include "FakeGL.h"

#include <charconv>
#include <ostream>

namespace fakegl {
namespace {

// Shortest text that parses back to the same double: exact without the
// noise of a fixed precision.
std::string formatNumber(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

bool operator==(const Call& a, const Call& b) { return a.name == b.name && a.args == b.args; }

bool operator!=(const Call& a, const Call& b) { return !(a == b); }

std::string toString(const Call& call) {
    std::string text = call.name + "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        text += (i == 0 ? "" : ", ") + formatNumber(call.args[i]);
    }
    return text + ")";
}

std::ostream& operator<<(std::ostream& out, const Call& call) { return out << toString(call); }

}  // namespace fakegl
