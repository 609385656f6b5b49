// A GL that does nothing, so that benchmarks show the library's own cost.
// Queries answer "disabled" and a point size of 1.
#include <GL/gl.h>

extern "C" {
// Signatures have to match GL/gl.h, which declares them. Answering GL_FALSE sends a caller that
// tests a state before setting it, in the manner of drawPlain, down the path that enables and
// later disables it.
GLboolean glIsEnabled(GLenum) { return GL_FALSE; }
void glEnable(GLenum) {}
void glDisable(GLenum) {}
void glBlendFunc(GLenum, GLenum) {}
void glColor4d(GLdouble, GLdouble, GLdouble, GLdouble) {}
void glColor3f(GLfloat, GLfloat, GLfloat) {}
// Writes one element whatever is asked, which fits single values such as GL_POINT_SIZE; a query
// for several leaves the caller's other elements as they were.
void glGetFloatv(GLenum, GLfloat* params) { params[0] = 1.0f; }
void glGetDoublev(GLenum, GLdouble* params) { params[0] = 0.0; }
void glGetIntegerv(GLenum, GLint* params) { params[0] = 0; }
void glPointSize(GLfloat) {}
void glPushAttrib(GLbitfield) {}
void glPopAttrib() {}
void glBindTexture(GLenum, GLuint) {}
void glBegin(GLenum) {}
void glEnd() {}
void glTexCoord2f(GLfloat, GLfloat) {}
void glVertex3d(GLdouble, GLdouble, GLdouble) {}
void glVertex3f(GLfloat, GLfloat, GLfloat) {}
void glPolygonMode(GLenum, GLenum) {}
void glEnableClientState(GLenum) {}
void glDisableClientState(GLenum) {}
void glVertexPointer(GLint, GLenum, GLsizei, const GLvoid*) {}
void glColorPointer(GLint, GLenum, GLsizei, const GLvoid*) {}
void glTexCoordPointer(GLint, GLenum, GLsizei, const GLvoid*) {}
void glDrawArrays(GLenum, GLint, GLsizei) {}
void glPushClientAttrib(GLbitfield) {}
void glPopClientAttrib() {}
}
