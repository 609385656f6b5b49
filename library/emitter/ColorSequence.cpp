/*
 * Sets the colours of an emitter, held as a linked list of single colours and as a pair of values
 * for each channel. A component equal to kRandomComponent is replaced by a drawn value when it is
 * set, and a flag beside it records that it was random. The setters make their checks before they
 * draw or store, so a refused call leaves the colours as they were.
 */
#include <vantrix/Emitter.h>

#include <new>

#include "common/Finite.h"
#include "emitter/ColorComponent.h"
#include "common/ListAppend.h"
#include "emitter/RandomSource.h"

namespace Vantrix {
namespace {

bool isRandom(double component) { return component == kRandomComponent; }

// A negative component is refused unless another component asks for random.
bool colorRefused(double red, double green, double blue) {
    // NaN compares false here and passes, so the callers still need allFinite.
    const bool anyNegative = red < 0.0 || green < 0.0 || blue < 0.0;
    const bool anyRandom = isRandom(red) || isRandom(green) || isRandom(blue);
    return anyNegative && !anyRandom;
}

void fillColor(ColorNode& color, double red, double green, double blue, bool shared) {
    const double given[3] = {red, green, blue};
    bool* randomFlag[3] = {&color.randomR, &color.randomG, &color.randomB};
    // Draws run in the order red, green, blue, one for each random component. A colour with random
    // red and blue takes two draws, so changing this order changes what a seeded emitter gets.
    for (int c = 0; c < 3; ++c) {
        *randomFlag[c] = isRandom(given[c]);
        color.rgb[c] = *randomFlag[c] ? detail::randomComponent() : given[c];
    }
    color.sharedRandom = shared;
}

}  // namespace

int Emitter::SetNextParticleColor(double red, double green, double blue, bool shared) {
    if (colorRefused(red, green, blue)) return 1;
    if (!detail::allFinite({red, green, blue})) return 2;
    ColorNode* record = new (std::nothrow) ColorNode{};
    if (!record) return 3;
    // Sharing concerns random components, so the flag is dropped when all three are fixed.
    if (!isRandom(red) && !isRandom(green) && !isRandom(blue)) shared = false;
    ColorNode* color = detail::linkRecord(colorHead, colorIter, colorNew, record);
    const detail::SeededDraws draws(*this);
    fillColor(*color, red, green, blue, shared);
    ++colorCount;
    color->next = nullptr;
    return 0;
}

int Emitter::ChangeParticleColor(int colorIndex, double red, double green, double blue, bool shared) {
    if (colorRefused(red, green, blue)) return 1;
    // A negative index would skip the walk below and change the first colour.
    if (colorIndex < 0) return 2;
    if (!isRandom(red) && !isRandom(green) && !isRandom(blue)) shared = false;
    ColorNode* color = colorHead;
    // With two colours in the list, index 1 stops at the second and index 2 runs off the end,
    // which gives 3.
    for (int i = 0; i < colorIndex && color; ++i) color = color->next;
    if (!color) return 3;
    if (!detail::allFinite({red, green, blue})) return 4;
    const detail::SeededDraws draws(*this);
    fillColor(*color, red, green, blue, shared);
    return 0;
}

int Emitter::SetParticleColor(double r0, double r1, double g0, double g1, double b0, double b1, bool fade, bool flag) {
    if (!detail::allFinite({r0, r1, g0, g1, b0, b1})) return 1;
    const double given[6] = {r0, r1, g0, g1, b0, b1};
    const detail::SeededDraws draws(*this);
    for (int i = 0; i < 6; ++i) {
        // i / 2 picks the channel and i % 2 the end of its range: i = 3 is g1 and goes to [1][1].
        double& stored = particleColor[i / 2][i % 2];
        bool& random = colorRandom[i / 2][i % 2];
        random = isRandom(given[i]);
        stored = random ? detail::randomComponent() : given[i];
    }
    fadeEnabled = fade;
    colorFlag = flag;
    return 0;
}

}  // namespace Vantrix
