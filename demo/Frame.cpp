/*
 * Draws the fountain before the sparks, so that rockets dying in this frame's update get their
 * bursts in the same frame.
 */
#include "Frame.h"

#include <GL/gl.h>
#include <SDL.h>

#include "EffectToggles.h"
#include "Scene.h"

int RenderFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    myEmitter.DrawEmitter(false);  // the spawn box marker stays hidden
    myEmitter.GenerateParticles();
    RenderEffects();
    myGravityPoint.DrawGravPoint(true);
    SDL_GL_SwapBuffers();
    return 0;
}
