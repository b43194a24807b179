// The one way to watch a device: a decorator that forwards every call to a device model (the GL
// device or the recorder) and hands each call, after it ran, to its call sinks: the call log
// tests assert on, the writer of a trace recording. Without sinks a call costs one forwarding
// and one test; nothing is copied. Tools and tests reach the model behind it with ModelBehind.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/d3d8/model/drawrecord.h"
#include "platform/d3d8/model/modeldevice.h"
#include "platform/d3d8/watch/devicecall.h"

namespace d3d8 {

// Receives each call made through a WatchedDevice, after the model ran it, with its result.
class CallSink {
public:
    virtual ~CallSink() = default;
    virtual void Called(const RecordedCall& call) = 0;
    // Whether draws should carry a copy of what they read; without any sink that wants it no
    // copy is made.
    virtual bool WantsDrawData() const { return true; }
    // A sink that is done is dropped by the device after the call it was handed.
    virtual bool Done() const { return false; }
};

class WatchedDevice : public IDirect3DDevice8, private ModelTap {
public:
    // Wraps `model`, taking over the caller's reference to it: the decorator and the model share
    // one reference count, and resources give the decorator back as their device.
    explicit WatchedDevice(ModelDevice* model);

    ModelDevice& Model() const { return *model_; }
    // The sink receives every call from now on until it is removed or done; the device shares
    // its ownership.
    void AddSink(std::shared_ptr<CallSink> sink);
    void RemoveSink(const CallSink* sink);
    const std::vector<std::shared_ptr<CallSink>>& Sinks() const { return sinks_; }
    // Presents so far, watched or not: the number of the frame being drawn.
    UINT Presents() const { return presents_; }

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

protected:
    ~WatchedDevice() override;

private:
    void Drawing(const DeviceState& state, const DrawDescription& draw) override;
    void ResourceCalled(const ResourceCall& call) override;
    bool Watched() const { return !sinks_.empty(); }
    void Emit(const RecordedCall& call);
    void EmitDraw(RecordedCall call);
    void UpdateTap();

    ModelDevice* model_;
    UINT presents_ = 0;
    std::vector<std::shared_ptr<CallSink>> sinks_;
    std::optional<RecordedDraw> draw_;
};

// Puts a device model behind a WatchedDevice, taking over the caller's reference, and returns
// what the caller should use from now on; any other device comes back as it is.
IDirect3DDevice8* WatchDevice(IDirect3DDevice8* device);
// The WatchedDevice `device` is, or null.
WatchedDevice* WatcherOf(IDirect3DDevice8* device);
// The device model `device` is or watches; null for any other device. For read-back of what the
// device drew and presented.
ModelDevice* ModelBehind(IDirect3DDevice8* device);

}  // namespace d3d8
