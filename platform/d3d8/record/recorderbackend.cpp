// Recorder backend: surfaces in memory, colour clears, presented image, draw copies.
#include "platform/d3d8/record/recorderbackend.h"

#include "platform/d3d8/modeldevice.h"
#include "platform/d3d8/pixelformat.h"

namespace d3d8 {
namespace {

std::vector<BYTE> Slice(const BYTE* data, std::size_t offset, std::size_t length) {
    return std::vector<BYTE>(data + offset, data + offset + length);
}

RecordedDraw CopyDraw(const DeviceState& state, const DrawDescription& d) {
    RecordedDraw r;
    r.type = d.type;
    r.primitiveCount = d.primitiveCount;
    r.fvf = d.layout.fvf;
    r.stride = d.stride;
    r.indexed = d.indexed;
    r.userPointer = d.userPointer;
    r.firstVertex = d.firstVertex;
    r.vertexCount = d.vertexCount;
    r.indexFormat = d.indexFormat;
    r.firstIndex = d.firstIndex;
    r.indexCount = d.indexCount;
    r.baseVertex = d.baseVertex;
    r.minIndex = d.minIndex;
    r.numVertices = d.numVertices;
    if (d.indexed) {
        const std::size_t indexSize = d.indexFormat == D3DFMT_INDEX32 ? 4 : 2;
        r.indices = Slice(d.indices.data, std::size_t{d.firstIndex} * indexSize, std::size_t{d.indexCount} * indexSize);
        r.vertices = Slice(d.vertices.data, (std::size_t{d.baseVertex} + d.minIndex) * d.stride,
                           std::size_t{d.numVertices} * d.stride);
    } else {
        r.vertices = Slice(d.vertices.data, std::size_t{d.firstVertex} * d.stride, std::size_t{d.vertexCount} * d.stride);
    }
    for (UINT stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) r.textures[stage] = state.textures[stage];
    return r;
}

}  // namespace

std::vector<BYTE>& RecorderBackend::Pixels(const ModelSurface& surface) {
    std::vector<BYTE>& bytes = pixels_[{surface.SurfaceId(), surface.Level()}];
    if (bytes.empty()) bytes.assign(static_cast<std::size_t>(surface.Pitch()) * surface.Height(), 0);
    return bytes;
}

HRESULT RecorderBackend::Initialise(ModelDevice& device) {
    device_ = &device;
    return D3D_OK;
}

HRESULT RecorderBackend::Draw(const DeviceState& state, const DrawDescription& draw) {
    lastDraw_ = CopyDraw(state, draw);
    return D3D_OK;
}

HRESULT RecorderBackend::Clear(const DeviceState& state, const ClearDescription& clear) {
    if ((clear.flags & D3DCLEAR_TARGET) == 0) return D3D_OK;
    const ModelSurface& target = *state.renderTarget;
    std::vector<BYTE>& bytes = Pixels(target);
    const UINT bpp = BytesPerPixel(target.Format());
    for (const D3DRECT& r : clear.rects)
        for (LONG y = r.y1; y < r.y2; ++y)
            for (LONG x = r.x1; x < r.x2; ++x)
                WritePixelArgb(target.Format(), bytes.data() + static_cast<std::size_t>(y) * target.Pitch() + x * bpp,
                               clear.colour);
    return D3D_OK;
}

HRESULT RecorderBackend::Present(const DeviceState& state) {
    ++presents_;
    ArgbImage image;
    ReadSurface(*device_->BackBuffer(0), &image);
    presented_ = std::move(image);
    return D3D_OK;
}

void RecorderBackend::ResourceDestroyed(std::uint64_t id) {
    auto it = pixels_.lower_bound({id, 0});
    while (it != pixels_.end() && it->first.first == id) it = pixels_.erase(it);
}

HRESULT RecorderBackend::LockSurface(ModelSurface& surface, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    std::vector<BYTE>& bytes = Pixels(surface);
    const UINT bpp = BytesPerPixel(surface.Format());
    const std::size_t x = rect ? static_cast<std::size_t>(rect->left) : 0;
    const std::size_t y = rect ? static_cast<std::size_t>(rect->top) : 0;
    locked->Pitch = static_cast<INT>(surface.Pitch());
    locked->pBits = bytes.data() + y * surface.Pitch() + x * bpp;
    return D3D_OK;
}

HRESULT RecorderBackend::ReadSurface(ModelSurface& surface, ArgbImage* image) {
    if (IsDepthFormat(surface.Format())) return D3DERR_INVALIDCALL;
    const std::vector<BYTE>& bytes = Pixels(surface);
    image->width = surface.Width();
    image->height = surface.Height();
    image->pixels.resize(static_cast<std::size_t>(image->width) * image->height);
    for (UINT y = 0; y < image->height; ++y)
        RowToArgb(surface.Format(), bytes.data() + static_cast<std::size_t>(y) * surface.Pitch(),
                  image->pixels.data() + static_cast<std::size_t>(y) * image->width, image->width);
    return D3D_OK;
}

HRESULT RecorderBackend::ReadPresented(ArgbImage* image) {
    if (!presented_) return D3DERR_INVALIDCALL;
    *image = *presented_;
    return D3D_OK;
}

std::optional<RecordedDraw> RecorderBackend::TakeDraw() {
    std::optional<RecordedDraw> draw = std::move(lastDraw_);
    lastDraw_.reset();
    return draw;
}

}  // namespace d3d8
