#include "StdioRedirect.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh directory under the system's temporary directory.
std::string makeDirectory() {
    char pattern[] = "/tmp/vantrix-stdio-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "";
}

// In a child process: closes the given descriptors as a shell's 1>&- would,
// redirects into directory, and writes through stdio, a raw descriptor and a
// program it starts (which sees the descriptors only if they survive exec).
int runChild(const std::vector<int>& closed, const std::string& directory) {
    std::fflush(nullptr);  // nothing of this process's buffers may reach the child's files
    const pid_t child = fork();
    if (child == 0) {
        for (int descriptor : closed) close(descriptor);
        RedirectStandardStreamsInto(directory);
        // The test's own output already used stdout, so its buffering is no
        // longer the line buffering the demo gets: flush to keep the order.
        std::printf("out\n");
        std::fflush(stdout);
        std::fprintf(stderr, "err\n");
        if (write(STDOUT_FILENO, "raw\n", 4) != 4) _exit(3);
        if (std::system("echo exec; echo exec-err >&2") != 0) _exit(4);
        std::fflush(nullptr);
        _exit(0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StdioRedirect, EachStreamReachesItsFileWhetherOrNotItWasOpenAtStart) {
    struct Case {
        const char* name;
        std::vector<int> closed;  // descriptors closed before the redirect
    };
    const std::vector<Case> cases = {
        {"both open", {}},
        {"stdout closed", {STDOUT_FILENO}},
        {"stderr closed", {STDERR_FILENO}},
        {"both closed", {STDOUT_FILENO, STDERR_FILENO}},
        {"stdin and stdout closed", {STDIN_FILENO, STDOUT_FILENO}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string directory = makeDirectory();
        ASSERT_FALSE(directory.empty());
        EXPECT_EQ(runChild(c.closed, directory), 0);
        EXPECT_EQ(readFile(directory + "/stdout.txt"), "out\nraw\nexec\n");
        EXPECT_EQ(readFile(directory + "/stderr.txt"), "err\nexec-err\n");
        std::remove((directory + "/stdout.txt").c_str());
        std::remove((directory + "/stderr.txt").c_str());
        rmdir(directory.c_str());
    }
}

}  // namespace
