#include <vantrix/Effect.h>

#include <cmath>
#include <fstream>
#include <new>

#include "effects/EffectAccess.h"
#include "effects/EffectJson.h"

namespace Vantrix {
namespace detail {

nlohmann::json numberToJson(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return value;
}

const char* drawModeName(int mode) { return mode == kDrawBatched ? "batched" : "immediate"; }

const char* blendModeName(int mode) { return mode == kBlendAdditive ? "additive" : "alpha"; }

}  // namespace detail

namespace {

using nlohmann::json;
using detail::EffectAccess;
using detail::numberToJson;

json numbers(const double* values, int count) {
    json array = json::array();
    for (int i = 0; i < count; ++i) array.push_back(numberToJson(values[i]));
    return array;
}

json axisRanges(const double ranges[3][2]) {
    return json::array({numbers(ranges[0], 2), numbers(ranges[1], 2), numbers(ranges[2], 2)});
}

json velocityShape(const detail::VelocityShape& shape) {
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
    for (int g = 0; g < 3 && e.particleType[g] != 0; ++g) {
        out.push_back({{"shape", e.particleType[g]}, {"count", e.particleTypeCount[g]}});
    }
    return out;
}

// The rate whose reciprocal EnableAutoBurst turns into exactly this
// interval: 1 / interval, or a neighbour of it when rounding twice moved it.
double burstsPerSecond(double interval) {
    const double rate = 1.0 / interval;
    double below = rate, above = rate;
    for (int step = 0; step < 4; ++step) {
        if (1.0 / below == interval) return below;
        if (1.0 / above == interval) return above;
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, HUGE_VAL);
    }
    return rate;
}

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
    if (e.autoBurst) {
        out["autoBurst"] = {{"perSecond", numberToJson(burstsPerSecond(e.autoBurstInterval))}, {"count", e.autoBurstCount}};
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
    return out;
}

}  // namespace

int SaveEffect(const Emitter& emitter, const char* path) {
    if (!path) return 1;
    try {
        const std::string text = effectOf(emitter).dump(2) + "\n";
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        return file ? 0 : 1;
    } catch (const std::exception&) {
        // No memory for the text, or a stream that throws.
        return 1;
    }
}

}  // namespace Vantrix
