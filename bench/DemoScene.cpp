/*
 * Sets up the demo's emitter and gravity point for benchmarks and puts the emitter's particles in
 * known states. makeDemoScene configures before it builds the pool; the two functions that walk
 * the list from particleHead need that pool built first.
 */
#include "DemoScene.h"

#include "Fountain.h"

#include <random>

namespace bench {

void configureDemoEmitter(Vantrix::Emitter& e, int particles, bool longLived) {
    // Static, so the address given to ConfigureFountain stays valid after this function returns.
    static unsigned int textureName = 0;
    ConfigureFountain(e, particles, &textureName);
    if (longLived) e.SetParticleLife(1.0e6, 1.0e6, 0.0);
}

void activateAllParticles(Vantrix::Emitter& e) {
    for (auto* p = e.particleHead; p; p = p->next) {
        p->active = true;
        e.StartCounter(&p->colorTimer);
    }
}

void scatterParticles(Vantrix::Emitter& e, double halfEdge) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> coordinate(-halfEdge, halfEdge);
    for (auto* p = e.particleHead; p; p = p->next) {
        for (double& c : p->position) c = coordinate(rng);
    }
}

std::unique_ptr<DemoScene> makeDemoScene(int particles, bool longLived) {
    auto scene = std::make_unique<DemoScene>();
    configureDemoEmitter(scene->emitter, particles, longLived);
    scene->emitter.BuildParticles();
    scene->emitter.ActivateEmitter();
    ConfigureEarth(scene->earth);
    Vantrix::Join(&scene->emitter, &scene->earth, nullptr);
    return scene;
}

}  // namespace bench
