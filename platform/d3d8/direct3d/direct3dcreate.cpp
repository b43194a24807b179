// Direct3DCreate8: the Direct3D object over the system's displays with devices from the GL backend.
#include "platform/d3d8/direct3d/direct3d.h"
#include "platform/d3d8/gl/gldevice.h"

namespace {

// Joins the Direct3D object to SDL's displays and to the GL backend's limits and device factory.
// Sample and texture limits below 1 are raised to 1 before they become unsigned.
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
    // Stays empty if SDL's video did not start; Direct3D8::Release then skips the callback.
    std::function<void()> release;
    std::vector<d3d8::DisplayInfo> displays = d3d8::QuerySystemDisplays(&release);
    return new d3d8::Direct3D8(std::move(displays), GlLimits, CreateGLDevice, release);
}
