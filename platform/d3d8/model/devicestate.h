// The complete state of a Direct3D 8 device as the model keeps it, with Direct3D 8's defaults.
// Backends receive it by const reference at every draw and clear; the recorder copies parts of
// it. Pointers in it are the model's own objects, valid for as long as they are bound.
#pragma once

#include <array>
#include <vector>

#include "platform/d3d8/d3d8.h"

namespace d3d8 {

class ModelTexture;
class ModelSurface;
class ModelVertexBuffer;
class ModelIndexBuffer;

// World matrices kept: D3DTS_WORLDMATRIX(0..255).
constexpr UINT kWorldMatrixCount = 256;
// Light indices accepted by SetLight / LightEnable (Direct3D takes any index; the program uses
// fewer than 10, and a bound keeps a wild index from allocating without end).
constexpr DWORD kMaxLightIndex = 4095;

struct LightSlot {
    D3DLIGHT8 light{};
    bool set = false;      // SetLight was called (otherwise light is the default light)
    bool enabled = false;
};

struct DeviceState {
    std::array<DWORD, D3D8_RENDERSTATE_COUNT> renderStates{};
    std::array<std::array<DWORD, D3D8_TEXTURESTAGESTATE_COUNT>, D3D8_MAX_TEXTURE_STAGES> stageStates{};

    std::array<D3DMATRIX, kWorldMatrixCount> world{};
    D3DMATRIX view{};
    D3DMATRIX projection{};
    std::array<D3DMATRIX, D3D8_MAX_TEXTURE_STAGES> textureMatrices{};

    // Indexed by light index; grows as lights are set or enabled.
    std::vector<LightSlot> lights;
    D3DMATERIAL8 material{};
    D3DVIEWPORT8 viewport{};

    std::array<ModelTexture*, D3D8_MAX_TEXTURE_STAGES> textures{};
    ModelVertexBuffer* streamSource = nullptr;
    UINT streamStride = 0;
    ModelIndexBuffer* indices = nullptr;
    UINT baseVertexIndex = 0;
    DWORD vertexShader = 0;  // the current FVF code; 0 = none set
    DWORD pixelShader = 0;

    ModelSurface* renderTarget = nullptr;
    ModelSurface* depthStencil = nullptr;  // null: no depth-stencil surface
    bool inScene = false;

    // Render state as a float (for the states that hold float bit patterns).
    float RenderStateFloat(D3DRENDERSTATETYPE state) const;
    // The enabled lights in index order, at most D3D8_MAX_LIGHTS of them (the fixed-function
    // pipeline lights with eight); returns how many were written.
    UINT ActiveLights(std::array<const D3DLIGHT8*, D3D8_MAX_LIGHTS>* lights) const;
};

// The identity matrix.
D3DMATRIX IdentityMatrix();
// The light a LightEnable without a SetLight uses: white directional light along +z.
D3DLIGHT8 DefaultLight();

// Fills every state with Direct3D 8's creation defaults. ZENABLE follows autoDepthStencil; the
// viewport covers width x height; POINTSIZE_MAX is maxPointSize.
void SetDefaultState(DeviceState* state, UINT width, UINT height, bool autoDepthStencil, float maxPointSize);

}  // namespace d3d8
