// The device model's resource calls: creation of textures and buffers, UpdateTexture, render
// targets, and read-back of surfaces.
#include <cstring>

#include "platform/d3d8/model/modeldevice.h"
#include "platform/d3d8/pixelformat.h"
#include "platform/d3d8/model/failure.h"

namespace d3d8 {
namespace {

constexpr DWORD kBufferUsages = D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_DONOTCLIP |
                                D3DUSAGE_POINTS | D3DUSAGE_RTPATCHES | D3DUSAGE_NPATCHES | D3DUSAGE_DYNAMIC;

bool IsPool(D3DPOOL pool) { return pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM; }

// Shared by vertex and index buffers. out is only tested for null, hence the void*; the callers
// have already cleared what it points to.
HRESULT CheckBufferArguments(UINT length, DWORD usage, D3DPOOL pool, void* out) {
    if (out == nullptr) return Refuse(Failure::NullPointer);
    if (length == 0) return Refuse(Failure::ResourceSize);
    if ((usage & ~kBufferUsages) != 0) return Refuse(Failure::ResourceUsage);
    // Dynamic buffers cannot be managed.
    if (!IsPool(pool) || ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)) return Refuse(Failure::ResourcePool);
    return D3D_OK;
}

// The level of `source` whose size equals level 0 of `destination`, or -1.
int MatchingSourceLevel(const ModelTexture& source, const ModelTexture& destination) {
    // A 256 by 256 source with 9 levels and a 64 by 64 destination match at level 2 (256, 128,
    // 64).
    for (UINT level = 0; level < source.LevelCount(); ++level) {
        const ModelSurface* s = source.Level(level);
        if (s->Width() == destination.Width() && s->Height() == destination.Height()) return static_cast<int>(level);
    }
    return -1;
}

bool AnyLevelLocked(const ModelTexture& texture) {
    for (UINT level = 0; level < texture.LevelCount(); ++level)
        if (texture.Level(level)->IsLocked()) return true;
    return false;
}

}  // namespace

// The cast turns down other implementations of the interface, and the device test turns down
// surfaces made by another ModelDevice. A null input gives null as well, so a caller that treats
// null differently must test the argument itself. No reference is added.
ModelSurface* ModelDevice::OwnSurface(IDirect3DSurface8* surface) const {
    auto* own = dynamic_cast<ModelSurface*>(surface);
    return own != nullptr && own->Device() == this ? own : nullptr;
}

ModelTexture* ModelDevice::OwnTexture(IDirect3DBaseTexture8* texture) const {
    auto* own = dynamic_cast<ModelTexture*>(texture);
    return own != nullptr && own->Device() == this ? own : nullptr;
}

HRESULT ModelDevice::DoCreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                   IDirect3DTexture8** texture) {
    if (texture == nullptr) return Refuse(Failure::NullPointer);
    *texture = nullptr;
    // The caller's pointer is cleared before the checks from here on, so a refused call leaves
    // null rather than a stale pointer.
    const UINT maxSize = creation_.limits.maxTextureSize;
    if (width == 0 || height == 0 || width > maxSize || height > maxSize) return Refuse(Failure::ResourceSize);
    if (!IsPool(pool)) return Refuse(Failure::ResourcePool);
    if ((usage & ~D3DUSAGE_RENDERTARGET) != 0) return Refuse(Failure::ResourceUsage);
    if (!IsTextureFormat(format)) return Refuse(Failure::ResourceFormat);
    // Render targets live in the default pool and need a format that can be drawn into.
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return Refuse(Failure::ResourcePool);
    if ((usage & D3DUSAGE_RENDERTARGET) && !IsRenderTargetFormat(format)) return Refuse(Failure::ResourceFormat);
    const UINT full = FullMipLevels(width, height);
    // Asking for 0 levels passes this test and yields the full chain below; a count beyond the
    // chain is refused rather than cut down.
    if (levels > full) return Refuse(Failure::TooManyLevels);
    *texture = new ModelTexture(this, width, height, levels == 0 ? full : levels, usage, format, pool);
    return D3D_OK;
}

HRESULT ModelDevice::DoCreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                        IDirect3DVertexBuffer8** buffer) {
    if (buffer != nullptr) *buffer = nullptr;
    if (const HRESULT checked = CheckBufferArguments(length, usage, pool, buffer); FAILED(checked)) return checked;
    if (fvf != 0) {
        // A buffer with an FVF holds at least one vertex of it.
        FvfLayout layout;
        if (!DecodeFvf(fvf, &layout)) return Refuse(Failure::ResourceFormat);
        // A position with a diffuse colour takes 12 + 4 = 16 bytes, so a 12-byte buffer of that
        // format is refused. An fvf of 0 skips this test, since there is no vertex size to measure
        // against.
        if (length < layout.stride) return Refuse(Failure::BufferTooSmall);
    }
    *buffer = new ModelVertexBuffer(this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT ModelDevice::DoCreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                       IDirect3DIndexBuffer8** buffer) {
    if (buffer != nullptr) *buffer = nullptr;
    if (const HRESULT checked = CheckBufferArguments(length, usage, pool, buffer); FAILED(checked)) return checked;
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) return Refuse(Failure::IndexFormat);
    if (length < (format == D3DFMT_INDEX16 ? 2u : 4u)) return Refuse(Failure::BufferTooSmall);
    *buffer = new ModelIndexBuffer(this, length, usage, format, pool);
    return D3D_OK;
}

HRESULT ModelDevice::DoUpdateTexture(IDirect3DBaseTexture8* source, IDirect3DBaseTexture8* destination) {
    ModelTexture* src = source ? OwnTexture(source) : nullptr;
    ModelTexture* dst = destination ? OwnTexture(destination) : nullptr;
    if (source == nullptr || destination == nullptr) return Refuse(Failure::NullPointer);
    // OwnTexture gives null for a foreign object as it does for null, so the arguments themselves
    // are tested first to tell the two failures apart.
    if (src == nullptr || dst == nullptr) return Refuse(Failure::ForeignObject);
    if (src == dst) return Refuse(Failure::UpdateTextureKinds);
    // From system memory into the default pool, same format. A render-target destination keeps
    // its pixels in the backend, which this copy cannot reach.
    if (src->Pool() != D3DPOOL_SYSTEMMEM || dst->Pool() != D3DPOOL_DEFAULT || dst->IsRenderTarget() ||
        src->Format() != dst->Format())
        return Refuse(Failure::UpdateTextureKinds);
    const int first = MatchingSourceLevel(*src, *dst);
    // first is tested before the cast, as -1 would become a huge unsigned number. The source needs
    // a level for each one of the destination: 9 levels starting at 2 leave 7, enough for the 7
    // levels of a full 64 by 64 chain.
    if (first < 0 || src->LevelCount() - static_cast<UINT>(first) < dst->LevelCount())
        return Refuse(Failure::NoMatchingLevel);
    // The last check before the copy, so a refused update has changed no level. A lock on a source
    // level larger than the destination counts too.
    if (AnyLevelLocked(*src) || AnyLevelLocked(*dst)) return Refuse(Failure::Locked);
    for (UINT level = 0; level < dst->LevelCount(); ++level) {
        const ModelSurface* from = src->Level(static_cast<UINT>(first) + level);
        ModelSurface* to = dst->Level(level);
        // Both sides are sized by the destination's pitch, which rests on levels of equal size and
        // format being laid out alike.
        std::memcpy(to->MutableBytes(), from->Bytes(), static_cast<std::size_t>(to->Pitch()) * to->Height());
        to->MarkChanged();
    }
    return D3D_OK;
}

// ---- Render targets ----------------------------------------------------------------------------

HRESULT ModelDevice::DoSetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) {
    ModelSurface* colour = state_.renderTarget;
    if (renderTarget != nullptr) {
        colour = OwnSurface(renderTarget);
        // A colour target is a back buffer or a level of a render-target texture.
        if (colour == nullptr || colour->Kind() == SurfaceKind::DepthStencil ||
            (colour->Usage() & D3DUSAGE_RENDERTARGET) == 0)
            return Refuse(Failure::NotRenderTarget);
    }
    ModelSurface* depth = nullptr;
    if (depthStencil != nullptr) {
        depth = OwnSurface(depthStencil);
        if (depth == nullptr || depth->Kind() != SurfaceKind::DepthStencil) return Refuse(Failure::NotDepthSurface);
        // The depth buffer must cover the colour target and match its multisampling.
        if (depth->Width() < colour->Width() || depth->Height() < colour->Height() ||
            depth->MultiSample() != colour->MultiSample())
            return Refuse(Failure::DepthSurfaceTooSmall);
    }
    // New surfaces are pinned before the old ones are unpinned, so a surface that is set again, or
    // kept by a null renderTarget, is not left unpinned in between. The refusals are all above, so
    // a failed call leaves the bindings as they were.
    colour->PinSurface();
    if (depth) depth->PinSurface();
    state_.renderTarget->UnpinSurface();
    if (state_.depthStencil) state_.depthStencil->UnpinSurface();
    state_.renderTarget = colour;
    // A null depth surface leaves the device without one until it is set again.
    state_.depthStencil = depth;
    // A viewport kept from a larger target could reach outside the new one, so it goes back to
    // full size and a depth range of 0 to 1, also when the same target is set again.
    state_.viewport = {0, 0, colour->Width(), colour->Height(), 0.0f, 1.0f};
    backend_->RenderTargetChanged(state_);
    return D3D_OK;
}

HRESULT ModelDevice::DoGetRenderTarget(IDirect3DSurface8** renderTarget) {
    if (renderTarget == nullptr) return Refuse(Failure::NullPointer);
    // The caller owns this reference and must release it, as is usual for COM getters.
    state_.renderTarget->AddRef();
    *renderTarget = state_.renderTarget;
    return D3D_OK;
}

HRESULT ModelDevice::DoGetDepthStencilSurface(IDirect3DSurface8** depthStencil) {
    if (depthStencil == nullptr) return Refuse(Failure::NullPointer);
    *depthStencil = state_.depthStencil;
    if (*depthStencil == nullptr) return D3DERR_NOTFOUND;
    state_.depthStencil->AddRef();
    return D3D_OK;
}

// ---- Read-back ---------------------------------------------------------------------------------

HRESULT ModelDevice::ReadSurface(IDirect3DSurface8* surface, picture::ArgbImage* image) {
    ModelSurface* own = surface ? OwnSurface(surface) : nullptr;
    if (image == nullptr) return Refuse(Failure::NullPointer);
    if (own == nullptr) return Refuse(Failure::ForeignObject);
    if (own->Kind() == SurfaceKind::DepthStencil) return Refuse(Failure::DepthSurfaceRead);
    // Surfaces without CPU storage have their pixels read by the backend, which then fills the
    // whole image.
    if (!own->HasCpuStorage()) return backend_->ReadSurface(*own, image);
    image->width = own->Width();
    image->height = own->Height();
    image->pixels.resize(static_cast<std::size_t>(image->width) * image->height);
    // Source rows are stepped by the pitch in bytes and may be padded; the image's rows are
    // packed, width pixels each. Row 2 of a surface 3 pixels wide with a pitch of 8 is read at
    // byte 16 and written at pixel 6.
    for (UINT y = 0; y < image->height; ++y)
        RowToArgb(own->Format(), own->Bytes() + static_cast<std::size_t>(y) * own->Pitch(),
                  image->pixels.data() + static_cast<std::size_t>(y) * image->width, image->width);
    return D3D_OK;
}

HRESULT ModelDevice::ReadPresented(picture::ArgbImage* image) {
    if (image == nullptr) return Refuse(Failure::NullPointer);
    return backend_->ReadPresented(image);
}

// framesAgo is passed on as given, so its range and what counts as frame 0 are up to the backend.
HRESULT ModelDevice::ReadPresentedCopy(UINT framesAgo, picture::ArgbImage* image) {
    if (image == nullptr) return Refuse(Failure::NullPointer);
    return backend_->ReadPresentedCopy(framesAgo, image);
}

}  // namespace d3d8
