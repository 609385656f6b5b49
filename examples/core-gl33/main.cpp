// Draws a Vantrix emitter with a 3.3 core-profile context: the particles are
// copied each frame into one vertex buffer as ParticleInstance records and
// drawn instanced by a small shader, round points for shape 1 and squares of
// the particle's radius for shape 3. The library itself makes no GL call here.
//
//   vantrix_core_gl33                    runs until the window is closed
//   vantrix_core_gl33 --frames N         stops after N frames
//   vantrix_core_gl33 --snapshot F.ppm   steps the scene on fixed time, draws
//                                        one frame and writes it to F.ppm
#define GLFW_INCLUDE_NONE
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GLFW/glfw3.h>

#include <vantrix/Vantrix.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Scene.h"

namespace {

// Attributes 0 to 3 match the indices InstanceRenderer enables and describes. corner runs from -1
// to 1, so a size of 0.2 draws a square 0.4 metres wide, while a point ignores corner and takes
// its size in pixels.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 corner;    // per vertex: a corner of the unit square
layout(location = 1) in vec3 position;  // per instance, from ParticleInstance
layout(location = 2) in float size;
layout(location = 3) in vec4 color;
uniform mat4 view;
uniform bool points;                    // shape 1: size is pixels; else the radius in metres
out vec4 particleColor;
void main() {
    particleColor = color;
    if (points) {
        gl_Position = view * vec4(position, 1.0);
        gl_PointSize = size;
    } else {
        gl_Position = view * vec4(position + vec3(corner * size, 0.0), 1.0);
    }
}
)";

// gl_PointCoord runs from 0 to 1 across a point and has no meaning for triangles, hence the test
// of points before it. The point's corner (0, 0) lies about 0.71 from the middle and is dropped.
const char* const kFragmentShader = R"(#version 330 core
in vec4 particleColor;
uniform bool points;
out vec4 fragment;
void main() {
    if (points && length(gl_PointCoord - vec2(0.5)) > 0.5) discard;  // round points
    fragment = particleColor;
}
)";

// Needs a current context. A shader that does not compile ends the process, so callers get a
// usable shader name without a check of their own.
GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so that the message prints as an empty string if the driver writes no log.
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        std::exit(1);
    }
    return shader;
}

// Joins the two shaders above into one program and, like compile, exits rather than return a
// program that cannot draw.
GLuint linkProgram() {
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentShader));
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::fprintf(stderr, "shader program does not link\n");
        std::exit(1);
    }
    return program;
}

// One buffer of instances: every round point, then every square.
class InstanceRenderer {
public:
    // Runs GL calls from the first member initialiser on, so it can be constructed only once the
    // 3.3 context is current. It sets up what stays the same between frames; draw supplies the
    // rest.
    InstanceRenderer() : program_(linkProgram()) {
        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
        // In triangle-strip order: bottom left, bottom right, top left, top right give the two
        // triangles of the square.
        const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenBuffers(1, &cornerBuffer_);
        glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer_);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // The call records the buffer bound at this moment, so attribute 0 stays on cornerBuffer_
        // when another buffer is bound later.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glGenBuffers(1, &instanceBuffer_);
        for (GLuint attribute = 1; attribute <= 3; ++attribute) {
            glEnableVertexAttribArray(attribute);
            // Divisor 1 moves these attributes on once per instance; attribute 0 keeps divisor 0
            // and moves per vertex. Their pointers are set by useInstancesFrom before each draw
            // call.
            glVertexAttribDivisor(attribute, 1);
        }
        // The glUniform calls write to the program in use, so it must be bound before the view is
        // set.
        glUseProgram(program_);
        float view[16];
        coregl33::viewMatrix(view);
        glUniformMatrix4fv(glGetUniformLocation(program_, "view"), 1, GL_FALSE, view);
        pointsUniform_ = glGetUniformLocation(program_, "points");
    }

    // Makes two passes over the emitter: the first only counts each shape to size instances_, the
    // second fills it. The emitter must not be advanced between them, or the counts would no
    // longer fit.
    void draw(Vantrix::Emitter& emitter) {
        int points = 0, squares = 0;
        emitter.CopyParticles(1, nullptr, 0, &points);
        emitter.CopyParticles(3, nullptr, 0, &squares);
        instances_.resize(static_cast<std::size_t>(points + squares));
        emitter.CopyParticles(1, instances_.data(), points, &points);
        // The squares follow the points directly: with 150 points and 40 squares, they are records
        // 150 to 189.
        emitter.CopyParticles(3, instances_.data() + points, squares, &squares);

        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Vantrix::ParticleInstance)),
                     instances_.data(), GL_STREAM_DRAW);
        glUseProgram(program_);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Without this a core context ignores gl_PointSize and draws every point at the fixed
        // size.
        glEnable(GL_PROGRAM_POINT_SIZE);
        useInstancesFrom(0);
        glUniform1i(pointsUniform_, 1);
        // One vertex per instance, so each record becomes a single point.
        glDrawArraysInstanced(GL_POINTS, 0, 1, points);
        // OpenGL 3.3 has no draw call with a base instance, so the attribute pointers are moved to
        // the first square instead.
        useInstancesFrom(static_cast<std::size_t>(points));
        glUniform1i(pointsUniform_, 0);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, squares);
    }

private:
    // The instance attributes start at record `first` of the buffer.
    void useInstancesFrom(std::size_t first) {
        const GLsizei stride = sizeof(Vantrix::ParticleInstance);
        const std::size_t base = first * sizeof(Vantrix::ParticleInstance);
        // With a buffer bound, GL takes the pointer argument as a byte offset into it.
        // instanceBuffer_ must therefore be the bound array buffer when this runs, as draw sees
        // to.
        auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vantrix::ParticleInstance, position)));
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vantrix::ParticleInstance, size)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vantrix::ParticleInstance, color)));
    }

    GLuint program_;
    GLuint vertexArray_ = 0, cornerBuffer_ = 0, instanceBuffer_ = 0;
    GLint pointsUniform_ = -1;
    // Kept between frames so that its memory is reused instead of allocated for each draw.
    std::vector<Vantrix::ParticleInstance> instances_;
};

bool writePpm(const char* path, int size) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(size) * size * 3);
    // The default alignment of 4 would pad rows whose length is no multiple of 4: a size of 255
    // has rows of 765 bytes, padded to 768, which would overrun rgb.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", size, size);
    // Top row first, as the format wants.
    for (int row = size - 1; row >= 0; --row)
        std::fwrite(&rgb[static_cast<std::size_t>(row) * size * 3], 1, size * 3, out);
    // Buffered bytes may reach the disk only here, so a failing close counts as a failed write.
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The frame counter starts at 0 and rises, so it does not meet -1 and the loop runs until the
    // window is closed.
    long frames = -1;
    const char* snapshot = nullptr;
    // Options are read in pairs; a last argument with no value after it is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--snapshot") == 0) snapshot = argv[i + 1];
    }
    if (!glfwInit()) {
        std::fprintf(stderr, "glfwInit failed\n");
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window =
        glfwCreateWindow(coregl33::kWindowSize, coregl33::kWindowSize, "Vantrix core 3.3", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "no 3.3 core-profile context\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    std::printf("GL %s, %s\n", glGetString(GL_VERSION), glGetString(GL_RENDERER));

    Vantrix::Emitter emitter(2);
    coregl33::buildScene(emitter);
    InstanceRenderer renderer;
    glViewport(0, 0, coregl33::kWindowSize, coregl33::kWindowSize);
    int status = 0;
    // Takes 90 steps of 1/60 s, which is 1.5 s of simulated time, before the one draw. The buffers
    // are not swapped, so writePpm reads the back buffer that was just drawn.
    if (snapshot) {
        for (int i = 0; i < coregl33::kSettleFrames; ++i) emitter.Advance(coregl33::kStep);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.draw(emitter);
        glFinish();
        // An error flagged by any earlier GL call also makes the run fail, even when the picture
        // was written.
        status = writePpm(snapshot, coregl33::kWindowSize) && glGetError() == GL_NO_ERROR ? 0 : 1;
    } else {
        for (long frame = 0; frame != frames && !glfwWindowShouldClose(window); ++frame) {
            // One fixed step per drawn frame, so the speed seen on screen follows the rate of the
            // buffer swaps.
            emitter.Advance(coregl33::kStep);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            renderer.draw(emitter);
            glfwSwapBuffers(window);
            glfwPollEvents();
        }
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return status;
}
