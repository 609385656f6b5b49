#include "Scene.h"

// Defined together, in this order, so that they are constructed in this order.
Vantrix::Emitter myEmitter(1);
Vantrix::GravityPoint myGravityPoint(1);
Vantrix::ChargePoint myChargePoint(1);

bool autoBurstToggle = false;
bool velAccelToggle = false;
bool chargeForceToggle = false;
bool gravityForceToggle = false;
bool manualBurstToggle = false;

namespace {

void configureEmitter(int particleCount, unsigned int* textureName)
{
    myEmitter.CreateEmitter(0.0, 0.0, -25.0, 0.0, 0.0, 0.0);
    myEmitter.SetParticleTexture(textureName);
    myEmitter.SetParticleMass(15.0, 15.0);
    myEmitter.SetParticleCharge(-1.6e-19, -1.6e-19);
    myEmitter.SetParticleLife(2.0, 2.0, 0.0);
    myEmitter.SetParticleNumber(particleCount);
    myEmitter.SetParticleType1(2, 250);
    myEmitter.SetParticleType2(1, 0);  // every particle not in group 1
    myEmitter.SetParticleRadius(0.05, 0.05);
    myEmitter.SetNextParticleColor(1.0, 0.0, 0.0, true);
    myEmitter.SetNextParticleColor(0.0, 1.0, 0.0, true);
    myEmitter.SetNextParticleColor(0.0, 0.0, 1.0, true);
    myEmitter.SetParticleFadeTime(1.0);
    myEmitter.SetParticleVelocity(3.0, -3.0, 13.0, -3.0, 10.0, -10.0);
    myEmitter.SetParticleAcceleration(0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    myEmitter.BuildParticles();
    myEmitter.ActivateEmitter();
}

// The Earth, with the emitter on its surface: about 9.8 m/s² straight down.
void attachEarth()
{
    myGravityPoint.SetMass(5.972e24);
    myGravityPoint.SetPosition(0.0f, -6378100.0f, -25.0f);
    Vantrix::Join(&myEmitter, &myGravityPoint, nullptr);
}

}  // namespace

int SetupScene(int particleCount, TextureImage* texture)
{
    configureEmitter(particleCount, &texture->textureName);
    attachEarth();
    return 0;
}
