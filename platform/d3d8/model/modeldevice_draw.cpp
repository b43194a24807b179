// The device model's drawing calls: draw validation and resolution into a DrawDescription,
// Clear, Present and the scene brackets. Nothing reaches the backend that would read outside
// a buffer or the application's arrays.
#include <algorithm>
#include <cstring>

#include "platform/d3d8/model/modeldevice.h"
#include "platform/d3d8/pixelformat.h"
#include "platform/d3d8/model/failure.h"

namespace d3d8 {
namespace {

// The primitive types are consecutive enum values, so two comparisons cover them all. Zero and
// values past the triangle fan fail.
bool IsPrimitiveType(D3DPRIMITIVETYPE type) { return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN; }

// Any format other than D3DFMT_INDEX32 counts as two bytes, so a format that comes directly from
// the application has to be checked before it gets here, as DoDrawIndexedPrimitiveUP does.
UINT IndexSize(D3DFORMAT format) { return format == D3DFMT_INDEX32 ? 4 : 2; }

// Reads index number i, counted in indices and not in bytes, and widens 16-bit ones to DWORD.
// There is no bounds check: CheckIndexRange compares the whole range with the buffer size first.
// The memcpy is there because the byte pointer need not be aligned for a WORD or DWORD.
DWORD ReadIndex(const BYTE* data, D3DFORMAT format, std::size_t i) {
    if (format == D3DFMT_INDEX32) {
        DWORD v;
        std::memcpy(&v, data + i * 4, 4);
        return v;
    }
    WORD v;
    std::memcpy(&v, data + i * 2, 2);
    return v;
}

// The flags DoClear accepts. Any bit outside this mask makes the whole call fail.
constexpr DWORD kClearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;

}  // namespace

// The checks shared by the four draw calls, which also fill in type, count, stride and vertex
// layout. It has to succeed before PrimitiveVertexCount is used, so that the type and count given
// to it are valid. The stride is a parameter because it comes from the bound stream for buffer
// draws and from the call for user-pointer draws.
HRESULT ModelDevice::BeginDraw(D3DPRIMITIVETYPE type, UINT primitiveCount, UINT stride, DrawDescription* draw) const {
    if (!IsPrimitiveType(type) || primitiveCount == 0 || primitiveCount > caps_.MaxPrimitiveCount)
        return Refuse(Failure::PrimitiveCount);
    // A draw needs a fixed-function vertex format set with SetVertexShader.
    if (state_.vertexShader == 0 || !DecodeFvf(state_.vertexShader, &draw->layout))
        return Refuse(Failure::NoVertexFormat);
    // A stride larger than the layout is fine and leaves a gap between vertices: a 20-byte layout
    // with a stride of 24 passes, while a stride of 16 would make vertices overlap and is refused.
    if (stride < draw->layout.stride) return Refuse(Failure::StrideTooSmall);
    draw->type = type;
    draw->primitiveCount = primitiveCount;
    draw->stride = stride;
    return D3D_OK;
}

// Every index of the draw must address a vertex inside [minIndex, minIndex + numVertices),
// which must itself lie inside the vertex stream.
HRESULT ModelDevice::CheckIndexRange(const DrawDescription& draw) const {
    // The sum is formed in 64 bits, so a large firstIndex cannot wrap round to a small offset.
    // With firstIndex 6, 12 indices and 16-bit indices the buffer must hold (6 + 12) * 2 = 36
    // bytes.
    const std::uint64_t indexEnd = (std::uint64_t{draw.firstIndex} + draw.indexCount) * IndexSize(draw.indexFormat);
    if (indexEnd > draw.indices.size) return Refuse(Failure::OutsideBuffer);
    const std::uint64_t vertexEnd = std::uint64_t{draw.baseVertex} + draw.minIndex + draw.numVertices;
    if (draw.numVertices == 0 || vertexEnd * draw.stride > draw.vertices.size) return Refuse(Failure::OutsideBuffer);
    const std::uint64_t last = std::uint64_t{draw.minIndex} + draw.numVertices;
    for (UINT i = 0; i < draw.indexCount; ++i) {
        const DWORD index = ReadIndex(draw.indices.data, draw.indexFormat, std::size_t{draw.firstIndex} + i);
        // Index values are compared before baseVertex is added, while the vertex range above
        // includes it. With minIndex 4 and numVertices 8, the values 4 to 11 pass and 12 is
        // refused.
        if (index < draw.minIndex || index >= last) return Refuse(Failure::IndexOutsideRange);
    }
    return D3D_OK;
}

// The last step of each draw that passed validation. The copy for the sinks is made before the
// backend runs and before the user-pointer draws reset their bindings, so it shows the state the
// draw was made with. It waits in draw_ until ReportDraw takes it, and is skipped when no sink
// wants it, as copying vertices is costly.
HRESULT ModelDevice::SubmitDraw(const DrawDescription& draw) {
    const auto wantsDrawData = [](const std::shared_ptr<CallSink>& sink) { return sink->WantsDrawData(); };
    if (Watched() && std::any_of(sinks_.begin(), sinks_.end(), wantsDrawData)) draw_ = CopyDraw(state_, draw);
    return backend_->Draw(state_, draw);
}

HRESULT ModelDevice::DoDrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    DrawDescription draw;
    const ModelVertexBuffer* stream = state_.streamSource;
    if (stream == nullptr) return Refuse(Failure::NoStreamSource);
    HRESULT hr = BeginDraw(type, primitiveCount, state_.streamStride, &draw);
    if (FAILED(hr)) return hr;
    const std::uint64_t count = PrimitiveVertexCount(type, primitiveCount);
    // Since count has 64 bits, adding startVertex cannot wrap. Starting at vertex 10 with 6
    // vertices and a stride of 32, the stream must hold (10 + 6) * 32 = 512 bytes.
    if ((startVertex + count) * draw.stride > stream->Storage().Size()) return Refuse(Failure::OutsideBuffer);
    draw.vertices = {stream->Id(), stream->Storage().Version(), stream->Storage().Bytes(), stream->Storage().Size()};
    draw.firstVertex = startVertex;
    draw.vertexCount = static_cast<UINT>(count);
    return SubmitDraw(draw);
}

HRESULT ModelDevice::DoDrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                          UINT primitiveCount) {
    DrawDescription draw;
    const ModelVertexBuffer* stream = state_.streamSource;
    const ModelIndexBuffer* indices = state_.indices;
    if (stream == nullptr || indices == nullptr) return Refuse(Failure::NoStreamSource);
    HRESULT hr = BeginDraw(type, primitiveCount, state_.streamStride, &draw);
    if (FAILED(hr)) return hr;
    draw.vertices = {stream->Id(), stream->Storage().Version(), stream->Storage().Bytes(), stream->Storage().Size()};
    draw.indexed = true;
    draw.indices = {indices->Id(), indices->Storage().Version(), indices->Storage().Bytes(),
                    indices->Storage().Size()};
    draw.indexFormat = indices->Format();
    draw.firstIndex = startIndex;
    const std::uint64_t count = PrimitiveVertexCount(type, primitiveCount);
    // Each index takes at least two bytes, so a count above the buffer's size in bytes can never
    // fit. Testing it here, before the cast to UINT, keeps a huge count from being cut down to a
    // small one that CheckIndexRange would accept.
    if (count > indices->Storage().Size()) return Refuse(Failure::OutsideBuffer);
    draw.indexCount = static_cast<UINT>(count);
    draw.baseVertex = state_.baseVertexIndex;
    draw.minIndex = minIndex;
    draw.numVertices = numVertices;
    hr = CheckIndexRange(draw);
    if (FAILED(hr)) return hr;
    return SubmitDraw(draw);
}

HRESULT ModelDevice::DoDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                     UINT vertexStride) {
    DrawDescription draw;
    if (vertexData == nullptr) return Refuse(Failure::NullPointer);
    HRESULT hr = BeginDraw(type, primitiveCount, vertexStride, &draw);
    if (FAILED(hr)) return hr;
    const std::uint64_t count = PrimitiveVertexCount(type, primitiveCount);
    draw.userPointer = true;
    draw.vertices.data = static_cast<const BYTE*>(vertexData);
    // The array's length is not known, so it is derived from the call: 6 vertices with a stride of
    // 20 give 120 bytes. That makes a range check like the one in DoDrawPrimitive pointless here.
    draw.vertices.size = static_cast<std::size_t>(count * vertexStride);
    draw.vertexCount = static_cast<UINT>(count);
    hr = SubmitDraw(draw);
    // Direct3D 8 unbinds the stream after a user-pointer draw. This must follow SubmitDraw, which
    // still needs the state as it was, and it happens even if the backend failed, but not for a
    // draw refused earlier.
    ResetUserPointerBindings(false);
    return hr;
}

HRESULT ModelDevice::DoDrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertexIndices,
                                            UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                            const void* vertexData, UINT vertexStride) {
    DrawDescription draw;
    if (vertexData == nullptr || indexData == nullptr) return Refuse(Failure::NullPointer);
    if (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) return Refuse(Failure::IndexFormat);
    HRESULT hr = BeginDraw(type, primitiveCount, vertexStride, &draw);
    if (FAILED(hr)) return hr;
    const std::uint64_t count = PrimitiveVertexCount(type, primitiveCount);
    draw.userPointer = true;
    // The application's arrays are exactly as long as the call says.
    draw.vertices.data = static_cast<const BYTE*>(vertexData);
    // The vertex array starts at vertex 0, not at minVertexIndex, so the vertices before the
    // minimum count too: a minimum of 4 with 8 vertices and a stride of 16 gives (4 + 8) * 16 =
    // 192 bytes.
    draw.vertices.size = static_cast<std::size_t>((std::uint64_t{minVertexIndex} + numVertexIndices) * vertexStride);
    draw.indexed = true;
    draw.indices.data = static_cast<const BYTE*>(indexData);
    draw.indices.size = static_cast<std::size_t>(count * IndexSize(indexFormat));
    draw.indexFormat = indexFormat;
    draw.indexCount = static_cast<UINT>(count);
    draw.minIndex = minVertexIndex;
    draw.numVertices = numVertexIndices;
    hr = CheckIndexRange(draw);
    if (FAILED(hr)) return hr;
    hr = SubmitDraw(draw);
    ResetUserPointerBindings(true);
    return hr;
}

// ---- Clear, scene, present ---------------------------------------------------------------------

void ModelDevice::ClipClearRects(DWORD count, const D3DRECT* rects, ClearDescription* clear) const {
    const D3DVIEWPORT8& vp = state_.viewport;
    const LONG left = static_cast<LONG>(vp.X), top = static_cast<LONG>(vp.Y);
    const LONG right = static_cast<LONG>(std::min<std::uint64_t>(std::uint64_t{vp.X} + vp.Width,
                                                                 state_.renderTarget->Width()));
    const LONG bottom = static_cast<LONG>(std::min<std::uint64_t>(std::uint64_t{vp.Y} + vp.Height,
                                                                  state_.renderTarget->Height()));
    // A count of zero means the whole viewport, whatever rects points to. A viewport entirely off
    // the target adds nothing.
    if (count == 0) {
        if (left < right && top < bottom) clear->rects.push_back({left, top, right, bottom});
        return;
    }
    for (DWORD i = 0; i < count; ++i) {
        // Rectangles are clipped to the viewport; inverted ones are ignored.
        const D3DRECT r{std::max(rects[i].x1, left), std::max(rects[i].y1, top), std::min(rects[i].x2, right),
                        std::min(rects[i].y2, bottom)};
        if (r.x1 < r.x2 && r.y1 < r.y2) clear->rects.push_back(r);
    }
}

HRESULT ModelDevice::DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                           DWORD stencil) {
    if ((count > 0 && rects == nullptr) || flags == 0 || (flags & ~kClearFlags) != 0)
        return Refuse(Failure::ClearFlags);
    const bool depthWork = (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0;
    // Depth or stencil needs a depth-stencil surface, and stencil a format that has stencil.
    if (depthWork && state_.depthStencil == nullptr) return Refuse(Failure::NoDepthSurface);
    if ((flags & D3DCLEAR_STENCIL) && !HasStencil(state_.depthStencil->Format())) return Refuse(Failure::NoStencil);
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // refused too. Without the depth flag z is not looked at.
    if ((flags & D3DCLEAR_ZBUFFER) && !(z >= 0.0f && z <= 1.0f)) return Refuse(Failure::ClearDepth);
    ClearDescription clear;
    clear.flags = flags;
    clear.colour = color;
    clear.z = z;
    clear.stencil = stencil;
    ClipClearRects(count, rects, &clear);
    // With nothing left after clipping the call succeeds without reaching the backend, which
    // therefore never receives an empty list that it could take for a full clear.
    if (clear.rects.empty()) return D3D_OK;
    return backend_->Clear(state_, clear);
}

// BeginScene and EndScene must alternate: inScene is the only record of the open scene, so a
// second BeginScene in a row is refused and leaves the first scene open.
HRESULT ModelDevice::DoBeginScene() {
    if (state_.inScene) return Refuse(Failure::SceneOpen);
    state_.inScene = true;
    return D3D_OK;
}

HRESULT ModelDevice::DoEndScene() {
    if (!state_.inScene) return Refuse(Failure::SceneNotOpen);
    state_.inScene = false;
    return D3D_OK;
}

HRESULT ModelDevice::DoPresent(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion) {
    // Rectangles, another window and dirty regions are not offered: the whole back buffer is shown.
    PresentDescription present;
    present.backBuffer = BackBuffer(0);
    present.swapEffect = parameters_.SwapEffect;
    present.interval = PresentIntervalOf(parameters_);
    return backend_->Present(state_, present);
}

// Returns the number of vertical retraces to wait for, with 0 meaning none. The full-screen
// interval is ignored for a windowed device, and values without a case of their own, the default
// interval among them, give 1.
int PresentIntervalOf(const D3DPRESENT_PARAMETERS& parameters) {
    // A windowed device copies its back buffer to the window at once; only a full-screen
    // device waits for vertical retraces, the default being one.
    if (parameters.Windowed) return 0;
    switch (parameters.FullScreen_PresentationInterval) {
    case D3DPRESENT_INTERVAL_IMMEDIATE:
        return 0;
    case D3DPRESENT_INTERVAL_TWO:
        return 2;
    case D3DPRESENT_INTERVAL_THREE:
        return 3;
    case D3DPRESENT_INTERVAL_FOUR:
        return 4;
    default:
        return 1;
    }
}

}  // namespace d3d8
