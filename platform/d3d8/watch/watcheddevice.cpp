// The watching decorator: forwarding, and the calls as its sinks receive them.
#include "platform/d3d8/watch/watcheddevice.h"

#include <algorithm>

namespace d3d8 {
namespace {

// Forwards device calls to a model and reports them to sinks, successful or not. The usual path is
// the model call first, then a RecordedCall built from the arguments and result, then Emit, which
// hands it to the sinks and drops those that are done. Draws and resource calls also come in from
// the model through the tap, which is set only while sinks exist: Drawing keeps a copy for
// EmitDraw to attach, and ResourceCalled emits at once. The decorator has no reference count of
// its own and lives exactly as long as its model.
CallArg I(std::uint64_t v) { return CallArg::Int(v); }
CallArg F(float v) { return CallArg::Real(v); }
// Only the pointer itself is passed on; the object behind it is neither read nor given a reference
// here.
CallArg P(const void* p) { return CallArg::Ptr(p); }

// An out-pointer's object after the call (null when the call failed or gave none).
template <class T>
const void* Out(T** out) {
    // The out-pointer itself may be null, so it is tested before it is read. This must run after
    // the model call, which is what fills it in.
    return out ? *out : nullptr;
}

// Fills only the parts common to all calls. Extra data such as a matrix, rectangles or a draw is
// added by the caller before emitting.
RecordedCall Call(const char* name, HRESULT result, std::vector<CallArg> args) {
    RecordedCall call;
    call.name = name;
    call.args = std::move(args);
    call.result = result;
    return call;
}

}  // namespace

WatchedDevice::WatchedDevice(ModelDevice* model) : model_(model) {
    // The model gets a function that deletes this object, because it holds the decorator only as
    // an IDirect3DDevice8. Nothing else should delete it.
    model_->SetFace(this, [](IDirect3DDevice8* face) { delete static_cast<WatchedDevice*>(face); });
}

// The model's destructor destroys its face, so the decorator goes with the model's last reference.
WatchedDevice::~WatchedDevice() = default;

ULONG WatchedDevice::AddRef() { return model_->AddRef(); }
// The last Release destroys the model and, with it, this object, so no member may be touched after
// the call returns.
ULONG WatchedDevice::Release() { return model_->Release(); }

void WatchedDevice::AddSink(std::shared_ptr<CallSink> sink) {
    // The list shares ownership of the sink. Duplicates are not filtered: a sink added twice
    // receives each call twice.
    sinks_.push_back(std::move(sink));
    UpdateTap();
}

void WatchedDevice::RemoveSink(const CallSink* sink) {
    // Matches by address and removes every entry for that sink; an address not in the list changes
    // nothing.
    std::erase_if(sinks_, [&](const std::shared_ptr<CallSink>& s) { return s.get() == sink; });
    UpdateTap();
}

// The model's tap is set only while there are sinks, so an unwatched device copies nothing.
void WatchedDevice::UpdateTap() { model_->SetTap(sinks_.empty() ? nullptr : this); }

void WatchedDevice::Drawing(const DeviceState& state, const DrawDescription& draw) {
    // Copying vertices and indices is worth its cost only if a sink asks for them. One such sink
    // is enough, and the copy then goes to all sinks with the call.
    const bool wanted =
        std::any_of(sinks_.begin(), sinks_.end(), [](const std::shared_ptr<CallSink>& s) { return s->WantsDrawData(); });
    // Kept until the model returns, as the call's result is not known yet. EmitDraw picks it up.
    if (wanted) draw_ = CopyDraw(state, draw);
}

void WatchedDevice::ResourceCalled(const ResourceCall& resourceCall) {
    std::vector<CallArg> args;
    // Only the first argCount entries are meaningful; with a count of 2, args[0] and args[1] are
    // passed on and the rest is ignored.
    for (UINT i = 0; i < resourceCall.argCount; ++i) args.push_back(I(resourceCall.args[i]));
    RecordedCall call = Call(resourceCall.name, resourceCall.result, std::move(args));
    call.object = resourceCall.object;
    call.rect = resourceCall.rect;
    // Unlike a draw, a resource call arrives with its result, so it needs no second step and goes
    // out at once.
    Emit(call);
}

void WatchedDevice::Emit(const RecordedCall& call) {
    // A sink may add or remove sinks while it is called: walk a copy.
    const std::vector<std::shared_ptr<CallSink>> sinks = sinks_;
    // A sink added during this loop first sees the next call. One removed during it may still
    // receive this call, and the copied shared_ptr keeps it alive until then.
    for (const std::shared_ptr<CallSink>& sink : sinks) sink->Called(call);
    // Finished sinks leave the live list only after all have been called, so the call that
    // finishes a sink still reaches the ones after it. The tap needs a fresh look only if
    // something was removed here.
    if (std::erase_if(sinks_, [](const std::shared_ptr<CallSink>& s) { return s->Done(); }) > 0) UpdateTap();
}

void WatchedDevice::EmitDraw(RecordedCall call) {
    // The model handed the draw to the tap only if it passed validation.
    call.draw = std::move(draw_);
    // A moved-from std::optional still counts as holding a value, so without the reset a later
    // rejected draw would appear to carry data. It happens before Emit so that sinks run with the
    // slot already empty.
    draw_.reset();
    Emit(call);
}

HRESULT WatchedDevice::GetDirect3D(IDirect3D8** direct3d) {
    const HRESULT hr = model_->GetDirect3D(direct3d);
    // The record is made whatever hr says, so sinks have to look at the result themselves. For
    // this call and the plain queries below, what the caller got back is not recorded.
    if (Watched()) Emit(Call("GetDirect3D", hr, {}));
    return hr;
}

HRESULT WatchedDevice::GetDeviceCaps(D3DCAPS8* caps) {
    const HRESULT hr = model_->GetDeviceCaps(caps);
    if (Watched()) Emit(Call("GetDeviceCaps", hr, {}));
    return hr;
}

HRESULT WatchedDevice::GetDisplayMode(D3DDISPLAYMODE* mode) {
    const HRESULT hr = model_->GetDisplayMode(mode);
    if (Watched()) Emit(Call("GetDisplayMode", hr, {}));
    return hr;
}

HRESULT WatchedDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
    const HRESULT hr = model_->GetCreationParameters(parameters);
    if (Watched()) Emit(Call("GetCreationParameters", hr, {}));
    return hr;
}

HRESULT WatchedDevice::Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion) {
    const HRESULT hr = model_->Present(source, dest, destWindow, dirtyRegion);
    // Counted even without sinks and even when the call failed. It is raised before the sinks run,
    // so during their call the count already includes this Present.
    ++presents_;
    if (Watched()) Emit(Call("Present", hr, {P(source), P(dest), P(destWindow), P(dirtyRegion)}));
    return hr;
}

HRESULT WatchedDevice::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) {
    const HRESULT hr = model_->GetBackBuffer(index, type, surface);
    // The argument list is built after the model returned, so the last entry is the surface just
    // handed out.
    if (Watched()) Emit(Call("GetBackBuffer", hr, {I(index), I(type), P(Out(surface))}));
    return hr;
}

HRESULT WatchedDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool, IDirect3DTexture8** texture) {
    const HRESULT hr = model_->CreateTexture(width, height, levels, usage, format, pool, texture);
    if (Watched()) {
        // The new texture's pointer comes last, after the creation arguments. It is what lets a
        // sink tie later calls naming the same pointer to this one.
        Emit(Call("CreateTexture", hr,
                  {I(width), I(height), I(levels), I(usage), I(format), I(pool), P(Out(texture))}));
    }
    return hr;
}

HRESULT WatchedDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                          IDirect3DVertexBuffer8** buffer) {
    const HRESULT hr = model_->CreateVertexBuffer(length, usage, fvf, pool, buffer);
    // The buffer starts a chain that goes on with SetStreamSource, where the same pointer appears
    // as the second argument.
    if (Watched()) Emit(Call("CreateVertexBuffer", hr, {I(length), I(usage), I(fvf), I(pool), P(Out(buffer))}));
    return hr;
}

HRESULT WatchedDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                         IDirect3DIndexBuffer8** buffer) {
    const HRESULT hr = model_->CreateIndexBuffer(length, usage, format, pool, buffer);
    if (Watched()) Emit(Call("CreateIndexBuffer", hr, {I(length), I(usage), I(format), I(pool), P(Out(buffer))}));
    return hr;
}

HRESULT WatchedDevice::UpdateTexture(IDirect3DBaseTexture8* source, IDirect3DBaseTexture8* destination) {
    const HRESULT hr = model_->UpdateTexture(source, destination);
    if (Watched()) Emit(Call("UpdateTexture", hr, {P(source), P(destination)}));
    return hr;
}

HRESULT WatchedDevice::SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) {
    const HRESULT hr = model_->SetRenderTarget(renderTarget, depthStencil);
    // Both pointers are recorded as the caller passed them, null included, not as the targets that
    // result from the call.
    if (Watched()) Emit(Call("SetRenderTarget", hr, {P(renderTarget), P(depthStencil)}));
    return hr;
}

HRESULT WatchedDevice::GetRenderTarget(IDirect3DSurface8** renderTarget) {
    const HRESULT hr = model_->GetRenderTarget(renderTarget);
    // The surface returned is part of the record here, unlike in GetTexture, where only the stage
    // is kept.
    if (Watched()) Emit(Call("GetRenderTarget", hr, {P(Out(renderTarget))}));
    return hr;
}

HRESULT WatchedDevice::GetDepthStencilSurface(IDirect3DSurface8** depthStencil) {
    const HRESULT hr = model_->GetDepthStencilSurface(depthStencil);
    if (Watched()) Emit(Call("GetDepthStencilSurface", hr, {P(Out(depthStencil))}));
    return hr;
}

HRESULT WatchedDevice::BeginScene() {
    const HRESULT hr = model_->BeginScene();
    if (Watched()) Emit(Call("BeginScene", hr, {}));
    return hr;
}

HRESULT WatchedDevice::EndScene() {
    const HRESULT hr = model_->EndScene();
    if (Watched()) Emit(Call("EndScene", hr, {}));
    return hr;
}

HRESULT WatchedDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                             DWORD stencil) {
    const HRESULT hr = model_->Clear(count, rects, flags, color, z, stencil);
    if (Watched()) {
        RecordedCall call = Call("Clear", hr, {I(count), P(rects), I(flags), I(color), F(z), I(stencil)});
        // The rectangles are copied by value because the caller's array need not outlive the call,
        // while a sink may keep the record. With a count of 2, entries 0 and 1 are taken; a null
        // array leaves the list empty, though the count stays in the arguments.
        if (rects) call.rects.assign(rects, rects + count);
        Emit(call);
    }
    return hr;
}

HRESULT WatchedDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    const HRESULT hr = model_->SetTransform(state, matrix);
    if (Watched()) {
        RecordedCall call = Call("SetTransform", hr, {I(state), P(matrix)});
        // Failed calls are recorded too, so the pointer has to be tested here; success cannot be
        // taken for granted. The argument list keeps the address, and this field keeps the
        // contents at the time of the call.
        if (matrix) call.matrix = *matrix;
        Emit(call);
    }
    return hr;
}

HRESULT WatchedDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    const HRESULT hr = model_->GetTransform(state, matrix);
    if (Watched()) Emit(Call("GetTransform", hr, {I(state)}));
    return hr;
}

HRESULT WatchedDevice::SetViewport(const D3DVIEWPORT8* viewport) {
    const HRESULT hr = model_->SetViewport(viewport);
    if (Watched()) {
        RecordedCall call = Call("SetViewport", hr, {P(viewport)});
        // This is the viewport as the caller asked for it, copied from the argument and not read
        // back from the model.
        if (viewport) call.viewport = *viewport;
        Emit(call);
    }
    return hr;
}

HRESULT WatchedDevice::GetViewport(D3DVIEWPORT8* viewport) {
    const HRESULT hr = model_->GetViewport(viewport);
    if (Watched()) Emit(Call("GetViewport", hr, {}));
    return hr;
}

HRESULT WatchedDevice::SetMaterial(const D3DMATERIAL8* material) {
    const HRESULT hr = model_->SetMaterial(material);
    if (Watched()) {
        RecordedCall call = Call("SetMaterial", hr, {P(material)});
        // A null material leaves the field as Call created it; the null pointer in the arguments
        // tells a sink that there was none.
        if (material) call.material = *material;
        Emit(call);
    }
    return hr;
}

HRESULT WatchedDevice::GetMaterial(D3DMATERIAL8* material) {
    const HRESULT hr = model_->GetMaterial(material);
    if (Watched()) Emit(Call("GetMaterial", hr, {}));
    return hr;
}

HRESULT WatchedDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
    const HRESULT hr = model_->SetLight(index, light);
    if (Watched()) {
        RecordedCall call = Call("SetLight", hr, {I(index), P(light)});
        // The light's number is only in the arguments, so a sink needs both the first argument and
        // this copy.
        if (light) call.light = *light;
        Emit(call);
    }
    return hr;
}

HRESULT WatchedDevice::GetLight(DWORD index, D3DLIGHT8* light) {
    const HRESULT hr = model_->GetLight(index, light);
    if (Watched()) Emit(Call("GetLight", hr, {I(index)}));
    return hr;
}

HRESULT WatchedDevice::LightEnable(DWORD index, BOOL enable) {
    const HRESULT hr = model_->LightEnable(index, enable);
    // The cast goes through the unsigned type first because widening a negative BOOL directly
    // would extend its sign: with a 32-bit DWORD, -1 is recorded as 0xFFFFFFFF and not as sixteen
    // F digits. The value is not reduced to 0 or 1.
    if (Watched()) Emit(Call("LightEnable", hr, {I(index), I(static_cast<DWORD>(enable))}));
    return hr;
}

HRESULT WatchedDevice::GetLightEnable(DWORD index, BOOL* enable) {
    const HRESULT hr = model_->GetLightEnable(index, enable);
    if (Watched()) Emit(Call("GetLightEnable", hr, {I(index)}));
    return hr;
}

HRESULT WatchedDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    const HRESULT hr = model_->SetRenderState(state, value);
    // Values are recorded as raw integers. Direct3D 8 passes float states as their bits, so a fog
    // start of 1.0 shows up as 0x3F800000, or 1065353216, and the reader must convert it back.
    if (Watched()) Emit(Call("SetRenderState", hr, {I(state), I(value)}));
    return hr;
}

HRESULT WatchedDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    const HRESULT hr = model_->GetRenderState(state, value);
    if (Watched()) Emit(Call("GetRenderState", hr, {I(state)}));
    return hr;
}

HRESULT WatchedDevice::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) {
    const HRESULT hr = model_->GetTexture(stage, texture);
    if (Watched()) Emit(Call("GetTexture", hr, {I(stage)}));
    return hr;
}

HRESULT WatchedDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    const HRESULT hr = model_->SetTexture(stage, texture);
    // A null texture, which unbinds the stage, is recorded as a null pointer.
    if (Watched()) Emit(Call("SetTexture", hr, {I(stage), P(texture)}));
    return hr;
}

HRESULT WatchedDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    const HRESULT hr = model_->GetTextureStageState(stage, type, value);
    if (Watched()) Emit(Call("GetTextureStageState", hr, {I(stage), I(type)}));
    return hr;
}

HRESULT WatchedDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    const HRESULT hr = model_->SetTextureStageState(stage, type, value);
    // As with render states, float settings stay bit patterns: a mipmap bias of -1.0 is recorded
    // as 0xBF800000, or 3212836864.
    if (Watched()) Emit(Call("SetTextureStageState", hr, {I(stage), I(type), I(value)}));
    return hr;
}

HRESULT WatchedDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    const HRESULT hr = model_->DrawPrimitive(type, startVertex, primitiveCount);
    // Draws must go through EmitDraw and not Emit, or the copy kept by Drawing would stay behind
    // and be attached to the next draw.
    if (Watched()) EmitDraw(Call("DrawPrimitive", hr, {I(type), I(startVertex), I(primitiveCount)}));
    return hr;
}

HRESULT WatchedDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                            UINT startIndex, UINT primitiveCount) {
    const HRESULT hr = model_->DrawIndexedPrimitive(type, minIndex, numVertices, startIndex, primitiveCount);
    if (Watched()) {
        // These are the arguments as given; the base vertex index belongs to the earlier
        // SetIndices call and does not appear here.
        EmitDraw(Call("DrawIndexedPrimitive", hr,
                      {I(type), I(minIndex), I(numVertices), I(startIndex), I(primitiveCount)}));
    }
    return hr;
}

HRESULT WatchedDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                       UINT vertexStride) {
    const HRESULT hr = model_->DrawPrimitiveUP(type, primitiveCount, vertexData, vertexStride);
    // The vertex pointer is recorded as an address only. The vertices themselves are in the
    // attached draw, present only if a sink wanted draw data and the model accepted the draw.
    if (Watched()) EmitDraw(Call("DrawPrimitiveUP", hr, {I(type), I(primitiveCount), P(vertexData), I(vertexStride)}));
    return hr;
}

HRESULT WatchedDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertexIndices,
                                              UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                              const void* vertexData, UINT vertexStride) {
    const HRESULT hr = model_->DrawIndexedPrimitiveUP(type, minVertexIndex, numVertexIndices, primitiveCount,
                                                      indexData, indexFormat, vertexData, vertexStride);
    if (Watched()) {
        // The arguments keep the order of the method's signature, counting from 0: index data is
        // at 4, its format at 5, vertex data at 6 and the stride at 7.
        EmitDraw(Call("DrawIndexedPrimitiveUP", hr,
                      {I(type), I(minVertexIndex), I(numVertexIndices), I(primitiveCount), P(indexData),
                       I(indexFormat), P(vertexData), I(vertexStride)}));
    }
    return hr;
}

HRESULT WatchedDevice::SetVertexShader(DWORD handle) {
    const HRESULT hr = model_->SetVertexShader(handle);
    // The handle is stored as a plain number; whether it is an FVF code or a created shader is
    // left for the sink to decide.
    if (Watched()) Emit(Call("SetVertexShader", hr, {I(handle)}));
    return hr;
}

HRESULT WatchedDevice::GetVertexShader(DWORD* handle) {
    const HRESULT hr = model_->GetVertexShader(handle);
    if (Watched()) Emit(Call("GetVertexShader", hr, {}));
    return hr;
}

HRESULT WatchedDevice::DeleteVertexShader(DWORD handle) {
    const HRESULT hr = model_->DeleteVertexShader(handle);
    if (Watched()) Emit(Call("DeleteVertexShader", hr, {I(handle)}));
    return hr;
}

HRESULT WatchedDevice::SetPixelShader(DWORD handle) {
    const HRESULT hr = model_->SetPixelShader(handle);
    if (Watched()) Emit(Call("SetPixelShader", hr, {I(handle)}));
    return hr;
}

HRESULT WatchedDevice::GetPixelShader(DWORD* handle) {
    const HRESULT hr = model_->GetPixelShader(handle);
    if (Watched()) Emit(Call("GetPixelShader", hr, {}));
    return hr;
}

HRESULT WatchedDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
    const HRESULT hr = model_->SetStreamSource(stream, buffer, stride);
    // A sink that wants to follow vertex addresses needs the stride as well as the buffer, since a
    // draw from buffers names neither.
    if (Watched()) Emit(Call("SetStreamSource", hr, {I(stream), P(buffer), I(stride)}));
    return hr;
}

HRESULT WatchedDevice::GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) {
    const HRESULT hr = model_->GetStreamSource(stream, buffer, stride);
    // Only the stream number is recorded; the buffer and stride returned to the caller are not.
    if (Watched()) Emit(Call("GetStreamSource", hr, {I(stream)}));
    return hr;
}

HRESULT WatchedDevice::SetIndices(IDirect3DIndexBuffer8* indices, UINT baseVertexIndex) {
    const HRESULT hr = model_->SetIndices(indices, baseVertexIndex);
    // The base vertex index is recorded here and nowhere else among the device calls, so a sink
    // has to remember it to make sense of the indexed draws that follow.
    if (Watched()) Emit(Call("SetIndices", hr, {P(indices), I(baseVertexIndex)}));
    return hr;
}

HRESULT WatchedDevice::GetIndices(IDirect3DIndexBuffer8** indices, UINT* baseVertexIndex) {
    const HRESULT hr = model_->GetIndices(indices, baseVertexIndex);
    if (Watched()) Emit(Call("GetIndices", hr, {}));
    return hr;
}

// ---- Entry points ---------------------------------------------------------------------------

IDirect3DDevice8* WatchDevice(IDirect3DDevice8* device) {
    auto* model = dynamic_cast<ModelDevice*>(device);
    // A null device also ends here and is returned as null.
    if (model == nullptr) return device;
    // No reference is taken: the decorator uses the model's own count, so the caller's existing
    // reference now serves the returned pointer and must be released only once.
    return new WatchedDevice(model);
}

// Gives null for a device that is not watched, which ModelBehind relies on. The pointer carries no
// reference of its own.
WatchedDevice* WatcherOf(IDirect3DDevice8* device) { return dynamic_cast<WatchedDevice*>(device); }

ModelDevice* ModelBehind(IDirect3DDevice8* device) {
    // The decorator is tried first and the device itself only after that, so callers need not know
    // whether it is being watched. Neither path adds a reference, so the result must not be
    // released separately.
    if (auto* watched = WatcherOf(device)) return &watched->Model();
    return dynamic_cast<ModelDevice*>(device);
}

}  // namespace d3d8
