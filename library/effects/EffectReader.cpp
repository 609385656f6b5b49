/*
 * Reads a JSON effect file and applies it to an emitter, all or nothing. LoadEffect parses the
 * text, then configure checks the format name, the version and the top-level keys before it calls
 * a single loader. The order of kSettings, not that of the file, decides the order of the loaders,
 * which turn JSON into arguments through the typed reads and mostly hand them to the emitter's
 * setters. Problems travel as exceptions to LoadEffect, which turns them into a return code and a
 * message.
 */
#include <vantrix/Effect.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <new>
#include <utility>

#include "common/ListAppend.h"
#include "effects/EffectAccess.h"
#include "effects/EffectJson.h"

namespace Vantrix {
namespace {

using detail::EffectAccess;
using nlohmann::json;

// The codes LoadEffect returns besides 0 for success. kUnreadable also covers a null path and
// running out of memory, kMalformed means the JSON does not fit the format, and kRefused means a
// well-formed value that a setter or loader does not accept.
constexpr int kUnreadable = 1;
constexpr int kMalformed = 2;
constexpr int kRefused = 3;

// Thrown inside the reader only, caught by LoadEffect.
struct EffectError {
    int code;
    std::string message;
};

// Being noreturn, it can end a function that returns a value, as number and kindOf do. A bad rate
// gives a message that begins: key "life.rate":
[[noreturn]] void fail(int code, const std::string& key, const std::string& what) {
    throw EffectError{code, "key \"" + key + "\": " + what};
}

// ---- Typed reads: every one names the key it reads when the value is wrong.

double number(const json& value, const std::string& key) {
    // Whole numbers count too, so 3 is read as 3.0.
    if (value.is_number()) return value.get<double>();
    // The three spellings must match exactly; "Inf" or "+inf" ends in the error below.
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        if (s == "inf") return std::numeric_limits<double>::infinity();
        if (s == "-inf") return -std::numeric_limits<double>::infinity();
        if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
    }
    fail(kMalformed, key, "expected a number (or \"inf\", \"-inf\", \"nan\")");
}

bool boolean(const json& value, const std::string& key) {
    if (!value.is_boolean()) fail(kMalformed, key, "expected true or false");
    return value.get<bool>();
}

// Both bounds are inclusive, and most must not be negative because it is cast to unsigned below. A
// number written as 1.0 is stored as floating point and is not accepted.
long long integer(const json& value, const std::string& key, long long least, long long most) {
    if (!value.is_number_integer()) fail(kMalformed, key, "expected a whole number");
    // Compared as unsigned first: 18446744073709551615 read straight into a long long would become
    // -1 and could pass the range test.
    if (value.is_number_unsigned() && value.get<unsigned long long>() > static_cast<unsigned long long>(most)) {
        fail(kMalformed, key, "out of range");
    }
    const long long n = value.get<long long>();
    if (n < least || n > most) fail(kMalformed, key, "out of range");
    return n;
}

// Returns the same value once its length is known, so that a caller can index the result directly;
// indexing a const JSON array past its end is undefined.
const json& array(const json& value, const std::string& key, std::size_t length) {
    if (!value.is_array() || value.size() != length) {
        fail(kMalformed, key, "expected an array of " + std::to_string(length));
    }
    return value;
}

// Each element is read under its own name, so a bad second entry of a spawn box's size is reported
// as "spawnBox.size[1]". out must have room for length values.
void numbers(const json& value, const std::string& key, double* out, std::size_t length) {
    array(value, key, length);
    for (std::size_t i = 0; i < length; ++i) out[i] = number(value[i], key + "[" + std::to_string(i) + "]");
}

// Expects three [low, high] pairs, one for each axis, and reports a bad number with both indices,
// as in "velocity[2][0]".
void axisRanges(const json& value, const std::string& key, double out[3][2]) {
    array(value, key, 3);
    for (std::size_t axis = 0; axis < 3; ++axis)
        numbers(value[axis], key + "[" + std::to_string(axis) + "]", out[axis], 2);
}

// An object whose keys are all among `known`.
const json& object(const json& value, const std::string& key, std::initializer_list<const char*> known) {
    if (!value.is_object()) fail(kMalformed, key, "expected an object");
    for (const auto& item : value.items()) {
        bool isKnown = false;
        for (const char* k : known) isKnown = isKnown || item.key() == k;
        // Refusing unknown keys means that a misspelt optional key is reported instead of quietly
        // falling back to its default.
        if (!isKnown) fail(kMalformed, key.empty() ? item.key() : key + "." + item.key(), "unknown key");
    }
    return value;
}

// Null when the key is absent, and also when value is no object, since find then returns end. The
// pointer refers into value and lives no longer than it does.
const json* member(const json& value, const char* name) {
    const auto found = value.find(name);
    return found == value.end() ? nullptr : &*found;
}

const json& required(const json& value, const std::string& key, const char* name) {
    const json* found = member(value, name);
    if (!found) fail(kMalformed, key + "." + name, "missing");
    return *found;
}

// Emitter setters return 0 on success. Loaders that accept another code, as the burst loaders do
// with 2, must look at it before they call this.
void setter(int code, const std::string& key) {
    if (code != 0) fail(kRefused, key, "refused by its setter (code " + std::to_string(code) + ")");
}

// The "kind" member of an object that is one of several kinds, among `kinds`.
std::string kindOf(const json& v, const std::string& key, std::initializer_list<const char*> kinds) {
    // Checked here because the callers run object only afterwards: which keys are allowed depends
    // on the kind.
    if (!v.is_object()) fail(kMalformed, key, "expected an object");
    const json& kind = required(v, key, "kind");
    std::string expected;
    for (const char* k : kinds) {
        // A kind that is not a string equals none of the names and gets the same message as an
        // unknown one.
        if (kind == k) return k;
        // Collects the names for the message, for example "box" or "sphere" or "disc", each in
        // quotes.
        expected += std::string(expected.empty() ? "" : " or ") + "\"" + k + "\"";
    }
    fail(kMalformed, key + ".kind", "expected " + expected);
}

double numberMember(const json& v, const std::string& key, const char* name) {
    return number(required(v, key, name), key + "." + name);
}

void point(const json& v, const std::string& key, const char* name, double out[3]) {
    numbers(required(v, key, name), key + "." + name, out, 3);
}

// ---- One function per setting, applied in the order of kSettings below.

void loadDimensions(Emitter& e, const json& v, const std::string& key) {
    // The widest range is allowed here so that 4 is reported as refused rather than as malformed.
    const long long d = integer(v, key, LLONG_MIN, LLONG_MAX);
    if (d != 2 && d != 3) fail(kRefused, key, "expected 2 or 3");
    e.is2D = d == 2;
}

void loadSeed(Emitter& e, const json& v, const std::string& key) {
    // streamsUsed is accepted here but applied by configure at the very end, because loading
    // random colours can use up streams in between.
    object(v, key, {"value", "streamsUsed"});
    const json& value = required(v, key, "value");
    // Read as unsigned rather than through integer, so that seeds above LLONG_MAX are accepted
    // too.
    if (!value.is_number_unsigned()) fail(kMalformed, key + ".value", "expected a whole number >= 0");
    setter(e.SetRandomSeed(value.get<unsigned long long>()), key);
}

void loadSpawnBox(Emitter& e, const json& v, const std::string& key) {
    object(v, key, {"center", "size"});
    double c[3], s[3];
    numbers(required(v, key, "center"), key + ".center", c, 3);
    numbers(required(v, key, "size"), key + ".size", s, 3);
    setter(e.CreateEmitter(c[0], c[1], c[2], s[0], s[1], s[2]), key);
}

// The setter is a template argument, so each use becomes a plain function of the type that
// Setting::load holds.
template <int (Emitter::*Set)(double, double)>
void loadRange(Emitter& e, const json& v, const std::string& key) {
    double r[2];
    numbers(v, key, r, 2);
    setter((e.*Set)(r[0], r[1]), key);
}

// The same for setters that take a pair for each axis: [[1, 2], [3, 4], [5, 6]] becomes Set(1, 2,
// 3, 4, 5, 6).
template <int (Emitter::*Set)(double, double, double, double, double, double)>
void loadAxisRanges(Emitter& e, const json& v, const std::string& key) {
    double r[3][2];
    axisRanges(v, key, r);
    setter((e.*Set)(r[0][0], r[0][1], r[1][0], r[1][1], r[2][0], r[2][1]), key);
}

// Each kind admits only its own keys, so an axis given with "sphere" is an error and not ignored.
void loadVelocityShape(Emitter& e, const json& v, const std::string& key) {
    const std::string name = kindOf(v, key, {"ranges", "sphere", "cone"});
    if (name == "ranges") {
        object(v, key, {"kind"});
        setter(e.SetVelocityRanges(), key);
        return;
    }
    double speed[2];
    if (name == "sphere") {
        object(v, key, {"kind", "speed"});
        numbers(required(v, key, "speed"), key + ".speed", speed, 2);
        setter(e.SetVelocitySphere(speed[0], speed[1]), key);
        return;
    }
    object(v, key, {"kind", "speed", "axis", "halfAngleDegrees"});
    double axis[3];
    numbers(required(v, key, "speed"), key + ".speed", speed, 2);
    numbers(required(v, key, "axis"), key + ".axis", axis, 3);
    const double angle = number(required(v, key, "halfAngleDegrees"), key + ".halfAngleDegrees");
    setter(e.SetVelocityCone(axis[0], axis[1], axis[2], angle, speed[0], speed[1]), key);
}

void loadLife(Emitter& e, const json& v, const std::string& key) {
    object(v, key, {"range", "rate", "infinite"});
    double range[2];
    numbers(required(v, key, "range"), key + ".range", range, 2);
    const json* rateValue = member(v, "rate");
    // A missing rate means 0, not the rate the emitter had before.
    const double rate = rateValue ? number(*rateValue, key + ".rate") : 0.0;
    const json* infiniteValue = member(v, "infinite");
    const bool infinite = infiniteValue && boolean(*infiniteValue, key + ".infinite");
    // Immortal particles stay so when a finite range follows.
    if (infinite) setter(e.SetParticleLife(kInfiniteLife, kInfiniteLife, rate), key);
    // Skipped only when the call above has already set this very range. An infinite effect with
    // the range [2, 3] makes both calls, the infinite one first.
    if (!infinite || range[0] != kInfiniteLife || range[1] != kInfiniteLife) {
        setter(e.SetParticleLife(range[0], range[1], rate), key);
    }
}

void loadParticles(Emitter& e, const json& v, const std::string& key) {
    setter(e.SetParticleNumber(static_cast<int>(integer(v, key, INT_MIN, INT_MAX))), key);
}

// The position in the array picks the group. A shorter array makes no setter call for the groups
// it leaves out.
void loadGroups(Emitter& e, const json& v, const std::string& key) {
    if (!v.is_array() || v.size() > 3) fail(kMalformed, key, "expected an array of at most 3 groups");
    // A switch rather than an array of member pointers: UBSan in g++ 12 misreads
    // the index into such an array and reports it out of bounds.
    const auto setGroup = [&e](std::size_t g, int shape, int count) {
        switch (g) {
        case 0: return e.SetParticleType1(shape, count);
        case 1: return e.SetParticleType2(shape, count);
        // Only index 2 gets here, since the array holds at most three groups.
        default: return e.SetParticleType3(shape, count);
        }
    };
    for (std::size_t g = 0; g < v.size(); ++g) {
        const std::string at = key + "[" + std::to_string(g) + "]";
        object(v[g], at, {"shape", "count"});
        // The int limits make the cast exact; whether the shape exists is left to the setter.
        const int shape = static_cast<int>(integer(required(v[g], at, "shape"), at + ".shape", INT_MIN, INT_MAX));
        const int count = static_cast<int>(integer(required(v[g], at, "count"), at + ".count", INT_MIN, INT_MAX));
        setter(setGroup(g, shape, count), at);
    }
}

// Three flags, or none given: then the components of exactly -1 are random.
void randomFlags(const json* v, const std::string& key, const double* values, bool* flags, std::size_t count) {
    // Without flags, the values -1, 0.5 and 1 give true, false and false. With flags, the values
    // are not looked at, which lets a file keep the number that was drawn for a random component.
    for (std::size_t i = 0; i < count; ++i) {
        flags[i] =
            v ? boolean(array(*v, key, count)[i], key + "[" + std::to_string(i) + "]") : values[i] == kRandomComponent;
    }
}

void loadColors(Emitter& e, const json& v, const std::string& key) {
    if (!v.is_array()) fail(kMalformed, key, "expected an array");
    // The file's colours replace the old ones. The head, cursor and newest pointers all refer into
    // the freed chain, so they are cleared together and the count with them before anything is
    // appended.
    detail::deleteChain(e.colorHead);
    e.colorHead = e.colorIter = e.colorNew = nullptr;
    e.colorCount = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string at = key + "[" + std::to_string(i) + "]";
        object(v[i], at, {"rgb", "random", "shared"});
        double rgb[3];
        bool random[3];
        numbers(required(v[i], at, "rgb"), at + ".rgb", rgb, 3);
        randomFlags(member(v[i], "random"), at + ".random", rgb, random, 3);
        const json* shared = member(v[i], "shared");
        double given[3];
        // The setter has to see the marker to treat a component as random. For rgb [0.3, 0.5, 1]
        // with only the first flagged, it gets -1, 0.5 and 1, and the loop below then puts 0.3
        // back into the new record.
        for (int c = 0; c < 3; ++c) given[c] = random[c] ? kRandomComponent : rgb[c];
        setter(e.SetNextParticleColor(given[0], given[1], given[2], shared && boolean(*shared, at + ".shared")), at);
        // The values drawn when the effect was saved, not new ones.
        if (member(v[i], "random")) {
            for (int c = 0; c < 3; ++c) {
                if (random[c]) e.colorNew->rgb[c] = rgb[c];
            }
        }
    }
}

// Works like loadColors, with a flag for each end of each channel's range: pass the marker to the
// setter, then restore the stored numbers.
void loadColorRanges(Emitter& e, const json& v, const std::string& key) {
    object(v, key, {"ranges", "random", "flag"});
    double ranges[3][2];
    axisRanges(required(v, key, "ranges"), key + ".ranges", ranges);
    bool random[3][2];
    const json* flags = member(v, "random");
    // Checked before the loop, which indexes the array without a test of its own.
    if (flags) array(*flags, key + ".random", 3);
    for (int c = 0; c < 3; ++c) {
        const std::string at = key + ".random[" + std::to_string(c) + "]";
        randomFlags(flags ? &(*flags)[c] : nullptr, at, ranges[c], random[c], 2);
    }
    double given[3][2];
    for (int c = 0; c < 3; ++c) {
        for (int end = 0; end < 2; ++end) given[c][end] = random[c][end] ? kRandomComponent : ranges[c][end];
    }
    // A missing flag keeps the value the emitter already has.
    const json* flag = member(v, "flag");
    // SetParticleColor also sets the fade switch: it keeps its value here,
    // and "fade", read later, sets it.
    setter(e.SetParticleColor(given[0][0], given[0][1], given[1][0], given[1][1], given[2][0], given[2][1],
                              e.fadeEnabled, flag ? boolean(*flag, key + ".flag") : e.colorFlag),
           key);
    // Only a file with flags carries drawn values to restore; without them, what the setter stored
    // stands.
    if (flags) {
        for (int c = 0; c < 3; ++c) {
            for (int end = 0; end < 2; ++end) {
                if (random[c][end]) e.particleColor[c][end] = ranges[c][end];
            }
        }
    }
}

// The fade time and its switch share one setter, so the time is set first and the switch-off comes
// last. With enabled false and time 0.5 the calls are 0.5 and then 0.0.
void loadFade(Emitter& e, const json& v, const std::string& key) {
    object(v, key, {"enabled", "time"});
    const bool enabled = boolean(required(v, key, "enabled"), key + ".enabled");
    const json* time = member(v, "time");
    if (time) {
        const double seconds = number(*time, key + ".time");
        // Written as a negated comparison so that NaN is refused as well. A time of 0 must not get
        // through, because this loader uses that call to turn the fade off.
        if (!(seconds > 0.0)) fail(kRefused, key + ".time", "expected a time > 0");
        setter(e.SetParticleFadeTime(seconds), key);
    } else if (enabled) {
        // Enabled with no time given: the emitter's current fade time is applied again, which goes
        // through the setter.
        setter(e.SetParticleFadeTime(e.fadeTime), key);
    }
    if (!enabled) setter(e.SetParticleFadeTime(0.0), key);
}

void loadColorChangeTime(Emitter& e, const json& v, const std::string& key) {
    setter(e.SetParticleColorChangeTime(number(v, key)), key);
}

void loadPointSize(Emitter& e, const json& v, const std::string& key) {
    // Held as a double until its range is known: 1e39 does not fit a float, and casting it would
    // be undefined. The test below is false for NaN, so that is refused too.
    const double size = number(v, key);
    // An infinite size, or one no float holds, draws nothing sensible.
    if (!(std::fabs(size) <= std::numeric_limits<float>::max())) fail(kRefused, key, "not a finite size");
    setter(e.SetParticlePointSize(static_cast<float>(size)), key);
}

void loadAutoBurst(Emitter& e, const json& v, const std::string& key) {
    object(v, key, {"perSecond", "count"});
    const double perSecond = number(required(v, key, "perSecond"), key + ".perSecond");
    const int count = static_cast<int>(integer(required(v, key, "count"), key + ".count", INT_MIN, INT_MAX));
    const int code = e.EnableAutoBurst(perSecond, count);
    // 2: already on, with the count replaced: the file's setting holds.
    if (code != 2) setter(code, key);
}

void loadManualBurst(Emitter& e, const json& v, const std::string& key) {
    object(v, key, {"count"});
    const int count = static_cast<int>(integer(required(v, key, "count"), key + ".count", INT_MIN, INT_MAX));
    const int code = e.EnableManualBurst(count);
    // Manual bursts are already on. The count is written directly here, so that the file's number
    // holds.
    if (code == 2) {
        e.manualBurstCount = count;
        return;
    }
    setter(code, key);
}

// Compares with the names from drawModeName instead of literals, so that the reader and the writer
// share one spelling.
void loadDrawMode(Emitter& e, const json& v, const std::string& key) {
    const std::string name = v.is_string() ? v.get<std::string>() : "";
    if (name != detail::drawModeName(kDrawImmediate) && name != detail::drawModeName(kDrawBatched)) {
        fail(kMalformed, key, "expected \"immediate\" or \"batched\"");
    }
    setter(e.SetDrawMode(name == detail::drawModeName(kDrawBatched) ? kDrawBatched : kDrawImmediate), key);
}

void loadDrawInactive(Emitter& e, const json& v, const std::string& key) {
    setter(e.SetDrawInactive(boolean(v, key)), key);
}

void loadBlendMode(Emitter& e, const json& v, const std::string& key) {
    const std::string name = v.is_string() ? v.get<std::string>() : "";
    if (name != detail::blendModeName(kBlendAlpha) && name != detail::blendModeName(kBlendAdditive)) {
        fail(kMalformed, key, "expected \"alpha\" or \"additive\"");
    }
    setter(e.SetBlendMode(name == detail::blendModeName(kBlendAdditive) ? kBlendAdditive : kBlendAlpha), key);
}

void loadDrawSorted(Emitter& e, const json& v, const std::string& key) {
    setter(e.SetDrawSorted(boolean(v, key)), key);
}

void loadMaxTimeStep(Emitter& e, const json& v, const std::string& key) {
    setter(e.SetMaxTimeStep(number(v, key)), key);
}

void loadMaxSubSteps(Emitter& e, const json& v, const std::string& key) {
    setter(e.SetMaxSubSteps(static_cast<int>(integer(v, key, INT_MIN, INT_MAX))), key);
}

// The box kind carries no numbers here; its centre and size belong to the spawnBox setting, which
// is loaded earlier.
void loadSpawnShape(Emitter& e, const json& v, const std::string& key) {
    const std::string kind = kindOf(v, key, {"box", "sphere", "disc"});
    if (kind == "box") {
        object(v, key, {"kind"});
        setter(e.SetSpawnBox(), key);
    } else if (kind == "sphere") {
        object(v, key, {"kind", "radius"});
        setter(e.SetSpawnSphere(numberMember(v, key, "radius")), key);
    } else {
        object(v, key, {"kind", "normal", "radius"});
        double n[3];
        point(v, key, "normal", n);
        setter(e.SetSpawnDisc(n[0], n[1], n[2], numberMember(v, key, "radius")), key);
    }
}

void loadDrag(Emitter& e, const json& v, const std::string& key) { setter(e.SetDrag(number(v, key)), key); }

void loadUniformAcceleration(Emitter& e, const json& v, const std::string& key) {
    double a[3];
    numbers(v, key, a, 3);
    setter(e.SetUniformAcceleration(a[0], a[1], a[2]), key);
}

void loadVortex(Emitter& e, const json& v, const std::string& key) {
    object(v, key, {"center", "axis", "spin", "radius"});
    double c[3], a[3];
    point(v, key, "center", c);
    point(v, key, "axis", a);
    // Read before the call, because C++ leaves the order of argument evaluation open. With one
    // read left inside the call, a file with both numbers wrong is always reported for spin first.
    const double spin = numberMember(v, key, "spin");
    setter(e.SetVortex(c[0], c[1], c[2], a[0], a[1], a[2], spin, numberMember(v, key, "radius")), key);
}

void loadTurbulence(Emitter& e, const json& v, const std::string& key) {
    object(v, key, {"strength", "scale"});
    const double strength = numberMember(v, key, "strength");
    setter(e.SetTurbulence(strength, numberMember(v, key, "scale")), key);
}

void loadSpeedLimit(Emitter& e, const json& v, const std::string& key) { setter(e.SetSpeedLimit(number(v, key)), key); }

// Each element is one Add call; the list replaces the emitter's.
void loadColliders(Emitter& e, const json& v, const std::string& key) {
    if (!v.is_array()) fail(kMalformed, key, "expected an array");
    // Cleared even when the array is empty, so an empty list removes the emitter's colliders,
    // whereas a missing key leaves them alone.
    e.ClearColliders();
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string at = key + "[" + std::to_string(i) + "]";
        const bool sphere = kindOf(v[i], at, {"plane", "sphere"}) == "sphere";
        // The centre of a sphere or the normal of a plane, as size below is a radius or an offset.
        // The two kinds differ in nothing else that is read.
        double place[3];
        if (sphere) {
            object(v[i], at, {"kind", "center", "radius", "restitution", "friction"});
            point(v[i], at, "center", place);
        } else {
            object(v[i], at, {"kind", "normal", "offset", "restitution", "friction"});
            point(v[i], at, "normal", place);
        }
        const double size = numberMember(v[i], at, sphere ? "radius" : "offset");
        const double restitution = numberMember(v[i], at, "restitution");
        const double friction = numberMember(v[i], at, "friction");
        setter(sphere ? e.AddSphereCollider(place[0], place[1], place[2], size, restitution, friction)
                      : e.AddPlaneCollider(place[0], place[1], place[2], size, restitution, friction),
               at);
    }
}

void loadKillZones(Emitter& e, const json& v, const std::string& key) {
    if (!v.is_array()) fail(kMalformed, key, "expected an array");
    // As with the colliders, the file's list replaces the old one and is not added to it.
    e.ClearKillZones();
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string at = key + "[" + std::to_string(i) + "]";
        if (kindOf(v[i], at, {"box", "sphere"}) == "sphere") {
            object(v[i], at, {"kind", "center", "radius"});
            double c[3];
            point(v[i], at, "center", c);
            setter(e.AddKillSphere(c[0], c[1], c[2], numberMember(v[i], at, "radius")), at);
        } else {
            object(v[i], at, {"kind", "ranges"});
            double r[3][2];
            axisRanges(required(v[i], at, "ranges"), at + ".ranges", r);
            setter(e.AddKillBox(r[0][0], r[0][1], r[1][0], r[1][1], r[2][0], r[2][1]), at);
        }
    }
}

// Ties a top-level key to its loader. A new setting needs an entry at the place its setter
// requires, and the format version that introduced it when that is not 1.
struct Setting {
    const char* key;
    void (*load)(Emitter&, const json&, const std::string&);
    int since = 1;  // the first format version that has the key
};

// In the order the setters need: the mode before every setting that depends
// on it, the seed before the random colours, the pool size before the groups,
// the colour ranges (which also set the fade switch) before the fade.
const Setting kSettings[] = {
    {"dimensions", loadDimensions},
    {"seed", loadSeed},
    {"spawnBox", loadSpawnBox},
    {"mass", loadRange<&Emitter::SetParticleMass>},
    {"charge", loadRange<&Emitter::SetParticleCharge>},
    {"radius", loadRange<&Emitter::SetParticleRadius>},
    {"velocity", loadAxisRanges<&Emitter::SetParticleVelocity>},
    {"velocityShape", loadVelocityShape},
    {"acceleration", loadAxisRanges<&Emitter::SetParticleAcceleration>},
    {"life", loadLife},
    {"particles", loadParticles},
    {"groups", loadGroups},
    {"colors", loadColors},
    {"colorRanges", loadColorRanges},
    {"fade", loadFade},
    {"colorChangeTime", loadColorChangeTime},
    {"pointSize", loadPointSize},
    {"autoBurst", loadAutoBurst},
    {"manualBurst", loadManualBurst},
    {"drawMode", loadDrawMode},
    {"drawInactive", loadDrawInactive},
    {"blendMode", loadBlendMode},
    {"drawSorted", loadDrawSorted},
    {"maxTimeStep", loadMaxTimeStep},
    {"maxSubSteps", loadMaxSubSteps, 2},
    {"spawnShape", loadSpawnShape, 2},
    {"drag", loadDrag, 2},
    {"uniformAcceleration", loadUniformAcceleration, 2},
    {"vortex", loadVortex, 2},
    {"turbulence", loadTurbulence, 2},
    {"speedLimit", loadSpeedLimit, 2},
    {"colliders", loadColliders, 2},
    {"killZones", loadKillZones, 2},
};

// Runs before any loader, so that a wrong format, version or key is reported ahead of any bad
// value.
void checkFormat(const json& effect) {
    if (!effect.is_object()) throw EffectError{kMalformed, "the effect is not a JSON object"};
    const json* format = member(effect, "format");
    if (!format || *format != detail::kEffectFormatName) {
        fail(kMalformed, "format", std::string("expected \"") + detail::kEffectFormatName + "\"");
    }
    const json* version = member(effect, "version");
    if (!version) fail(kMalformed, "version", "missing");
    // The upper limit is left open so that a newer version gets its own message below instead of
    // "out of range".
    const long long v = integer(*version, "version", 1, LLONG_MAX);
    if (v > kEffectFormatVersion) {
        fail(kMalformed, "version", "this library reads versions up to " + std::to_string(kEffectFormatVersion));
    }
    // configure looks up only the keys it knows, so a stray one would go unnoticed without this
    // pass. A version 1 file that holds "drag" fails here, since that key dates from version 2.
    for (const auto& item : effect.items()) {
        if (item.key() == "format" || item.key() == "version") continue;
        const Setting* setting = nullptr;
        for (const Setting& s : kSettings) {
            if (item.key() == s.key) setting = &s;
        }
        if (!setting) fail(kMalformed, item.key(), "unknown key");
        // A file keeps to the version it names: an older reader would not know the key.
        if (setting->since > v) {
            fail(kMalformed, item.key(),
                 "unknown key in version " + std::to_string(v) + " (a key of version " +
                     std::to_string(setting->since) + ")");
        }
    }
}

void configure(Emitter& e, const json& effect) {
    checkFormat(effect);
    for (const Setting& s : kSettings) {
        // A key the file leaves out calls no loader, and the setting stays as the emitter had it.
        if (const json* value = member(effect, s.key)) s.load(e, *value, s.key);
    }
    // Draws the load itself took (random colours) do not count: the stream
    // goes on where the saved emitter's had got to.
    if (const json* seed = member(effect, "seed")) {
        // loadSeed has already made sure that seed is an object. If streamsUsed is absent, the
        // count stays where loading the colours left it.
        if (const json* used = member(*seed, "streamsUsed")) {
            if (!used->is_number_unsigned()) fail(kMalformed, "seed.streamsUsed", "expected a whole number >= 0");
            EffectAccess::setStreamsUsed(e, used->get<unsigned long long>());
        }
    }
}

// Reads in binary, in chunks, so the size need not be known in advance. An empty file gives an
// empty string, which parse then reports as malformed.
std::string readFile(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) throw EffectError{kUnreadable, std::string("cannot open ") + path};
    std::string text;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    // A directory opens but does not read.
    const bool failed = std::ferror(file) != 0;
    // The error flag is taken before the close, after which the stream may no longer be used, and
    // the throw comes after it so that the file does not stay open.
    std::fclose(file);
    if (failed) throw EffectError{kUnreadable, std::string("cannot read ") + path};
    return text;
}

// Turns a syntax error into the reader's own error type. Other JSON exceptions pass through to
// LoadEffect.
json parse(const std::string& text) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // Its message gives the line and column.
        throw EffectError{kMalformed, e.what()};
    }
}

}  // namespace

// Returns 0 or one of the codes above. error may be null; otherwise it receives the message, which
// is empty after a success.
int LoadEffect(Emitter& emitter, const char* path, std::string* error) {
    std::string message;
    int code = 0;
    try {
        if (!path) throw EffectError{kUnreadable, "no path given"};
        const json effect = parse(readFile(path));
        // Configured on a copy, so that an error leaves the emitter as it was.
        Emitter staged(emitter);
        configure(staged, effect);
        // Reached only when configure has returned without a throw, so a partly applied effect
        // never gets to the caller's emitter.
        emitter = std::move(staged);
    } catch (const EffectError& e) {
        code = e.code;
        message = e.message;
    } catch (const std::bad_alloc&) {
        code = kUnreadable;
        message = "out of memory";
    } catch (const json::exception& e) {
        // Catches what parse lets through, such as 1e999, a number too large for a double, which
        // the library reports as out of range and not as a parse error.
        code = kMalformed;
        message = e.what();
    }
    if (error) {
        // Copying the message can itself run out of memory. The text is then cleared, and the code
        // still tells the caller what happened.
        try {
            *error = message;
        } catch (const std::bad_alloc&) {
            error->clear();
        }
    }
    return code;
}

}  // namespace Vantrix
