// A device that forwards every call to a device model (the GL device or the recorder) and, while
// recording, writes chosen frames as traces into a folder, one self-contained trace per frame.
// A program only has to put its device behind it (WrapDeviceForTracing); recording is switched
// on with StartTraceRecording, and frames are counted by Present.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/d3d8/modeldevice.h"
#include "platform/d3d8/record/calllog.h"
#include "platform/d3d8/trace/tracewriter.h"

namespace d3d8::trace {

class TracingDevice final : public IDirect3DDevice8, private DrawObserver {
public:
    // Wraps `device`, taking over the caller's reference to it.
    explicit TracingDevice(ModelDevice* device);

    // Records frames firstFrame .. firstFrame + frameCount - 1 into `folder` as
    // frame<number>.trace (six digits), each ending with `Snapshot final` and Present. Frame 0 is
    // everything before the first Present; when firstFrame is the current frame, its trace starts
    // with the state at this moment. D3DERR_INVALIDCALL for a count of 0, a frame already past
    // or a recording in progress; E_FAIL when the folder or a file cannot be made.
    HRESULT StartRecording(const std::filesystem::path& folder, UINT firstFrame, UINT frameCount);
    bool Recording() const { return framesLeft_ > 0; }
    // Frames presented so far (the number of the frame being drawn).
    UINT Frame() const { return frame_; }
    ModelDevice& Inner() { return *inner_; }
    // What the traces written so far could not carry exactly, and whether any file failed.
    const std::vector<std::string>& Warnings() const { return warnings_; }
    bool WriteFailed() const { return writeFailed_; }

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDirect3D(IDirect3D8** direct3d) override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture8* source, IDirect3DBaseTexture8* destination) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** renderTarget) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** depthStencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT GetMaterial(D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                            UINT vertexStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertexIndices,
                                   UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                   const void* vertexData, UINT vertexStride) override;
    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT GetVertexShader(DWORD* handle) override;
    HRESULT DeleteVertexShader(DWORD handle) override;
    HRESULT SetPixelShader(DWORD handle) override;
    HRESULT GetPixelShader(DWORD* handle) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* indices, UINT baseVertexIndex) override;
    HRESULT GetIndices(IDirect3DIndexBuffer8** indices, UINT* baseVertexIndex) override;

private:
    ~TracingDevice() override;
    void OnDraw(const DeviceState& state, const DrawDescription& draw) override;
    // The writer when the current frame is being recorded, else null.
    TraceWriter* Writer() { return writer_.get(); }
    HRESULT Drawn(HRESULT result);
    bool OpenFrame();
    void CloseFrame();

    ModelDevice* inner_;
    ULONG refs_ = 1;
    UINT frame_ = 0;
    std::filesystem::path folder_;
    UINT nextRecorded_ = 0;  // the first frame still to record
    UINT framesLeft_ = 0;
    std::unique_ptr<TraceWriter> writer_;
    std::optional<RecordedDraw> draw_;
    std::vector<std::string> warnings_;
    bool writeFailed_ = false;
};

// Puts `device` behind a TracingDevice when it is a device model, taking over the caller's
// reference, and returns what the caller should use from now on; other devices come back as
// they are.
IDirect3DDevice8* WrapDeviceForTracing(IDirect3DDevice8* device);
// The device model behind `device`, whether or not it sits behind a TracingDevice; null for any
// other device. For read-back of what the device presented.
ModelDevice* UnderlyingModel(IDirect3DDevice8* device);
// StartRecording on a device WrapDeviceForTracing returned; D3DERR_INVALIDCALL for any other.
HRESULT StartTraceRecording(IDirect3DDevice8* device, const std::filesystem::path& folder, UINT firstFrame,
                            UINT frameCount);

}  // namespace d3d8::trace
