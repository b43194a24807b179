// The tracing device: forwarding, frame counting, and the calls a trace carries.
#include "platform/d3d8/trace/tracingdevice.h"

#include <cstdio>
#include <system_error>

#include "platform/d3d8/record/recorderbackend.h"

namespace d3d8::trace {

// Passes device calls to the wrapped model and, while a frame is open, writes the accepted ones a
// trace can carry. StartRecording or Present leads into OpenFrame, which creates the writer;
// setters then write after the model has succeeded, and Present ends the frame through CloseFrame.
// Draws take two steps: the model reports the draw through OnDraw during the call, and Drawn
// writes the kept copy once the result is known. A non-null writer_ means the current frame is
// being recorded, while framesLeft_ also counts frames still waiting.
TracingDevice::TracingDevice(ModelDevice* device) : inner_(device) { inner_->SetDrawObserver(this); }

TracingDevice::~TracingDevice() {
    // A frame still open here is closed without the final snapshot and Present. This comes first
    // because the writer works on the model, whose reference is given up last.
    CloseFrame();
    inner_->SetDrawObserver(nullptr);
    inner_->Release();
}

// The wrapper keeps its own count, starting at 1 for the caller; the model's count is untouched
// until the destructor gives back the one reference held on it.
ULONG TracingDevice::AddRef() { return ++refs_; }

ULONG TracingDevice::Release() {
    // The count is copied to a local because refs_ is gone once the object has deleted itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

// ---- Recording ------------------------------------------------------------------------------

HRESULT TracingDevice::StartRecording(const std::filesystem::path& folder, UINT firstFrame, UINT frameCount) {
    // A recording still waiting for its first frame counts as in progress too, since framesLeft_
    // is set from the moment it is accepted.
    if (frameCount == 0 || firstFrame < frame_ || Recording()) return D3DERR_INVALIDCALL;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) return E_FAIL;
    // These must be set before OpenFrame, which builds the path from folder_ and clears
    // framesLeft_ when it fails, so that a later StartRecording is accepted again.
    folder_ = folder;
    nextRecorded_ = firstFrame;
    framesLeft_ = frameCount;
    // A later first frame is left for Present to open. With frame_ at 5, a request for frames 5 to
    // 7 opens frame000005.trace now, while one starting at 7 only creates the folder for the
    // moment.
    if (firstFrame == frame_ && !OpenFrame()) return E_FAIL;
    return D3D_OK;
}

bool TracingDevice::OpenFrame() {
    char name[32];
    // Frame 42 gives frame000042.trace. Numbers above 999999 simply grow longer, and even ten
    // digits need only 22 bytes with the terminator.
    std::snprintf(name, sizeof(name), "frame%06u.trace", frame_);
    const D3DPRESENT_PARAMETERS& p = inner_->PresentParameters();
    const std::string size = std::to_string(p.BackBufferWidth) + "x" + std::to_string(p.BackBufferHeight);
    writer_ = std::make_unique<TraceWriter>();
    if (!writer_->Open(folder_ / name, "Frame " + std::to_string(frame_) + " of the program, recorded on a " + size +
                                           " back buffer.\nReplay it with --size " + size + ".")) {
        // Dropping the writer turns the setters' write steps off, and zeroing framesLeft_ abandons
        // the rest of the recording rather than trying the next frame. The device itself goes on
        // forwarding as before.
        writer_.reset();
        writeFailed_ = true;
        framesLeft_ = 0;
        return false;
    }
    // The start state has to precede any recorded call, because each trace replays without the
    // frames before it.
    writer_->WriteStartState(*inner_);
    return true;
}

void TracingDevice::CloseFrame() {
    // Without an open frame this does nothing, so the destructor can call it unconditionally.
    if (!writer_) return;
    // The flag is only ever raised: one failed file keeps WriteFailed() true through later
    // recordings.
    if (!writer_->Close()) writeFailed_ = true;
    // The warnings are gathered after Close and before the writer is destroyed, as they live
    // inside it. They pile up over all frames and recordings of this device.
    for (const std::string& warning : writer_->Warnings()) warnings_.push_back(warning);
    writer_.reset();
}

void TracingDevice::OnDraw(const DeviceState& state, const DrawDescription& draw) {
    // The model calls this in the middle of a draw, before the result is known, so the draw is
    // only kept here. Nothing is copied while no frame is open.
    if (writer_) draw_ = CopyDraw(state, draw);
}

HRESULT TracingDevice::Drawn(HRESULT result) {
    // The model's draw has already run when this function is entered, because it is evaluated as
    // the argument; OnDraw has therefore had its chance to fill draw_. A successful call that
    // reported no draw writes nothing.
    if (writer_ && draw_ && SUCCEEDED(result)) writer_->Draw(*inner_, *draw_);
    // Cleared on every path, so that a failed draw's data cannot be written under the next
    // successful one.
    draw_.reset();
    return result;
}

HRESULT TracingDevice::Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion) {
    // The model presents first, and the frame is then closed and counted whatever the result, so
    // frame numbers follow the calls made rather than the calls that succeeded.
    const HRESULT hr = inner_->Present(source, dest, destWindow, dirtyRegion);
    if (writer_) {
        writer_->Present(*inner_, "final");
        CloseFrame();
        // Both counters move together only when a frame was recorded. For frames 2 and 3, closing
        // frame 2 leaves framesLeft_ at 1 and nextRecorded_ at 3; closing frame 3 leaves 0, and
        // recording ends.
        --framesLeft_;
        ++nextRecorded_;
    }
    // The number must advance before OpenFrame, which names the file after frame_. The next trace
    // thus starts from the state this Present left behind.
    ++frame_;
    // The result is not needed here: on failure OpenFrame has already stopped the recording and
    // raised writeFailed_.
    if (framesLeft_ > 0 && frame_ == nextRecorded_) OpenFrame();
    return hr;
}

// ---- Calls a trace carries ------------------------------------------------------------------

HRESULT TracingDevice::SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) {
    const HRESULT hr = inner_->SetRenderTarget(renderTarget, depthStencil);
    // The writer gets the device instead of the two surfaces, so it sees the targets as they stand
    // after the change.
    if (Writer() && SUCCEEDED(hr)) writer_->RenderTarget(*inner_);
    return hr;
}

HRESULT TracingDevice::BeginScene() {
    const HRESULT hr = inner_->BeginScene();
    if (Writer() && SUCCEEDED(hr)) writer_->BeginScene();
    return hr;
}

HRESULT TracingDevice::EndScene() {
    const HRESULT hr = inner_->EndScene();
    if (Writer() && SUCCEEDED(hr)) writer_->EndScene();
    return hr;
}

HRESULT TracingDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                             DWORD stencil) {
    const HRESULT hr = inner_->Clear(count, rects, flags, color, z, stencil);
    // The writer needs the device as well as the arguments, because rectangles have to be
    // expressed through viewport changes.
    if (Writer() && SUCCEEDED(hr)) writer_->Clear(*inner_, count, rects, flags, color, z, stencil);
    return hr;
}

HRESULT TracingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    const HRESULT hr = inner_->SetTransform(state, matrix);
    // The pointer is followed only after the model accepted the call, so a null matrix that the
    // model turns down is never read. The other setters that take a structure keep the same order.
    if (Writer() && SUCCEEDED(hr)) writer_->Transform(state, *matrix);
    return hr;
}

HRESULT TracingDevice::SetViewport(const D3DVIEWPORT8* viewport) {
    const HRESULT hr = inner_->SetViewport(viewport);
    if (Writer() && SUCCEEDED(hr)) writer_->Viewport(*viewport);
    return hr;
}

HRESULT TracingDevice::SetMaterial(const D3DMATERIAL8* material) {
    const HRESULT hr = inner_->SetMaterial(material);
    if (Writer() && SUCCEEDED(hr)) writer_->Material(*material);
    return hr;
}

HRESULT TracingDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
    const HRESULT hr = inner_->SetLight(index, light);
    if (Writer() && SUCCEEDED(hr)) writer_->Light(index, *light);
    return hr;
}

HRESULT TracingDevice::LightEnable(DWORD index, BOOL enable) {
    const HRESULT hr = inner_->LightEnable(index, enable);
    // BOOL is an integer, so any non-zero value counts as on: 2 is forwarded to the model
    // unchanged but reaches the writer as true.
    if (Writer() && SUCCEEDED(hr)) writer_->LightEnable(index, enable != FALSE);
    return hr;
}

HRESULT TracingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    const HRESULT hr = inner_->SetRenderState(state, value);
    // Calls are written even when they set a value the state already has; no comparison is made
    // here.
    if (Writer() && SUCCEEDED(hr)) writer_->RenderState(state, value);
    return hr;
}

HRESULT TracingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    const HRESULT hr = inner_->SetTextureStageState(stage, type, value);
    if (Writer() && SUCCEEDED(hr)) writer_->StageState(stage, type, value);
    return hr;
}

HRESULT TracingDevice::SetVertexShader(DWORD handle) {
    const HRESULT hr = inner_->SetVertexShader(handle);
    // The writer takes the handle as an FVF code, the form in which Direct3D 8 selects
    // fixed-function vertex formats through this call.
    if (Writer() && SUCCEEDED(hr)) writer_->VertexShader(handle);
    return hr;
}

HRESULT TracingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    // Only the result goes to Drawn. The arguments are not written from here: the vertices come
    // from the draw the model reported to OnDraw, which is why all four draw calls can share one
    // path.
    return Drawn(inner_->DrawPrimitive(type, startVertex, primitiveCount));
}

HRESULT TracingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                            UINT primitiveCount) {
    // The base vertex index given to SetIndices is not among these arguments; the model holds it,
    // as this class keeps no copy of bindings.
    return Drawn(inner_->DrawIndexedPrimitive(type, minIndex, numVertices, startIndex, primitiveCount));
}

HRESULT TracingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                       UINT vertexStride) {
    // The caller's vertex memory needs to stay valid only for this call, since the writer works
    // from the copy made during it.
    return Drawn(inner_->DrawPrimitiveUP(type, primitiveCount, vertexData, vertexStride));
}

HRESULT TracingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertexIndices,
                                              UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                              const void* vertexData, UINT vertexStride) {
    return Drawn(inner_->DrawIndexedPrimitiveUP(type, minVertexIndex, numVertexIndices, primitiveCount, indexData,
                                                indexFormat, vertexData, vertexStride));
}

// ---- Calls that only forward (textures, buffers and bindings reach a trace through draws) -----

HRESULT TracingDevice::GetDirect3D(IDirect3D8** direct3d) { return inner_->GetDirect3D(direct3d); }
HRESULT TracingDevice::GetDeviceCaps(D3DCAPS8* caps) { return inner_->GetDeviceCaps(caps); }
HRESULT TracingDevice::GetDisplayMode(D3DDISPLAYMODE* mode) { return inner_->GetDisplayMode(mode); }

HRESULT TracingDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
    return inner_->GetCreationParameters(parameters);
}

HRESULT TracingDevice::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) {
    // The surface is handed out as the model returned it, without a wrapper, so calls made on it
    // do not pass through this class.
    return inner_->GetBackBuffer(index, type, surface);
}

HRESULT TracingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool, IDirect3DTexture8** texture) {
    return inner_->CreateTexture(width, height, levels, usage, format, pool, texture);
}

HRESULT TracingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                          IDirect3DVertexBuffer8** buffer) {
    return inner_->CreateVertexBuffer(length, usage, fvf, pool, buffer);
}

HRESULT TracingDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                         IDirect3DIndexBuffer8** buffer) {
    return inner_->CreateIndexBuffer(length, usage, format, pool, buffer);
}

HRESULT TracingDevice::UpdateTexture(IDirect3DBaseTexture8* source, IDirect3DBaseTexture8* destination) {
    return inner_->UpdateTexture(source, destination);
}

HRESULT TracingDevice::GetRenderTarget(IDirect3DSurface8** renderTarget) {
    return inner_->GetRenderTarget(renderTarget);
}

HRESULT TracingDevice::GetDepthStencilSurface(IDirect3DSurface8** depthStencil) {
    return inner_->GetDepthStencilSurface(depthStencil);
}

HRESULT TracingDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    // Getters answer from the model alone. No state is cached here, so there is no second copy to
    // keep in step when a setter changes.
    return inner_->GetTransform(state, matrix);
}

HRESULT TracingDevice::GetViewport(D3DVIEWPORT8* viewport) { return inner_->GetViewport(viewport); }
HRESULT TracingDevice::GetMaterial(D3DMATERIAL8* material) { return inner_->GetMaterial(material); }
HRESULT TracingDevice::GetLight(DWORD index, D3DLIGHT8* light) { return inner_->GetLight(index, light); }

HRESULT TracingDevice::GetLightEnable(DWORD index, BOOL* enable) { return inner_->GetLightEnable(index, enable); }

HRESULT TracingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    return inner_->GetRenderState(state, value);
}

HRESULT TracingDevice::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) {
    return inner_->GetTexture(stage, texture);
}

HRESULT TracingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    // Changing a binding writes nothing by itself. A texture that is set and replaced before any
    // draw therefore leaves no mark in the trace.
    return inner_->SetTexture(stage, texture);
}

HRESULT TracingDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    return inner_->GetTextureStageState(stage, type, value);
}

HRESULT TracingDevice::GetVertexShader(DWORD* handle) { return inner_->GetVertexShader(handle); }
HRESULT TracingDevice::DeleteVertexShader(DWORD handle) { return inner_->DeleteVertexShader(handle); }
HRESULT TracingDevice::SetPixelShader(DWORD handle) { return inner_->SetPixelShader(handle); }
HRESULT TracingDevice::GetPixelShader(DWORD* handle) { return inner_->GetPixelShader(handle); }

HRESULT TracingDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
    return inner_->SetStreamSource(stream, buffer, stride);
}

HRESULT TracingDevice::GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) {
    return inner_->GetStreamSource(stream, buffer, stride);
}

HRESULT TracingDevice::SetIndices(IDirect3DIndexBuffer8* indices, UINT baseVertexIndex) {
    return inner_->SetIndices(indices, baseVertexIndex);
}

HRESULT TracingDevice::GetIndices(IDirect3DIndexBuffer8** indices, UINT* baseVertexIndex) {
    return inner_->GetIndices(indices, baseVertexIndex);
}

// ---- Entry points ---------------------------------------------------------------------------

IDirect3DDevice8* WrapDeviceForTracing(IDirect3DDevice8* device) {
    auto* model = dynamic_cast<ModelDevice*>(device);
    // A null device and one that is already a TracingDevice both end here and come back unchanged,
    // so wrapping twice does not stack two tracers.
    if (model == nullptr) return device;
    return new TracingDevice(model);
}

HRESULT StartTraceRecording(IDirect3DDevice8* device, const std::filesystem::path& folder, UINT firstFrame,
                            UINT frameCount) {
    auto* tracing = dynamic_cast<TracingDevice*>(device);
    // Only the wrapper can record, so callers must pass the pointer WrapDeviceForTracing returned,
    // not the model they gave it.
    if (tracing == nullptr) return D3DERR_INVALIDCALL;
    return tracing->StartRecording(folder, firstFrame, frameCount);
}

ModelDevice* UnderlyingModel(IDirect3DDevice8* device) {
    // The wrapper has to be tried first, as it is not itself a model. No reference is added, so
    // the result must not be released and is valid only as long as the device is.
    if (auto* tracing = dynamic_cast<TracingDevice*>(device)) return &tracing->Inner();
    return dynamic_cast<ModelDevice*>(device);
}

}  // namespace d3d8::trace
