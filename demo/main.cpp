// Entry of the demo program: checks the command line while the user still
// sees the terminal, moves standard output and error into files beside the
// program, and runs the demo.
#include <cstdio>
#include <string>

#include "CommandLine.h"
#include "DemoMain.h"
#include "StdioRedirect.h"

int main(int argc, char* argv[]) {
    int particleCount = 0;
    std::string error;
    if (!ReadParticleCount(argc, argv, &particleCount, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    RedirectStandardStreams();
    return DemoMain(argc, argv);
}
