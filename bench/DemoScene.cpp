#include "DemoScene.h"

#include "Fountain.h"

namespace bench {

void configureDemoEmitter(Vantrix::Emitter& e, int particles, bool longLived) {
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
