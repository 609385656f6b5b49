// DrawParticles into a real Mesa context, beside a plain loop over an array
// that makes the same GL calls. Needs an X display (./dev.sh bench gives one).
// Buffer objects (OpenGL 1.5) for the comparison with client arrays only.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "DemoScene.h"
#include "RatioReporter.h"
#include "realgl/GlxWindow.h"
#include "realgl/Texture.h"

namespace {

// Null until main points it at its own window; setUpView dereferences it, so no benchmark may run
// before that.
realgl::GlxWindow* window = nullptr;
// At namespace scope because shapePool and DemoFrame hand its address, not its value, to emitters.
// main fills it once a GL context exists.
GLuint benchTexture = 0;

// Each benchmark calls this before its timed loop, so the cost of the projection and the clear
// stays out of the result.
void setUpView() {
    window->useOrtho(-20.0, 20.0, -20.0, 20.0, 0.0, 100.0);
    window->clear(0.0f, 0.0f, 0.0f);
}

// The same calls as DrawParticles for the shapes the demo uses (points and
// textured quads in 3D), without the library around them.
void drawPlain(const std::vector<Vantrix::Emitter::Particles>& particles, float pointSize, GLuint texture) {
    // The blend function is set just when blending was off; a caller that had it on keeps its own
    // function.
    const bool blendWasOn = glIsEnabled(GL_BLEND);
    if (!blendWasOn) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // Without the depth test a particle cannot hide another by depth, so each one blends over what
    // was drawn before it.
    const bool depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    if (depthWasOn) glDisable(GL_DEPTH_TEST);
    for (const auto& p : particles) {
        glColor4d(p.color[0], p.color[1], p.color[2], p.color[3]);
        const double x = p.position[0], y = p.position[1], z = p.position[2], r = p.radius;
        if (p.type == 1) {
            // Queried, set and put back for every point rather than once around the loop. Moving
            // this out would make the plain side cheaper than the per-particle calls it stands
            // beside, and the library/plain ratio would change its meaning.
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
            // glGetDoublev turns the enable flag into 0.0 or 1.0. The attribute push comes after
            // glEnable, so the pop brings back the former texture binding but leaves texturing on;
            // the flag read here decides whether to switch it off.
            double texEnabled = 0.0;
            glGetDoublev(GL_TEXTURE_2D, &texEnabled);
            if (texEnabled == 0.0) glEnable(GL_TEXTURE_2D);
            glPushAttrib(GL_TEXTURE_BIT);
            glBindTexture(GL_TEXTURE_2D, texture);
            // Three squares of edge 2r at right angles, all centred on the particle. The corners
            // zigzag as a strip needs: vertices 0, 1, 2 make the first triangle and 1, 2, 3 the
            // second. With r = 0.05 each square is 0.1 wide.
            const double strips[3][4][3] = {
                {{x - r, y - r, z}, {x - r, y + r, z}, {x + r, y - r, z}, {x + r, y + r, z}},
                {{x, y - r, z - r}, {x, y + r, z - r}, {x, y - r, z + r}, {x, y + r, z + r}},
                {{x - r, y, z + r}, {x - r, y, z - r}, {x + r, y, z + r}, {x + r, y, z - r}}};
            // Shares its index with the strip's corners: in the first strip, v = 3 puts texture
            // corner (1, 1) at (x + r, y + r).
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

// Times DrawParticles of `emitter`, each draw finished by the driver.
void timeDraws(benchmark::State& state, Vantrix::Emitter& emitter, long long particles) {
    setUpView();
    // The driver compiles its shaders and sets up the texture on first use.
    emitter.DrawParticles();
    glFinish();
    for (auto _ : state) {
        emitter.DrawParticles();
        // GL may return before the drawing is done, so without this the loop could time little
        // more than the queuing of commands.
        glFinish();
    }
    // Makes the reported rate one of particles, not draws: 50 iterations over 10000 particles
    // count as 500000 items.
    state.SetItemsProcessed(state.iterations() * particles);
}

// Sets no draw mode, so this runs in the emitter's default one; addRatios takes it as the
// immediate side against DrawParticlesBatched.
void DrawParticles(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    timeDraws(state, scene->emitter, state.range(0));
}

// The same draw of the demo's scene, batched.
void DrawParticlesBatched(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    scene->emitter.SetDrawMode(Vantrix::kDrawBatched);
    timeDraws(state, scene->emitter, state.range(0));
}

void PlainLoop(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    std::vector<Vantrix::Emitter::Particles> particles;
    // Copied in list order before the timer starts, so the plain loop draws in the same sequence
    // but walks contiguous memory instead of following next pointers.
    for (auto* p = scene->emitter.particleHead; p; p = p->next) particles.push_back(*p);
    setUpView();
    // One untimed draw, for the same first-use costs that timeDraws keeps out of its loop.
    drawPlain(particles, scene->emitter.pointSize, *scene->emitter.particleTexture);
    glFinish();
    for (auto _ : state) {
        drawPlain(particles, scene->emitter.pointSize, *scene->emitter.particleTexture);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A 3D pool of one shape, every particle active, spread over the view with
// the demo's radius and translucent colours.
std::unique_ptr<Vantrix::Emitter> shapePool(int shape, int count) {
    auto e = std::make_unique<Vantrix::Emitter>(1);
    e->SetNextParticleColor(1.0, 1.0, 1.0, false);
    e->SetParticleLife(1.0e6, 1.0e6, 0.0);
    e->SetParticleNumber(count);
    e->SetParticleType1(shape, 0);
    e->SetParticleTexture(&benchTexture);
    e->SetParticlePointSize(2.0f);
    // The walk below needs the list that this call builds, so the particle count and type have to
    // be set before it.
    e->BuildParticles();
    // The fixed seed gives equal pools for equal counts, so the ways of drawing a shape are
    // compared on the same particles. Adding or reordering a draw from this generator changes
    // every later value.
    std::mt19937 random(1);
    std::uniform_real_distribution<double> xy(-18.0, 18.0), z(-5.0, 5.0), unit(0.0, 1.0);
    for (auto* p = e->particleHead; p; p = p->next) {
        p->active = true;
        // Within 18 of the centre, while setUpView shows 20 to each side, so with radius 0.05 no
        // shape is cut at the left, right, top or bottom edge.
        p->position[0] = xy(random);
        p->position[1] = xy(random);
        p->position[2] = z(random);
        p->radius = 0.05;
        p->color[0] = unit(random);
        p->color[1] = unit(random);
        p->color[2] = unit(random);
        // Alpha runs from 0.3 to 1, so no particle is invisible: a draw of 0.5 gives 0.65.
        p->color[3] = 0.3 + 0.7 * unit(random);
    }
    return e;
}

// range(0) is the shape and range(1) the particle count, in the order registerShapeBenchmarks
// passes them to Args.
void ShapeDraw(benchmark::State& state, int mode) {
    auto emitter = shapePool(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    emitter->SetDrawMode(mode);
    timeDraws(state, *emitter, state.range(1));
}

void ShapeImmediate(benchmark::State& state) { ShapeDraw(state, Vantrix::kDrawImmediate); }
void ShapeBatched(benchmark::State& state) { ShapeDraw(state, Vantrix::kDrawBatched); }

// The fastest any path can draw the same primitives here: one glDrawArrays
// from arrays filled, and GL state set, before the timer starts. With
// viaBuffer the arrays go through a buffer object instead, uploaded with
// glBufferData at every frame as per-frame vertices must be: the choice
// between client arrays and buffer objects for the batched draw.
void shapeReference(benchmark::State& state, bool viaBuffer) {
    const int shape = static_cast<int>(state.range(0));
    auto emitter = shapePool(shape, static_cast<int>(state.range(1)));
    std::vector<float> positions, colors, texCoords;
    // Corners in order around the quad, as GL_QUADS wants them, not in the zigzag order of
    // drawPlain's strips.
    const float quadTex[] = {0, 0, 0, 1, 1, 1, 1, 0};
    for (const auto* p = emitter->particleHead; p; p = p->next) {
        const double x = p->position[0], y = p->position[1], z = p->position[2], r = p->radius;
        const double points[1][3] = {{x, y, z}};
        const double quads[12][3] = {{x - r, y - r, z}, {x - r, y + r, z}, {x + r, y + r, z}, {x + r, y - r, z},
                                     {x, y - r, z - r}, {x, y + r, z - r}, {x, y + r, z + r}, {x, y - r, z + r},
                                     {x - r, y, z + r}, {x - r, y, z - r}, {x + r, y, z - r}, {x + r, y, z + r}};
        // A point is one vertex; the other shapes are three quads of four corners each, so 10000
        // particles become 120000 vertices.
        const int vertices = shape == 1 ? 1 : 12;
        for (int v = 0; v < vertices; ++v) {
            const double* at = shape == 1 ? points[v] : quads[v];
            positions.insert(positions.end(), {float(at[0]), float(at[1]), float(at[2])});
            // glDrawArrays reads one colour per vertex, so a particle's colour is repeated for
            // each of its corners.
            colors.insert(colors.end(),
                          {float(p->color[0]), float(p->color[1]), float(p->color[2]), float(p->color[3])});
            // Each of the three quads reuses the same four pairs: v = 6 is corner 2, which starts
            // at index 4 and gives (1, 1).
            if (shape == 2) texCoords.insert(texCoords.end(), quadTex + (v % 4) * 2, quadTex + (v % 4) * 2 + 2);
        }
    }
    setUpView();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // One buffer: positions, then colours, then texture coordinates.
    const std::size_t positionBytes = positions.size() * sizeof(float);
    const std::size_t colorBytes = colors.size() * sizeof(float);
    const std::size_t texBytes = texCoords.size() * sizeof(float);
    GLuint buffer = 0;
    const auto upload = [&] {
        // A null pointer asks for new storage without filling it, so the driver can keep the old
        // storage for a draw still in progress instead of waiting. The calls after it fill the
        // parts.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positionBytes + colorBytes + texBytes), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(positionBytes), positions.data());
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(positionBytes), GLsizeiptr(colorBytes), colors.data());
        // Only shape 2 collects texture coordinates; for the others the third part is empty.
        if (texBytes)
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(positionBytes + colorBytes), GLsizeiptr(texBytes),
                            texCoords.data());
    };
    // While a buffer is bound, the pointer calls take byte offsets into it, written here as
    // distances from null. They record the buffer bound at that moment, so the bind has to come
    // first. Later uploads keep the same layout, so the pointers need setting just once.
    const char* base = nullptr;
    if (viaBuffer) {
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        upload();
        glVertexPointer(3, GL_FLOAT, 0, base);
        glColorPointer(4, GL_FLOAT, 0, base + positionBytes);
    } else {
        // GL keeps these addresses and reads through them at each draw, so the vectors must not
        // grow or go away before the last one.
        glVertexPointer(3, GL_FLOAT, 0, positions.data());
        glColorPointer(4, GL_FLOAT, 0, colors.data());
    }
    if (shape == 1) {
        glEnable(GL_POINT_SMOOTH);
        glPointSize(emitter->pointSize);
    }
    if (shape == 2) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, benchTexture);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        if (viaBuffer) {
            glTexCoordPointer(2, GL_FLOAT, 0, base + positionBytes + colorBytes);
        } else {
            glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
        }
    }
    // Separate quads let one call draw the whole pool; strips from different particles would be
    // joined to each other in a single draw.
    const GLenum mode = shape == 1 ? GL_POINTS : GL_QUADS;
    const auto vertices = static_cast<GLsizei>(positions.size() / 3);
    // Untimed, to take the driver's first-use work out of the loop.
    glDrawArrays(mode, 0, vertices);
    glFinish();
    for (auto _ : state) {
        if (viaBuffer) upload();
        glDrawArrays(mode, 0, vertices);
        glFinish();
    }
    if (viaBuffer) {
        // With no buffer bound, the pointer calls of later benchmarks take client addresses again,
        // not offsets.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDeleteBuffers(1, &buffer);
    }
    // All benchmarks share one context, so the enables and the point size go back to GL's defaults
    // here. Disabling something this shape never enabled has no effect, so no test on the shape is
    // needed.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_POINT_SMOOTH);
    glPointSize(1.0f);
    glDisable(GL_BLEND);
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

void ShapeReference(benchmark::State& state) { shapeReference(state, false); }
void ShapeReferenceBuffer(benchmark::State& state) { shapeReference(state, true); }

// A whole demo frame: clear, GenerateParticles (emission, update, draw),
// finish. Every particle flies for the whole run.
void DemoFrame(benchmark::State& state, int mode) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    // Replaces the texture name 0 from configureDemoEmitter, so textured quads sample a real
    // image.
    scene->emitter.SetParticleTexture(&benchTexture);
    scene->emitter.SetDrawMode(mode);
    // Starts with the whole pool in flight, so the first frames do not carry fewer particles than
    // the later ones.
    bench::activateAllParticles(scene->emitter);
    setUpView();
    scene->emitter.GenerateParticles();
    glFinish();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->emitter.GenerateParticles();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void DemoFrameImmediate(benchmark::State& state) { DemoFrame(state, Vantrix::kDrawImmediate); }
void DemoFrameBatched(benchmark::State& state) { DemoFrame(state, Vantrix::kDrawBatched); }

// Per shape and pool size the four ways one after another, so that each
// ratio compares runs made close together on a shared machine.
void registerShapeBenchmarks() {
    // The names are also the keys addRatios builds, so a rename here must be made there too.
    // ShapeReference comes first, so its time is already known when the rows that divide by it are
    // reported.
    const std::pair<const char*, void (*)(benchmark::State&)> ways[] = {{"ShapeReference", ShapeReference},
                                                                        {"ShapeReferenceBuffer", ShapeReferenceBuffer},
                                                                        {"ShapeBatched", ShapeBatched},
                                                                        {"ShapeImmediate", ShapeImmediate}};
    // Three shapes, three sizes and four ways make 36 benchmarks.
    for (int shape : {1, 2, 3}) {
        for (int n : {10000, 100000, 1000000}) {
            for (const auto& [name, function] : ways) {
                // UseRealTime also adds the "/real_time" ending that addRatios expects, as in
                // "ShapeBatched/2/100000/real_time". The largest pool gets a shorter minimum time,
                // 0.1 s instead of 1 s, to keep the full run bearable.
                benchmark::RegisterBenchmark(name, function)
                    ->Args({shape, n})
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->MinTime(n == 1000000 ? 0.1 : 1.0);
            }
        }
    }
}

// Alternated, several iterations each, so that neither side gets the warmer machine.
BENCHMARK(PlainLoop)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(DrawParticles)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(PlainLoop)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(DrawParticles)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(DrawParticlesBatched)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(DemoFrameImmediate)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(DemoFrameBatched)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Every ratio the summary lists, each also a counter of the run that
// completes it: in real time, then in the CPU time of this thread, which is
// the whole draw when llvmpipe draws on it (LP_NUM_THREADS=0) and is what to
// trust on a loaded machine.
void addRatios(bench::RatioReporter& r) {
    using bench::quotient;
    // Indexed by shape number; entry 0 is a filler because shapes start at 1.
    const char* shapeTargets[] = {"", ">= 3 at 1e5", ">= 2.5 at 1e5", ">= 2 at 1e5"};
    for (bool cpu : {false, true}) {
        const auto add = [&](bench::Ratio ratio) {
            if (cpu) {
                // Counters are stored by name within a row, so without the suffix the CPU ratio
                // would overwrite the real-time one. The run names stay as they are, "/real_time"
                // included, since onCpu changes which times are read and not which runs.
                ratio.counter += " CPU";
                ratio.label += ", CPU";
                ratio = bench::onCpu(ratio);
            }
            r.add(ratio);
        };
        for (int shape : {1, 2, 3}) {
            for (const char* n : {"10000", "100000", "1000000"}) {
                const std::string arg = "/" + std::to_string(shape) + "/" + n + "/real_time";
                const std::string label = "shape " + std::to_string(shape) + " 3D, " + n;
                add(quotient("batched/reference", "batched / reference, " + label, "ShapeBatched" + arg,
                             "ShapeReference" + arg, "target <= 1.3 at 1e5"));
                add(quotient("buffer/arrays", "buffer object / client arrays, reference, " + label,
                             "ShapeReferenceBuffer" + arg, "ShapeReference" + arg));
                // Several ratios share this counter name without a clash, because each is
                // completed by a run of another name and so lands in a different row.
                add(quotient("immediate/batched", "immediate / batched, " + label, "ShapeImmediate" + arg,
                             "ShapeBatched" + arg, shapeTargets[shape]));
            }
        }
        add(quotient("immediate/batched", "demo frame immediate / batched, 100000",
                     "DemoFrameImmediate/100000/real_time", "DemoFrameBatched/100000/real_time"));
        for (const char* n : {"10000", "100000"}) {
            add(quotient("immediate/batched", std::string("DrawParticles demo scene immediate / batched, ") + n,
                         std::string("DrawParticles/") + n + "/real_time",
                         std::string("DrawParticlesBatched/") + n + "/real_time"));
        }
    }
    // Outside the loop over cpu, so this ratio is given in real time only.
    for (const char* n : {"10000", "100000"}) {
        r.add(quotient("library/plain", std::string("DrawParticles / plain loop, ") + n,
                       std::string("DrawParticles/") + n + "/real_time", std::string("PlainLoop/") + n + "/real_time",
                       "target <= 1.1"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Initialize removes the flags it knows from argv; whatever is left is reported as an error by
    // the next call.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Declared in main so that the context outlives every benchmark. It must exist before
    // makeRgbaTexture, which needs a current context.
    realgl::GlxWindow glWindow(256, 256);
    if (!glWindow.ok()) {
        std::fprintf(stderr, "no GL window: %s\n", glWindow.error().c_str());
        return 1;
    }
    window = &glWindow;
    std::printf("GL_RENDERER: %s\n", glWindow.renderer().c_str());
    // A 16 x 16 texture for the textured quads.
    std::vector<unsigned char> texels(16 * 16 * 4, 200);
    benchTexture = realgl::makeRgbaTexture(16, 16, texels.data(), GL_LINEAR);
    // The BENCHMARK lines register during static initialization; these are added here and must be
    // in place before runWithRatios starts the runs.
    registerShapeBenchmarks();
    return bench::runWithRatios(addRatios, "Ratios from this run");
}
