/*
 * Turns an emitter's settings into one JSON document and writes it to a file. SaveEffect starts
 * the work: effectOf fills the top-level keys from the emitter's own fields and from EffectAccess,
 * writeForces adds the optional effects, and the smaller helpers build the nested values. Where an
 * axis or normal is held both as given and as worked out for use, the given one is written, so
 * that the saved values are those the setters took. Keys for life, bursts, colour change time and
 * seed appear only when those settings are in use.
 */
#include <vantrix/Effect.h>

#include <cmath>
#include <fstream>
#include <new>

#include "effects/EffectAccess.h"
#include "effects/EffectJson.h"

namespace Vantrix {
namespace detail {

// JSON has no literal for NaN or the infinities, and the library would dump them as null. Writing
// them as strings keeps the three cases apart.
nlohmann::json numberToJson(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return value;
}

// Any value other than kDrawBatched is written as immediate; blendModeName falls back to alpha in
// the same way.
const char* drawModeName(int mode) { return mode == kDrawBatched ? "batched" : "immediate"; }

const char* blendModeName(int mode) { return mode == kBlendAdditive ? "additive" : "alpha"; }

}  // namespace detail

namespace {

using detail::EffectAccess;
using detail::numberToJson;
using nlohmann::json;

json numbers(const double* values, int count) {
    // Starts as an explicit array so that a count of zero gives [] and not null.
    json array = json::array();
    for (int i = 0; i < count; ++i) array.push_back(numberToJson(values[i]));
    return array;
}

json axisRanges(const double ranges[3][2]) {
    // The array call matters: in plain braces, pairs that each begin with a string are read as an
    // object's keys and values, and numberToJson yields strings for values such as -inf.
    return json::array({numbers(ranges[0], 2), numbers(ranges[1], 2), numbers(ranges[2], 2)});
}

json velocityShape(const detail::VelocityShape& shape) {
    // Only the kind is needed here, since effectOf writes the ranges themselves under the velocity
    // key.
    if (!shape.shaped) return {{"kind", "ranges"}};
    json out = {{"kind", shape.cone ? "cone" : "sphere"}, {"speed", numbers(shape.speed, 2)}};
    if (shape.cone) {
        out["axis"] = numbers(shape.givenAxis, 3);
        out["halfAngleDegrees"] = numberToJson(shape.givenHalfAngleDegrees);
    }
    return out;
}

json colors(const Emitter& e) {
    json out = json::array();
    // Follows the list from its head, so the saved order is the list order. A random component is
    // saved as both its drawn value and its flag.
    for (const ColorNode* c = e.colorHead; c; c = c->next) {
        out.push_back({{"rgb", numbers(c->rgb, 3)},
                       {"random", {c->randomR, c->randomG, c->randomB}},
                       {"shared", c->sharedRandom}});
    }
    return out;
}

json colorRanges(const Emitter& e) {
    json random = json::array();
    for (const auto& pair : e.colorRandom) random.push_back({pair[0], pair[1]});
    return {{"ranges", axisRanges(e.particleColor)}, {"random", random}, {"flag", e.colorFlag}};
}

json groups(const Emitter& e) {
    json out = json::array();
    // The first zero type ends the list, even with a later slot filled: types 2, 0, 5 give one
    // group.
    for (int g = 0; g < 3 && e.particleType[g] != 0; ++g) {
        out.push_back({{"shape", e.particleType[g]}, {"count", e.particleTypeCount[g]}});
    }
    return out;
}

// The rate whose reciprocal EnableAutoBurst turns into exactly this
// interval: 1 / interval, or a neighbour of it when rounding twice moved it.
double burstsPerSecond(double interval) {
    // An interval of 0.5 gives a rate of 2, whose reciprocal is 0.5 again, so the first test
    // returns it. An interval of 0 gives infinity, whose reciprocal is 0, and is saved as inf.
    const double rate = 1.0 / interval;
    double below = rate, above = rate;
    // The first pass tests the rate itself and the next three test one neighbour further on each
    // side. If none gives the interval back, the plain reciprocal has to do.
    for (int step = 0; step < 4; ++step) {
        if (1.0 / below == interval) return below;
        if (1.0 / above == interval) return above;
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, HUGE_VAL);
    }
    return rate;
}

// Each collider and kill zone as the call that adds it, the colliders in the
// order they were added (the order they are tried in).
json colliders(const detail::EmitterEffects& effects) {
    json out = json::array();
    for (int i = 0; i < effects.colliderCount; ++i) {
        const detail::Collider& c = effects.colliders[i];
        json one =
            c.sphere
                ? json{{"kind", "sphere"}, {"center", numbers(c.centre, 3)}, {"radius", numberToJson(c.radius)}}
                : json{{"kind", "plane"}, {"normal", numbers(c.givenNormal, 3)}, {"offset", numberToJson(c.offset)}};
        one["restitution"] = numberToJson(c.restitution);
        one["friction"] = numberToJson(c.friction);
        out.push_back(one);
    }
    return out;
}

json killZones(const detail::EmitterEffects& effects) {
    json out = json::array();
    for (int i = 0; i < effects.killZoneCount; ++i) {
        const detail::KillZone& z = effects.killZones[i];
        if (z.sphere) {
            out.push_back({{"kind", "sphere"}, {"center", numbers(z.centre, 3)}, {"radius", numberToJson(z.radius)}});
            continue;
        }
        // AddKillBox has already sorted the ends, so a box given with x from 3 to 1 is saved as 1
        // to 3.
        double ranges[3][2] = {{z.low[0], z.high[0]}, {z.low[1], z.high[1]}, {z.low[2], z.high[2]}};
        // A 2D emitter's box holds every z, which AddKillBox makes of any finite ends.
        if (!std::isfinite(z.low[2]) || !std::isfinite(z.high[2])) ranges[2][0] = ranges[2][1] = 0.0;
        out.push_back({{"kind", "box"}, {"ranges", axisRanges(ranges)}});
    }
    return out;
}

json spawnShape(const detail::SpawnShape& shape) {
    switch (shape.kind) {
    case detail::SpawnShape::ball: return {{"kind", "sphere"}, {"radius", numberToJson(shape.radius)}};
    case detail::SpawnShape::disc:
        return {{"kind", "disc"}, {"normal", numbers(shape.givenNormal, 3)}, {"radius", numberToJson(shape.radius)}};
    // A box carries no size here because its centre and size are saved under spawnBox.
    default: return {{"kind", "box"}};
    }
}

// Adds to the object effectOf has begun. These keys are written even when their values are zero,
// unlike the optional ones in effectOf.
void writeForces(const detail::EmitterEffects& f, json& out) {
    out["spawnShape"] = spawnShape(f.spawn);
    out["drag"] = numberToJson(f.drag);
    out["uniformAcceleration"] = numbers(f.uniform, 3);
    out["vortex"] = {{"center", numbers(f.vortexCentre, 3)},
                     {"axis", numbers(f.vortexGivenAxis, 3)},
                     {"spin", numberToJson(f.vortexSpin)},
                     {"radius", numberToJson(f.vortexRadius)}};
    out["turbulence"] = {{"strength", numberToJson(f.turbulenceStrength)}, {"scale", numberToJson(f.turbulenceScale)}};
    out["speedLimit"] = numberToJson(f.speedLimit);
    out["colliders"] = colliders(f);
    out["killZones"] = killZones(f);
}

// A finite life counts as set once either end of its range differs from zero.
bool lifeIsSet(const Emitter& e) { return e.infiniteLife || e.particleLife[0] != 0.0 || e.particleLife[1] != 0.0; }

json effectOf(const Emitter& e) {
    json out = {{"format", detail::kEffectFormatName}, {"version", kEffectFormatVersion}};
    out["dimensions"] = e.is2D ? 2 : 3;
    out["spawnBox"] = {{"center", numbers(e.emitterPosition, 3)}, {"size", numbers(e.emitterSize, 3)}};
    out["mass"] = numbers(e.particleMass, 2);
    out["charge"] = numbers(e.particleCharge, 2);
    out["radius"] = numbers(e.particleRadius, 2);
    out["velocity"] = axisRanges(e.particleVelocity);
    out["velocityShape"] = velocityShape(EffectAccess::velocityShape(e));
    out["acceleration"] = axisRanges(e.particleAcceleration);
    // With no life set, the emission rate and the infinite flag are left out along with the range.
    if (lifeIsSet(e)) {
        out["life"] = {{"range", numbers(e.particleLife, 2)},
                       {"rate", numberToJson(e.emissionRate)},
                       {"infinite", e.infiniteLife}};
    }
    out["particles"] = e.particleNumber;
    out["groups"] = groups(e);
    out["colors"] = colors(e);
    out["colorRanges"] = colorRanges(e);
    out["fade"] = {{"enabled", e.fadeEnabled}, {"time", numberToJson(e.fadeTime)}};
    if (e.colorChangeTime != 0.0) out["colorChangeTime"] = numberToJson(e.colorChangeTime);
    out["pointSize"] = numberToJson(e.pointSize);
    // The emitter holds the interval between bursts while the file holds bursts per second, hence
    // the conversion.
    if (e.autoBurst) {
        out["autoBurst"] = {{"perSecond", numberToJson(burstsPerSecond(e.autoBurstInterval))},
                            {"count", e.autoBurstCount}};
    }
    if (e.manualBurstMode) out["manualBurst"] = {{"count", e.manualBurstCount}};
    if (EffectAccess::seeded(e)) {
        out["seed"] = {{"value", EffectAccess::seed(e)}, {"streamsUsed", EffectAccess::streamsUsed(e)}};
    }
    out["drawMode"] = detail::drawModeName(EffectAccess::drawMode(e));
    out["drawInactive"] = EffectAccess::drawInactive(e);
    out["blendMode"] = detail::blendModeName(EffectAccess::blendMode(e));
    out["drawSorted"] = EffectAccess::drawSorted(e);
    out["maxTimeStep"] = numberToJson(EffectAccess::maxTimeStep(e));
    out["maxSubSteps"] = EffectAccess::maxSubSteps(e);
    writeForces(EffectAccess::effects(e), out);
    return out;
}

}  // namespace

int SaveEffect(const Emitter& emitter, const char* path) {
    if (!path) return 1;
    try {
        // The whole text is built before the file is opened, because opening truncates it. If
        // building the text throws, an existing file keeps its contents.
        const std::string text = effectOf(emitter).dump(2) + "\n";
        // Binary mode keeps each newline as one byte on Windows too, so the same settings give the
        // same bytes.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
        // Closing flushes what is still buffered, so a full disk may show only now. The stream is
        // therefore tested after the close; a failed open or write leaves it failed as well.
        file.close();
        return file ? 0 : 1;
    } catch (const std::exception&) {
        // No memory for the text, or a stream that throws.
        return 1;
    }
}

}  // namespace Vantrix
