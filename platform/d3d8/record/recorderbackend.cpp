// Recorder backend: surfaces in memory, colour clears, presented image.
#include "platform/d3d8/record/recorderbackend.h"

#include "platform/d3d8/model/modeldevice.h"
#include "platform/d3d8/pixelformat.h"
#include "platform/d3d8/model/failure.h"

namespace d3d8 {
// Keeps surface contents in a map of byte buffers, which Clear, LockSurface and ReadSurface all
// reach through Pixels. A buffer is created on first use and dropped when ResourceDestroyed gets
// its id. Present converts the back buffer to an ARGB image and stores it, and ReadPresented hands
// out copies of that image.
std::vector<BYTE>& RecorderBackend::Pixels(const ModelSurface& surface) {
    std::vector<BYTE>& bytes = pixels_[{surface.SurfaceId(), surface.Level()}];
    // A new map entry is empty, so the first access sizes it and fills it with zeros.
    if (bytes.empty()) bytes.assign(static_cast<std::size_t>(surface.Pitch()) * surface.Height(), 0);
    return bytes;
}

HRESULT RecorderBackend::Draw(const DeviceState& state, const DrawDescription& draw) { return D3D_OK; }

HRESULT RecorderBackend::Clear(const DeviceState& state, const ClearDescription& clear) {
    // A clear of depth or stencil alone succeeds without touching any pixels.
    if ((clear.flags & D3DCLEAR_TARGET) == 0) return D3D_OK;
    const ModelSurface& target = *state.renderTarget;
    std::vector<BYTE>& bytes = Pixels(target);
    const UINT bpp = BytesPerPixel(target.Format());
    // x2 and y2 are exclusive. Nothing is clipped here, so the rectangles must already lie inside
    // the target.
    for (const D3DRECT& r : clear.rects)
        for (LONG y = r.y1; y < r.y2; ++y)
            for (LONG x = r.x1; x < r.x2; ++x)
                WritePixelArgb(target.Format(), bytes.data() + static_cast<std::size_t>(y) * target.Pitch() + x * bpp,
                               clear.colour);
    return D3D_OK;
}

HRESULT RecorderBackend::Present(const DeviceState& state, const PresentDescription& present) {
    ++presents_;
    // The image is a separate copy, so later writes to the back buffer don't alter what was
    // presented.
    picture::ArgbImage image;
    ReadSurface(*present.backBuffer, &image);
    presented_ = std::move(image);
    return D3D_OK;
}

void RecorderBackend::ResourceDestroyed(std::uint64_t id) {
    // Keys sort by id and then level, so the search lands on the lowest stored level of this id
    // and the loop erases its neighbours until the id changes.
    auto it = pixels_.lower_bound({id, 0});
    while (it != pixels_.end() && it->first.first == id) it = pixels_.erase(it);
}

HRESULT RecorderBackend::LockSurface(ModelSurface& surface, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    std::vector<BYTE>& bytes = Pixels(surface);
    const UINT bpp = BytesPerPixel(surface.Format());
    const std::size_t x = rect ? static_cast<std::size_t>(rect->left) : 0;
    const std::size_t y = rect ? static_cast<std::size_t>(rect->top) : 0;
    locked->Pitch = static_cast<INT>(surface.Pitch());
    // The pointer leads straight into the stored buffer, so writes through it need no copying back
    // at unlock.
    locked->pBits = bytes.data() + y * surface.Pitch() + x * bpp;
    return D3D_OK;
}

HRESULT RecorderBackend::ReadSurface(ModelSurface& surface, picture::ArgbImage* image) {
    if (IsDepthFormat(surface.Format())) return Refuse(Failure::DepthSurfaceRead);
    const std::vector<BYTE>& bytes = Pixels(surface);
    image->width = surface.Width();
    image->height = surface.Height();
    image->pixels.resize(static_cast<std::size_t>(image->width) * image->height);
    // Source rows advance by the pitch in bytes, image rows by the width in pixels.
    for (UINT y = 0; y < image->height; ++y)
        RowToArgb(surface.Format(), bytes.data() + static_cast<std::size_t>(y) * surface.Pitch(),
                  image->pixels.data() + static_cast<std::size_t>(y) * image->width, image->width);
    return D3D_OK;
}

HRESULT RecorderBackend::ReadPresented(picture::ArgbImage* image) {
    if (!presented_) return Refuse(Failure::NothingPresented);
    *image = *presented_;
    return D3D_OK;
}

}  // namespace d3d8
