// The recorder device: each call goes to the model and is then logged with its arguments.
#include "platform/d3d8/record/recordingdevice.h"

namespace d3d8 {
namespace {

CallArg I(std::uint64_t v) { return CallArg::Int(v); }
CallArg F(float v) { return CallArg::Real(v); }
CallArg P(const void* p) { return CallArg::Ptr(p); }

// An out-pointer's object after the call (null when the call failed or gave none).
template <class T>
const void* Out(T** out) {
    return out ? *out : nullptr;
}

}  // namespace

HRESULT CreateRecordingDevice(D3DPRESENT_PARAMETERS* parameters, RecordingDevice** device,
                              const DeviceCreation& creation) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    const HRESULT checked = CheckPresentParameters(parameters, creation);
    if (FAILED(checked)) return checked;
    auto* made = new RecordingDevice(creation, *parameters, std::make_unique<RecorderBackend>());
    const HRESULT initialised = made->Backend().Initialise(*made);
    if (FAILED(initialised)) {
        made->Release();
        return initialised;
    }
    *device = made;
    return D3D_OK;
}


RecordingDevice::RecordingDevice(const DeviceCreation& creation, const D3DPRESENT_PARAMETERS& parameters,
                                 std::unique_ptr<RecorderBackend> backend)
    : ModelDevice(creation, parameters, std::move(backend)), recorder_(static_cast<RecorderBackend*>(&Backend())) {}

RecordedCall& RecordingDevice::Note(const char* name, HRESULT result, std::vector<CallArg> args) {
    return log_.Add(name, std::move(args), result);
}

HRESULT RecordingDevice::NoteDraw(const char* name, HRESULT result, std::vector<CallArg> args) {
    // The backend saw the draw only if it passed validation; its copy goes with this entry.
    Note(name, result, std::move(args)).draw = recorder_->TakeDraw();
    return result;
}

void RecordingDevice::NoteResourceCall(const ResourceCall& call) {
    std::vector<CallArg> args;
    for (UINT i = 0; i < call.argCount; ++i) args.push_back(I(call.args[i]));
    RecordedCall& entry = log_.Add(call.name, std::move(args), call.result);
    entry.object = call.object;
    entry.rect = call.rect;
}

HRESULT RecordingDevice::GetDirect3D(IDirect3D8** direct3d) {
    return Note("GetDirect3D", ModelDevice::GetDirect3D(direct3d), {}).result;
}

HRESULT RecordingDevice::GetDeviceCaps(D3DCAPS8* caps) {
    return Note("GetDeviceCaps", ModelDevice::GetDeviceCaps(caps), {}).result;
}

HRESULT RecordingDevice::GetDisplayMode(D3DDISPLAYMODE* mode) {
    return Note("GetDisplayMode", ModelDevice::GetDisplayMode(mode), {}).result;
}

HRESULT RecordingDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
    return Note("GetCreationParameters", ModelDevice::GetCreationParameters(parameters), {}).result;
}

HRESULT RecordingDevice::Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion) {
    const HRESULT hr = ModelDevice::Present(source, dest, destWindow, dirtyRegion);
    return Note("Present", hr, {P(source), P(dest), P(destWindow), P(dirtyRegion)}).result;
}

HRESULT RecordingDevice::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) {
    const HRESULT hr = ModelDevice::GetBackBuffer(index, type, surface);
    return Note("GetBackBuffer", hr, {I(index), I(type), P(Out(surface))}).result;
}

HRESULT RecordingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                       D3DPOOL pool, IDirect3DTexture8** texture) {
    const HRESULT hr = ModelDevice::CreateTexture(width, height, levels, usage, format, pool, texture);
    return Note("CreateTexture", hr, {I(width), I(height), I(levels), I(usage), I(format), I(pool), P(Out(texture))})
        .result;
}

HRESULT RecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                            IDirect3DVertexBuffer8** buffer) {
    const HRESULT hr = ModelDevice::CreateVertexBuffer(length, usage, fvf, pool, buffer);
    return Note("CreateVertexBuffer", hr, {I(length), I(usage), I(fvf), I(pool), P(Out(buffer))}).result;
}

HRESULT RecordingDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           IDirect3DIndexBuffer8** buffer) {
    const HRESULT hr = ModelDevice::CreateIndexBuffer(length, usage, format, pool, buffer);
    return Note("CreateIndexBuffer", hr, {I(length), I(usage), I(format), I(pool), P(Out(buffer))}).result;
}

HRESULT RecordingDevice::UpdateTexture(IDirect3DBaseTexture8* source, IDirect3DBaseTexture8* destination) {
    return Note("UpdateTexture", ModelDevice::UpdateTexture(source, destination), {P(source), P(destination)}).result;
}

HRESULT RecordingDevice::SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) {
    const HRESULT hr = ModelDevice::SetRenderTarget(renderTarget, depthStencil);
    return Note("SetRenderTarget", hr, {P(renderTarget), P(depthStencil)}).result;
}

HRESULT RecordingDevice::GetRenderTarget(IDirect3DSurface8** renderTarget) {
    const HRESULT hr = ModelDevice::GetRenderTarget(renderTarget);
    return Note("GetRenderTarget", hr, {P(Out(renderTarget))}).result;
}

HRESULT RecordingDevice::GetDepthStencilSurface(IDirect3DSurface8** depthStencil) {
    const HRESULT hr = ModelDevice::GetDepthStencilSurface(depthStencil);
    return Note("GetDepthStencilSurface", hr, {P(Out(depthStencil))}).result;
}

HRESULT RecordingDevice::BeginScene() { return Note("BeginScene", ModelDevice::BeginScene(), {}).result; }
HRESULT RecordingDevice::EndScene() { return Note("EndScene", ModelDevice::EndScene(), {}).result; }

HRESULT RecordingDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                               DWORD stencil) {
    const HRESULT hr = ModelDevice::Clear(count, rects, flags, color, z, stencil);
    RecordedCall& call = Note("Clear", hr, {I(count), P(rects), I(flags), I(color), F(z), I(stencil)});
    if (rects) call.rects.assign(rects, rects + count);
    return hr;
}

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    RecordedCall& call = Note("SetTransform", ModelDevice::SetTransform(state, matrix), {I(state), P(matrix)});
    if (matrix) call.matrix = *matrix;
    return call.result;
}

HRESULT RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    return Note("GetTransform", ModelDevice::GetTransform(state, matrix), {I(state)}).result;
}

HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT8* viewport) {
    RecordedCall& call = Note("SetViewport", ModelDevice::SetViewport(viewport), {P(viewport)});
    if (viewport) call.viewport = *viewport;
    return call.result;
}

HRESULT RecordingDevice::GetViewport(D3DVIEWPORT8* viewport) {
    return Note("GetViewport", ModelDevice::GetViewport(viewport), {}).result;
}

HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL8* material) {
    RecordedCall& call = Note("SetMaterial", ModelDevice::SetMaterial(material), {P(material)});
    if (material) call.material = *material;
    return call.result;
}

HRESULT RecordingDevice::GetMaterial(D3DMATERIAL8* material) {
    return Note("GetMaterial", ModelDevice::GetMaterial(material), {}).result;
}

HRESULT RecordingDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
    RecordedCall& call = Note("SetLight", ModelDevice::SetLight(index, light), {I(index), P(light)});
    if (light) call.light = *light;
    return call.result;
}

HRESULT RecordingDevice::GetLight(DWORD index, D3DLIGHT8* light) {
    return Note("GetLight", ModelDevice::GetLight(index, light), {I(index)}).result;
}

HRESULT RecordingDevice::LightEnable(DWORD index, BOOL enable) {
    return Note("LightEnable", ModelDevice::LightEnable(index, enable), {I(index), I(static_cast<DWORD>(enable))})
        .result;
}

HRESULT RecordingDevice::GetLightEnable(DWORD index, BOOL* enable) {
    return Note("GetLightEnable", ModelDevice::GetLightEnable(index, enable), {I(index)}).result;
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    return Note("SetRenderState", ModelDevice::SetRenderState(state, value), {I(state), I(value)}).result;
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    return Note("GetRenderState", ModelDevice::GetRenderState(state, value), {I(state)}).result;
}

HRESULT RecordingDevice::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) {
    return Note("GetTexture", ModelDevice::GetTexture(stage, texture), {I(stage)}).result;
}

HRESULT RecordingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    return Note("SetTexture", ModelDevice::SetTexture(stage, texture), {I(stage), P(texture)}).result;
}

HRESULT RecordingDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    return Note("GetTextureStageState", ModelDevice::GetTextureStageState(stage, type, value), {I(stage), I(type)})
        .result;
}

HRESULT RecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    const HRESULT hr = ModelDevice::SetTextureStageState(stage, type, value);
    return Note("SetTextureStageState", hr, {I(stage), I(type), I(value)}).result;
}

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    const HRESULT hr = ModelDevice::DrawPrimitive(type, startVertex, primitiveCount);
    return NoteDraw("DrawPrimitive", hr, {I(type), I(startVertex), I(primitiveCount)});
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                              UINT startIndex, UINT primitiveCount) {
    const HRESULT hr = ModelDevice::DrawIndexedPrimitive(type, minIndex, numVertices, startIndex, primitiveCount);
    return NoteDraw("DrawIndexedPrimitive", hr,
                    {I(type), I(minIndex), I(numVertices), I(startIndex), I(primitiveCount)});
}

HRESULT RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                         UINT vertexStride) {
    const HRESULT hr = ModelDevice::DrawPrimitiveUP(type, primitiveCount, vertexData, vertexStride);
    return NoteDraw("DrawPrimitiveUP", hr, {I(type), I(primitiveCount), P(vertexData), I(vertexStride)});
}

HRESULT RecordingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertexIndices,
                                                UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                                const void* vertexData, UINT vertexStride) {
    const HRESULT hr = ModelDevice::DrawIndexedPrimitiveUP(type, minVertexIndex, numVertexIndices, primitiveCount,
                                                           indexData, indexFormat, vertexData, vertexStride);
    return NoteDraw("DrawIndexedPrimitiveUP", hr,
                    {I(type), I(minVertexIndex), I(numVertexIndices), I(primitiveCount), P(indexData),
                     I(indexFormat), P(vertexData), I(vertexStride)});
}

HRESULT RecordingDevice::SetVertexShader(DWORD handle) {
    return Note("SetVertexShader", ModelDevice::SetVertexShader(handle), {I(handle)}).result;
}

HRESULT RecordingDevice::GetVertexShader(DWORD* handle) {
    return Note("GetVertexShader", ModelDevice::GetVertexShader(handle), {}).result;
}

HRESULT RecordingDevice::DeleteVertexShader(DWORD handle) {
    return Note("DeleteVertexShader", ModelDevice::DeleteVertexShader(handle), {I(handle)}).result;
}

HRESULT RecordingDevice::SetPixelShader(DWORD handle) {
    return Note("SetPixelShader", ModelDevice::SetPixelShader(handle), {I(handle)}).result;
}

HRESULT RecordingDevice::GetPixelShader(DWORD* handle) {
    return Note("GetPixelShader", ModelDevice::GetPixelShader(handle), {}).result;
}

HRESULT RecordingDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
    const HRESULT hr = ModelDevice::SetStreamSource(stream, buffer, stride);
    return Note("SetStreamSource", hr, {I(stream), P(buffer), I(stride)}).result;
}

HRESULT RecordingDevice::GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) {
    return Note("GetStreamSource", ModelDevice::GetStreamSource(stream, buffer, stride), {I(stream)}).result;
}

HRESULT RecordingDevice::SetIndices(IDirect3DIndexBuffer8* indices, UINT baseVertexIndex) {
    const HRESULT hr = ModelDevice::SetIndices(indices, baseVertexIndex);
    return Note("SetIndices", hr, {P(indices), I(baseVertexIndex)}).result;
}

HRESULT RecordingDevice::GetIndices(IDirect3DIndexBuffer8** indices, UINT* baseVertexIndex) {
    return Note("GetIndices", ModelDevice::GetIndices(indices, baseVertexIndex), {}).result;
}

}  // namespace d3d8
