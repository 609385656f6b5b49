#include "Window.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>

int SetupWindow() {
    SDL_Init(SDL_INIT_EVERYTHING);
    SDL_SetVideoMode(800, 600, 32, SDL_OPENGL);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_WM_SetCaption("Vantrix Demo", nullptr);
    // The 1 lets SDL close the stream once the bitmap is read. SDL keeps its
    // own copy of the icon, so the surface can go at once (null is fine).
    SDL_Surface* icon = SDL_LoadBMP_RW(SDL_RWFromFile("newicon3.bmp", "rb"), 1);
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
    return 0;
}

int SetupGL() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glViewport(0, 0, 800, 600);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Aspect 1.0 although the window is 4:3, and a near plane of the float 0.1:
    // the scene was composed with exactly this projection.
    gluPerspective(45.0, 1.0, static_cast<double>(0.1f), 200.0);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glShadeModel(GL_SMOOTH);
    return 0;
}
