#include "DemoMain.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdlib>
#include <string>

#include "CommandLine.h"
#include "Frame.h"
#include "Keys.h"
#include "LoadTGA.h"
#include "Scene.h"
#include "Window.h"

int DemoMain(int argc, char* argv[])
{
    int particleCount = kDefaultParticleCount;
    // textureName starts at 0, so a texture that fails to load draws the
    // textured particles with no texture rather than with an undefined name.
    TextureImage myTexture;
    SDL_Event Event;
    bool done = false;

    SetupWindow();
    SetupGL();
    std::string error;
    if (!ReadParticleCount(argc, argv, &particleCount, &error)) {
        SDL_Quit();
        return 2;
    }
    LoadTGA(&myTexture, "particleTGA.tga");
    SetupScene(particleCount, &myTexture);

    // No frame-rate limit: the emitter measures each frame's length itself.
    while (!done) {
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
