// Direct3D 8's default device state (render states, texture-stage states, transforms, light).
#include "platform/d3d8/model/devicestate.h"

#include <bit>

namespace d3d8 {
namespace {

// Builds the state a device starts from and answers two questions about it: a render state read as
// a float, and the lights in use. SetDefaultState does the filling: it zeroes the render states,
// lays the table of non-zero defaults over them, adds the two values that depend on the device,
// then sets stages, transforms, lights, material and viewport. Render states are all stored as
// DWORDs, so floats go in as their bit patterns through FloatBits and come out through
// RenderStateFloat. For example, 1.0f is kept as 0x3F800000.
DWORD FloatBits(float value) { return std::bit_cast<DWORD>(value); }

// One table row: the state doubles as the index into DeviceState::renderStates, and float states
// give their value as a bit pattern, not as a converted number.
struct RenderStateDefault {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

// Every render state whose default is not 0 (ZENABLE and POINTSIZE_MAX depend on the device).
const RenderStateDefault kRenderStateDefaults[] = {
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, TRUE},
    {D3DRS_LASTPIXEL, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_FOGEND, 0x3F800000},      // 1.0f
    {D3DRS_FOGDENSITY, 0x3F800000},  // 1.0f
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_STENCILMASK, 0xFFFFFFFF},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_LIGHTING, TRUE},
    {D3DRS_COLORVERTEX, TRUE},
    {D3DRS_LOCALVIEWER, TRUE},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
    {D3DRS_POINTSIZE, 0x3F800000},  // 1.0f
    // Direct3D 8's POINTSIZE_MIN default is 0.0 (Direct3D 9 changed it to 1.0).
    {D3DRS_POINTSIZE_MIN, 0},
    {D3DRS_POINTSCALE_A, 0x3F800000},  // 1.0f
    {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
    {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
    {D3DRS_PATCHSEGMENTS, 0x3F800000},  // 1.0f
    {D3DRS_COLORWRITEENABLE, 0x0000000F},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_POSITIONORDER, 3},  // cubic
    {D3DRS_NORMALORDER, 1},    // linear
};

// Gives every stage the same defaults except for the two operations and the coordinate index,
// which depend on the stage number. The result draws with the texture of stage 0 alone.
void SetDefaultStageStates(DeviceState* state) {
    for (DWORD stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        auto& s = state->stageStates[stage];
        // Zeroes the states not assigned below, such as the border colour and the mip bias, so it
        // has to come before the assignments.
        s.fill(0);
        // Stage 0 multiplies the texture colour by the incoming colour. DISABLE on stage 1 ends
        // the cascade there, so a texture bound to a later stage has no effect until that stage's
        // operation is set.
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        // Unlike the colour, the default alpha is ARG1 alone, the texture's alpha. The incoming
        // alpha does not modulate it.
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the texture coordinate set of its own number: stage 2 reads set
        // 2, for example.
        s[D3DTSS_TEXCOORDINDEX] = stage;
        s[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        s[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        s[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        s[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        s[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        // With no mip filter, sampling stays on one level however small the texture is drawn.
        s[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        s[D3DTSS_MAXANISOTROPY] = 1;
        s[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
}

}  // namespace

float DeviceState::RenderStateFloat(D3DRENDERSTATETYPE state) const {
    // Reinterprets the stored bits. A numeric cast would turn 0x3F800000 into about 1.07 billion
    // instead of 1.0.
    return std::bit_cast<float>(renderStates[state]);
}

// Packs the enabled lights to the front of the caller's array: with lights 0 and 2 enabled,
// entries 0 and 1 point to them and the result is 2. Entries from the returned count on are left
// untouched, so callers must stop at the count. The pointers lead into the lights vector and
// dangle once it grows or is cleared.
UINT DeviceState::ActiveLights(std::array<const D3DLIGHT8*, D3D8_MAX_LIGHTS>* active) const {
    UINT count = 0;
    for (const LightSlot& slot : lights) {
        if (!slot.enabled) continue;
        (*active)[count++] = &slot.light;
        // Stops before a further enabled light would be written past the end of the array; lights
        // with higher indices are then ignored.
        if (count == D3D8_MAX_LIGHTS) break;
    }
    return count;
}

D3DMATRIX IdentityMatrix() {
    // The braces zero all sixteen elements, so only the diagonal remains to be set.
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

D3DLIGHT8 DefaultLight() {
    // Fields not set below stay zero, so this light adds no ambient or specular part.
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    return light;
}

// Covers the value states only. Bound textures, stream source, indices, base vertex index, render
// target, depth-stencil surface and the scene flag keep what they held, so a caller that needs
// those reset must do it separately.
void SetDefaultState(DeviceState* state, UINT width, UINT height, bool autoDepthStencil, float maxPointSize) {
    state->renderStates.fill(0);
    // Must follow the fill, which would otherwise wipe these values; states missing from the table
    // keep the 0.
    for (const auto& d : kRenderStateDefaults) state->renderStates[d.state] = d.value;
    state->renderStates[D3DRS_ZENABLE] = autoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    // Stored as bits like the other float states: 64.0f becomes 0x42800000.
    state->renderStates[D3DRS_POINTSIZE_MAX] = FloatBits(maxPointSize);
    SetDefaultStageStates(state);

    const D3DMATRIX identity = IdentityMatrix();
    state->world.fill(identity);
    state->view = identity;
    state->projection = identity;
    state->textureMatrices.fill(identity);
    // Drops the slots themselves, enabled flags included, so ActiveLights returns 0 until a light
    // is enabled again.
    state->lights.clear();
    state->material = {};
    // Starts at the top left corner, covers the given size and uses the full depth range 0 to 1.
    state->viewport = {0, 0, width, height, 0.0f, 1.0f};
    state->vertexShader = 0;
    state->pixelShader = 0;
}

}  // namespace d3d8
