#include "LoadTGA.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>

namespace {

// Uncompressed true-colour, no identification field, no colour map, origin (0, 0).
const unsigned char TGAheader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void report(const char* message) { std::cout << message << std::endl; }

bool readHeader(std::FILE* file, unsigned char header[6]) {
    unsigned char TGAcompare[12];
    return std::fread(TGAcompare, 1, sizeof TGAcompare, file) == sizeof TGAcompare &&
           std::memcmp(TGAheader, TGAcompare, sizeof TGAheader) == 0 && std::fread(header, 1, 6, file) == 6;
}

bool isSupportedSize(const TextureImage& texture, unsigned char bitsPerPixel) {
    return texture.width != 0 && texture.height != 0 && (bitsPerPixel == 24 || bitsPerPixel == 32);
}

// 64-bit so that 65535 x 65535 x 4 cannot wrap into a small buffer that the
// upload would then overrun.
std::uint64_t imageByteCount(const TextureImage& texture) {
    return std::uint64_t{texture.width} * texture.height * (texture.bitsPerPixel / 8);
}

// Whether a seekable file holds fewer than `count` bytes after the current
// position; lets a header that claims gigabytes fail without allocating them.
// A stream whose length cannot be told is left to the read itself.
bool isKnownShorterThan(std::FILE* file, std::uint64_t count) {
    const long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(file);
    std::fseek(file, start, SEEK_SET);
    return end >= start && static_cast<std::uint64_t>(end - start) < count;
}

// Returns a malloc'd buffer holding exactly `count` bytes of the file, or null.
unsigned char* readPixels(std::FILE* file, std::uint64_t count) {
    if (count > std::numeric_limits<std::size_t>::max() || isKnownShorterThan(file, count)) return nullptr;
    const std::size_t size = static_cast<std::size_t>(count);
    auto* pixels = static_cast<unsigned char*>(std::malloc(size));
    if (pixels != nullptr && std::fread(pixels, 1, size, file) != size) {
        std::free(pixels);
        pixels = nullptr;
    }
    return pixels;
}

// TGA stores B, G, R(, A); OpenGL wants R, G, B(, A). Alpha stays in place.
void swapRedAndBlue(unsigned char* pixels, std::uint64_t byteCount, unsigned int bytesPerPixel) {
    for (std::uint64_t i = 0; i + 2 < byteCount; i += bytesPerPixel) {
        const unsigned char blue = pixels[i];
        pixels[i] = pixels[i + 2];
        pixels[i + 2] = blue;
    }
}

unsigned int rowBytes(const TextureImage& texture) { return texture.width * (texture.bitsPerPixel / 8); }

// GL starts every row of client pixels on a multiple of GL_UNPACK_ALIGNMENT (4
// unless changed), but the rows read from the file are tightly packed: a 24-bit
// image with such rows would upload sheared, and GL would read past the end of
// the buffer. Rows of a multiple of 8 bytes fit every legal alignment and a single
// row is never padded, so only other images ask GL for its alignment.
bool rowsMayBePadded(const TextureImage& texture) { return texture.height > 1 && rowBytes(texture) % 8 != 0; }

void uploadPixels(const TextureImage& texture, GLenum format) {
    GLint alignment = 1;
    if (rowsMayBePadded(texture)) glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    const bool packRowsTightly = alignment > 1 && rowBytes(texture) % alignment != 0;
    if (packRowsTightly) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The same value serves as internal format and as pixel format.
    glTexImage2D(GL_TEXTURE_2D, 0, format, texture.width, texture.height, 0, format, GL_UNSIGNED_BYTE, texture.pixels);
    if (packRowsTightly) glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void uploadTexture(TextureImage* texture) {
    glGenTextures(1, &texture->textureName);
    glBindTexture(GL_TEXTURE_2D, texture->textureName);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    uploadPixels(*texture, texture->bitsPerPixel == 24 ? GL_RGB : GL_RGBA);
}

}  // namespace

bool LoadTGA(TextureImage* texture, const char* filename) {
    File file(std::fopen(filename, "rb"));
    if (!file) {
        report("File does not exist.");
        return false;
    }

    unsigned char header[6];
    if (!readHeader(file.get(), header)) {
        report("Could not read file.");
        return false;
    }

    texture->width = header[1] * 256u + header[0];
    texture->height = header[3] * 256u + header[2];
    if (!isSupportedSize(*texture, header[4])) {
        report("Unsupported image size.");
        return false;
    }
    texture->bitsPerPixel = header[4];

    const std::uint64_t imageSize = imageByteCount(*texture);
    texture->pixels = readPixels(file.get(), imageSize);
    if (texture->pixels == nullptr) {
        report("Unable to allocate image data.\n");
        return false;
    }
    swapRedAndBlue(texture->pixels, imageSize, texture->bitsPerPixel / 8);
    file.reset();

    uploadTexture(texture);
    return true;
}
