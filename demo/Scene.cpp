/*
 * Defines the demo's shared objects and switches and assembles the scene: the emitter is
 * configured, built and activated, then joined to the gravity point.
 */
#include "Scene.h"

#include "Fountain.h"

// Defined together, in this order, so that they are constructed in this order.
Vantrix::Emitter myEmitter(1);
Vantrix::GravityPoint myGravityPoint(1);
Vantrix::ChargePoint myChargePoint(1);

bool autoBurstToggle = false;
bool velAccelToggle = false;
bool chargeForceToggle = false;
bool gravityForceToggle = false;
bool manualBurstToggle = false;
FountainVelocity fountainVelocity = FountainVelocity::ranges;
bool batchedDrawToggle = false;

namespace {

void configureEmitter(int particleCount, unsigned int* textureName) {
    ConfigureFountain(myEmitter, particleCount, textureName);
    myEmitter.BuildParticles();
    myEmitter.ActivateEmitter();
}

void attachEarth() {
    ConfigureEarth(myGravityPoint);
    Vantrix::Join(&myEmitter, &myGravityPoint, nullptr);
}

}  // namespace

int SetupScene(int particleCount, TextureImage* texture) {
    // Passes the address of the name, not its value, so *texture must stay alive as long as the
    // emitter draws.
    configureEmitter(particleCount, &texture->textureName);
    attachEarth();
    return 0;
}
