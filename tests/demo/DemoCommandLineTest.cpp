/*
 * Runs tables of argument lists through the demo's two command line readers and checks the return
 * value, the output and the error text of each. Every list is first turned into what main would
 * receive: a program name, the arguments and a closing null, with the strings held in a local
 * vector for the length of the call. The first test covers the particle count, the second the
 * effect file option.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    std::vector<std::string> arguments;  // after the program name
    bool accepted;
    int count;  // when accepted
};

// Runs ReadParticleCount on "vantrixdemo" followed by the arguments.
bool read(const std::vector<std::string>& arguments, int* count, std::string* error) {
    std::vector<std::string> storage = {"vantrixdemo"};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of storage, which therefore must be complete before this
    // loop: adding one later could move them all.
    for (std::string& s : storage) argv.push_back(s.data());
    // The null is not counted in argc, which comes from storage: {"10", "20"} gives argc 3 and
    // four pointers.
    argv.push_back(nullptr);
    return ReadParticleCount(static_cast<int>(storage.size()), argv.data(), count, error);
}

TEST(DemoCommandLine, ParticleCountFromExactlyOneArgument) {
    const std::vector<Case> cases = {
        {{}, true, 500},
        {{"1000"}, true, 1000},
        {{"1"}, true, 1},
        {{"007"}, true, 7},
        {{"2147483647"}, true, 2147483647},
        // Two or more arguments leave the default, whatever they say.
        {{"10", "20"}, true, 500},
        {{"abc", "-5", "x"}, true, 500},
        // Anything atoi would bend into a count is refused.
        {{"abc"}, false, 0},
        {{"0"}, false, 0},
        {{"-5"}, false, 0},
        {{"12x"}, false, 0},
        {{""}, false, 0},
        {{" 5"}, false, 0},
        {{"+5"}, false, 0},
        {{"5 "}, false, 0},
        {{"1e3"}, false, 0},
        {{"2147483648"}, false, 0},
        {{"99999999999999999999999"}, false, 0},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) shown += "[" + a + "]";
        SCOPED_TRACE("arguments " + shown);
        // No accepted case expects -42, so finding it afterwards shows that nothing was written.
        int count = -42;
        std::string error;
        ASSERT_EQ(read(c.arguments, &count, &error), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(count, c.count);
            EXPECT_EQ(error, "");
        } else {
            EXPECT_EQ(count, -42) << "a refused argument must leave the count alone";
            // Every refused case has exactly one argument, so index 0 exists. For the empty
            // argument the search is for two adjacent quotes.
            EXPECT_NE(error.find("\"" + c.arguments[0] + "\""), std::string::npos)
                << "the message names the argument: " << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
        }
    }
}

}  // namespace

namespace {

TEST(DemoCommandLine, EffectFileAfterEffectOption) {
    const struct {
        std::vector<std::string> arguments;
        bool runsEffect;
        const char* path;
        // Tells apart the two meanings of a false return: a misused option, which leaves a
        // message, and a command line that does not start with the option, which leaves none.
        bool error;
    } cases[] = {
        {{"--effect", "snow.json"}, true, "snow.json", false},
        {{"--effect", ""}, true, "", false},
        {{"--effect"}, false, "", true},
        {{"--effect", "a.json", "b.json"}, false, "", true},
        {{}, false, "", false},
        {{"1000"}, false, "", false},
        {{"snow.json", "--effect"}, false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments[0]);
        std::vector<std::string> storage = {"vantrixdemo"};
        storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& s : storage) argv.push_back(s.data());
        argv.push_back(nullptr);
        std::string path = "untouched", error;
        EXPECT_EQ(ReadEffectPath(static_cast<int>(storage.size()), argv.data(), &path, &error), c.runsEffect);
        if (c.runsEffect) {
            EXPECT_EQ(path, c.path);
        }
        EXPECT_EQ(!error.empty(), c.error) << error;
    }
}

}  // namespace
