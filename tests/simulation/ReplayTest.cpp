// Replay: with a seed, a run of Advance steps gives byte-identical particle
// records on 1, 2 and 8 threads and in another process. The emitter has a
// gravity point, a charge point, automatic bursts and finite lives, so
// particles die and are reset on the worker threads, and some steps are long
// enough to be cut into sub-steps.
#include <vantrix/Vantrix.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EmissionTestSupport.h"
#include "Fountain.h"
#include "ParticleRecords.h"

namespace {

using Vantrix::Emitter;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTRIX_REPLAY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VANTRIX_REPLAY_SANITIZED 1
#endif
#endif

// The sanitizer builds run a twentieth of the pool (still above the size
// from which the update goes to the worker threads), to keep their stage
// short; the plain build runs the full 10^5 particles.
#ifdef VANTRIX_REPLAY_SANITIZED
constexpr int kParticles = 5000;
#else
constexpr int kParticles = 100000;
#endif
constexpr int kSteps = 1000;
constexpr const char* kChildVariable = "VANTRIX_REPLAY_CHILD";

struct Scene {
    Vantrix::GravityPoint earth;
    Vantrix::ChargePoint charge;
    Emitter emitter;
};

std::vector<unsigned char> run(int threads) {
    EXPECT_EQ(Vantrix::SetWorkerThreads(threads), 0);
    Scene scene;
    Emitter& e = scene.emitter;
    e.SetRandomSeed(0x5eedULL);
    e.CreateEmitter(0.0, 0.0, -25.0, 1.0, 0.5, 1.0);
    e.SetParticleNumber(kParticles);
    e.SetParticleType1(1, 0);
    e.SetParticleType2(3, kParticles / 4);
    e.SetParticleMass(1.0, 2.0);
    e.SetParticleCharge(1e-4, -1e-4);
    e.SetParticleRadius(0.05, 0.02);
    e.SetParticleVelocity(3.0, -3.0, 13.0, 3.0, 3.0, -3.0);
    e.SetParticleLife(2.0, 0.5, 0.0);
    e.SetParticleFadeTime(0.5);
    e.SetNextParticleColor(1.0, 0.0, 0.0, false);
    e.SetNextParticleColor(-1.0, -1.0, 0.5, false);
    e.SetNextParticleColor(0.0, 0.0, 1.0, false);
    EXPECT_EQ(e.BuildParticles(), 0);
    ConfigureEarth(scene.earth);
    scene.charge.SetCharge(1e-3);
    scene.charge.SetPosition(0.0f, 8.0f, -25.0f);
    EXPECT_EQ(Vantrix::Join(&e, &scene.earth, nullptr), 0);
    EXPECT_EQ(Vantrix::Join(&e, nullptr, &scene.charge), 0);
    EXPECT_EQ(e.EnableAutoBurst(5.0, kParticles / 10), 0);
    EXPECT_EQ(e.SetMaxTimeStep(1.0 / 30.0), 0);
    EXPECT_EQ(e.ActivateEmitter(), 0);
    for (int step = 0; step < kSteps; ++step) {
        EXPECT_EQ(e.Advance(step % 7 == 3 ? 0.1 : 1.0 / 60.0), 0);
    }
    return VantrixTest::particleRecordBytes(e);
}

std::string childFingerprint() {
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return "no executable path";
    exe[length] = '\0';
    const std::string command = std::string(kChildVariable) + "=1 '" + exe + "' --gtest_filter=Replay.* 2>&1";
    FILE* child = popen(command.c_str(), "r");
    if (!child) return "popen failed";
    std::string line;
    std::string found;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, child)) {
        line = buffer;
        if (line.rfind("replay-fingerprint ", 0) == 0) found = line.substr(19, 16);
    }
    const int status = pclose(child);
    return status == 0 ? found : "child failed: " + line;
}

TEST(Replay, ByteIdenticalOnOneTwoAndEightThreadsAndAcrossProcesses) {
    // The first frame of a process emits one particle at once; using it up
    // here gives every run below the same start.
    emissiontest::spendFirstCallOfProcess();
    if (std::getenv(kChildVariable)) {
        const std::vector<unsigned char> records = run(2);
        std::printf("replay-fingerprint %016" PRIx64 "\n", VantrixTest::fingerprint(records));
        return;
    }
    const std::vector<unsigned char> one = run(1);
    ASSERT_EQ(one.size(), static_cast<std::size_t>(kParticles) * (one.size() / kParticles));
    for (const int threads : {2, 8}) {
        SCOPED_TRACE(threads);
        const std::vector<unsigned char> other = run(threads);
        ASSERT_EQ(other.size(), one.size());
        std::size_t firstDifference = 0;
        while (firstDifference < one.size() && one[firstDifference] == other[firstDifference]) ++firstDifference;
        EXPECT_EQ(firstDifference, one.size())
            << "first difference in particle " << firstDifference / (one.size() / kParticles);
    }
    char expected[17];
    std::snprintf(expected, sizeof expected, "%016" PRIx64, VantrixTest::fingerprint(one));
    EXPECT_EQ(childFingerprint(), expected);
}

}  // namespace
