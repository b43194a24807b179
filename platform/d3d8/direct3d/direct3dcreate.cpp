// Direct3DCreate8: the Direct3D object over the system's displays with devices from the GL backend.
#include "platform/d3d8/direct3d/direct3d.h"
#include "platform/d3d8/gl/gldevice.h"

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    std::function<void()> release;
    std::vector<d3d8::DisplayInfo> displays = d3d8::QuerySystemDisplays(&release);
    return new d3d8::Direct3D8(std::move(displays), QueryGLDeviceLimits, CreateGLDevice, release);
}
