#include <vantrix/Vantrix.h>

int main() {
    Vantrix::Emitter emitter;
    return emitter.GetEmitterState();
}
