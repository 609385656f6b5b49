/*
 * Builds emitters for the tests, steps them frame by frame and reads their particle lists. The
 * small pools take the common settings, then a life, then the build, and come back inactive; the
 * demo scene is activated as well. A refused build is reported through EXPECT, yet the emitter is
 * still returned. The readers number particles by list position, counting inactive ones too.
 */
#include "EmissionTestSupport.h"

#include "Fountain.h"

#include <gtest/gtest.h>

#include "FakeGL.h"

namespace emissiontest {

namespace {

void configureCommon(Vantrix::Emitter& e, int particles) {
    e.CreateEmitter(0.0, 0.0, 0.0, 1.0, 1.0, 1.0);
    e.SetParticleNumber(particles);
    e.SetParticleType1(1, 0);
    e.SetParticleVelocity(1.0, -1.0, 1.0, -1.0, 1.0, -1.0);
    e.SetNextParticleColor(1.0, 0.0, 0.0, false);
    e.SetNextParticleColor(0.0, 0.0, 1.0, false);
}

}  // namespace

std::unique_ptr<Vantrix::Emitter> buildPool(int particles, double life) {
    auto e = std::make_unique<Vantrix::Emitter>();
    configureCommon(*e, particles);
    EXPECT_EQ(e->SetParticleLife(life, life, 0.0), 0);
    EXPECT_EQ(e->BuildParticles(), 0);
    return e;
}

std::unique_ptr<Vantrix::Emitter> buildImmortalPool(int particles, double rate) {
    auto e = std::make_unique<Vantrix::Emitter>();
    configureCommon(*e, particles);
    EXPECT_EQ(e->SetParticleLife(-1.0, -1.0, rate), 0);
    EXPECT_EQ(e->SetParticleColorChangeTime(1.0), 0);
    EXPECT_EQ(e->BuildParticles(), 0);
    return e;
}

// Emitter and gravity point live in one heap object, so the addresses passed to Join stay the same
// when the returned pointer is moved.
std::unique_ptr<DemoScene> buildDemoScene(int particles) {
    auto scene = std::make_unique<DemoScene>();
    Vantrix::Emitter& e = scene->emitter;
    ConfigureFountain(e, particles, &scene->textureName);
    EXPECT_EQ(e.BuildParticles(), 0);
    EXPECT_EQ(e.ActivateEmitter(), 0);

    ConfigureEarth(scene->earth);
    EXPECT_EQ(Vantrix::Join(&e, &scene->earth, nullptr), 0);
    return scene;
}

// The GL log is already empty on return; a test that inspects the calls must use GenerateParticles
// directly.
int frame(Vantrix::Emitter& emitter) {
    const int result = emitter.GenerateParticles();
    fakegl::clearCalls();
    return result;
}

int countActive(const Vantrix::Emitter& emitter) {
    int active = 0;
    for (const Vantrix::Emitter::Particles* p = emitter.particleHead; p; p = p->next) {
        if (p->active) ++active;
    }
    return active;
}

std::vector<int> activePositions(const Vantrix::Emitter& emitter) {
    std::vector<int> positions;
    int position = 0;
    for (const Vantrix::Emitter::Particles* p = emitter.particleHead; p; p = p->next, ++position) {
        if (p->active) positions.push_back(position);
    }
    return positions;
}

// Returns null for an empty list or a position past its end, so callers that dereference the
// result must stay below the pool size.
Vantrix::Emitter::Particles* particleAt(const Vantrix::Emitter& emitter, int position) {
    Vantrix::Emitter::Particles* p = emitter.particleHead;
    for (int i = 0; p && i < position; ++i) p = p->next;
    return p;
}

std::vector<int> positionRange(int first, int count) {
    std::vector<int> positions;
    for (int i = 0; i < count; ++i) positions.push_back(first + i);
    return positions;
}

// The fixture calls this before each test, but the static flag lets only the first call in the
// process do the work. It must come before the emitter under test runs its first frame.
void spendFirstCallOfProcess() {
    static bool spent = false;
    if (spent) return;
    spent = true;
    Vantrix::Emitter throwaway;
    configureCommon(throwaway, 1);
    throwaway.SetParticleLife(1.0, 1.0, 0.0);
    throwaway.BuildParticles();
    frame(throwaway);
}

}  // namespace emissiontest
