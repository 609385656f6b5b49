#pragma once

#include <vantrix/Vantrix.h>

#include <string>

// Runs an effect file in the demo: loads it into the scene's emitter and
// loads it again whenever the file changes, so an effect can be tuned while
// the demo runs.
class EffectReload {
public:
    enum Result { kUnchanged, kLoaded, kFailed };

    // Seconds between two looks at the file.
    static constexpr double kCheckSeconds = 1.0;

    // path: the effect file; textureName: the demo's texture, given to every
    // loaded emitter (files hold no texture).
    EffectReload(std::string path, unsigned int* textureName);

    // Looks at the file when kCheckSeconds have passed since the last look
    // (the first call always looks). When its modification time or size
    // differ from the last attempt's, loads it into a new emitter, builds and
    // activates that, and puts it in `emitter`'s place: kLoaded. A file that
    // cannot be read, loaded or built leaves `emitter` running the last good
    // effect: kFailed, with *message saying why (each change of the file is
    // tried, and reported, once). kUnchanged otherwise.
    Result poll(double nowSeconds, Vantrix::Emitter& emitter, std::string* message);

private:
    std::string path_;
    unsigned int* textureName_;
    bool looked_ = false;
    double lastLook_ = 0.0;
    bool seen_ = false;
    long long seenModified_ = 0;  // ns since the epoch
    long long seenSize_ = 0;
};
