// The effect file's JSON vocabulary, shared by its writer and its reader:
// the format's name and the spelling of values JSON has no number for.
// Internal to the library.
#ifndef VANTRIX_EFFECT_JSON_H
#define VANTRIX_EFFECT_JSON_H

#include <nlohmann/json.hpp>

namespace Vantrix::detail {

constexpr const char* kEffectFormatName = "vantrix effect";

// A double as JSON: a number, or for infinities and NaN (which a setting may
// hold) the strings "inf", "-inf" and "nan".
nlohmann::json numberToJson(double value);

const char* drawModeName(int mode);
const char* blendModeName(int mode);

}  // namespace Vantrix::detail

#endif
