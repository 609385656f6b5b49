#include "DemoScene.h"

namespace bench {

void configureDemoEmitter(Vantrix::Emitter& e, int particles, bool longLived) {
    static unsigned int textureName = 0;
    const double life = longLived ? 1.0e6 : 2.0;
    e.CreateEmitter(0.0, 0.0, -25.0, 0.0, 0.0, 0.0);
    e.SetParticleTexture(&textureName);
    e.SetParticleMass(15.0, 15.0);
    e.SetParticleCharge(-1.6e-19, -1.6e-19);
    e.SetParticleLife(life, life, 0.0);
    e.SetParticleNumber(particles);
    e.SetParticleType1(2, particles < 250 ? particles : 250);
    e.SetParticleType2(1, 0);
    e.SetParticleRadius(0.05, 0.05);
    e.SetNextParticleColor(1.0, 0.0, 0.0, true);
    e.SetNextParticleColor(0.0, 1.0, 0.0, true);
    e.SetNextParticleColor(0.0, 0.0, 1.0, true);
    e.SetParticleFadeTime(1.0);
    e.SetParticleVelocity(3.0, -3.0, 13.0, -3.0, 10.0, -10.0);
    e.SetParticleAcceleration(0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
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
    scene->earth.SetMass(5.972e24);
    scene->earth.SetPosition(0.0f, -6378100.0f, -25.0f);
    Vantrix::Join(&scene->emitter, &scene->earth, nullptr);
    return scene;
}

}  // namespace bench
