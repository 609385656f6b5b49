// Helpers shared by the reliability tests: hostile values, a hand-driven
// counter, the demo's configuration, a census of a pool and the process's
// resident size.
#pragma once

#include <vantrix/Vantrix.h>

#include "ManualClock.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace reliability {

// Doubles a careless caller or a corrupted input might pass.
struct NamedDouble {
    const char* name;
    double value;
};
std::vector<NamedDouble> hostileDoubles();

// Same value, bit for bit: NaN equals NaN, and 0.0 and -0.0 differ.
inline bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string describe(double value);

using vantrix_test::ManualClock;

// The demo's seventeen configuration calls for `particles` particles, up to
// and including BuildParticles and ActivateEmitter; returns the result of
// BuildParticles. The texture name is read through the pointer at every draw.
int configureDemoEmitter(Vantrix::Emitter& emitter, unsigned int* textureName, int particles);

// The demo's gravity point: the Earth's mass one Earth radius below the emitter.
void configureEarth(Vantrix::GravityPoint& earth);

struct PoolCensus {
    long long records = 0;
    long long active = 0;
    long long nonFinite = 0;  // particles with a non-finite position or velocity
};
PoolCensus takeCensus(const Vantrix::Emitter& emitter);

// What the demo's b and m keys pass to the burst operations.
struct BurstSettings {
    double autoRate = 0.75;
    int autoCount = 50;
    int manualCount = 50;
};

// Walks an emitter through what the demo's keys do, one phase per `period`
// frames: regular emission with fresh random colours (u), automatic bursts
// (b), their drain, manual bursts with a request every quarter phase (m, n),
// their drain, deactivated (d), then reactivated with every developer visual
// on (d, v, g, c). The results of the calls are ignored, as the demo does.
class ModeCycle {
public:
    ModeCycle(Vantrix::Emitter& emitter, Vantrix::GravityPoint& gravity, Vantrix::ChargePoint& charge, long period,
              BurstSettings bursts = {});
    // Call before frame number `frame` (from 0).
    void beforeFrame(long frame);
    static constexpr int kPhases = 8;

private:
    void enterPhase(int phase);
    void switchDeveloperVisuals(bool on);

    Vantrix::Emitter& emitter_;
    Vantrix::GravityPoint& gravity_;
    Vantrix::ChargePoint& charge_;
    long period_;
    BurstSettings bursts_;
};

// VmRSS of this process in kB, from /proc/self/status; -1 when unreadable.
long residentKilobytes();

}  // namespace reliability
