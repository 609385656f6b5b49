// libFuzzer target for the demo's TGA loader, run against the recording GL fake.
//
// LoadTGA takes a file name, so every input is written to one scratch file
// (in /dev/shm when it exists) and loaded from there. Besides the crashes and
// sanitizer reports that libFuzzer catches by itself, each input is checked
// for what the loader promises, and a broken promise aborts the run:
//   - a successful load uploads exactly the file's pixels, red and blue
//     swapped, as GL_RGB (24 bits) or GL_RGBA (32 bits), raises no GL error,
//     and puts back the caller's unpack alignment;
//   - a failed load makes no texture and uploads nothing;
//   - the file is closed either way.
// The caller's unpack alignment (1, 2, 4 or 8) is chosen from the input's
// length, so the fuzzer also explores the row-padding path of the upload.

#include "LoadTGA.h"

#include "FakeGL.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace {

// Swallows the loader's messages: a minute of fuzzing would print millions.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
};

NullBuffer silence;
std::string scratchPath;

void fail(const char* what) {
    std::fprintf(stderr, "LoadTGA fuzzer: %s\n", what);
    std::abort();
}

void makeScratchFile() {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(dir) + "/vantrix-tga-fuzz-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) fail("cannot make the scratch file");
    close(fd);
    scratchPath = pattern;
    std::atexit([] { unlink(scratchPath.c_str()); });
}

void writeScratchFile(const std::uint8_t* data, std::size_t size) {
    std::FILE* out = std::fopen(scratchPath.c_str(), "wb");
    if (out == nullptr || (size > 0 && std::fwrite(data, 1, size, out) != size) || std::fclose(out) != 0)
        fail("cannot write the scratch file");
}

// The lowest free descriptor: it moves up when the loader leaves a file open.
int lowestFreeDescriptor() {
    const int fd = dup(0);
    if (fd >= 0) close(fd);
    return fd;
}

GLint unpackAlignment() {
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    return alignment;
}

std::vector<std::uint8_t> expectedUpload(const std::uint8_t* data, std::size_t byteCount, unsigned int bytesPerPixel) {
    std::vector<std::uint8_t> pixels(data + 18, data + 18 + byteCount);
    for (std::size_t i = 0; i + 2 < byteCount; i += bytesPerPixel) std::swap(pixels[i], pixels[i + 2]);
    return pixels;
}

void checkLoaded(const TextureImage& texture, const std::uint8_t* data, std::size_t size) {
    if (texture.bitsPerPixel != 24 && texture.bitsPerPixel != 32) fail("loaded with an unsupported depth");
    const unsigned int bytesPerPixel = texture.bitsPerPixel / 8;
    const std::size_t byteCount = std::size_t{texture.width} * texture.height * bytesPerPixel;
    if (size < 18 || size - 18 < byteCount) fail("loaded more pixels than the file holds");
    if (texture.width != data[12] + 256u * data[13] || texture.height != data[14] + 256u * data[15])
        fail("width or height differ from the header");
    if (texture.textureName == 0 || texture.pixels == nullptr) fail("loaded without a texture name or pixels");

    const std::vector<fakegl::TexImage> images = fakegl::texImages();
    if (images.size() != 1) fail("a successful load did not upload exactly one image");
    const fakegl::TexImage& image = images.front();
    const GLint format = bytesPerPixel == 3 ? GL_RGB : GL_RGBA;
    if (image.internalFormat != format || image.format != GLenum(format) || image.type != GL_UNSIGNED_BYTE ||
        image.width != GLsizei(texture.width) || image.height != GLsizei(texture.height) ||
        image.boundTexture != texture.textureName)
        fail("the upload does not describe the image");
    const std::vector<std::uint8_t> expected = expectedUpload(data, byteCount, bytesPerPixel);
    if (image.pixels != expected) fail("the uploaded pixels are not the file's pixels with red and blue swapped");
    if (!std::equal(expected.begin(), expected.end(), texture.pixels))
        fail("the record's pixels are not the file's pixels with red and blue swapped");
    if (!fakegl::raisedErrors().empty()) fail("the load raised a GL error");
}

void checkRefused(const TextureImage& texture) {
    if (texture.textureName != 0 || texture.pixels != nullptr) fail("a refused load left a texture name or pixels");
    if (!fakegl::texImages().empty() || fakegl::countOf("glGenTextures") != 0) fail("a refused load made a texture");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::cout.rdbuf(&silence);
    makeScratchFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeScratchFile(data, size);
    fakegl::reset();
    static const GLint alignments[4] = {1, 2, 4, 8};
    const GLint callersAlignment = alignments[size % 4];
    glPixelStorei(GL_UNPACK_ALIGNMENT, callersAlignment);

    const int freeDescriptor = lowestFreeDescriptor();
    TextureImage texture;
    const bool loaded = LoadTGA(&texture, scratchPath.c_str());
    if (lowestFreeDescriptor() != freeDescriptor) fail("the file was left open");
    if (unpackAlignment() != callersAlignment) fail("the caller's unpack alignment was not put back");

    if (loaded)
        checkLoaded(texture, data, size);
    else
        checkRefused(texture);
    std::free(texture.pixels);
    return 0;
}
