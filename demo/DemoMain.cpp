#include "DemoMain.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "CommandLine.h"
#include "EffectReload.h"
#include "Frame.h"
#include "Keys.h"
#include "LoadTGA.h"
#include "Scene.h"
#include "Window.h"

int DemoMain(int argc, char* argv[]) {
    int particleCount = kDefaultParticleCount;
    // textureName starts at 0, so a texture that fails to load draws the
    // textured particles with no texture rather than with an undefined name.
    TextureImage myTexture;
    SDL_Event Event;
    bool done = false;

    SetupWindow();
    SetupGL();
    std::string error;
    std::string effectPath;
    const bool runsEffect = ReadEffectPath(argc, argv, &effectPath, &error);
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    if (!error.empty() || (!runsEffect && !ReadParticleCount(argc, argv, &particleCount, &error))) {
        SDL_Quit();
        return 2;
    }
    LoadTGA(&myTexture, "particleTGA.tga");
    SetupScene(particleCount, &myTexture);
    // An effect file replaces the fountain; without a good one at start the
    // demo stops, later errors keep the last good effect running.
    std::unique_ptr<EffectReload> effect;
    if (runsEffect) {
        effect = std::make_unique<EffectReload>(effectPath, &myTexture.textureName);
        if (effect->poll(SDL_GetTicks() / 1000.0, myEmitter, &error) != EffectReload::kLoaded) {
            std::fprintf(stderr, "vantrixdemo: %s\n", error.c_str());
            glDeleteTextures(1, &myTexture.textureName);
            std::free(myTexture.pixels);
            SDL_Quit();
            return 2;
        }
        std::printf("vantrixdemo: running %s\n", effectPath.c_str());
    }

    // No frame-rate limit: the emitter measures each frame's length itself.
    while (!done) {
        if (effect) {
            switch (effect->poll(SDL_GetTicks() / 1000.0, myEmitter, &error)) {
            case EffectReload::kLoaded: std::printf("vantrixdemo: reloaded %s\n", effectPath.c_str()); break;
            case EffectReload::kFailed:
                std::fprintf(stderr, "vantrixdemo: %s (the last good effect runs on)\n", error.c_str());
                break;
            case EffectReload::kUnchanged: break;
            }
            std::fflush(nullptr);
        }
        RenderFrame();
        while (SDL_PollEvent(&Event)) {
            if (Event.type == SDL_KEYDOWN) HandleKeyDown(Event.key.keysym.sym, &done);
            if (Event.type == SDL_QUIT) done = true;
        }
    }

    glDeleteTextures(1, &myTexture.textureName);
    std::free(myTexture.pixels);
    SDL_Quit();
    return 0;
}
