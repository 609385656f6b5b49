// The core-profile example (examples/core-gl33), run as its own process,
// draws its scene from CopyParticles with instancing and a shader; the
// library's batched draw of the same scene, here in a legacy context, must
// light the same pixels: the lit pixels of the two pictures overlap by at
// least 95% (intersection over union).
#include "realgl/GlxWindow.h"
#include "RealGL.h"
#include "Scene.h"

#include <vantrix/Vantrix.h>

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = coregl33::kWindowSize;
// A pixel is lit when one of its channels is above this (of 255).
constexpr int kLit = 40;

// Lit pixels of a PPM of kSize x kSize written top row first, bottom row
// first in the result as GL reads.
std::vector<bool> litPixelsOfPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(width, kSize);
    EXPECT_EQ(height, kSize);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(kSize) * kSize * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    EXPECT_TRUE(in) << "short picture";
    std::vector<bool> lit(static_cast<std::size_t>(kSize) * kSize);
    for (int row = 0; row < kSize; ++row) {
        for (int x = 0; x < kSize; ++x) {
            const unsigned char* p = &rgb[(static_cast<std::size_t>(kSize - 1 - row) * kSize + x) * 3];
            lit[static_cast<std::size_t>(row) * kSize + x] = std::max({p[0], p[1], p[2]}) > kLit;
        }
    }
    return lit;
}

TEST(CoreProfileExampleGLTest, PictureMatchesTheBatchedDraw) {
    if (realgl::skipWithoutDisplay()) GTEST_SKIP() << "VANTRIX_SKIP_REALGL=1";
    char name[] = "/tmp/vantrix_core_gl33_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string picture = name;
    const std::string command = std::string(VANTRIX_CORE_GL33_EXAMPLE) + " --snapshot " + picture;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<bool> instanced = litPixelsOfPpm(picture);
    std::remove(picture.c_str());

    realgl::GlxWindow window(kSize, kSize);
    ASSERT_TRUE(window.ok()) << window.error();
    window.useOrtho(-coregl33::kHalfView, coregl33::kHalfView, -coregl33::kHalfView, coregl33::kHalfView, -1.0, 1.0);
    window.clear(0, 0, 0);
    Vantrix::Emitter emitter(2);
    coregl33::buildScene(emitter);
    ASSERT_EQ(emitter.SetDrawMode(Vantrix::kDrawBatched), 0);
    for (int i = 0; i < coregl33::kSettleFrames; ++i) emitter.Advance(coregl33::kStep);
    emitter.DrawParticles();
    const std::vector<realgl::Rgba> pixels = window.pixels();

    std::size_t both = 0, either = 0, batchedLit = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const bool lit = std::max({pixels[i].r, pixels[i].g, pixels[i].b}) > kLit;
        batchedLit += lit;
        both += lit && instanced[i];
        either += lit || instanced[i];
    }
    // A scene worth comparing: many particles on screen.
    EXPECT_GT(batchedLit, 2000u);
    ASSERT_GT(either, 0u);
    const double overlap = static_cast<double>(both) / static_cast<double>(either);
    EXPECT_GE(overlap, 0.95) << both << " lit in both of " << either << " lit in either";
    std::printf("lit pixels: %zu in both pictures, %zu in either (overlap %.3f)\n", both, either, overlap);
}

}  // namespace
