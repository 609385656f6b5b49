// A small X window with a current GLX context, for tests that draw through
// the real OpenGL implementation (Mesa's llvmpipe under Xvfb) and read the
// result back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace realgl {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

bool operator==(const Rgba& a, const Rgba& b);
bool operator!=(const Rgba& a, const Rgba& b);
std::ostream& operator<<(std::ostream& out, const Rgba& pixel);  // "rgba(255, 0, 0, 255)"

class GlxWindow {
public:
    // Opens the display named by $DISPLAY and makes a mapped, double-buffered
    // RGB(A) window of width x height pixels with a depth buffer, whose
    // direct-rendering context is current on the calling thread, with the
    // viewport covering the window. On any failure ok() is false, error()
    // says what failed, and nothing is left open.
    GlxWindow(int width, int height);
    ~GlxWindow();
    GlxWindow(const GlxWindow&) = delete;
    GlxWindow& operator=(const GlxWindow&) = delete;

    bool ok() const;
    const std::string& error() const;
    int width() const;
    int height() const;
    // GL_RENDERER of the context, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string renderer() const;

    // Projection = glOrtho(0, width, 0, height, -1, 1), model-view =
    // identity: one unit is one pixel, and the centre of pixel (x, y) is at
    // (x + 0.5, y + 0.5).
    void usePixelProjection();
    // Projection = glOrtho(left, right, bottom, top, zNear, zFar),
    // model-view = identity.
    void useOrtho(double left, double right, double bottom, double top, double zNear, double zFar);

    // Clears colour and depth (to 1.0) with this colour (components 0..1).
    void clear(float r, float g, float b, float a = 1.0f);

    // Reads the buffer being drawn into (the back buffer), after glFinish.
    // Pixel (0, 0) is the bottom-left one, as in GL. Pack alignment and read
    // buffer are put back as they were.
    Rgba pixel(int x, int y) const;
    std::vector<Rgba> pixels() const;  // row by row, bottom row first
    std::size_t countPixelsOtherThan(Rgba background) const;

    void swapBuffers();

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
    std::string error_;
    int width_;
    int height_;
};

}  // namespace realgl
