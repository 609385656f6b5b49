/*
 * Sends a force line either into a recorder or straight to GL, as a thread-local pointer decides
 * when the line is emitted. Captures set that pointer and later put the earlier one back, so they
 * nest.
 */
#include "forces/ForceLineRecorder.h"

#include <GL/gl.h>

namespace Vantrix::detail {
namespace {

thread_local ForceLineRecorder* activeRecorder = nullptr;

void drawLine(const ForceLine& line) {
    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    glVertex3f(line.from[0], line.from[1], line.from[2]);
    glVertex3f(line.to[0], line.to[1], line.to[2]);
    glEnd();
}

}  // namespace

void ForceLineRecorder::draw() const {
    for (const ForceLine& line : lines_) drawLine(line);
}

ForceLineCapture::ForceLineCapture(ForceLineRecorder* recorder) : previous_(activeRecorder) {
    activeRecorder = recorder;
}

// Restores the recorder found at construction, whatever switchTo chose since, so nested captures
// must end in reverse order of creation.
ForceLineCapture::~ForceLineCapture() { activeRecorder = previous_; }

void ForceLineCapture::switchTo(ForceLineRecorder* recorder) { activeRecorder = recorder; }

void emitForceLine(const double position[3], const double force[3]) {
    ForceLine line;
    for (int k = 0; k < 3; ++k) {
        line.from[k] = static_cast<float>(position[k]);
        line.to[k] = static_cast<float>(position[k] + force[k]);
    }
    if (activeRecorder) {
        activeRecorder->record(line);
    } else {
        drawLine(line);
    }
}

}  // namespace Vantrix::detail
