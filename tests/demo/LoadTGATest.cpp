/*
 * Runs the TGA loader on small files built in a scratch directory, against a fake OpenGL that
 * records calls, uploads and state instead of drawing. A load goes through the fixture, which
 * captures standard output, compares the number of open descriptors before and after, and keeps
 * the pixels of successful loads to free them at the end. The tests then compare three things: the
 * returned record, the printed message and what the fake GL recorded. That record is global, so it
 * is reset before each test and again inside loops over several cases. Bad files must print their
 * exact message, make no GL call and leave the record in one of three defined states.
 */
#include "LoadTGA.h"
#include "TgaFixtures.h"

#include "FakeGL.h"
#include "FakeGLExpect.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tgafixtures;

constexpr double kLinear = 9729.0;  // GL_LINEAR as the float the loader passes

// Counts the entries of Linux's /proc/self/fd. The total includes "." and ".." and the descriptor
// opendir itself holds, so the number is three too high. Only the difference between two calls
// means anything.
std::size_t openDescriptorCount() {
    DIR* dir = opendir("/proc/self/fd");
    std::size_t count = 0;
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
    return count;
}

// What one call of LoadTGA gave back, apart from the texture record it filled in.
struct LoadOutcome {
    bool loaded;
    std::string output;  // everything written to standard output, byte for byte
};

// Each test starts with an empty GL record. Pixels of successful loads stay alive until TearDown,
// so a test may let its TextureImage go out of scope or compare the buffers of two loads.
class LoadTGATest : public testing::Test {
protected:
    void SetUp() override { fakegl::reset(); }
    void TearDown() override {
        for (unsigned char* pixels : loadedPixels_) std::free(pixels);
    }

    // Loads through the real stdout descriptor and checks that no descriptor
    // (the file) is left open, whatever the outcome.
    LoadOutcome load(TextureImage* texture, const std::string& path) {
        // The fixture file is written and closed before this point, so a higher count afterwards
        // can only come from the load.
        const std::size_t descriptorsBefore = openDescriptorCount();
        LoadOutcome outcome = loadCapturingStdout(texture, path);
        EXPECT_EQ(openDescriptorCount(), descriptorsBefore) << "the file was left open";
        return outcome;
    }

    // The load without the descriptor check. The pipe test calls it directly, because its writer
    // thread opens and closes a descriptor during the load and would upset a count taken here.
    LoadOutcome loadCapturingStdout(TextureImage* texture, const std::string& path) {
        testing::internal::CaptureStdout();
        const bool loaded = LoadTGA(texture, path.c_str());
        std::string output = testing::internal::GetCapturedStdout();
        // Only a successful load hands over a buffer to free. After a failed one the pointer may
        // still be the caller's own, such as the address of a local variable in the bad-file test,
        // which must not reach free.
        if (loaded) loadedPixels_.push_back(texture->pixels);
        return {loaded, output};
    }

    // Writes under one fixed name, so a later call in the same test overwrites the earlier file.
    LoadOutcome loadBytes(TextureImage* texture, const Bytes& file) {
        return load(texture, dir_.write("image.tga", file));
    }

    ScratchDir dir_;

private:
    // Buffers owned by the fixture from the moment a load succeeds. Tests must not free them as
    // well.
    std::vector<unsigned char*> loadedPixels_;
};

// Copies the whole image out as bytes. The record must come from a successful load, since the size
// is taken from its fields: 2 x 2 at 24 bits gives 2 * 2 * 3 = 12 bytes.
Bytes pixelsOf(const TextureImage& texture) {
    const std::size_t size = std::size_t{texture.width} * texture.height * (texture.bitsPerPixel / 8);
    return Bytes(texture.pixels, texture.pixels + size);
}

// Reads the alignment from the fake GL's state, so it shows what the loader left behind.
GLint unpackAlignment() {
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    return alignment;
}

// The first pixel is stored as 10, 20, 30 (B, G, R) and must come out as 30, 20, 10. Green stays
// in the middle.
TEST_F(LoadTGATest, Uploads24BitImageAsRgbWithRedAndBlueSwapped) {
    const Bytes stored = {10, 20, 30, 40,  50,  60,    // row 0: two B, G, R pixels
                          70, 80, 90, 100, 110, 120};  // row 1
    TextureImage texture;
    const LoadOutcome outcome = loadBytes(&texture, concat(tgaHeader(2, 2, 24), stored));

    ASSERT_TRUE(outcome.loaded);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(texture.width, 2u);
    EXPECT_EQ(texture.height, 2u);
    EXPECT_EQ(texture.bitsPerPixel, 24u);
    const Bytes expected = {30, 20, 10, 60, 50, 40, 90, 80, 70, 120, 110, 100};
    EXPECT_EQ(pixelsOf(texture), expected);

    const std::vector<fakegl::TexImage> uploads = fakegl::texImages();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].internalFormat, GL_RGB);
    EXPECT_EQ(uploads[0].format, static_cast<GLenum>(GL_RGB));
    // Rows are 6 bytes long. With an unpack alignment of 4, GL would look for row 1 at offset 8
    // instead of 6, which shows here as sheared pixels.
    EXPECT_EQ(uploads[0].pixels, expected) << "rows uploaded sheared or from the wrong buffer";
}

// The first and third bytes of each pixel trade places while the fourth stays: 1, 2, 3, 4 becomes
// 3, 2, 1, 4.
TEST_F(LoadTGATest, Uploads32BitImageAsRgbaKeepingAlpha) {
    const Bytes stored = {1, 2,  3,  4,  5,  6,  7,  8,    // row 0: two B, G, R, A pixels
                          9, 10, 11, 12, 13, 14, 15, 16};  // row 1
    TextureImage texture;
    const LoadOutcome outcome = loadBytes(&texture, concat(tgaHeader(2, 2, 32), stored));

    ASSERT_TRUE(outcome.loaded);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(texture.bitsPerPixel, 32u);
    const Bytes expected = {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16};
    EXPECT_EQ(pixelsOf(texture), expected);

    const std::vector<fakegl::TexImage> uploads = fakegl::texImages();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].internalFormat, GL_RGBA);
    EXPECT_EQ(uploads[0].format, static_cast<GLenum>(GL_RGBA));
    EXPECT_EQ(uploads[0].pixels, expected);
}

TEST_F(LoadTGATest, IssuesTheTextureCallsInOrderAndLeavesTheTextureBound) {
    // 8 x 2 x 24 bits: 24-byte rows, so no unpack alignment is involved.
    TextureImage texture;
    ASSERT_TRUE(loadBytes(&texture, concat(tgaHeader(8, 2, 24), patternBytes(48))).loaded);

    // The complete list in order, so an extra call fails as well as a missing one. The texture has
    // to be bound before its parameters and image are set, since those calls act on whatever is
    // bound.
    const std::vector<fakegl::Call> expected = {
        {"glGenTextures", {1}},
        {"glBindTexture", {GL_TEXTURE_2D, double(texture.textureName)}},
        {"glTexParameterf", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kLinear}},
        {"glTexParameterf", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, kLinear}},
        {"glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGB, 8, 2, 0, GL_RGB, GL_UNSIGNED_BYTE}},
    };
    EXPECT_TRUE(fakegl::callsAre(expected));
    EXPECT_NE(texture.textureName, 0u);
    EXPECT_EQ(fakegl::boundTexture2D(), texture.textureName);
    EXPECT_FALSE(fakegl::isEnabled(GL_TEXTURE_2D)) << "the loader must not enable texturing";
    EXPECT_EQ(fakegl::texImages().at(0).boundTexture, texture.textureName);
    EXPECT_TRUE(fakegl::raisedErrors().empty());
}

// Sizes that probe the header's little-endian fields, single texels and rows
// whose byte length is not a multiple of the unpack alignment.
TEST_F(LoadTGATest, LoadsEachSizeWithEveryPixelInPlace) {
    struct Case {
        unsigned int width, height;
        unsigned char bits;
    };
    // 258 is 0x0102, stored as the bytes 2, 1. A loader that dropped the high byte would see 2,
    // and one that read the bytes the wrong way round would see 513.
    const Case cases[] = {
        {1, 1, 24},   {1, 1, 32},    // one swap, one texel
        {258, 1, 24}, {1, 258, 32},  // high byte of width, of height
        {3, 2, 24},   {5, 3, 24},    // 9- and 15-byte rows
        {3, 3, 32},   {64, 4, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.bits));
        // Clears the previous case's upload, so that exactly one is expected below.
        fakegl::reset();
        const std::size_t bytesPerPixel = c.bits / 8;
        const Bytes stored = patternBytes(std::size_t{c.width} * c.height * bytesPerPixel);
        TextureImage texture;
        const LoadOutcome outcome = loadBytes(&texture, concat(tgaHeader(c.width, c.height, c.bits), stored));

        ASSERT_TRUE(outcome.loaded);
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(texture.width, c.width);
        EXPECT_EQ(texture.height, c.height);
        EXPECT_EQ(texture.bitsPerPixel, c.bits);
        EXPECT_EQ(pixelsOf(texture), redBlueSwapped(stored, bytesPerPixel));

        const std::vector<fakegl::TexImage> uploads = fakegl::texImages();
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].width, GLsizei(c.width));
        EXPECT_EQ(uploads[0].height, GLsizei(c.height));
        EXPECT_EQ(uploads[0].internalFormat, c.bits == 24 ? GL_RGB : GL_RGBA);
        // The record's pixels were checked above; this checks what GL read from them, which also
        // depends on the unpack alignment during the upload.
        EXPECT_EQ(uploads[0].pixels, redBlueSwapped(stored, bytesPerPixel));
        EXPECT_EQ(fakegl::texParameter(texture.textureName, GL_TEXTURE_MIN_FILTER), kLinear);
        EXPECT_EQ(fakegl::texParameter(texture.textureName, GL_TEXTURE_MAG_FILTER), kLinear);
        EXPECT_EQ(unpackAlignment(), 4) << "the unpack alignment was not put back";
    }
}

TEST_F(LoadTGATest, PutsBackTheCallersUnpackAlignment) {
    // The rows are 9 bytes long. Left in force during the upload, an alignment of 2 would make GL
    // step 10 bytes per row and 8 would make it step 16, so the loader has to change the setting
    // and then restore the caller's value, not simply the default 4.
    for (GLint callers : {1, 2, 8}) {
        SCOPED_TRACE("alignment " + std::to_string(callers));
        fakegl::reset();
        glPixelStorei(GL_UNPACK_ALIGNMENT, callers);
        const Bytes stored = patternBytes(3 * 3 * 3);
        TextureImage texture;
        ASSERT_TRUE(loadBytes(&texture, concat(tgaHeader(3, 3, 24), stored)).loaded);

        ASSERT_EQ(fakegl::texImages().size(), 1u);
        EXPECT_EQ(fakegl::texImages()[0].pixels, redBlueSwapped(stored, 3));
        EXPECT_EQ(unpackAlignment(), callers);
    }
}

// The file holds 18 header bytes, 4 pixel bytes and 5 more. A file longer than its header calls
// for is accepted, and the surplus reaches neither the record nor GL.
TEST_F(LoadTGATest, IgnoresBytesAfterThePixelData) {
    const Bytes stored = {1, 2, 3, 4};
    TextureImage texture;
    const LoadOutcome outcome =
        loadBytes(&texture, concat(concat(tgaHeader(1, 1, 32), stored), {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));

    ASSERT_TRUE(outcome.loaded);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(pixelsOf(texture), (Bytes{3, 2, 1, 4}));
    EXPECT_EQ(fakegl::texImages().at(0).pixels, (Bytes{3, 2, 1, 4}));
}

TEST_F(LoadTGATest, EachLoadMakesItsOwnTexture) {
    const std::string file = dir_.write("one.tga", concat(tgaHeader(1, 1, 24), {1, 2, 3}));
    TextureImage first;
    TextureImage second;
    ASSERT_TRUE(load(&first, file).loaded);
    ASSERT_TRUE(load(&second, file).loaded);

    EXPECT_NE(first.textureName, second.textureName);
    // Both buffers are still allocated at this point, so different addresses do prove separate
    // buffers.
    EXPECT_NE(first.pixels, second.pixels);
    EXPECT_EQ(fakegl::boundTexture2D(), second.textureName);
}

// Through a pipe the loader cannot learn the length in advance and finds a
// short file only by reading it.
TEST_F(LoadTGATest, ReadsFromAStreamOfUnknownLength) {
    const Bytes stored = patternBytes(2 * 2 * 4);
    const Bytes complete = concat(tgaHeader(2, 2, 32), stored);
    struct Case {
        const char* name;
        Bytes written;
        bool loads;
        const char* output;
    };
    // The complete file is 18 + 16 = 34 bytes and the short one 33. The short one has a whole
    // header, so it fails only at the pixels.
    const Case cases[] = {
        {"complete", complete, true, ""},
        {"one byte short", Bytes(complete.begin(), complete.end() - 1), false, "Unable to allocate image data.\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakegl::reset();
        // The scratch directory outlives the loop, and mkfifo fails on a name already taken, so
        // each case gets its own.
        const std::string pipe = dir_.fifo(std::string("pipe-") + (c.loads ? "good" : "short"));
        // Counted around the writer too, whose end of the pipe is open meanwhile.
        const std::size_t descriptorsBefore = openDescriptorCount();
        // Opening a pipe waits for the other end, for reader and writer alike. The writer
        // therefore needs a thread of its own, started before the load.
        std::thread writer([&] {
            std::FILE* out = std::fopen(pipe.c_str(), "wb");  // waits for the reader
            std::fwrite(c.written.data(), 1, c.written.size(), out);
            std::fclose(out);
        });
        TextureImage texture;
        const LoadOutcome outcome = loadCapturingStdout(&texture, pipe);
        // Joined before the count, so that the writer's end is closed by then and only a
        // descriptor left by the loader could show.
        writer.join();
        EXPECT_EQ(openDescriptorCount(), descriptorsBefore) << "the pipe was left open";

        EXPECT_EQ(outcome.loaded, c.loads);
        EXPECT_EQ(outcome.output, c.output);
        if (c.loads) {
            EXPECT_EQ(pixelsOf(texture), redBlueSwapped(stored, 4));
        } else {
            // The record started out empty, and the failed load must leave it without a buffer or
            // a texture name.
            EXPECT_EQ(texture.pixels, nullptr);
            EXPECT_EQ(texture.textureName, 0u);
            EXPECT_TRUE(fakegl::callsAre({}));
        }
    }
}

// What a failed load leaves in the record, beyond an untouched texture name.
enum class Left {
    Untouched,  // failed before the 18 header bytes were read
    SizeOnly,   // width and height set; bits per pixel and pixels untouched
    NoPixels,   // width, height, bits per pixel set; pixels null
};

// One bad file, the message it must print and the state it must leave behind.
struct FailureCase {
    const char* name;
    Bytes file;  // not written at all when empty and `missing` is set
    bool missing;
    const char* output;
    Left left;
    // Which of these are compared depends on `left`: none for Untouched, width and height for
    // SizeOnly, all three for NoPixels. The others are filled with 0.
    unsigned int width, height, bits;  // expected when set
};

// Takes its own copy, so the caller's bytes stay as they were. The index must lie within them.
Bytes withByte(Bytes bytes, std::size_t index, unsigned char value) {
    bytes[index] = value;
    return bytes;
}

std::vector<FailureCase> failureCases() {
    // An acceptable file of 18 + 12 = 30 bytes. Many rows below are this file cut short or with
    // one byte changed, so that they have a single reason to fail.
    const Bytes valid = concat(tgaHeader(2, 2, 24), patternBytes(12));
    const char* noFile = "File does not exist.\n";
    const char* unreadable = "Could not read file.\n";
    const char* badSize = "Unsupported image size.\n";
    const char* noData = "Unable to allocate image data.\n\n";
    // In the header, byte 2 is the image type, bytes 8 and 9 the x origin and 10 and 11 the y
    // origin, low byte first. Setting byte 11 to 1 therefore means a y origin of 256, which a
    // check of the low byte alone would miss.
    return {
        {"missing file", {}, true, noFile, Left::Untouched, 0, 0, 0},
        {"empty file", {}, false, unreadable, Left::Untouched, 0, 0, 0},
        {"11 bytes", Bytes(valid.begin(), valid.begin() + 11), false, unreadable, Left::Untouched, 0, 0, 0},
        {"17 bytes", Bytes(valid.begin(), valid.begin() + 17), false, unreadable, Left::Untouched, 0, 0, 0},
        {"run-length encoded (type 10)", withByte(valid, 2, 10), false, unreadable, Left::Untouched, 0, 0, 0},
        {"colour-mapped (type 1)", concat({0, 1, 1, 0, 0, 2, 0, 24, 0, 0, 0, 0, 2, 0, 2, 0, 8, 0}, patternBytes(6 + 4)),
         false, unreadable, Left::Untouched, 0, 0, 0},
        {"identification field",
         concat(concat({3, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0}, {'i', 'd', '!'}), patternBytes(12)),
         false, unreadable, Left::Untouched, 0, 0, 0},
        {"x origin 1", withByte(valid, 8, 1), false, unreadable, Left::Untouched, 0, 0, 0},
        {"y origin 256", withByte(valid, 11, 1), false, unreadable, Left::Untouched, 0, 0, 0},
        {"16 bits", concat(tgaHeader(2, 2, 16), patternBytes(8)), false, badSize, Left::SizeOnly, 2, 2, 0},
        {"8 bits", concat(tgaHeader(2, 2, 8), patternBytes(4)), false, badSize, Left::SizeOnly, 2, 2, 0},
        {"zero width", concat(tgaHeader(0, 2, 24), patternBytes(12)), false, badSize, Left::SizeOnly, 0, 2, 0},
        {"zero height", concat(tgaHeader(2, 0, 32), patternBytes(16)), false, badSize, Left::SizeOnly, 2, 0, 0},
        {"one byte of pixels short", Bytes(valid.begin(), valid.end() - 1), false, noData, Left::NoPixels, 2, 2, 24},
        {"no pixel data", tgaHeader(2, 2, 24), false, noData, Left::NoPixels, 2, 2, 24},
        {"65535 x 65535 x 32 with a tiny body", concat(tgaHeader(65535, 65535, 32), patternBytes(16)), false, noData,
         Left::NoPixels, 65535, 65535, 32},
        // 32768 * 32768 * 4 is 2^32: zero bytes if the size were kept in 32 bits.
        {"size a multiple of 2^32", concat(tgaHeader(32768, 32768, 32), patternBytes(16)), false, noData,
         Left::NoPixels, 32768, 32768, 32},
    };
}

TEST_F(LoadTGATest, RefusesEachBadFileWithItsMessage) {
    // Its address serves as a recognisable old pixel pointer. It is not heap memory, so the loader
    // must not free it.
    unsigned char previousPixels = 0;
    for (const FailureCase& c : failureCases()) {
        SCOPED_TRACE(c.name);
        fakegl::reset();
        // The fields are pixels, bits per pixel, width, height and texture name. The values all
        // differ, so a field overwritten or mixed up with another is noticed.
        TextureImage texture{&previousPixels, 7, 11, 13, 777};
        // pathOf only builds the name, so the missing file is really absent.
        const std::string path = c.missing ? dir_.pathOf("absent.tga") : dir_.write("bad.tga", c.file);

        const LoadOutcome outcome = load(&texture, path);

        EXPECT_FALSE(outcome.loaded);
        EXPECT_EQ(outcome.output, c.output);
        EXPECT_EQ(texture.textureName, 777u);
        // No GL call at all: a file is refused before a texture name is generated, so a failure
        // leaves no texture to delete.
        EXPECT_TRUE(fakegl::callsAre({}));
        switch (c.left) {
        case Left::Untouched:
            EXPECT_EQ(texture.pixels, &previousPixels);
            EXPECT_EQ(texture.bitsPerPixel, 7u);
            EXPECT_EQ(texture.width, 11u);
            EXPECT_EQ(texture.height, 13u);
            break;
        // The size has been stored by the time it is refused, even when it is zero, as in the zero
        // width row.
        case Left::SizeOnly:
            EXPECT_EQ(texture.pixels, &previousPixels);
            EXPECT_EQ(texture.bitsPerPixel, 7u);
            EXPECT_EQ(texture.width, c.width);
            EXPECT_EQ(texture.height, c.height);
            break;
        // The old pointer must be replaced by null, so the record does not pair the new size with
        // a buffer that does not belong to it.
        case Left::NoPixels:
            EXPECT_EQ(texture.pixels, nullptr);
            EXPECT_EQ(texture.bitsPerPixel, c.bits);
            EXPECT_EQ(texture.width, c.width);
            EXPECT_EQ(texture.height, c.height);
            break;
        }
    }
}

TEST(TextureImageTest, StartsWithoutTextureOrPixels) {
    const TextureImage texture;
    EXPECT_EQ(texture.pixels, nullptr);
    EXPECT_EQ(texture.textureName, 0u);
}

TEST_F(LoadTGATest, LoadsTheDemoParticleTexture) {
    TextureImage texture;
    const LoadOutcome outcome = load(&texture, VANTRIX_PARTICLE_TGA);

    ASSERT_TRUE(outcome.loaded);
    EXPECT_EQ(outcome.output, "");
    ASSERT_EQ(texture.width, 64u);
    ASSERT_EQ(texture.height, 64u);
    ASSERT_EQ(texture.bitsPerPixel, 32u);
    EXPECT_EQ(fakegl::texImages().at(0).internalFormat, GL_RGBA);

    // Gives a texel's four bytes, R, G, B, A, in rows of 64. Texel (32, 32) starts at (32 * 64 +
    // 32) * 4 = 8320, and its alpha is at index 3 from there.
    auto texel = [&](unsigned int x, unsigned int y) { return &texture.pixels[(y * 64 + x) * 4]; };
    // Clear texels must be white too: linear filtering mixes the colours of neighbouring texels,
    // so a dark one would tint the edge.
    for (unsigned int i = 0; i < 64 * 64; ++i) {
        const unsigned char* p = &texture.pixels[i * 4];
        ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << "texel " << i << " is not white";
    }
    EXPECT_GE(texel(32, 32)[3], 250) << "opaque at the centre";
    EXPECT_EQ(texel(0, 32)[3], 0) << "clear at the rim";
    EXPECT_EQ(texel(0, 0)[3], 0) << "clear in the corner";
    // Walks from the centre to the right edge along row 32. Alpha may stay level from one texel to
    // the next but not rise.
    for (unsigned int x = 33; x < 64; ++x)
        EXPECT_LE(texel(x, 32)[3], texel(x - 1, 32)[3]) << "alpha rises again at x = " << x;
}

}  // namespace
