// DrawParticles into a real Mesa context, beside a plain loop over an array
// that makes the same GL calls. Needs an X display (./dev.sh bench gives one).
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "DemoScene.h"
#include "RatioReporter.h"
#include "realgl/GlxWindow.h"

namespace {

realgl::GlxWindow* window = nullptr;

void setUpView() {
    window->useOrtho(-20.0, 20.0, -20.0, 20.0, 0.0, 100.0);
    window->clear(0.0f, 0.0f, 0.0f);
}

// The same calls as DrawParticles for the shapes the demo uses (points and
// textured quads in 3D), without the library around them.
void drawPlain(const std::vector<Vantrix::Emitter::Particles>& particles, float pointSize, GLuint texture) {
    const bool blendWasOn = glIsEnabled(GL_BLEND);
    if (!blendWasOn) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    const bool depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    if (depthWasOn) glDisable(GL_DEPTH_TEST);
    for (const auto& p : particles) {
        glColor4d(p.color[0], p.color[1], p.color[2], p.color[3]);
        const double x = p.position[0], y = p.position[1], z = p.position[2], r = p.radius;
        if (p.type == 1) {
            const bool smooth = glIsEnabled(GL_POINT_SMOOTH);
            if (!smooth) glEnable(GL_POINT_SMOOTH);
            float original = 1.0f;
            glGetFloatv(GL_POINT_SIZE, &original);
            glPointSize(pointSize);
            glBegin(GL_POINTS);
            glVertex3d(x, y, z);
            glEnd();
            glPointSize(original);
            if (!smooth) glDisable(GL_POINT_SMOOTH);
        } else if (p.type == 2) {
            double texEnabled = 0.0;
            glGetDoublev(GL_TEXTURE_2D, &texEnabled);
            if (texEnabled == 0.0) glEnable(GL_TEXTURE_2D);
            glPushAttrib(GL_TEXTURE_BIT);
            glBindTexture(GL_TEXTURE_2D, texture);
            const double strips[3][4][3] = {
                {{x - r, y - r, z}, {x - r, y + r, z}, {x + r, y - r, z}, {x + r, y + r, z}},
                {{x, y - r, z - r}, {x, y + r, z - r}, {x, y - r, z + r}, {x, y + r, z + r}},
                {{x - r, y, z + r}, {x - r, y, z - r}, {x + r, y, z + r}, {x + r, y, z - r}}};
            const float tex[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
            for (const auto& strip : strips) {
                glBegin(GL_TRIANGLE_STRIP);
                for (int v = 0; v < 4; ++v) {
                    glTexCoord2f(tex[v][0], tex[v][1]);
                    glVertex3d(strip[v][0], strip[v][1], strip[v][2]);
                }
                glEnd();
            }
            glPopAttrib();
            if (texEnabled == 0.0) glDisable(GL_TEXTURE_2D);
        }
    }
    if (!blendWasOn) glDisable(GL_BLEND);
    if (depthWasOn) glEnable(GL_DEPTH_TEST);
}

void DrawParticles(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    setUpView();
    // The driver compiles its shaders and sets up the texture on first use.
    scene->emitter.DrawParticles();
    glFinish();
    for (auto _ : state) {
        scene->emitter.DrawParticles();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void PlainLoop(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    std::vector<Vantrix::Emitter::Particles> particles;
    for (auto* p = scene->emitter.particleHead; p; p = p->next) particles.push_back(*p);
    setUpView();
    drawPlain(particles, scene->emitter.pointSize, *scene->emitter.particleTexture);
    glFinish();
    for (auto _ : state) {
        drawPlain(particles, scene->emitter.pointSize, *scene->emitter.particleTexture);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Alternated, several iterations each, so that neither side gets the warmer machine.
BENCHMARK(PlainLoop)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(DrawParticles)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(PlainLoop)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(DrawParticles)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    realgl::GlxWindow glWindow(256, 256);
    if (!glWindow.ok()) {
        std::fprintf(stderr, "no GL window: %s\n", glWindow.error().c_str());
        return 1;
    }
    window = &glWindow;
    std::printf("GL_RENDERER: %s\n", glWindow.renderer().c_str());
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios from this run\n");
    for (const char* n : {"10000", "100000"}) {
        bench::printRatio(reporter, std::string("DrawParticles / plain loop, ") + n,
                          reporter.seconds(std::string("DrawParticles/") + n + "/real_time"),
                          reporter.seconds(std::string("PlainLoop/") + n + "/real_time"), "target <= 1.1");
    }
    benchmark::Shutdown();
    return 0;
}
