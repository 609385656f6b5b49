// A counting stand-in for OpenGL 1.x, for runs too long for the recording
// fake: it defines the GL entry points that the library calls, keeps only the
// state the library saves and restores (the four capabilities it switches,
// the point size, the 2D texture binding and the GL_TEXTURE_BIT attribute
// stack), and counts calls and misuses instead of logging them. A test links
// it in place of vantrix_fakegl, never together with it or with libGL.
#pragma once

#include <GL/gl.h>

namespace countinggl {

// Back to the state of a fresh context, counters at zero.
void reset();

long long calls();
// Calls GL would refuse: glBegin inside glBegin, glEnd outside, a state call
// between glBegin and glEnd, an attribute stack underflow, an enumerant this
// stand-in does not know.
long long misuses();
// Calls made on a thread other than the one that called reset().
long long callsOffResetThread();

bool insideBeginEnd();
int attribStackDepth();
int clientAttribStackDepth();
bool isEnabled(GLenum cap);
GLfloat pointSize();
GLuint boundTexture2D();

}  // namespace countinggl
