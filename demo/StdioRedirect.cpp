#include "StdioRedirect.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The files belong beside the program, not in whatever directory it was
// started from; the current directory serves only if the link cannot be read.
std::string executableDirectory() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    path[length] = '\0';
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return ".";
    return std::string(path, static_cast<std::size_t>(slash - path));
}

// dup2 rather than freopen: a failed freopen leaves the stream closed, and a
// descriptor-level redirect also catches what SDL and the GL driver write.
void redirect(std::FILE* stream, int descriptor, const std::string& path) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        std::fprintf(stderr, "vantrixdemo: cannot create %s (%s); output stays on the terminal\n", path.c_str(),
                     std::strerror(errno));
        return;
    }
    std::fflush(stream);
    if (file == descriptor) {
        // The stream was closed (started with 1>&- or 2>&-), so open() handed
        // back that very number: the file is already in place. Closing it here
        // would leave the stream closed again and the file empty. dup2 would
        // have cleared close-on-exec; do the same.
        fcntl(file, F_SETFD, 0);
        return;
    }
    dup2(file, descriptor);
    close(file);
}

}  // namespace

void RedirectStandardStreams() {
    const char* setting = std::getenv("SDL_STDIO_REDIRECT");
    if (setting != nullptr && std::strcmp(setting, "0") == 0) return;
    RedirectStandardStreamsInto(executableDirectory());
}

void RedirectStandardStreamsInto(const std::string& directory) {
    // Line by line, so that the files can be read while the demo still runs.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    redirect(stdout, STDOUT_FILENO, directory + "/stdout.txt");
    redirect(stderr, STDERR_FILENO, directory + "/stderr.txt");
}
