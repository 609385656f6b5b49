/*
 * Turns the demo's arguments into an effect path or a particle count; on failure both readers fill
 * the error string and leave their output alone.
 */
#include "CommandLine.h"

#include <climits>
#include <cstring>

namespace {

// Digits only: atoi would turn "abc" into 0, "12x" into 12 and "-5" into a
// negative pool size, none of which the pool build can take.
bool parseWholeNumber(const char* text, long long* value) {
    if (*text == '\0') return false;
    long long result = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        result = result * 10 + (*c - '0');
        // Tested after each digit, so the next multiplication cannot overflow: 2147483647 passes,
        // 2147483648 fails on its last digit.
        if (result > INT_MAX) return false;
    }
    *value = result;
    return true;
}

}  // namespace

bool ReadParticleCount(int argc, char* argv[], int* count, std::string* error) {
    if (argc != 2) {
        *count = kDefaultParticleCount;
        return true;
    }
    long long value = 0;
    // "0" and "000" parse, so the lower bound is tested here.
    if (!parseWholeNumber(argv[1], &value) || value < 1) {
        *error = "vantrixdemo: invalid particle count \"" + std::string(argv[1]) +
                 "\": expected a whole number from 1 to " + std::to_string(INT_MAX);
        return false;
    }
    *count = static_cast<int>(value);
    return true;
}

bool ReadEffectPath(int argc, char* argv[], std::string* path, std::string* error) {
    // Leaves *error untouched, so only a caller that passed it empty can tell an absent option
    // from a wrong argument count.
    if (argc < 2 || std::strcmp(argv[1], "--effect") != 0) return false;
    if (argc != 3) {
        *error = "vantrixdemo: --effect needs one effect file after it";
        return false;
    }
    *path = argv[2];
    return true;
}
