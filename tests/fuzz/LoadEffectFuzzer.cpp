// libFuzzer target for LoadEffect, run against the recording GL fake.
//
// Every input is written to one scratch file (in /dev/shm when it exists) and
// loaded into a new emitter. Besides the crashes and sanitizer reports that
// libFuzzer catches by itself, each input is checked for what LoadEffect
// promises, and a broken promise aborts the run:
//   - the code is 0, 1, 2 or 3, and the error text is empty exactly on 0;
//   - a refused file leaves the emitter as it was: it saves as before;
//   - a loaded effect survives the trip: saved, loaded into another new
//     emitter and saved again, it gives the same file.
#include <vantrix/Effect.h>
#include <vantrix/Emitter.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string inputPath, savedPath;

void fail(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "LoadEffect fuzzer: %s %s\n", what, detail.c_str());
    std::abort();
}

std::string makeScratchFile(const char* name) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(dir) + "/vantrix-effect-fuzz-" + name + "-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) fail("cannot make the scratch file");
    close(fd);
    return pattern;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || (size > 0 && std::fwrite(data, 1, size, out) != size) || std::fclose(out) != 0) {
        fail("cannot write the scratch file");
    }
}

std::string readFile(const std::string& path) {
    std::string text;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) fail("cannot read the scratch file");
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
    std::fclose(in);
    return text;
}

std::string savedText(const Vantrix::Emitter& emitter) {
    if (Vantrix::SaveEffect(emitter, savedPath.c_str()) != 0) fail("SaveEffect failed");
    return readFile(savedPath);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    inputPath = makeScratchFile("input");
    savedPath = makeScratchFile("saved");
    std::atexit([] {
        unlink(inputPath.c_str());
        unlink(savedPath.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeFile(inputPath, data, size);
    Vantrix::Emitter emitter;
    const std::string before = savedText(emitter);
    std::string error = "unset";
    const int code = Vantrix::LoadEffect(emitter, inputPath.c_str(), &error);
    if (code < 0 || code > 3) fail("a code outside 0..3");
    if ((code == 0) != error.empty()) fail("the error text does not match the code", error);
    if (code != 0) {
        if (savedText(emitter) != before) fail("a refused file changed the emitter", error);
        return 0;
    }
    const std::string saved = savedText(emitter);
    Vantrix::Emitter again;
    if (Vantrix::LoadEffect(again, savedPath.c_str(), &error) != 0) fail("a saved effect does not load", error);
    if (savedText(again) != saved) fail("a saved and loaded effect saves differently", saved);
    return 0;
}
