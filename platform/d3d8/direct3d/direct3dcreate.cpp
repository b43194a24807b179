// Direct3DCreate8: the Direct3D object over SDL's displays with devices from the GL backend.
#include <SDL.h>

#include "platform/d3d8/direct3d/direct3d.h"
#include "platform/d3d8/gl/gldevice.h"

namespace {

bool GlLimits(D3DDEVTYPE type, d3d8::DeviceLimits* limits) {
    GLDeviceLimits gl{};
    if (!QueryGLDeviceLimits(type, &gl)) return false;
    limits->maxSamples = gl.maxSamples > 1 ? static_cast<UINT>(gl.maxSamples) : 1;
    limits->maxPointSize = gl.maxPointSize;
    limits->maxTextureSize = gl.maxTextureSize > 0 ? static_cast<UINT>(gl.maxTextureSize) : 1;
    return true;
}

}  // namespace

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    bool initialised = false;
    std::vector<d3d8::DisplayInfo> displays = d3d8::QuerySdlDisplays(&initialised);
    auto balance = [initialised] {
        if (initialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    };
    return new d3d8::Direct3D8(std::move(displays), GlLimits, CreateGLDevice, balance);
}
