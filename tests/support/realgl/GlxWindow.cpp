/*
 * Opens an X window with a GLX context and wraps the GL calls that tests use to set up, clear and
 * read back a drawing. The constructor lets Handles::open acquire the resources one after another;
 * an empty string means success, and after a failure the Handles destructor releases whatever was
 * acquired so far. The GL calls act on the context current on the calling thread, so use the
 * window on the thread that made it. X errors arrive through one process-wide variable, which is
 * why open and createWindow call XSync before they read it.
 */
#include "realgl/GlxWindow.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

namespace realgl {

static_assert(sizeof(Rgba) == 4, "Rgba is read directly by glReadPixels");

bool operator==(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool operator!=(const Rgba& a, const Rgba& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, const Rgba& pixel) {
    // The casts make the stream print numbers; a std::uint8_t would come out as a character.
    return out << "rgba(" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", " << int(pixel.a)
               << ")";
}

namespace {

constexpr int kOpenAttempts = 5;

// Xlib's default error handler exits the process; a test should fail instead.
int gXErrorCode = 0;

// X reports errors asynchronously, so the code is recorded here some time after the faulty
// request. Xlib ignores the return value.
int recordXError(Display*, XErrorEvent* event) {
    gXErrorCode = event->error_code;
    return 0;
}

// Xvfb's 24-bit screen may have no visual with destination alpha; the tests
// need none, so the second choice drops it.
XVisualInfo* chooseVisual(Display* display) {
    // GLX_RGBA and GLX_DOUBLEBUFFER stand alone, each size is followed by its minimum, and None
    // ends the list.
    int withAlpha[] = {
        GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8,   GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE,
        8,        GLX_DEPTH_SIZE,   16,           None};
    int withoutAlpha[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8,   GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE,
                          8,        GLX_DEPTH_SIZE,   16,           None};
    const int screen = DefaultScreen(display);
    XVisualInfo* visual = glXChooseVisual(display, screen, withAlpha);
    return visual != nullptr ? visual : glXChooseVisual(display, screen, withoutAlpha);
}

// Mesa's driver keeps some allocations of a context that has drawn in its
// own globals and is unloaded before LeakSanitizer looks, which then reports
// them as leaks of an unknown module. Kept loaded, the driver still holds
// them where the sanitizer can see.
int pinDriverModule(dl_phdr_info* info, size_t, void*) {
    const char* path = info->dlpi_name;
    const std::size_t length = path != nullptr ? std::strlen(path) : 0;
    const char suffix[] = "_dri.so";
    const std::size_t suffixLength = sizeof suffix - 1;
    // The length test keeps the pointer arithmetic inside the string when a module's path is
    // shorter than the suffix.
    if (length > suffixLength && std::strcmp(path + length - suffixLength, suffix) == 0) {
        // RTLD_NOLOAD only finds a module that is already loaded, and RTLD_NODELETE then keeps it
        // in the process even after its last dlclose.
        dlopen(path, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
    // Zero tells dl_iterate_phdr to go on to the next module.
    return 0;
}

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VANTRIX_REALGL_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
// GCC announces ThreadSanitizer with this macro, Clang through __has_feature above.
#define VANTRIX_REALGL_TSAN 1
#endif

// llvmpipe's rasterizer threads synchronise inside the uninstrumented driver,
// which ThreadSanitizer reports as races; rasterizing on the calling thread
// draws the same pixels. Read when the driver opens its first screen.
void keepRasterizerOnCallingThread() {
#if defined(VANTRIX_REALGL_TSAN)
    // The last argument, 0, keeps a value already set in the environment.
    setenv("LP_NUM_THREADS", "0", 0);
#endif
}

// Xlib passes the predicate's argument through as a pointer, so it carries the address of a
// Window, not the id itself.
Bool isMapNotifyOf(Display*, XEvent* event, XPointer window) {
    return event->type == MapNotify && event->xmap.window == *reinterpret_cast<Window*>(window);
}

}  // namespace

// A null, zero or false field means "not acquired". The destructor tests each one, so it can clean
// up after open has stopped at any step.
struct GlxWindow::Handles {
    Display* display = nullptr;
    XVisualInfo* visual = nullptr;
    Colormap colormap = 0;
    Window window = 0;
    GLXContext context = nullptr;
    bool current = false;
    XErrorHandler previousHandler = nullptr;

    ~Handles() {
        // Resources go in the reverse order of their creation: the context is detached before it
        // is destroyed, the window goes before its colormap, and the connection they all need
        // closes last.
        if (current) {
            glXMakeCurrent(display, None, nullptr);
        }
        if (context != nullptr) {
            glXDestroyContext(display, context);
        }
        if (window != 0) {
            XDestroyWindow(display, window);
        }
        if (colormap != 0) {
            XFreeColormap(display, colormap);
        }
        if (visual != nullptr) {
            XFree(visual);
        }
        if (display != nullptr) {
            // Brings in errors still under way while recordXError is installed; with the old
            // handler back in place they could end the process.
            XSync(display, False);
            XCloseDisplay(display);
            XSetErrorHandler(previousHandler);
        }
    }

    std::string open(int width, int height) {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0') {
            return "DISPLAY is not set; run the test under an X server (xvfb-run -a)";
        }
        keepRasterizerOnCallingThread();
        // A server that is starting or busy may refuse a connection for a
        // moment: ask a few times, waiting a little longer each time.
        for (int attempt = 1; display == nullptr && attempt <= kOpenAttempts; ++attempt) {
            display = XOpenDisplay(name);
            if (display == nullptr && attempt < kOpenAttempts) {
                // Waits 200, 400, 600 and 800 ms between the five attempts, 2 seconds at most, and
                // does not wait after the last one.
                std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt));
            }
        }
        if (display == nullptr) {
            return std::string("cannot open X display '") + name + "' (" + std::to_string(kOpenAttempts) + " attempts)";
        }
        previousHandler = XSetErrorHandler(recordXError);
        // Clears what an earlier window may have left in the shared code.
        gXErrorCode = 0;
        int errorBase = 0;
        int eventBase = 0;
        if (!glXQueryExtension(display, &errorBase, &eventBase)) {
            return std::string("X display '") + name + "' has no GLX extension";
        }
        visual = chooseVisual(display);
        if (visual == nullptr) {
            return "no double-buffered RGB visual with a depth buffer";
        }
        if (!createWindow(width, height)) {
            return "cannot create or map an X window";
        }
        context = glXCreateContext(display, visual, nullptr, True);
        if (context == nullptr) {
            return "glXCreateContext failed";
        }
        current = glXMakeCurrent(display, window, context) == True;
        // Runs once the context has been made current, because by then the driver is loaded and
        // RTLD_NOLOAD can find it.
        dl_iterate_phdr(pinDriverModule, nullptr);
        XSync(display, False);
        if (!current || gXErrorCode != 0) {
            return "glXMakeCurrent failed (X error " + std::to_string(gXErrorCode) + ")";
        }
        return {};
    }

    bool createWindow(int width, int height) {
        const Window root = RootWindow(display, visual->screen);
        // A window whose visual may differ from the root's needs a colormap of that visual and a
        // border pixel of its own, or the server can refuse it with BadMatch.
        colormap = XCreateColormap(display, root, visual->visual, AllocNone);
        XSetWindowAttributes attributes{};
        attributes.colormap = colormap;
        attributes.border_pixel = 0;
        // Selects the MapNotify event awaited below; without it that wait would not end.
        attributes.event_mask = StructureNotifyMask;
        window = XCreateWindow(display, root, 0, 0, unsigned(width), unsigned(height), 0, visual->depth, InputOutput,
                               visual->visual, CWColormap | CWBorderPixel | CWEventMask, &attributes);
        // Creation errors must surface before the wait for MapNotify, which would block for a
        // window that does not exist.
        XSync(display, False);
        if (gXErrorCode != 0) {
            return false;
        }
        XStoreName(display, window, "vantrix realgl test");
        XMapWindow(display, window);
        // Rendering to a window that is not yet mapped may be discarded.
        XEvent event;
        XIfEvent(display, &event, isMapNotifyOf, reinterpret_cast<XPointer>(&window));
        return gXErrorCode == 0;
    }
};

GlxWindow::GlxWindow(int width, int height) : handles_(std::make_unique<Handles>()), width_(width), height_(height) {
    error_ = handles_->open(width, height);
    if (!error_.empty()) {
        // Runs the cleanup and makes ok() false; error_ keeps the reason.
        handles_.reset();
        return;
    }
    glViewport(0, 0, width, height);
}

// Defined here because unique_ptr needs the complete Handles type to delete it.
GlxWindow::~GlxWindow() = default;

bool GlxWindow::ok() const { return handles_ != nullptr; }

const std::string& GlxWindow::error() const { return error_; }

int GlxWindow::width() const { return width_; }

int GlxWindow::height() const { return height_; }

std::string GlxWindow::renderer() const {
    const GLubyte* text = glGetString(GL_RENDERER);
    // glGetString returns null without a current context, which becomes an empty string.
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

void GlxWindow::usePixelProjection() { useOrtho(0.0, width_, 0.0, height_, -1.0, 1.0); }

// glOrtho multiplies the current matrix, hence the identity first. GL_MODELVIEW is left as the
// matrix mode, ready for the caller's own transforms.
void GlxWindow::useOrtho(double left, double right, double bottom, double top, double zNear, double zFar) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GlxWindow::clear(float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Rgba GlxWindow::pixel(int x, int y) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the window");
    }
    // Reads the whole window for one pixel, so call pixels() once when many are needed. In a
    // window 64 wide, (3, 2) is element 2 * 64 + 3 = 131.
    return pixels()[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

std::vector<Rgba> GlxWindow::pixels() const {
    GLint savedAlignment = 4;
    GLint savedReadBuffer = GL_BACK;
    glGetIntegerv(GL_PACK_ALIGNMENT, &savedAlignment);
    glGetIntegerv(GL_READ_BUFFER, &savedReadBuffer);
    glFinish();
    glReadBuffer(GL_BACK);
    // Makes the rows fit the vector exactly; under an alignment of 8, a window 3 pixels wide would
    // have its 12-byte rows padded to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<Rgba> result(std::size_t(width_) * std::size_t(height_));
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, result.data());
    glPixelStorei(GL_PACK_ALIGNMENT, savedAlignment);
    glReadBuffer(GLenum(savedReadBuffer));
    return result;
}

std::size_t GlxWindow::countPixelsOtherThan(Rgba background) const {
    std::size_t count = 0;
    for (const Rgba& p : pixels()) {
        // Alpha is compared too. On a visual without alpha GL reads it back as 255, so the
        // background should have that value there.
        count += p != background ? 1 : 0;
    }
    return count;
}

// Needs ok(), since it dereferences handles_. The back buffer is undefined after a swap, so read
// pixels before it.
void GlxWindow::swapBuffers() { glXSwapBuffers(handles_->display, handles_->window); }

}  // namespace realgl
