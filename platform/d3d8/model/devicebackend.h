// The hook interface between the device model and a backend (GL, recorder).
//
// The model (ModelDevice) implements every IDirect3DDevice8 call: it keeps all state, validates
// arguments, owns the resources and their CPU bytes. A backend only turns the model's decisions
// into pictures. The model calls it:
//
//   Initialise(device)        once, after the device's own surfaces exist; a failure fails the
//                              device's creation.
//   Draw(state, draw)          at each draw that passed validation: the complete state and the
//                              resolved vertex / index bytes (never out of range).
//   Clear(state, clear)        at each valid Clear, with the rectangles already clipped to the
//                              viewport (and to the target).
//   Present(state, present)    at Present: what to show and how (PresentDescription).
//   RenderTargetChanged(state) after SetRenderTarget changed the colour or depth target.
//   SurfaceChanged(surface)    after the CPU copy of a texture level changed (unlock after a
//                              writing lock, UpdateTexture); surface->Version() was bumped.
//   BufferChanged(id, version) after a writing Unlock of a vertex or index buffer.
//   ResourceDestroyed(id)      when a resource's last reference and binding go.
//   LockSurface / UnlockSurface  for surfaces whose contents live in the backend (back buffers,
//                              depth-stencil, render-target texture levels).
//   ReadSurface(surface, image)  read-back of such a surface as ARGB8 rows.
//   ReadPresented(image)       read-back of the most recently presented image.
//   KeepPresentedCopies(on), ReadPresentedCopy(framesAgo, image)
//                              read-back of recent presents that does not stall the next frame.
//
// Resources carry a process-unique id (ModelSurface::SurfaceId, ModelTexture::Id, buffer Id) and
// content versions, so GPU copies can be cached by (id, version); each resource also has a
// `backendData` slot for the backend's own object, destroyed with the resource.
#pragma once

#include <vector>

#include "platform/d3d8/model/devicestate.h"
#include "platform/d3d8/model/fvf.h"
#include "platform/d3d8/model/resources.h"
#include "platform/d3d8/model/failure.h"
#include "platform/picture/argbimage.h"

namespace d3d8 {

class ModelDevice;

// Bytes of one vertex or index stream of a draw.
struct StreamBytes {
    // The buffer the bytes come from (id and content version), or 0 / 0 for user-pointer data.
    std::uint64_t resourceId = 0;
    std::uint64_t version = 0;
    // Start of the readable bytes: the whole buffer, or for user-pointer data the application's
    // pointer (vertex 0 / index 0 of the call).
    const BYTE* data = nullptr;
    // Number of readable bytes from data.
    std::size_t size = 0;
};

// A validated draw. Non-indexed: vertices firstVertex .. firstVertex + vertexCount - 1 of the
// vertex stream. Indexed: indices firstIndex .. firstIndex + indexCount - 1 of the index stream;
// an index value i addresses vertex baseVertex + i, and every index lies in
// [minIndex, minIndex + numVertices), all within the vertex stream.
struct DrawDescription {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT primitiveCount = 0;
    FvfLayout layout;  // decoded current FVF; layout.fvf is the code
    UINT stride = 0;   // vertex stride of the stream (>= layout.stride)
    bool userPointer = false;  // DrawPrimitiveUP / DrawIndexedPrimitiveUP
    StreamBytes vertices;

    // Non-indexed draws.
    UINT firstVertex = 0;
    UINT vertexCount = 0;

    // Indexed draws (indexed == true).
    bool indexed = false;
    StreamBytes indices;
    D3DFORMAT indexFormat = D3DFMT_INDEX16;
    UINT firstIndex = 0;
    UINT indexCount = 0;
    UINT baseVertex = 0;
    UINT minIndex = 0;
    UINT numVertices = 0;
};

// A validated Clear. The rectangles are in target pixels (x1, y1 inclusive; x2, y2 exclusive),
// clipped to the viewport and the target; empty ones dropped. `depth`/`stencil` only when the
// flags ask for them (a depth-stencil surface is then set).
struct ClearDescription {
    DWORD flags = 0;
    D3DCOLOR colour = 0;
    float z = 1.0f;
    DWORD stencil = 0;
    std::vector<D3DRECT> rects;
};

// A Present: the image to show and how the device was created to show it. The whole back
// buffer is shown (no rectangles, no other window).
struct PresentDescription {
    ModelSurface* backBuffer = nullptr;  // the back buffer that becomes the shown image
    DWORD swapEffect = D3DSWAPEFFECT_DISCARD;
    // Vertical retraces the Present waits for (PresentIntervalOf); 0, never.
    int interval = 0;
};

// The retraces each Present waits for as Direct3D 8 presents with `parameters`: none for a
// windowed device and for D3DPRESENT_INTERVAL_IMMEDIATE, otherwise the interval's count.
int PresentIntervalOf(const D3DPRESENT_PARAMETERS& parameters);

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;

    virtual HRESULT Initialise(ModelDevice& device) { return D3D_OK; }
    virtual HRESULT Draw(const DeviceState& state, const DrawDescription& draw) = 0;
    virtual HRESULT Clear(const DeviceState& state, const ClearDescription& clear) = 0;
    virtual HRESULT Present(const DeviceState& state, const PresentDescription& present) = 0;
    virtual void RenderTargetChanged(const DeviceState& state) {}
    // The device's back buffers and automatic depth-stencil surface have a new size.
    virtual HRESULT BackBuffersResized(ModelDevice& device) { return D3D_OK; }
    virtual void SurfaceChanged(ModelSurface& surface) {}
    virtual void BufferChanged(std::uint64_t id, std::uint64_t version) {}
    virtual void ResourceDestroyed(std::uint64_t id) {}

    // Surfaces without CPU storage. The rect is already validated (null = whole surface).
    virtual HRESULT LockSurface(ModelSurface& surface, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
        return Refuse(Failure::NotLockable);
    }
    virtual HRESULT UnlockSurface(ModelSurface& surface) { return Refuse(Failure::NotLocked); }
    virtual HRESULT ReadSurface(ModelSurface& surface, picture::ArgbImage* image) { return Refuse(Failure::NotReadable); }
    virtual HRESULT ReadPresented(picture::ArgbImage* image) { return Refuse(Failure::NothingPresented); }
    // With `on`, every later Present also starts a copy of the presented image that does not wait
    // for the drawing to finish; the last two are kept for ReadPresentedCopy. Off by default, so a
    // program that never reads its frames pays nothing.
    virtual HRESULT KeepPresentedCopies(bool on) { return Refuse(Failure::NotReadable); }
    // The kept copy of the image presented `framesAgo` Presents ago (0 = the last, at most 1):
    // reading the frame before the last one lets the next frame be drawn meanwhile.
    virtual HRESULT ReadPresentedCopy(UINT framesAgo, picture::ArgbImage* image) { return Refuse(Failure::NothingPresented); }
    // How many vertical retraces each Present waits for, as the window system reports it; 0 when
    // Presents never wait for the display (offscreen, or no display at all).
    virtual int DisplayWaits() { return 0; }
};

}  // namespace d3d8
