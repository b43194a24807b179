// What the stand-in's devices can do: the limits a backend reports and the D3DCAPS8 record and
// presentation-parameter rules built from them. Shared by the Direct3D object and every device.
#pragma once

#include "platform/d3d8/d3d8.h"

namespace d3d8 {

// Limits of the implementation behind a device (for GL: what the context reports).
struct DeviceLimits {
    UINT maxSamples = 1;          // largest multisample count; 1 = none
    float maxPointSize = 64.0f;   // largest point size in pixels
    UINT maxTextureSize = 4096;   // largest texture width / height
};

// Back buffers a device can have (Direct3D 8's D3DPRESENT_BACK_BUFFERS_MAX).
constexpr UINT kMaxBackBuffers = 3;

// Windowed width x height X8R8G8B8, one back buffer, DISCARD, automatic D24S8 depth-stencil
// when `depth`: the parameters tools and tests start from.
D3DPRESENT_PARAMETERS WindowedPresentParameters(UINT width = 256, UINT height = 256, bool depth = true);

// The capability record of the stand-in's fixed-function device for the given limits.
D3DCAPS8 MakeDeviceCaps(UINT adapter, D3DDEVTYPE type, const DeviceLimits& limits);

}  // namespace d3d8
