/*
 * Gives the reliability tests awkward doubles, a ready-made emitter, a count over its particle
 * list, a frame-driven cycle of modes and a memory reading. The cycle works out its mode from the
 * frame number alone and keeps no progress, so a caller must pass the frames one by one: a mode is
 * entered only on the first frame of its phase.
 */
#include "ReliabilitySupport.h"

#include "Fountain.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <sstream>

namespace reliability {

std::vector<NamedDouble> hostileDoubles() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return {
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"+inf", inf},
        {"-inf", -inf},
        {"DBL_MAX", DBL_MAX},
        {"-DBL_MAX", -DBL_MAX},
        {"1e300", 1e300},
        {"-1e300", -1e300},
        {"-5", -5.0},
        {"-1", -1.0},
        {"0", 0.0},
        {"-0", -0.0},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min()},
        {"-1e-300", -1e-300},
    };
}

std::string describe(double value) {
    std::ostringstream out;
    // Seventeen significant digits tell any two finite doubles apart: 0.1 prints as
    // 0.10000000000000001.
    out.precision(17);
    out << value;
    return out.str();
}

int configureDemoEmitter(Vantrix::Emitter& emitter, unsigned int* textureName, int particles) {
    ConfigureFountain(emitter, particles, textureName);
    const int built = emitter.BuildParticles();
    // Runs whatever BuildParticles returned, so the caller has to check the result.
    emitter.ActivateEmitter();
    return built;
}

void configureEarth(Vantrix::GravityPoint& earth) { ConfigureEarth(earth); }

namespace {

bool isFinite(const double values[3]) {
    return std::isfinite(values[0]) && std::isfinite(values[1]) && std::isfinite(values[2]);
}

}  // namespace

PoolCensus takeCensus(const Vantrix::Emitter& emitter) {
    PoolCensus census;
    for (const Vantrix::Emitter::Particles* p = emitter.particleHead; p; p = p->next) {
        ++census.records;
        if (p->active) ++census.active;
        // Inactive records are tested too, and one with both vectors bad counts once.
        if (!isFinite(p->position) || !isFinite(p->velocity)) ++census.nonFinite;
    }
    return census;
}

ModeCycle::ModeCycle(Vantrix::Emitter& emitter, Vantrix::GravityPoint& gravity, Vantrix::ChargePoint& charge,
                     long period, BurstSettings bursts)
    : emitter_(emitter), gravity_(gravity), charge_(charge), period_(period > 0 ? period : 1), bursts_(bursts) {}

void ModeCycle::beforeFrame(long frame) {
    // With a period of 250, frame 1000 starts phase 4 and frame 2000 wraps round to phase 0.
    const int phase = static_cast<int>((frame / period_) % kPhases);
    const long intoPhase = frame % period_;
    if (intoPhase == 0) enterPhase(phase);
    const long requestEvery = period_ >= 4 ? period_ / 4 : 1;
    // With a period of 250, requests fall on frames 61, 123, 185 and 247 of the phase. Below a
    // period of 8 every frame requests one, even the first, so enterPhase must have enabled manual
    // bursts already.
    if (phase == 3 && intoPhase % requestEvery == requestEvery - 1) emitter_.manualBurst();
}

void ModeCycle::enterPhase(int phase) {
    switch (phase) {
    case 0:
        switchDeveloperVisuals(false);
        for (int i = 0; i < 3; ++i) emitter_.ChangeParticleColor(i, -1.0, -1.0, -1.0, true);
        break;
    case 1: emitter_.EnableAutoBurst(bursts_.autoRate, bursts_.autoCount); break;
    case 2: emitter_.DisableAutoBurst(); break;
    case 3: emitter_.EnableManualBurst(bursts_.manualCount); break;
    case 4: emitter_.DisableManualBurst(); break;
    case 5: emitter_.DeactivateEmitter(); break;
    case 6:
        emitter_.ActivateEmitter();
        switchDeveloperVisuals(true);
        break;
    // Phase 7 changes nothing, so the state set in phase 6 lasts two phases, until phase 0
    // switches the visuals off.
    default: break;
    }
}

void ModeCycle::switchDeveloperVisuals(bool on) {
    if (on) {
        Vantrix::EnableDevModeVelAccel(&emitter_);
        Vantrix::EnableDevModeForce(&gravity_);
        Vantrix::EnableDevModeForce(&charge_);
    } else {
        Vantrix::DisableDevModeVelAccel(&emitter_);
        Vantrix::DisableDevModeForce(&gravity_);
        Vantrix::DisableDevModeForce(&charge_);
    }
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // stol skips the blanks before the number and stops at the unit after it.
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace reliability
