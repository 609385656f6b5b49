// libFuzzer target for the library's public interface, run against the
// recording GL fake and the library's hand-driven counter.
//
// An input is read as a sequence of calls over a small pool of objects (two
// emitters, 3D and 2D, a gravity point and a charge point): each call is one
// byte choosing the operation and one byte per argument choosing a value
// from a table of hostile values (NaN, infinities, zeros, -1, huge, tiny,
// INT_MAX, and a few sane ones so that scenes also run). Frames of
// GenerateParticles and Advance come between the settings. The first byte
// chooses whether the pool starts from a sound, running scene or from new
// objects.
//
// Besides the crashes and sanitizer reports that libFuzzer catches by itself,
// a broken promise aborts the run:
//   - every call returns within kSlowestCall of wall time (a generous bound:
//     a frozen frame, a runaway sub-step loop or an unbounded allocation
//     would pass it);
//   - no particle has a non-finite position, unless the input had a setter
//     accept a finite value above 1e30 in magnitude (DBL_MAX velocities, a
//     point of 1e300 kg), or a particle mass below 1e-30 kg (a = F/m): finite
//     values like these overflow in the physics itself, which refusing
//     non-finite input cannot prevent. Other tiny values (a particle born
//     1e-300 m from a point) must not: a pull that is not finite adds nothing.

#include <vantrix/Vantrix.h>

#include "FakeGL.h"
#include "common/PlatformCounter.h"

#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

using Vantrix::ChargePoint;
using Vantrix::Emitter;
using Vantrix::GravityPoint;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatInf = std::numeric_limits<float>::infinity();
constexpr auto kSlowestCall = std::chrono::seconds(5);
constexpr std::size_t kMostCalls = 200;

const double kDoubles[] = {
    kNaN, kInf,  -kInf,      0.0,     -0.0,     -1.0,   1.0,
    2.5,  -5.0,  1.0 / 60.0, 0.45,    3.0,      1e6,    1e9,
    5e9,  1e300, -1e300,     DBL_MAX, -DBL_MAX, 1e-300, std::numeric_limits<double>::denorm_min(),
    1e-6, 0.01,
};
const float kFloats[] = {kFloatNaN, kFloatInf, -kFloatInf, 0.0f, -1.0f, 1.0f, -25.0f, 1e30f, FLT_MAX, 1e-30f};
const int kInts[] = {0, 1, 2, 3, 4, -1, 5, 16, 64, 1000, INT_MAX, INT_MIN};
// Seconds the hand-driven counter moves before a GenerateParticles call.
const double kFrameSeconds[] = {0.0, 1.0 / 60.0, 0.45, 1.0, 1000.0, 1e6};

void fail(const char* what) {
    std::fprintf(stderr, "API fuzzer: %s\n", what);
    std::abort();
}

// Whether a finite value accepted by a setter may make the physics overflow.
bool huge(double value) { return std::isfinite(value) && std::fabs(value) > 1e30; }

// The same for a particle mass, which divides the charge points' forces.
bool hugeOrTinyMass(double kilograms) { return huge(kilograms) || (kilograms != 0.0 && std::fabs(kilograms) < 1e-30); }

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    unsigned next() { return at_ < size_ ? data_[at_++] : 0u; }
    double real() { return pick(kDoubles); }
    float single() { return pick(kFloats); }
    int whole() { return pick(kInts); }
    bool flag() { return (next() & 1u) != 0; }

    template <class T, std::size_t N>
    T pick(const T (&table)[N]) {
        return table[next() % N];
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The pool of objects; the points outlive the emitters joined to them.
struct Pool {
    GravityPoint gravity;
    ChargePoint charge;
    unsigned int texture = 5;
    Emitter emitters[2] = {Emitter(Vantrix::kMode3D), Emitter(Vantrix::kMode2D)};
    bool extremeAccepted = false;
};

void buildSoundScene(Pool& pool) {
    pool.gravity.SetMass(5.97e24);
    pool.gravity.SetPosition(0.0f, -6.371e6f, -25.0f);
    pool.charge.SetCharge(1e-6);
    pool.charge.SetPosition(2.0f, 0.0f, -25.0f);
    for (Emitter& e : pool.emitters) {
        e.CreateEmitter(0.0, 0.0, -25.0, 1.0, 1.0, 1.0);
        e.SetParticleTexture(&pool.texture);
        e.SetParticleMass(15.0, 10.0);
        e.SetParticleCharge(-1e-9, 1e-9);
        e.SetParticleRadius(0.05, 0.02);
        e.SetParticleVelocity(3.0, -3.0, 13.0, 3.0, 3.0, -3.0);
        e.SetParticleLife(2.0, 1.0, 0.0);
        e.SetParticleNumber(24);
        e.SetParticleType1(Vantrix::kShapeTexturedQuad, 8);
        e.SetParticleType2(Vantrix::kShapePoint, 8);
        e.SetParticleType3(Vantrix::kShapeQuad, 0);
        e.SetNextParticleColor(1.0, 0.2, 0.0, false);
        e.SetNextParticleColor(0.0, 1.0, 0.3, false);
        e.SetNextParticleColor(0.2, 0.3, 1.0, false);
        e.SetParticleFadeTime(0.5);
        e.BuildParticles();
        Vantrix::Join(&e, &pool.gravity, nullptr);
        Vantrix::Join(&e, nullptr, &pool.charge);
        e.ActivateEmitter();
    }
}

// Runs a setter and notes whether it accepted an extreme finite value.
template <class Call>
void setting(Pool& pool, Call call, std::initializer_list<double> values, bool (*extreme)(double) = huge) {
    if (call() != 0) return;
    for (const double value : values) pool.extremeAccepted = pool.extremeAccepted || extreme(value);
}

void checkPositions(const Pool& pool) {
    if (pool.extremeAccepted) return;
    for (const Emitter& e : pool.emitters) {
        for (const Emitter::Particles* p = e.particleHead; p; p = p->next) {
            if (!p->active) continue;
            for (const double x : p->position) {
                if (!std::isfinite(x)) fail("a particle has a non-finite position from sane settings");
            }
        }
    }
}

void call(Pool& pool, Input& in) {
    Emitter& e = pool.emitters[in.next() % 2];
    switch (in.next() % 53) {
    case 0: {
        const double x = in.real(), y = in.real(), z = in.real(), sx = in.real(), sy = in.real(), sz = in.real();
        setting(pool, [&] { return e.CreateEmitter(x, y, z, sx, sy, sz); }, {x, y, z, sx, sy, sz});
        break;
    }
    case 1: {
        const double a = in.real(), b = in.real();
        setting(
            pool, [&] { return e.SetParticleMass(a, b); }, {a, b}, hugeOrTinyMass);
        break;
    }
    case 2: {
        const double a = in.real(), b = in.real();
        setting(pool, [&] { return e.SetParticleCharge(a, b); }, {a, b});
        break;
    }
    case 3: {
        const double a = in.real(), b = in.real();
        setting(pool, [&] { return e.SetParticleRadius(a, b); }, {a, b});
        break;
    }
    case 4:
    case 5: {
        const double v[6] = {in.real(), in.real(), in.real(), in.real(), in.real(), in.real()};
        const bool velocity = in.flag();
        setting(pool,
                [&] {
                    return velocity ? e.SetParticleVelocity(v[0], v[1], v[2], v[3], v[4], v[5])
                                    : e.SetParticleAcceleration(v[0], v[1], v[2], v[3], v[4], v[5]);
                },
                {v[0], v[1], v[2], v[3], v[4], v[5]});
        break;
    }
    case 6: {
        const double a = in.real(), b = in.real();
        setting(pool, [&] { return e.SetVelocitySphere(a, b); }, {a, b});
        break;
    }
    case 7: {
        const double v[6] = {in.real(), in.real(), in.real(), in.real(), in.real(), in.real()};
        setting(pool, [&] { return e.SetVelocityCone(v[0], v[1], v[2], v[3], v[4], v[5]); },
                {v[0], v[1], v[2], v[4], v[5]});
        break;
    }
    case 8: e.SetVelocityRanges(); break;
    case 9: {
        const double a = in.real(), b = in.real(), rate = in.real();
        setting(pool, [&] { return e.SetParticleLife(a, b, rate); }, {a, b, rate});
        break;
    }
    case 10: e.SetParticleNumber(in.whole()); break;
    case 11: {
        const int group = in.next() % 3, shape = in.whole(), count = in.whole();
        if (group == 0) e.SetParticleType1(shape, count);
        if (group == 1) e.SetParticleType2(shape, count);
        if (group == 2) e.SetParticleType3(shape, count);
        break;
    }
    case 12: e.SetParticlePointSize(in.single()); break;
    case 13: e.SetParticleTexture(in.flag() ? &pool.texture : nullptr); break;
    case 14: {
        const double seconds = in.real();
        setting(pool, [&] { return e.SetParticleFadeTime(seconds); }, {seconds});
        break;
    }
    case 15: {
        const double seconds = in.real();
        setting(pool, [&] { return e.SetParticleColorChangeTime(seconds); }, {seconds});
        break;
    }
    case 16: {
        const double r = in.real(), g = in.real(), b = in.real();
        e.SetNextParticleColor(r, g, b, in.flag());
        break;
    }
    case 17: {
        const int index = in.whole();
        const double r = in.real(), g = in.real(), b = in.real();
        e.ChangeParticleColor(index, r, g, b, in.flag());
        break;
    }
    case 18: {
        const double c[6] = {in.real(), in.real(), in.real(), in.real(), in.real(), in.real()};
        e.SetParticleColor(c[0], c[1], c[2], c[3], c[4], c[5], in.flag(), in.flag());
        break;
    }
    case 19:
    case 20: e.BuildParticles(); break;
    case 21: e.ResetParticles(e.particleHead); break;
    case 22: e.ActivateEmitter(); break;
    case 23: e.DeactivateEmitter(); break;
    case 24: {
        const double rate = in.real();
        e.EnableAutoBurst(rate, in.whole());
        break;
    }
    case 25: e.DisableAutoBurst(); break;
    case 26: e.EnableManualBurst(in.whole()); break;
    case 27: e.DisableManualBurst(); break;
    case 28: e.manualBurst(); break;
    case 29:
    case 30:
    case 31:
        Vantrix::detail::testing::advanceCounterSeconds(in.pick(kFrameSeconds));
        e.GenerateParticles();
        break;
    case 32:
    case 33:
    case 34: e.Advance(in.real()); break;
    case 35: {
        const double seconds = in.real();
        setting(pool, [&] { return e.SetMaxTimeStep(seconds); }, {seconds});
        break;
    }
    case 36: e.SetMaxSubSteps(in.whole()); break;
    case 37: e.SetRandomSeed(in.next()); break;
    case 38: e.DrawParticles(); break;
    case 39: e.SetDrawMode(in.whole()); break;
    case 40: e.SetDrawInactive(in.flag()); break;
    case 41: e.DrawEmitter(in.flag()); break;
    case 42: e.BuildPathLine(); break;
    case 43: e.DrawPathLine(in.flag()); break;
    case 44: e.ClearPathLine(); break;
    case 45: {
        const double mass = in.real();
        setting(pool, [&] { return pool.gravity.SetMass(mass); }, {mass});
        break;
    }
    case 46: {
        const double charge = in.real();
        setting(pool, [&] { return pool.charge.SetCharge(charge); }, {charge});
        break;
    }
    case 47: {
        const float x = in.single(), y = in.single(), z = in.single();
        const bool gravity = in.flag();
        setting(pool, [&] { return gravity ? pool.gravity.SetPosition(x, y, z) : pool.charge.SetPosition(x, y, z); },
                {x, y, z});
        break;
    }
    case 48: pool.charge.SetFieldType(in.whole()); break;
    case 49: {
        const int which = in.next() % 4;
        if (which == 0) Vantrix::Join(&e, &pool.gravity, nullptr);
        if (which == 1) Vantrix::Join(&e, nullptr, &pool.charge);
        if (which == 2) Vantrix::Unjoin(&e, &pool.gravity, nullptr);
        if (which == 3) Vantrix::Unjoin(&e, nullptr, &pool.charge);
        break;
    }
    case 50: {
        const int which = in.next() % 6;
        if (which == 0) Vantrix::EnableDevModeForce(&pool.gravity);
        if (which == 1) Vantrix::DisableDevModeForce(&pool.gravity);
        if (which == 2) Vantrix::EnableDevModeForce(&pool.charge);
        if (which == 3) Vantrix::DisableDevModeForce(&pool.charge);
        if (which == 4) Vantrix::EnableDevModeVelAccel(&e);
        if (which == 5) Vantrix::DisableDevModeVelAccel(&e);
        break;
    }
    case 51: {
        // A copy of the other emitter, links and all.
        Emitter& other = pool.emitters[in.next() % 2];
        if (&other != &e) e = other;
        break;
    }
    case 52: {
        Vantrix::ParticleInstance out[8];
        int count = 0;
        const double eye[3] = {in.real(), in.real(), in.real()};
        const int capacity = in.next() % 9;
        e.CopyParticles(in.whole(), capacity > 0 ? out : nullptr, capacity, &count, in.flag() ? eye : nullptr);
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Vantrix::detail::testing::useManualCounter(true);
    Vantrix::detail::testing::setCounter(1000LL * 1000000000LL);
    fakegl::reset();
    Input in(data, size);
    Pool pool;
    if (in.flag()) buildSoundScene(pool);
    for (std::size_t calls = 0; !in.done() && calls < kMostCalls; ++calls) {
        const auto start = std::chrono::steady_clock::now();
        call(pool, in);
        if (std::chrono::steady_clock::now() - start > kSlowestCall) fail("a call took longer than the bound");
        fakegl::clearCalls();
        checkPositions(pool);
    }
    return 0;
}
