// A small client of the installed Vantrix package: a 2D emitter whose
// negatively charged particles are pulled towards a positive point charge,
// with the path line of an average particle drawn over them.
//
// Usage: vantrix_charge2d [frames]   (runs until Escape, or for that many frames)
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <vantrix/Vantrix.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

void setUpView() {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one metre; the scene spans 160 m by 120 m around the origin.
    glOrtho(-80.0, 80.0, -60.0, 60.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.1f, 0.0f);
}

void configure(Vantrix::Emitter& emitter) {
    emitter.CreateEmitter(-60.0, -40.0, 0.0, 4.0, 4.0, 0.0);        // spawn box, metres
    emitter.SetParticleMass(1.0e-3, 1.0e-3);                        // kg
    emitter.SetParticleCharge(-1.0e-5, -2.0e-5);                    // C: attracted by the point
    emitter.SetParticleRadius(0.6, 0.6);                            // m
    emitter.SetParticleVelocity(30.0, 20.0, 35.0, 25.0, 0.0, 0.0);  // m/s
    emitter.SetParticleLife(3.0, 2.0, 0.0);                         // s
    emitter.SetParticleNumber(600);
    emitter.SetParticleType1(3, 0);  // plain squares
    emitter.SetNextParticleColor(1.0, 0.9, 0.2, false);
    emitter.SetNextParticleColor(1.0, 0.3, 0.1, false);
    emitter.SetNextParticleColor(Vantrix::kRandomComponent, 0.2, 1.0, false);  // red drawn per particle
    emitter.SetParticleFadeTime(0.5);
}

}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(kWidth, kHeight, 32, SDL_OPENGL)) {
        std::fprintf(stderr, "no OpenGL window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_WM_SetCaption("Vantrix charge example", nullptr);
    setUpView();

    Vantrix::Emitter emitter(2);
    configure(emitter);
    if (emitter.BuildParticles() != 0) {
        std::fprintf(stderr, "the emitter's configuration was refused\n");
        SDL_Quit();
        return 1;
    }

    Vantrix::ChargePoint attractor(2);
    attractor.SetCharge(1.0e-3);
    attractor.SetPosition(30.0f, 10.0f, 0.0f);
    Vantrix::Join(&emitter, nullptr, &attractor);

    // The path line follows gravity points only; a light one bends it a little.
    Vantrix::GravityPoint weight(2);
    weight.SetMass(5.0e13);
    weight.SetPosition(0.0f, -200.0f, 0.0f);
    Vantrix::Join(&emitter, &weight, nullptr);
    emitter.BuildPathLine();

    emitter.ActivateEmitter();
    bool done = false;
    for (long frame = 0; !done && (frames <= 0 || frame < frames); ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        emitter.GenerateParticles();
        emitter.DrawPathLine(true);
        emitter.DrawEmitter(true);
        attractor.DrawChargePoint(true);
        SDL_GL_SwapBuffers();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) done = true;
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) done = true;
        }
    }
    SDL_Quit();
    return 0;
}
