// The device model: one IDirect3DDevice8 that keeps every state with Direct3D 8's defaults,
// validates each call as Direct3D does, owns the resources, and hands resolved draws, clears
// and presents to a DeviceBackend (devicebackend.h). The GL device and the recorder are this
// class with different backends. Whoever watches its calls adds a CallSink (devicecall.h): each
// call made on the device or on one of its resources is handed to the sinks after it ran.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/d3d8/model/caps.h"
#include "platform/d3d8/model/devicebackend.h"
#include "platform/d3d8/model/devicecall.h"
#include "platform/d3d8/model/drawrecord.h"

namespace d3d8 {

struct DeviceCreation {
    IDirect3D8* owner = nullptr;  // may be null (a device made without a Direct3D object)
    D3DDEVICE_CREATION_PARAMETERS creation{0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING};
    D3DDISPLAYMODE displayMode{640, 480, 60, D3DFMT_X8R8G8B8};  // the adapter's desktop mode
    DeviceLimits limits;
};

// Checks presentation parameters as CreateDevice does and completes them: BackBufferCount 0
// becomes 1, an UNKNOWN windowed back-buffer format becomes the desktop format. When more back
// buffers are asked than a device can have (kMaxBackBuffers), writes the count it can give into
// the parameters and fails, as Direct3D does. Width and height must be given (non-zero).
HRESULT CheckPresentParameters(D3DPRESENT_PARAMETERS* parameters, const DeviceCreation& creation);

class ModelDevice : public IDirect3DDevice8 {
public:
    // Use CreateModelDevice; the parameters must have passed CheckPresentParameters.
    ModelDevice(const DeviceCreation& creation, const D3DPRESENT_PARAMETERS& parameters,
                std::unique_ptr<DeviceBackend> backend);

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

    // ---- For backends, tools and tests ----
    const DeviceState& State() const { return state_; }
    const D3DPRESENT_PARAMETERS& PresentParameters() const { return parameters_; }
    // Gives the back buffers and the automatic depth-stencil surface a new size and keeps every
    // resource and state; the viewport becomes the whole back buffer where that is the target.
    // Not a Direct3D 8 call: the browser's page resizes its canvas under a running show, where
    // Reset would want every default-pool resource released and made again.
    HRESULT ResizeBackBuffers(UINT width, UINT height);
    const D3DCAPS8& Caps() const { return caps_; }
    const DeviceLimits& Limits() const { return creation_.limits; }
    DeviceBackend& Backend() { return *backend_; }
    ModelSurface* BackBuffer(UINT index) const;
    ModelSurface* AutoDepthStencil() const { return autoDepthStencil_; }
    // The surface's contents as ARGB: CPU-held surfaces directly, others through the backend.
    HRESULT ReadSurface(IDirect3DSurface8* surface, picture::ArgbImage* image);
    HRESULT ReadPresented(picture::ArgbImage* image);
    HRESULT KeepPresentedCopies(bool on) { return backend_->KeepPresentedCopies(on); }
    HRESULT ReadPresentedCopy(UINT framesAgo, picture::ArgbImage* image);

    // ---- Watching ----
    // The sink receives every call from now on until it is done; the device shares its
    // ownership. Without sinks a call costs one test and nothing is copied.
    void AddSink(std::shared_ptr<CallSink> sink) { sinks_.push_back(std::move(sink)); }
    const std::vector<std::shared_ptr<CallSink>>& Sinks() const { return sinks_; }
    bool Watched() const { return !sinks_.empty(); }
    // Presents so far, watched or not: the number of the frame being drawn.
    UINT Presents() const { return presents_; }
    // Hands a call to every sink and drops the sinks that are done. The resources report their
    // Lock / Unlock / LockRect / UnlockRect / GetSurfaceLevel / GetDesc calls through it.
    void Report(const RecordedCall& call);

    // ---- Called by the resources ----
    void OnSurfaceChanged(ModelSurface& surface) { backend_->SurfaceChanged(surface); }
    void OnBufferChanged(std::uint64_t id, std::uint64_t version) { backend_->BufferChanged(id, version); }
    void OnResourceDestroyed(std::uint64_t id);

protected:
    ~ModelDevice() override;

    // Resolves a draw's vertex stream and FVF; shared by the four draw calls.
    HRESULT BeginDraw(D3DPRIMITIVETYPE type, UINT primitiveCount, UINT stride, DrawDescription* draw) const;
    HRESULT SubmitDraw(const DrawDescription& draw);

private:
    // What each call does; the public calls run these and report the call to the sinks.
    HRESULT DoGetDirect3D(IDirect3D8** direct3d);
    HRESULT DoGetDeviceCaps(D3DCAPS8* caps);
    HRESULT DoGetDisplayMode(D3DDISPLAYMODE* mode);
    HRESULT DoGetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters);
    HRESULT DoPresent(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion);
    HRESULT DoGetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface);

    HRESULT DoCreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DTexture8** texture);
    HRESULT DoCreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                 IDirect3DVertexBuffer8** buffer);
    HRESULT DoCreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DIndexBuffer8** buffer);
    HRESULT DoUpdateTexture(IDirect3DBaseTexture8* source, IDirect3DBaseTexture8* destination);

    HRESULT DoSetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil);
    HRESULT DoGetRenderTarget(IDirect3DSurface8** renderTarget);
    HRESULT DoGetDepthStencilSurface(IDirect3DSurface8** depthStencil);

    HRESULT DoBeginScene();
    HRESULT DoEndScene();
    HRESULT DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);

    HRESULT DoSetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    HRESULT DoGetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix);
    HRESULT DoSetViewport(const D3DVIEWPORT8* viewport);
    HRESULT DoGetViewport(D3DVIEWPORT8* viewport);
    HRESULT DoSetMaterial(const D3DMATERIAL8* material);
    HRESULT DoGetMaterial(D3DMATERIAL8* material);
    HRESULT DoSetLight(DWORD index, const D3DLIGHT8* light);
    HRESULT DoGetLight(DWORD index, D3DLIGHT8* light);
    HRESULT DoLightEnable(DWORD index, BOOL enable);
    HRESULT DoGetLightEnable(DWORD index, BOOL* enable);
    HRESULT DoSetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT DoGetRenderState(D3DRENDERSTATETYPE state, DWORD* value);

    HRESULT DoGetTexture(DWORD stage, IDirect3DBaseTexture8** texture);
    HRESULT DoSetTexture(DWORD stage, IDirect3DBaseTexture8* texture);
    HRESULT DoGetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
    HRESULT DoSetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);

    HRESULT DoDrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    HRESULT DoDrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                   UINT primitiveCount);
    HRESULT DoDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                              UINT vertexStride);
    HRESULT DoDrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertexIndices,
                                     UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                     const void* vertexData, UINT vertexStride);

    HRESULT DoSetVertexShader(DWORD handle);
    HRESULT DoGetVertexShader(DWORD* handle);
    HRESULT DoDeleteVertexShader(DWORD handle);
    HRESULT DoSetPixelShader(DWORD handle);
    HRESULT DoGetPixelShader(DWORD* handle);

    HRESULT DoSetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride);
    HRESULT DoGetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride);
    HRESULT DoSetIndices(IDirect3DIndexBuffer8* indices, UINT baseVertexIndex);
    HRESULT DoGetIndices(IDirect3DIndexBuffer8** indices, UINT* baseVertexIndex);


    void ReportDraw(RecordedCall call);
    ModelSurface* OwnSurface(IDirect3DSurface8* surface) const;
    ModelTexture* OwnTexture(IDirect3DBaseTexture8* texture) const;
    HRESULT CheckIndexRange(const DrawDescription& draw) const;
    void ClipClearRects(DWORD count, const D3DRECT* rects, ClearDescription* clear) const;
    void ResetUserPointerBindings(bool indices);
    void ReleaseBindings();

    DeviceCreation creation_;
    D3DPRESENT_PARAMETERS parameters_;
    D3DCAPS8 caps_;
    std::unique_ptr<DeviceBackend> backend_;
    ULONG refs_ = 1;
    DeviceState state_;
    // The device's own surfaces, each pinned once by the device.
    std::vector<ModelSurface*> backBuffers_;
    ModelSurface* autoDepthStencil_ = nullptr;
    std::vector<std::shared_ptr<CallSink>> sinks_;
    UINT presents_ = 0;
    // The copy of what the current draw read, made for the sinks once it passed validation.
    std::optional<RecordedDraw> draw_;
};

// Makes a device on `backend`: checks (and completes) the parameters, builds the device's own
// surfaces, runs the backend's Initialise. On failure nothing is left behind.
HRESULT CreateModelDevice(const DeviceCreation& creation, D3DPRESENT_PARAMETERS* parameters,
                          std::unique_ptr<DeviceBackend> backend, IDirect3DDevice8** device);
// Runs the backend's Initialise on a device just made (a ModelDevice or a subclass); on failure
// releases it. The last step of every device creation.
HRESULT InitialiseModelDevice(ModelDevice* made);

// The device model `device` is; null for any other device. For read-back of what the device
// drew and presented, and for adding sinks.
ModelDevice* AsModel(IDirect3DDevice8* device);

}  // namespace d3d8
