// A headless client of the installed Vantrix package: steps a seeded emitter
// on a fixed step with Advance (no window, no GL context), prints a checksum of
// the particle records, and shows that a second run, on another number of
// threads, gives the same checksum.
//
// Usage: vantrix_replay [steps]   (default 600 steps of 1/60 s)
#include <vantrix/Vantrix.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// FNV-1a over the values of every particle record.
struct Checksum {
    std::uint64_t value = 14695981039346656037ULL;
    template <class T>
    void add(const T& field) {
        unsigned char bytes[sizeof field];
        std::memcpy(bytes, &field, sizeof field);
        for (unsigned char b : bytes) value = (value ^ b) * 1099511628211ULL;
    }
};

std::uint64_t run(int steps, int threads) {
    Vantrix::SetWorkerThreads(threads);

    Vantrix::Emitter emitter;
    emitter.SetRandomSeed(20261213);  // before the configuration: random colours come from it too
    emitter.CreateEmitter(0.0, 0.0, -25.0, 1.0, 0.0, 1.0);
    emitter.SetParticleMass(15.0, 15.0);
    emitter.SetParticleLife(2.0, 1.0, 0.0);
    emitter.SetParticleNumber(20000);
    emitter.SetParticleType1(1, 0);
    emitter.SetParticleVelocity(3.0, -3.0, 13.0, 3.0, 3.0, -3.0);
    emitter.SetNextParticleColor(1.0, 0.0, 0.0, false);
    emitter.SetNextParticleColor(-1.0, 0.5, 1.0, false);
    if (emitter.BuildParticles() != 0) return 0;

    Vantrix::GravityPoint earth;
    earth.SetMass(5.972e24);
    earth.SetPosition(0.0f, -6378100.0f, -25.0f);
    Vantrix::Join(&emitter, &earth, nullptr);
    emitter.SetMaxTimeStep(1.0 / 60.0);
    // The first frame of a process on an active emitter emits one particle at
    // once; taking that frame before activating gives every run the same start.
    emitter.Advance(1.0 / 60.0);
    emitter.ActivateEmitter();

    for (int i = 0; i < steps; ++i) emitter.Advance(1.0 / 60.0);  // a fixed step, whatever the wall clock says

    Checksum sum;
    int active = 0;
    for (const Vantrix::Emitter::Particles* p = emitter.particleHead; p; p = p->next) {
        sum.add(p->position);
        sum.add(p->velocity);
        sum.add(p->color);
        sum.add(p->life);
        sum.add(p->colorStep);
        sum.add(p->active);
        active += p->active;
    }
    std::printf("%d threads: %d particles active after %d steps, checksum %016llx\n", threads, active, steps,
                static_cast<unsigned long long>(sum.value));
    return sum.value;
}

}  // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::atoi(argv[1]) : 600;
    if (steps < 1) {
        std::fprintf(stderr, "usage: %s [steps >= 1]\n", argv[0]);
        return 2;
    }
    const std::uint64_t first = run(steps, 1);
    const std::uint64_t second = run(steps, 4);
    if (first == 0 || first != second) {
        std::printf("runs differ\n");
        return 1;
    }
    std::printf("runs agree\n");
    return 0;
}
