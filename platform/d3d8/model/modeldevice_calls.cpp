// The device calls as the sinks see them: each public call runs the model's own Do* and, while
// something watches, hands the call with its arguments, result and copies of what its pointers
// pointed to to the sinks.
#include <algorithm>
#include <string_view>
#include <type_traits>

#include "platform/d3d8/model/modeldevice.h"

namespace d3d8 {
namespace {

// An out-pointer's object after the call (null when the call failed or gave none).
template <class T>
const void* OutObject(T** out) {
    // The caller may pass a null out-pointer, so it is tested before it is read. This has to run
    // after the Do* method, because it reads whatever object that method left behind. The result
    // is a plain address, which KindOf sorts as 'p'; no reference is added to the object.
    return out ? *out : nullptr;
}

// Gives an argument type its letter in the call table: 'p' for a pointer, 'f' for a floating-point
// number, 'i' for an integer or enum. The arguments of Clear (count, rects, flags, color, z,
// stencil) therefore spell "ipiifi".
template <class T>
constexpr char KindOf() {
    if constexpr (std::is_pointer_v<T>) {
        return 'p';
    } else if constexpr (std::is_floating_point_v<T>) {
        return 'f';
    } else {
        // A type that is none of these, such as a structure passed by value, stops the build here
        // instead of being recorded under a wrong letter.
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>);
        return 'i';
    }
}

// Wraps one argument for the record, with the same three-way split as KindOf. The two must change
// together, or the letter checked at compile time would no longer describe the value stored at run
// time.
template <class T>
CallArg ArgOf(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return CallArg::Ptr(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return CallArg::Real(value);
    } else {
        // Integers and enums of each width share one 64-bit slot. A negative signed value is
        // sign-extended by this cast, so an int of -1 becomes a value with all 64 bits set.
        return CallArg::Int(static_cast<std::uint64_t>(value));
    }
}

// The call as its sinks receive it; the arguments' kinds are checked against the call table
// when this compiles.
template <Call kCall, class... Args>
RecordedCall MakeCall(HRESULT result, Args... args) {
    // The closing '\0' ends the string for string_view, and it also keeps the array from being
    // empty for calls recorded without arguments, such as BeginScene.
    static constexpr char kKinds[] = {KindOf<Args>()..., '\0'};
    // This compares the number of arguments and their kinds by position, not their meaning.
    // Swapping startVertex and primitiveCount of DrawPrimitive would still spell "iii" and
    // compile, so the order in each MakeCall below has to be kept by hand.
    static_assert(std::string_view(kKinds) == ShapeOf(kCall).args, "arguments other than the call table's");
    RecordedCall call;
    call.id = kCall;
    call.args = {ArgOf(args)...};
    call.result = result;
    return call;
}

}  // namespace

// Hands one finished call to the sinks in their order in sinks_. The copied list also holds a
// reference to each sink, so a sink stays alive until the loop ends even if it is taken out of
// sinks_ meanwhile. A sink added during the loop is not told of this call.
void ModelDevice::Report(const RecordedCall& call) {
    // A sink may add sinks while it is called: walk a copy.
    const std::vector<std::shared_ptr<CallSink>> sinks = sinks_;
    for (const std::shared_ptr<CallSink>& sink : sinks) sink->Called(call);
    // Finished sinks are dropped only after the loop, so a sink still receives the call that makes
    // it done. The test runs on sinks_ itself, not on the copy, and so also covers sinks added
    // during the loop.
    std::erase_if(sinks_, [](const std::shared_ptr<CallSink>& sink) { return sink->Done(); });
}

// Draw calls report through here so that the copy which SubmitDraw left in draw_ travels with the
// record. The record is taken by value because it is completed here before Report sees it.
void ModelDevice::ReportDraw(RecordedCall call) {
    // SubmitDraw made the copy only if the draw passed validation and a sink wants it.
    call.draw = std::move(draw_);
    // Emptying draw_ keeps this draw's data from being attached to a later one. A draw refused by
    // validation never reaches SubmitDraw, so it must find draw_ empty and be reported without
    // draw data.
    draw_.reset();
    Report(call);
}

// The pattern for the calls below: the Do* method runs first, so its result and its effect on the
// device are in place when the sinks are called, and the record is built only while something
// watches. The returned interface is not part of this record, only the result is.
HRESULT ModelDevice::GetDirect3D(IDirect3D8** direct3d) {
    const HRESULT hr = DoGetDirect3D(direct3d);
    if (Watched()) Report(MakeCall<Call::GetDirect3D>(hr));
    return hr;
}

HRESULT ModelDevice::GetDeviceCaps(D3DCAPS8* caps) {
    const HRESULT hr = DoGetDeviceCaps(caps);
    if (Watched()) Report(MakeCall<Call::GetDeviceCaps>(hr));
    return hr;
}

HRESULT ModelDevice::GetDisplayMode(D3DDISPLAYMODE* mode) {
    const HRESULT hr = DoGetDisplayMode(mode);
    if (Watched()) Report(MakeCall<Call::GetDisplayMode>(hr));
    return hr;
}

HRESULT ModelDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
    const HRESULT hr = DoGetCreationParameters(parameters);
    if (Watched()) Report(MakeCall<Call::GetCreationParameters>(hr));
    return hr;
}

HRESULT ModelDevice::Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion) {
    const HRESULT hr = DoPresent(source, dest, destWindow, dirtyRegion);
    // Counts each Present, whether it succeeded or not, and before Report, so the count already
    // includes this call while the sinks run.
    ++presents_;
    if (Watched()) Report(MakeCall<Call::Present>(hr, source, dest, destWindow, dirtyRegion));
    return hr;
}

// The created or fetched object is recorded in place of the out-pointer, since the address of the
// caller's variable would tell a sink nothing. The Create* calls and the render target and depth
// surface getters do the same.
HRESULT ModelDevice::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) {
    const HRESULT hr = DoGetBackBuffer(index, type, surface);
    if (Watched()) Report(MakeCall<Call::GetBackBuffer>(hr, index, type, OutObject(surface)));
    return hr;
}

// The texture comes last in the record, after the six creation arguments, which lets a sink
// connect the new object's address with the calls that use it later, such as SetTexture.
HRESULT ModelDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool, IDirect3DTexture8** texture) {
    const HRESULT hr = DoCreateTexture(width, height, levels, usage, format, pool, texture);
    if (Watched())
        Report(MakeCall<Call::CreateTexture>(hr, width, height, levels, usage, format, pool, OutObject(texture)));
    return hr;
}

HRESULT ModelDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                          IDirect3DVertexBuffer8** buffer) {
    const HRESULT hr = DoCreateVertexBuffer(length, usage, fvf, pool, buffer);
    if (Watched())
        Report(MakeCall<Call::CreateVertexBuffer>(hr, length, usage, fvf, pool, OutObject(buffer)));
    return hr;
}

HRESULT ModelDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                         IDirect3DIndexBuffer8** buffer) {
    const HRESULT hr = DoCreateIndexBuffer(length, usage, format, pool, buffer);
    if (Watched())
        Report(MakeCall<Call::CreateIndexBuffer>(hr, length, usage, format, pool, OutObject(buffer)));
    return hr;
}

HRESULT ModelDevice::UpdateTexture(IDirect3DBaseTexture8* source, IDirect3DBaseTexture8* destination) {
    const HRESULT hr = DoUpdateTexture(source, destination);
    if (Watched()) Report(MakeCall<Call::UpdateTexture>(hr, source, destination));
    return hr;
}

HRESULT ModelDevice::SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) {
    const HRESULT hr = DoSetRenderTarget(renderTarget, depthStencil);
    if (Watched()) Report(MakeCall<Call::SetRenderTarget>(hr, renderTarget, depthStencil));
    return hr;
}

// Unlike GetTexture or GetIndices, this call records the object it handed out, because its entry
// in the call table has a pointer argument. Adding or removing one here needs the same change in
// the table.
HRESULT ModelDevice::GetRenderTarget(IDirect3DSurface8** renderTarget) {
    const HRESULT hr = DoGetRenderTarget(renderTarget);
    if (Watched()) Report(MakeCall<Call::GetRenderTarget>(hr, OutObject(renderTarget)));
    return hr;
}

HRESULT ModelDevice::GetDepthStencilSurface(IDirect3DSurface8** depthStencil) {
    const HRESULT hr = DoGetDepthStencilSurface(depthStencil);
    if (Watched()) Report(MakeCall<Call::GetDepthStencilSurface>(hr, OutObject(depthStencil)));
    return hr;
}

HRESULT ModelDevice::BeginScene() {
    const HRESULT hr = DoBeginScene();
    if (Watched()) Report(MakeCall<Call::BeginScene>(hr));
    return hr;
}

HRESULT ModelDevice::EndScene() {
    const HRESULT hr = DoEndScene();
    if (Watched()) Report(MakeCall<Call::EndScene>(hr));
    return hr;
}

HRESULT ModelDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                             DWORD stencil) {
    const HRESULT hr = DoClear(count, rects, flags, color, z, stencil);
    if (Watched()) {
        RecordedCall call = MakeCall<Call::Clear>(hr, count, rects, flags, color, z, stencil);
        // The rectangles belong to the caller and may be gone once Clear returns, so their
        // contents are copied beside the pointer. A null pointer with a count above zero is
        // refused by DoClear but still reported, and this test keeps it from being read. A count
        // of zero copies nothing.
        if (rects) call.rects.assign(rects, rects + count);
        Report(call);
    }
    return hr;
}

// The record holds both the matrix's address and, if that is not null, its values, because the
// caller may change or free the matrix after the call. The copy does not depend on the result, so
// a failed call is reported with its input too. SetViewport, SetMaterial and SetLight work the
// same way.
HRESULT ModelDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    const HRESULT hr = DoSetTransform(state, matrix);
    if (Watched()) {
        RecordedCall call = MakeCall<Call::SetTransform>(hr, state, matrix);
        if (matrix) call.matrix = *matrix;
        Report(call);
    }
    return hr;
}

// Only the state asked for is recorded, not the matrix written to the caller. The getters for
// viewport, material, light and the render and stage states likewise leave the returned values
// out.
HRESULT ModelDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    const HRESULT hr = DoGetTransform(state, matrix);
    if (Watched()) Report(MakeCall<Call::GetTransform>(hr, state));
    return hr;
}

HRESULT ModelDevice::SetViewport(const D3DVIEWPORT8* viewport) {
    const HRESULT hr = DoSetViewport(viewport);
    if (Watched()) {
        RecordedCall call = MakeCall<Call::SetViewport>(hr, viewport);
        if (viewport) call.viewport = *viewport;
        Report(call);
    }
    return hr;
}

HRESULT ModelDevice::GetViewport(D3DVIEWPORT8* viewport) {
    const HRESULT hr = DoGetViewport(viewport);
    if (Watched()) Report(MakeCall<Call::GetViewport>(hr));
    return hr;
}

HRESULT ModelDevice::SetMaterial(const D3DMATERIAL8* material) {
    const HRESULT hr = DoSetMaterial(material);
    if (Watched()) {
        RecordedCall call = MakeCall<Call::SetMaterial>(hr, material);
        if (material) call.material = *material;
        Report(call);
    }
    return hr;
}

HRESULT ModelDevice::GetMaterial(D3DMATERIAL8* material) {
    const HRESULT hr = DoGetMaterial(material);
    if (Watched()) Report(MakeCall<Call::GetMaterial>(hr));
    return hr;
}

HRESULT ModelDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
    const HRESULT hr = DoSetLight(index, light);
    if (Watched()) {
        RecordedCall call = MakeCall<Call::SetLight>(hr, index, light);
        if (light) call.light = *light;
        Report(call);
    }
    return hr;
}

HRESULT ModelDevice::GetLight(DWORD index, D3DLIGHT8* light) {
    const HRESULT hr = DoGetLight(index, light);
    if (Watched()) Report(MakeCall<Call::GetLight>(hr, index));
    return hr;
}

HRESULT ModelDevice::LightEnable(DWORD index, BOOL enable) {
    const HRESULT hr = DoLightEnable(index, enable);
    // BOOL is a signed int, so it goes through DWORD first to avoid sign extension in ArgOf: an
    // enable of -1 is recorded as 0xFFFFFFFF, not as a value with all 64 bits set.
    if (Watched()) Report(MakeCall<Call::LightEnable>(hr, index, static_cast<DWORD>(enable)));
    return hr;
}

HRESULT ModelDevice::GetLightEnable(DWORD index, BOOL* enable) {
    const HRESULT hr = DoGetLightEnable(index, enable);
    if (Watched()) Report(MakeCall<Call::GetLightEnable>(hr, index));
    return hr;
}

HRESULT ModelDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    const HRESULT hr = DoSetRenderState(state, value);
    if (Watched()) Report(MakeCall<Call::SetRenderState>(hr, state, value));
    return hr;
}

HRESULT ModelDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    const HRESULT hr = DoGetRenderState(state, value);
    if (Watched()) Report(MakeCall<Call::GetRenderState>(hr, state));
    return hr;
}

// Only the stage is recorded; the texture handed out is not, in contrast to GetBackBuffer.
HRESULT ModelDevice::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) {
    const HRESULT hr = DoGetTexture(stage, texture);
    if (Watched()) Report(MakeCall<Call::GetTexture>(hr, stage));
    return hr;
}

HRESULT ModelDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    const HRESULT hr = DoSetTexture(stage, texture);
    if (Watched()) Report(MakeCall<Call::SetTexture>(hr, stage, texture));
    return hr;
}

HRESULT ModelDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    const HRESULT hr = DoGetTextureStageState(stage, type, value);
    if (Watched()) Report(MakeCall<Call::GetTextureStageState>(hr, stage, type));
    return hr;
}

HRESULT ModelDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    const HRESULT hr = DoSetTextureStageState(stage, type, value);
    if (Watched()) Report(MakeCall<Call::SetTextureStageState>(hr, stage, type, value));
    return hr;
}

// Goes through ReportDraw instead of Report, because DoDrawPrimitive may have left a copy of the
// draw's data in draw_ by way of SubmitDraw. A draw call reported with plain Report would leave
// that copy behind for the next draw.
HRESULT ModelDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    const HRESULT hr = DoDrawPrimitive(type, startVertex, primitiveCount);
    if (Watched()) ReportDraw(MakeCall<Call::DrawPrimitive>(hr, type, startVertex, primitiveCount));
    return hr;
}

HRESULT ModelDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                            UINT startIndex, UINT primitiveCount) {
    const HRESULT hr = DoDrawIndexedPrimitive(type, minIndex, numVertices, startIndex, primitiveCount);
    if (Watched()) {
        ReportDraw(MakeCall<Call::DrawIndexedPrimitive>(hr, type, minIndex, numVertices, startIndex, primitiveCount));
    }
    return hr;
}

// The vertex pointer is recorded as an address only and may dangle once the call returns. A sink
// that needs the vertices has to ask for them through WantsDrawData, which makes SubmitDraw copy
// them while the array is still valid.
HRESULT ModelDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                       UINT vertexStride) {
    const HRESULT hr = DoDrawPrimitiveUP(type, primitiveCount, vertexData, vertexStride);
    if (Watched())
        ReportDraw(MakeCall<Call::DrawPrimitiveUP>(hr, type, primitiveCount, vertexData, vertexStride));
    return hr;
}

HRESULT ModelDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertexIndices,
                                              UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                              const void* vertexData, UINT vertexStride) {
    const HRESULT hr = DoDrawIndexedPrimitiveUP(type, minVertexIndex, numVertexIndices, primitiveCount,
                                                      indexData, indexFormat, vertexData, vertexStride);
    if (Watched()) {
        ReportDraw(MakeCall<Call::DrawIndexedPrimitiveUP>(hr, type, minVertexIndex, numVertexIndices, primitiveCount,
                                                          indexData, indexFormat, vertexData, vertexStride));
    }
    return hr;
}

HRESULT ModelDevice::SetVertexShader(DWORD handle) {
    const HRESULT hr = DoSetVertexShader(handle);
    if (Watched()) Report(MakeCall<Call::SetVertexShader>(hr, handle));
    return hr;
}

HRESULT ModelDevice::GetVertexShader(DWORD* handle) {
    const HRESULT hr = DoGetVertexShader(handle);
    if (Watched()) Report(MakeCall<Call::GetVertexShader>(hr));
    return hr;
}

HRESULT ModelDevice::DeleteVertexShader(DWORD handle) {
    const HRESULT hr = DoDeleteVertexShader(handle);
    if (Watched()) Report(MakeCall<Call::DeleteVertexShader>(hr, handle));
    return hr;
}

HRESULT ModelDevice::SetPixelShader(DWORD handle) {
    const HRESULT hr = DoSetPixelShader(handle);
    if (Watched()) Report(MakeCall<Call::SetPixelShader>(hr, handle));
    return hr;
}

HRESULT ModelDevice::GetPixelShader(DWORD* handle) {
    const HRESULT hr = DoGetPixelShader(handle);
    if (Watched()) Report(MakeCall<Call::GetPixelShader>(hr));
    return hr;
}

HRESULT ModelDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
    const HRESULT hr = DoSetStreamSource(stream, buffer, stride);
    if (Watched()) Report(MakeCall<Call::SetStreamSource>(hr, stream, buffer, stride));
    return hr;
}

// Only the stream number is recorded. The buffer and stride are results written to the caller, and
// the call table's entry has no place for them.
HRESULT ModelDevice::GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) {
    const HRESULT hr = DoGetStreamSource(stream, buffer, stride);
    if (Watched()) Report(MakeCall<Call::GetStreamSource>(hr, stream));
    return hr;
}

HRESULT ModelDevice::SetIndices(IDirect3DIndexBuffer8* indices, UINT baseVertexIndex) {
    const HRESULT hr = DoSetIndices(indices, baseVertexIndex);
    if (Watched()) Report(MakeCall<Call::SetIndices>(hr, indices, baseVertexIndex));
    return hr;
}

HRESULT ModelDevice::GetIndices(IDirect3DIndexBuffer8** indices, UINT* baseVertexIndex) {
    const HRESULT hr = DoGetIndices(indices, baseVertexIndex);
    if (Watched()) Report(MakeCall<Call::GetIndices>(hr));
    return hr;
}

}  // namespace d3d8
