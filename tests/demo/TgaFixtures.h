// TGA files made on the spot for the loader's tests, in a scratch directory.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace tgafixtures {

using Bytes = std::vector<unsigned char>;

inline unsigned char low(unsigned int value) { return static_cast<unsigned char>(value & 0xFF); }
inline unsigned char high(unsigned int value) { return static_cast<unsigned char>(value >> 8); }

// The 18-byte header of an accepted file: type 2, no ID field, no colour map,
// origin (0, 0).
inline Bytes tgaHeader(unsigned int width, unsigned int height, unsigned char bitsPerPixel) {
    return {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, low(width), high(width), low(height), high(height), bitsPerPixel, 0};
}

// Distinct, non-symmetric bytes so that a wrong swap or a wrong row shows.
inline Bytes patternBytes(std::size_t count) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    return bytes;
}

inline Bytes concat(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// B, G, R(, A) as stored in the file to R, G, B(, A), written out the long way.
inline Bytes redBlueSwapped(const Bytes& stored, std::size_t bytesPerPixel) {
    Bytes result;
    for (std::size_t pixel = 0; pixel < stored.size() / bytesPerPixel; ++pixel) {
        const unsigned char* p = &stored[pixel * bytesPerPixel];
        result.insert(result.end(), {p[2], p[1], p[0]});
        if (bytesPerPixel == 4) result.push_back(p[3]);
    }
    return result;
}

// A directory of fixture files, removed with its files at the end of the test.
class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/vantrix-loadtga-XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a scratch directory");
        path_ = pattern;
    }
    ~ScratchDir() {
        for (const std::string& file : files_) std::remove(file.c_str());
        rmdir(path_.c_str());
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string file = pathOf(name);
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        files_.push_back(file);
        return file;
    }
    std::string pathOf(const std::string& name) const { return path_ + "/" + name; }

    // A named pipe: a stream whose length cannot be told before reading it.
    std::string fifo(const std::string& name) {
        const std::string file = pathOf(name);
        mkfifo(file.c_str(), 0600);
        files_.push_back(file);
        return file;
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

}  // namespace tgafixtures
