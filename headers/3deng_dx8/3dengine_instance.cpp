// The program-wide factory over the platform's Direct3D object. Kept apart from the factory so
// that only programs using it link the platform's Direct3D object.
#include "headers/3deng_dx8/3dengine.h"

EngineFactory::EngineFactory() : EngineFactory(Direct3DCreate8(D3D_SDK_VERSION)) {}

EngineFactory& TheEngineFactory() {
    // Built on first use: when Direct3DCreate8 fails the exception reaches the caller's handler,
    // and a later call tries again.
    static EngineFactory factory;
    return factory;
}
