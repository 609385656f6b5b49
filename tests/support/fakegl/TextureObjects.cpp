/*
 * Keeps the set of live texture names and one map of parameters keyed by name and parameter.
 * Generating or binding a name makes it live; removing it drops the name and its parameters
 * together. Parameter calls do not check that the name is live.
 */
#include "fakegl/TextureObjects.h"

namespace fakegl::detail {

GLuint TextureObjects::generate() {
    // If a test bound 1 and 2 itself, the first generated name is 3.
    while (live_.count(nextName_) != 0) {
        ++nextName_;  // skip names a test bound without generating them
    }
    GLuint name = nextName_++;
    live_.insert(name);
    return name;
}

void TextureObjects::noteBound(GLuint name) {
    if (name != 0) {
        live_.insert(name);
    }
}

void TextureObjects::remove(GLuint name) {
    if (name == 0) {
        return;  // GL ignores the default texture silently
    }
    live_.erase(name);
    eraseParameters(name);
}

void TextureObjects::eraseParameters(GLuint name) {
    for (auto it = parameters_.begin(); it != parameters_.end();) {
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = it->first.first == name ? parameters_.erase(it) : std::next(it);
    }
}

bool TextureObjects::isLive(GLuint name) const { return live_.count(name) != 0; }

std::vector<GLuint> TextureObjects::live() const { return {live_.begin(), live_.end()}; }

void TextureObjects::setParameter(GLuint name, GLenum pname, GLfloat value) { parameters_[{name, pname}] = value; }

bool TextureObjects::hasParameter(GLuint name, GLenum pname) const { return parameters_.count({name, pname}) != 0; }

// Throws std::out_of_range for a parameter that was not set; ask hasParameter first.
GLfloat TextureObjects::parameter(GLuint name, GLenum pname) const { return parameters_.at({name, pname}); }

TextureObjects::Parameters TextureObjects::parametersOf(GLuint name) const {
    Parameters result;
    for (const auto& [key, value] : parameters_) {
        if (key.first == name) {
            result[key.second] = value;
        }
    }
    return result;
}

void TextureObjects::restoreParameters(GLuint name, const Parameters& saved) {
    // Clearing first also removes parameters that were set after the save.
    eraseParameters(name);
    for (const auto& [pname, value] : saved) {
        parameters_[{name, pname}] = value;
    }
}

}  // namespace fakegl::detail
