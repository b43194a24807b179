// The render interface: one operation per device state, transform, buffer action and draw the
// program uses. Every call goes straight to the device; only transforms and a few settings are
// remembered here.
#include "headers/3deng_dx8/3dengine.h"

#include <cmath>
#include <cstring>

#include "headers/3deng_dx8/engineassert.h"
#include "headers/3deng_dx8/textureman.h"
#include "platform/d3dx/d3dx8.h"

namespace {

// Copies the sixteen floats in order without transposing: both types keep the translation in row
// 3, as SendCameraFacingWorld reads it. The size check stops the build if the layouts drift apart.
D3DMATRIX ToD3D(const Matrix4& matrix) {
    static_assert(sizeof(D3DMATRIX) == sizeof(matrix.m));
    D3DMATRIX out;
    std::memcpy(out.m, matrix.m, sizeof out.m);
    return out;
}

HRESULT SendTransform(IDirect3DDevice8* device, D3DTRANSFORMSTATETYPE state, const Matrix4& matrix) {
    const D3DMATRIX m = ToD3D(matrix);
    return device->SetTransform(state, &m);
}

// Stricter than the usual success test: a success code other than D3D_OK counts as failure here.
bool Succeeded(HRESULT result) { return result == D3D_OK; }

// The description starts zeroed, so if GetDesc fails the usage reads as 0 and LockWhole treats the
// buffer as not dynamic.
DWORD UsageOf(IDirect3DVertexBuffer8* buffer) {
    D3DVERTEXBUFFER_DESC desc{};
    buffer->GetDesc(&desc);
    return desc.Usage;
}

DWORD UsageOf(IDirect3DIndexBuffer8* buffer) {
    D3DINDEXBUFFER_DESC desc{};
    buffer->GetDesc(&desc);
    return desc.Usage;
}

// Serves vertex and index buffers alike through the two UsageOf overloads. Discarding drops a
// dynamic buffer's old contents, so the caller must write everything it is going to draw, not just
// the changed part.
template <typename Buffer>
bool LockWhole(Buffer* buffer, BYTE** data) {
    // A dynamic buffer is rewritten while the device may still read it: do not wait for it.
    const DWORD flags = (UsageOf(buffer) & D3DUSAGE_DYNAMIC) ? D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE : 0;
    // Offset 0 with size 0 means the entire buffer.
    return Succeeded(buffer->Lock(0, 0, data, flags));
}

}  // namespace

Engine::Engine() = default;

// What was made from the device is released before the device itself. The null checks let an
// engine that never got a device be destroyed as well.
Engine::~Engine() {
    // The program never destroys its engine; this serves tools and tests that make several.
    textureManager.reset();
    ReleaseTargetSurfaces();
    if (savedRenderTarget) savedRenderTarget->Release();
    if (savedDepthStencil) savedDepthStencil->Release();
    if (device) device->Release();
}

// ---- Frame --------------------------------------------------------------------------------------

HRESULT Engine::Clear(PackedColor colour) { return device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0); }

// Depth and stencil are cleared together and colour is left alone, while Clear does the reverse,
// so a full clear takes both calls. The 0 for the colour is ignored without the target flag.
HRESULT Engine::ClearDepthStencil(float z, std::uint8_t stencil) {
    return device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, z, stencil);
}

// The four nulls present the whole back buffer to the whole client area of the device's own
// window.
HRESULT Engine::Present() { return device->Present(nullptr, nullptr, nullptr, nullptr); }

// ---- Buffers and draws --------------------------------------------------------------------------

bool Engine::CreateVertexBuffer(UINT vertexCount, DWORD usage, IDirect3DVertexBuffer8** buffer) {
    // The count is in vertices and the device wants bytes: 100 vertices ask for 6,800. On success
    // the caller owns the reference in *buffer and must release it.
    return Succeeded(device->CreateVertexBuffer(vertexCount * VertexStride, usage, VertexFormat, D3DPOOL_DEFAULT, buffer));
}

// The two lock calls are static and need no engine. A successful lock must be paired with
// UnlockBuffer before the buffer is drawn.
bool Engine::LockVertexBuffer(IDirect3DVertexBuffer8* buffer, BYTE** data) { return LockWhole(buffer, data); }
bool Engine::LockIndexBuffer(IDirect3DIndexBuffer8* buffer, BYTE** data) { return LockWhole(buffer, data); }
HRESULT Engine::UnlockBuffer(IDirect3DVertexBuffer8* buffer) { return buffer->Unlock(); }
HRESULT Engine::UnlockBuffer(IDirect3DIndexBuffer8* buffer) { return buffer->Unlock(); }

// Primitive counts are those of triangle lists whatever primitiveType holds.
bool Engine::DrawTriangles(const Vertex* vertices, UINT vertexCount) {
    // The division drops an incomplete triangle: 7 vertices draw 2 triangles. The vertices are
    // read straight from the caller's memory, and Direct3D leaves stream 0 unset afterwards.
    return Succeeded(device->DrawPrimitiveUP(primitiveType, vertexCount / 3, vertices, VertexStride));
}

// Draws both buffers in full, with the counts taken from their sizes in bytes. A buffer made
// larger than its contents would therefore draw the unused tail too.
bool Engine::DrawIndexedBuffers(IDirect3DVertexBuffer8* vertexBuffer, IDirect3DIndexBuffer8* indexBuffer) {
    D3DVERTEXBUFFER_DESC vertexDesc{};
    D3DINDEXBUFFER_DESC indexDesc{};
    vertexBuffer->GetDesc(&vertexDesc);
    indexBuffer->GetDesc(&indexDesc);
    device->SetStreamSource(0, vertexBuffer, VertexStride);
    device->SetIndices(indexBuffer, 0);
    // An index buffer of 600 bytes gives 600 / (3 * 2) = 100 triangles. The result is kept in a
    // variable so that the unbinding calls below cannot hide a failed draw.
    const HRESULT result = device->DrawIndexedPrimitive(primitiveType, 0, vertexDesc.Size / VertexStride, 0,
                                                        indexDesc.Size / (3 * sizeof(Index)));
    // No binding outlives the call.
    device->SetIndices(nullptr, 0);
    device->SetStreamSource(0, nullptr, 0);
    return Succeeded(result);
}

// The indices must stay below vertexCount, which tells the device how much of the vertex array to
// read. As in DrawTriangles, indices beyond the last whole triangle are ignored.
bool Engine::DrawIndexedTriangles(const Vertex* vertices, const Index* indices, UINT vertexCount, UINT indexCount) {
    return Succeeded(device->DrawIndexedPrimitiveUP(primitiveType, 0, vertexCount, indexCount / 3, indices,
                                                    D3DFMT_INDEX16, vertices, VertexStride));
}

// ---- Primitive and culling ----------------------------------------------------------------------

void Engine::SetBackfaceCulling(bool on) {
    // Turning culling off leaves cullMode untouched, so turning it on again brings back the
    // winding chosen last.
    device->SetRenderState(D3DRS_CULLMODE, on ? cullMode : D3DCULL_NONE);
    cullingEnabled = on;
}

void Engine::SetFrontFaceWinding(int winding) {
    // Direct3D names the winding to throw away, not the one to keep, so clockwise front faces need
    // CCW here. Any value other than WindingClockwise selects the opposite.
    cullMode = winding == WindingClockwise ? D3DCULL_CCW : D3DCULL_CW;
    // With culling off the new mode is only remembered; sending it now would switch culling on.
    if (cullingEnabled) SetBackfaceCulling(true);
}

// ---- Render states ------------------------------------------------------------------------------

void Engine::SetAlphaBlending(bool on) { device->SetRenderState(D3DRS_ALPHABLENDENABLE, on); }

// The factors have an effect only while SetAlphaBlending is on.
void Engine::SetBlendFunc(DWORD source, DWORD destination) {
    device->SetRenderState(D3DRS_SRCBLEND, source);
    device->SetRenderState(D3DRS_DESTBLEND, destination);
}

void Engine::SetDepthTest(bool on) { device->SetRenderState(D3DRS_ZENABLE, on); }
void Engine::SetDepthWrite(bool on) { device->SetRenderState(D3DRS_ZWRITEENABLE, on); }
void Engine::SetStencilTest(bool on) { device->SetRenderState(D3DRS_STENCILENABLE, on); }

// The parameters follow the order of the tests: stencil failed, stencil passed but depth failed,
// both passed.
void Engine::SetStencilOps(DWORD fail, DWORD depthFail, DWORD pass) {
    device->SetRenderState(D3DRS_STENCILPASS, pass);
    device->SetRenderState(D3DRS_STENCILFAIL, fail);
    device->SetRenderState(D3DRS_STENCILZFAIL, depthFail);
}

void Engine::SetStencilFunc(DWORD function) { device->SetRenderState(D3DRS_STENCILFUNC, function); }
void Engine::SetStencilRef(DWORD reference) { device->SetRenderState(D3DRS_STENCILREF, reference); }
void Engine::SetTextureFactor(PackedColor colour) { device->SetRenderState(D3DRS_TEXTUREFACTOR, colour); }

// A channel left out keeps its value in the target. With all four false a draw still updates depth
// and stencil, as those have their own switches.
void Engine::SetColorWriteMask(bool red, bool green, bool blue, bool alpha) {
    const DWORD mask = (red ? D3DCOLORWRITEENABLE_RED : 0) | (green ? D3DCOLORWRITEENABLE_GREEN : 0) |
                       (blue ? D3DCOLORWRITEENABLE_BLUE : 0) | (alpha ? D3DCOLORWRITEENABLE_ALPHA : 0);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, mask);
}

void Engine::SetLighting(bool on) { device->SetRenderState(D3DRS_LIGHTING, on); }
void Engine::SetColorVertex(bool on) { device->SetRenderState(D3DRS_COLORVERTEX, on); }
void Engine::SetAmbientLight(const ColorF& colour) { device->SetRenderState(D3DRS_AMBIENT, colour.ToPacked()); }
void Engine::SetShadeMode(DWORD mode) { device->SetRenderState(D3DRS_SHADEMODE, mode); }
void Engine::SetSpecular(bool on) { device->SetRenderState(D3DRS_SPECULARENABLE, on); }

// ---- Textures and texture stages ----------------------------------------------------------------

void Engine::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) { device->SetTexture(stage, texture); }

// Direct3D stops at the first disabled stage, so this also turns off the stages after it.
void Engine::DisableTextureStage(DWORD stage) { device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE); }

void Engine::SetColorOp(DWORD stage, DWORD operation, DWORD argument1, DWORD argument2, DWORD argument0) {
    device->SetTextureStageState(stage, D3DTSS_COLOROP, operation);
    device->SetTextureStageState(stage, D3DTSS_COLORARG1, argument1);
    device->SetTextureStageState(stage, D3DTSS_COLORARG2, argument2);
    // Only three-argument operations read this one. With the default of 0 nothing is sent and the
    // stage keeps the argument it had.
    if (argument0 != 0) device->SetTextureStageState(stage, D3DTSS_COLORARG0, argument0);
}

// Colour and alpha are combined separately within a stage, so setting one operation leaves the
// other as it was.
void Engine::SetAlphaOp(DWORD stage, DWORD operation, DWORD argument1, DWORD argument2, DWORD argument0) {
    device->SetTextureStageState(stage, D3DTSS_ALPHAOP, operation);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, argument1);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, argument2);
    if (argument0 != 0) device->SetTextureStageState(stage, D3DTSS_ALPHAARG0, argument0);
}

void Engine::SetTexCoordIndex(DWORD stage, DWORD index) {
    device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, index);
}

void Engine::SetTextureTransformFlags(DWORD stage, DWORD flags) {
    device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, flags);
}

void Engine::SetStageFilters(DWORD stage, DWORD minMag) {
    device->SetTextureStageState(stage, D3DTSS_MINFILTER, minMag);
    device->SetTextureStageState(stage, D3DTSS_MAGFILTER, minMag);
    // The filter between mip levels obeys the mipmapping switch, while minification and
    // magnification use what was asked for.
    device->SetTextureStageState(stage, D3DTSS_MIPFILTER, mipmappingEnabled ? mipFilter : D3DTEXF_NONE);
}

// Translates a mode into a filter within a level and one between levels: FilterBilinear gives
// linear and point. The second is kept in mipFilter, one value for the engine, so a call for a
// single stage also decides what SetMipmapping later sends to other stages.
void Engine::SetTextureFilter(DWORD mode, DWORD stage) {
    DWORD minMag = mode;
    switch (mode) {
        case FilterNearest: minMag = D3DTEXF_POINT; mipFilter = D3DTEXF_POINT; break;
        case FilterBilinear: minMag = D3DTEXF_LINEAR; mipFilter = D3DTEXF_POINT; break;
        case FilterTrilinear: minMag = D3DTEXF_LINEAR; mipFilter = D3DTEXF_LINEAR; break;
        case FilterAnisotropic: minMag = D3DTEXF_ANISOTROPIC; mipFilter = D3DTEXF_LINEAR; break;
        // Reached by values above 3 only, since 0 to 3 are taken by the named modes; such a value
        // serves as all three filters.
        default: mipFilter = mode; break;
    }
    if (stage != AllStages) {
        SetStageFilters(stage, minMag);
        return;
    }
    // With a textureStageCount of 0 nothing is sent, but mipFilter has been updated all the same.
    for (int s = 0; s < textureStageCount; ++s) SetStageFilters(static_cast<DWORD>(s), minMag);
}

// Changes only the filter between mip levels. Switching off does not forget mipFilter, so
// switching on again restores the choice of the last SetTextureFilter call.
void Engine::SetMipmapping(bool on, DWORD stage) {
    mipmappingEnabled = on;
    const DWORD filter = on ? mipFilter : D3DTEXF_NONE;
    if (stage != AllStages) {
        device->SetTextureStageState(stage, D3DTSS_MIPFILTER, filter);
        return;
    }
    for (int s = 0; s < textureStageCount; ++s)
        device->SetTextureStageState(static_cast<DWORD>(s), D3DTSS_MIPFILTER, filter);
}

// ---- Shaders and material -----------------------------------------------------------------------

void Engine::SetVertexShader(DWORD handle) { device->SetVertexShader(handle); }
void Engine::SetPixelShader(DWORD handle) { device->SetPixelShader(handle); }
void Engine::DeleteVertexShader(DWORD handle) { device->DeleteVertexShader(handle); }
void Engine::SetMaterial(const D3DMATERIAL8& material) { device->SetMaterial(&material); }

// ---- Transforms ---------------------------------------------------------------------------------

// The parameter names spell the reported expressions.
void Engine::SetWorldMatrix(const Matrix4& matrix, unsigned BlendIndex) {
    // A bad index is reported and the call then ignored, which keeps the write below inside the
    // array of 256.
    if (!ENGINE_ASSERT(BlendIndex < 256)) return;
    // Stored before anything is sent, because SendCameraFacingWorld reads matrix 0 from the array
    // and SetBillboarding(false) sends it again from there.
    worldMatrices[BlendIndex] = matrix;
    if (billboarding)
        SendCameraFacingWorld();
    else
        SendTransform(device, D3DTS_WORLDMATRIX(BlendIndex), matrix);
}

void Engine::SetViewMatrix(const Matrix4& matrix) {
    // Must come before the billboard update, which derives the camera's forward axis from
    // viewMatrix.
    viewMatrix = matrix;
    if (billboarding)
        SendCameraFacingWorld();
    else
        SendTransform(device, D3DTS_VIEW, matrix);
}

void Engine::SetProjectionMatrix(const Matrix4& matrix) {
    projectionMatrix = matrix;
    SendTransform(device, D3DTS_PROJECTION, matrix);
}

void Engine::SetTextureMatrix(const Matrix4& matrix, unsigned TextureStage) {
    if (!ENGINE_ASSERT(TextureStage < 8)) return;
    textureMatrices[TextureStage] = matrix;
    // The eight texture transform states have consecutive values, so stage 2 is D3DTS_TEXTURE0 +
    // 2.
    SendTransform(device, static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + TextureStage), matrix);
}

// Takes effect at once in both directions. Switching off sends world matrix 0 as last set,
// including a change made while billboarding was on.
void Engine::SetBillboarding(bool on) {
    billboarding = on;
    if (on)
        SendCameraFacingWorld();
    else
        SendTransform(device, D3DTS_WORLD, worldMatrices[0]);
}

// Keeps the position of world matrix 0 and turns the object to face along the camera's forward
// axis: a yaw about y towards it, then a pitch about the turned x axis.
void Engine::SendCameraFacingWorld() {
    const Matrix4& world = worldMatrices[0];
    Matrix4 translation;
    translation.SetTranslation(world.m[3][0], world.m[3][1], world.m[3][2]);

    // The view matrix takes world to camera, so its inverse holds the camera's axes in world
    // space, with the forward axis in row 2.
    const Matrix4 cameraToWorld = viewMatrix.Inverse();
    const Vector3 forward(cameraToWorld.m[2][0], cameraToWorld.m[2][1], cameraToWorld.m[2][2]);
    const float halfPi = 1.5707964f;
    // The arctangent of a ratio cannot tell a direction from its opposite, so the sign of
    // forward.x picks the half circle: (1, 0, 0) gives a yaw of halfPi and (-1, 0, 0) gives
    // -halfPi.
    float yaw = forward.x > 0 ? halfPi - std::atan(forward.z / forward.x) : -std::atan(forward.z / forward.x) - halfPi;
    // Looking straight up or down the yaw is 0 / 0; any yaw serves, the pitch does the turn.
    if (forward.x == 0 && forward.z == 0) yaw = 0;
    Matrix4 rotation = Matrix4::RotationY(yaw);
    Vector3 side(1, 0, 0), facing(0, 0, -1);
    // Both axes are carried through the yaw, so that the pitch is measured from where the object
    // now faces and made about its own sideways axis.
    side.TransformPoint(rotation);
    facing.TransformPoint(rotation);
    // acos gives the size of the pitch only; its direction follows the camera looking up or down,
    // so that the object faces an upward-looking camera too.
    // (The cosine is clamped: rounding can take it just past 1, where acos has no value.)
    float pitch = std::acos(Clamp(Vector3::Dot(facing, forward.Normalized()), -1.0f, 1.0f));
    if (forward.y > 0) pitch = -pitch;
    rotation.RotateAxis(side, pitch);

    // Rotation comes first and translation second, so the object turns about its own origin and
    // not the world's. Only the position of world matrix 0 is used; a scale or rotation in it has
    // no effect while billboarding.
    SendTransform(device, D3DTS_WORLD, rotation.Multiply(translation));
}

// ---- Render targets -----------------------------------------------------------------------------

void Engine::ReleaseTargetSurfaces() {
    // Safe to call with nothing bound: null surfaces are skipped, and the pointers are cleared
    // below so that a second call cannot release them twice.
    if (targetColour) targetColour->Release();
    if (targetDepth) targetDepth->Release();
    targetColour = targetDepth = nullptr;
}

void Engine::SetRenderTargetTexture(IDirect3DTexture8* colour, IDirect3DTexture8* depth) {
    IDirect3DSurface8* colourSurface = nullptr;
    IDirect3DSurface8* depthSurface = nullptr;
    // GetSurfaceLevel adds a reference, which passes to targetColour below and is given back by
    // ReleaseTargetSurfaces. The colour texture must not be null; the depth texture may be, and
    // then the target has no depth buffer.
    colour->GetSurfaceLevel(0, &colourSurface);
    if (depth) depth->GetSurfaceLevel(0, &depthSurface);
    device->SetRenderTarget(colourSurface, depthSurface);
    // The level surfaces stay referenced while they are the target and are let go on the next change.
    ReleaseTargetSurfaces();
    targetColour = colourSurface;
    targetDepth = depthSurface;
}

void Engine::RestoreRenderTarget() {
    // The saved surfaces keep their references until the engine is destroyed, so this can be
    // called after any number of target changes.
    device->SetRenderTarget(savedRenderTarget, savedDepthStencil);
    ReleaseTargetSurfaces();
}

// ---- Without device state -----------------------------------------------------------------------

// Left-handed perspective whose horizontal angle is fieldOfView * aspect. M[3][3] stays 1: the
// show's framing depends on this exact matrix.
void Engine::BuildPerspective(Matrix4& m, float fieldOfView, float aspect, float zNear, float zFar) {
    // The float tangent through double precision: the library's tanf may be an ulp off the value
    // the compiler folds for constant arguments, and the matrix must not depend on inlining.
    auto tangent = [](float angle) { return static_cast<float>(std::tan(static_cast<double>(angle))); };
    m.SetIdentity();
    // zNear and zFar must differ, or this divides by zero. For 1 and 10,000 q is about 1.0001.
    const float q = zFar / (zFar - zNear);
    // With the default angle of 0.7853982 and aspect 1.3333334 the half angle is 30 degrees and
    // the scale about 1.732; vertically it is 22.5 degrees and about 2.414.
    m.m[0][0] = 1.0f / tangent(fieldOfView * aspect * 0.5f);
    m.m[1][1] = 1.0f / tangent(fieldOfView * 0.5f);
    m.m[2][2] = q;
    m.m[2][3] = 1.0f;
    // Cancels q * z at z = zNear, so the near plane gets depth 0.
    m.m[3][2] = -q * zNear;
}

// Fills the smaller mip levels from level 0 by box averaging, so level 0 must hold its final image
// first.
HRESULT Engine::FilterTexture(IDirect3DBaseTexture8* texture) {
    return D3DXFilterTexture(texture, nullptr, 0, D3DX_FILTER_BOX);
}

// Needs a device, and textureStageCount must already be set, because the two all-stages calls
// below loop over it. It goes through the setters so that the remembered values and the device
// agree.
void Engine::SetDefaultStates() {
    device->SetRenderState(D3DRS_LOCALVIEWER, TRUE);
    SetPrimitiveType(D3DPT_TRIANGLELIST);
    SetBackfaceCulling(true);
    // Culling is already on at this point, so this sends the cull mode again with the chosen
    // winding.
    SetFrontFaceWinding(WindingClockwise);
    SetLighting(true);
    SetColorVertex(false);
    SetAmbientLight(ColorF(0.0f));
    SetMipmapping(true, AllStages);
    // Follows SetMipmapping because SetStageFilters looks at that switch; while it is off, the mip
    // filter would be sent as none.
    SetTextureFilter(FilterBilinear, AllStages);
    // Also sends world matrix 0, so the device starts with the matrix remembered here.
    SetBillboarding(false);
    SetSpecular(true);
    Matrix4 projection;
    // 45 degrees vertically at an aspect of 4:3 gives 60 degrees horizontally, with depth running
    // from 1 to 10,000.
    BuildPerspective(projection, 0.7853982f, 1.3333334f, 1.0f, 10000.0f);
    SetProjectionMatrix(projection);
}
