/*
 * Compares a file's timestamp and size with those of the last attempt and, on a difference, loads
 * it into a local emitter that replaces the caller's only after loading and building have both
 * succeeded. The seen values are stored before loading starts, so a broken file is not tried again
 * until it changes.
 */
#include "EffectReload.h"

#include <sys/stat.h>

#include <utility>

EffectReload::EffectReload(std::string path, unsigned int* textureName)
    : path_(std::move(path)), textureName_(textureName) {}

EffectReload::Result EffectReload::poll(double nowSeconds, Vantrix::Emitter& emitter, std::string* message) {
    if (looked_ && nowSeconds - lastLook_ < kCheckSeconds) return kUnchanged;
    looked_ = true;
    lastLook_ = nowSeconds;

    struct stat info {};
    if (stat(path_.c_str(), &info) != 0) {
        // Said once until the file is back.
        if (seen_ && seenModified_ == -1) return kUnchanged;
        seen_ = true;
        // -1 marks the file as missing. A file that comes back has a size of 0 or more, so it
        // counts as changed even if its old timestamp was kept.
        seenModified_ = seenSize_ = -1;
        *message = "cannot read " + path_;
        return kFailed;
    }
    const long long modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    const long long size = static_cast<long long>(info.st_size);
    if (seen_ && modified == seenModified_ && size == seenSize_) return kUnchanged;
    seen_ = true;
    seenModified_ = modified;
    seenSize_ = size;

    Vantrix::Emitter loaded;
    std::string error;
    if (Vantrix::LoadEffect(loaded, path_.c_str(), &error) != 0) {
        *message = path_ + ": " + error;
        return kFailed;
    }
    loaded.SetParticleTexture(textureName_);
    if (const int code = loaded.BuildParticles(); code != 0) {
        *message = path_ + ": the effect does not build (BuildParticles returned " + std::to_string(code) + ")";
        return kFailed;
    }
    loaded.ActivateEmitter();
    emitter = std::move(loaded);
    message->clear();
    return kLoaded;
}
