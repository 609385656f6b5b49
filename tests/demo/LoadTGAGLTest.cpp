// The loader against the real OpenGL implementation: what the driver keeps of
// each upload, read back texel for texel.
#include "LoadTGA.h"
#include "TgaFixtures.h"

#include "RealGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace tgafixtures;

class LoadTGAGLTest : public realgl::RealGLTest {
protected:
    // glDeleteTextures needs a current GL context, so the texture goes before the base class tears
    // down its own part.
    void TearDown() override {
        releaseTexture();
        realgl::RealGLTest::TearDown();
    }

    // Drops both halves of a load, the GL texture and the malloc'ed pixels, and resets the record,
    // so a second call finds name 0 and a null pointer and does nothing. The size loop calls it
    // before each load and TearDown once more.
    void releaseTexture() {
        if (texture_.textureName != 0) glDeleteTextures(1, &texture_.textureName);
        std::free(texture_.pixels);
        texture_ = TextureImage{};
    }

    // The texels of level 0 of the bound 2D texture, rows tightly packed.
    Bytes readBoundTexture(GLenum format, std::size_t bytesPerPixel) {
        GLint width = 0;
        GLint height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        Bytes texels(std::size_t(width) * std::size_t(height) * bytesPerPixel);
        // GL pads rows to 4 bytes by default when packing. A 3 x 3 x 24 image would then take 12 +
        // 12 + 9 = 33 bytes and run past the 27 allocated here. The default goes back in place
        // afterwards.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        return texels;
    }

    ScratchDir dir_;
    TextureImage texture_;
};

TEST_F(LoadTGAGLTest, DriverHoldsEveryTexelInPlace) {
    struct Case {
        unsigned int width, height;
        unsigned char bits;
    };
    // 9-, 15- and 3-byte rows are not a multiple of the default unpack alignment.
    const Case cases[] = {{3, 3, 24}, {5, 2, 24}, {1, 4, 24}, {8, 2, 24}, {3, 2, 32}, {1, 1, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.bits));
        releaseTexture();
        const std::size_t bytesPerPixel = c.bits / 8;
        const Bytes stored = patternBytes(std::size_t{c.width} * c.height * bytesPerPixel);
        const std::string file = dir_.write("image.tga", concat(tgaHeader(c.width, c.height, c.bits), stored));

        ASSERT_TRUE(LoadTGA(&texture_, file.c_str()));

        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), texture_.textureName);
        GLint internalFormat = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
        EXPECT_EQ(internalFormat, c.bits == 24 ? GL_RGB : GL_RGBA);
        const GLenum format = c.bits == 24 ? GL_RGB : GL_RGBA;
        // The expectation is computed from the file's bytes, not from texture_.pixels, so a wrong
        // swap in the loader cannot hide in both sides.
        EXPECT_EQ(readBoundTexture(format, bytesPerPixel), redBlueSwapped(stored, bytesPerPixel));
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 4);
        GLfloat minFilter = 0;
        GLfloat magFilter = 0;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ(minFilter, GLfloat(GL_LINEAR));
        EXPECT_EQ(magFilter, GLfloat(GL_LINEAR));
        // GL keeps an error until it is asked for, so this one check covers the load and the
        // queries after it.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(LoadTGAGLTest, DriverHoldsTheDemoParticleTexture) {
    ASSERT_TRUE(LoadTGA(&texture_, VANTRIX_PARTICLE_TGA));
    const Bytes texels = readBoundTexture(GL_RGBA, 4);
    // Here the driver's copy is held against the loader's own: 64 * 64 * 4 = 16384 bytes, and the
    // vector comparison fails on a different size too.
    EXPECT_EQ(texels, Bytes(texture_.pixels, texture_.pixels + 64 * 64 * 4));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
