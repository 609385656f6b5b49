// Texture names and per-texture parameters, as glGenTextures,
// glBindTexture, glTexParameterf and glDeleteTextures leave them.
#pragma once

#include <GL/gl.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace fakegl::detail {

class TextureObjects {
public:
    // Names are handed out from 1 upwards and never reused, which keeps a
    // test's expected names stable.
    GLuint generate();
    // Binding an unused name creates the texture, as in GL 1.1.
    void noteBound(GLuint name);
    void remove(GLuint name);
    bool isLive(GLuint name) const;
    std::vector<GLuint> live() const;

    void setParameter(GLuint name, GLenum pname, GLfloat value);
    bool hasParameter(GLuint name, GLenum pname) const;
    GLfloat parameter(GLuint name, GLenum pname) const;

    // The parameters of one texture, saved by glPushAttrib(GL_TEXTURE_BIT).
    using Parameters = std::map<GLenum, GLfloat>;
    Parameters parametersOf(GLuint name) const;
    void restoreParameters(GLuint name, const Parameters& saved);

private:
    void eraseParameters(GLuint name);

    GLuint nextName_ = 1;
    std::set<GLuint> live_;
    std::map<std::pair<GLuint, GLenum>, GLfloat> parameters_;
};

}  // namespace fakegl::detail
