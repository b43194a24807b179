// Resource objects of the device model: reference counting, locks, descriptions.
#include "platform/d3d8/model/resources.h"

#include <atomic>
#include <initializer_list>

#include "platform/d3d8/model/modeldevice.h"
#include "platform/d3d8/pixelformat.h"
#include "platform/d3d8/model/failure.h"

namespace d3d8 {
namespace {

// Implements counting, locking and description for textures, surfaces and buffers. ResourceCounts
// keeps two counts for an object, and Destroy runs when both are zero, giving the device the id
// before deleting. Texture levels keep no counts of their own but pass references and pins to
// their texture, which owns their bytes. The public lock methods do the work first and then hand
// its result to Report, so sinks see finished calls. Unlocking bytes held here after a writing
// lock raises a version and notifies the device. Ids come from one atomic counter that starts at
// 1.
std::uint64_t NextResourceId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Hands a call made on a resource to the device's sinks, if it has any; returns its result.
HRESULT Report(ModelDevice* device, Call id, const void* object, std::initializer_list<DWORD> args,
               const RECT* rect, HRESULT result) {
    // Without a sink the record is never built, so an unwatched device pays only for this test.
    if (!device->Watched()) return result;
    RecordedCall call;
    call.id = id;
    call.object = object;
    for (DWORD arg : args) call.args.push_back(CallArg::Int(arg));
    if (rect) call.rect = *rect;
    call.result = result;
    device->Report(call);
    return result;
}

// The reference is added for the caller, who must release the device it receives.
HRESULT ReturnDevice(ModelDevice* device, IDirect3DDevice8** out) {
    if (out == nullptr) return Refuse(Failure::NullPointer);
    device->AddRef();
    *out = device;
    return D3D_OK;
}

}  // namespace

// ---- ResourceCounts ----------------------------------------------------------------------------

ResourceCounts::ResourceCounts(ModelDevice* device, Start start) : device_(device), id_(NextResourceId()) {
    // Forwarded matches neither branch: both counts stay at zero and the device gains no
    // reference.
    if (start == Start::Public) {
        publicRefs_ = 1;
        device_->AddRef();
    } else if (start == Start::Pinned) {
        pins_ = 1;
    }
}

ULONG ResourceCounts::AddPublic() {
    // Only the step from 0 to 1 takes a device reference, however many public references follow.
    // It can happen again: a device surface pinned once goes 0, 1, 0, 1 as it is handed out and
    // released, and the device count follows each time.
    if (publicRefs_++ == 0) device_->AddRef();
    return publicRefs_;
}

ULONG ResourceCounts::ReleasePublic() {
    // A release past zero would be a use after free on the platform; here it does nothing.
    if (publicRefs_ == 0) return 0;
    const ULONG left = --publicRefs_;
    if (left == 0) {
        // Destroy deletes this object, so the device pointer is copied out first. The device is
        // released last because Destroy still calls into it, and this reference may be the one
        // keeping it alive.
        ModelDevice* device = device_;
        if (pins_ == 0) Destroy();
        device->Release();
    }
    return left;
}

// Pins never took a device reference, so none is given back here. An unpin at zero is ignored,
// which keeps the unsigned count from wrapping.
void ResourceCounts::Unpin() {
    if (pins_ == 0) return;
    if (--pins_ == 0 && publicRefs_ == 0) Destroy();
}

// Halves each side, rounding down and stopping at 1, until both are 1. For 8 x 2 the steps are 4 x
// 1, 2 x 1 and 1 x 1, which gives 4 levels. A zero side counts as finished, so 0 x 0 gives 1.
UINT FullMipLevels(UINT width, UINT height) {
    UINT levels = 1;
    while (width > 1 || height > 1) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        ++levels;
    }
    return levels;
}

// ---- ModelSurface ------------------------------------------------------------------------------

ModelSurface::ModelSurface(ModelDevice* device, SurfaceKind kind, UINT width, UINT height, D3DFORMAT format,
                           DWORD usage, D3DMULTISAMPLE_TYPE multiSample)
    : ResourceCounts(device, Start::Pinned),
      kind_(kind),
      width_(width),
      height_(height),
      format_(format),
      usage_(usage),
      multiSample_(multiSample) {}

// The texture must already have its device, format and usage set, since they are read here. The
// storage pointer is borrowed from the texture and must stay valid as long as the level.
ModelSurface::ModelSurface(ModelTexture* texture, UINT level, UINT width, UINT height, std::vector<BYTE>* storage)
    : ResourceCounts(texture->Device(), Start::Forwarded),
      kind_(SurfaceKind::TextureLevel),
      texture_(texture),
      level_(level),
      width_(width),
      height_(height),
      format_(texture->Format()),
      usage_(texture->Usage()),
      storage_(storage) {}

void ModelSurface::ResizeDeviceSurface(UINT width, UINT height) {
    width_ = width;
    height_ = height;
    // The new version tells holders of a copy made at the old size that it is stale.
    MarkChanged();
}

ULONG ModelSurface::AddRef() { return texture_ ? texture_->AddRef() : AddPublic(); }
ULONG ModelSurface::Release() { return texture_ ? texture_->Release() : ReleasePublic(); }

void ModelSurface::PinSurface() {
    if (texture_)
        texture_->Pin();
    else
        Pin();
}

void ModelSurface::UnpinSurface() {
    if (texture_)
        texture_->Unpin();
    else
        Unpin();
}

void ModelSurface::Destroy() {
    // Texture levels are owned by their texture and never reach here.
    Device()->OnResourceDestroyed(Id());
    delete this;
}

HRESULT ModelSurface::GetDevice(IDirect3DDevice8** device) { return ReturnDevice(Device(), device); }

D3DPOOL ModelSurface::Pool() const { return texture_ ? texture_->Pool() : D3DPOOL_DEFAULT; }

// All levels of a texture share one id here, so a key for a single level needs Level() as well.
std::uint64_t ModelSurface::SurfaceId() const { return texture_ ? texture_->Id() : Id(); }

UINT ModelSurface::Pitch() const { return width_ * BytesPerPixel(format_); }

void ModelSurface::MarkChanged() {
    // The version goes up before the device is told, so the callback already reads the new number.
    ++version_;
    Device()->OnSurfaceChanged(*this);
}

HRESULT ModelSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (desc == nullptr) return Refuse(Failure::NullPointer);
    desc->Format = format_;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage_;
    desc->Pool = Pool();
    desc->Size = Pitch() * height_;
    desc->MultiSampleType = multiSample_;
    desc->Width = width_;
    desc->Height = height_;
    return D3D_OK;
}

HRESULT ModelSurface::CheckLockRect(const RECT* rect) const {
    if (rect == nullptr) return D3D_OK;
    // Right and bottom are exclusive: on a 16 x 16 surface 0, 0, 16, 16 passes, while a rectangle
    // with left equal to right is refused. The sign and order tests come first, so right and
    // bottom are known to be positive when cast to unsigned.
    const bool inside = rect->left >= 0 && rect->top >= 0 && rect->left < rect->right && rect->top < rect->bottom &&
                        static_cast<UINT>(rect->right) <= width_ && static_cast<UINT>(rect->bottom) <= height_;
    return inside ? D3D_OK : Refuse(Failure::LockOutside);
}

HRESULT ModelSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    return Report(Device(), Call::SurfaceLockRect, this, {flags}, rect, LockInternal(locked, rect, flags));
}

HRESULT ModelSurface::UnlockRect() {
    return Report(Device(), Call::SurfaceUnlockRect, this, {}, nullptr, UnlockInternal());
}

// Fills the caller's structure from the CPU bytes or from the backend. A surface takes one lock at
// a time, and a texture level shares that state whether it is locked through the texture or
// through its surface.
HRESULT ModelSurface::LockInternal(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    if (locked == nullptr) return Refuse(Failure::NullPointer);
    if (locked_) return Refuse(Failure::Locked);
    if (const HRESULT inside = CheckLockRect(rect); FAILED(inside)) return inside;
    if (storage_ == nullptr) {
        // The rectangle has been checked by now, so the backend receives either null or one inside
        // the surface.
        const HRESULT hr = Device()->Backend().LockSurface(*this, locked, rect, flags);
        if (FAILED(hr)) return hr;
        backendLocked_ = true;
    } else {
        const UINT bpp = BytesPerPixel(format_);
        const UINT x = rect ? static_cast<UINT>(rect->left) : 0;
        const UINT y = rect ? static_cast<UINT>(rect->top) : 0;
        locked->Pitch = static_cast<INT>(Pitch());
        // Rows are packed without padding. With width 16, 4 bytes per pixel and a rectangle
        // starting at x 3, y 2, the offset is 2 * 64 + 3 * 4 = 140.
        locked->pBits = storage_->data() + static_cast<std::size_t>(y) * Pitch() + static_cast<std::size_t>(x) * bpp;
    }
    // Reached only on success, so a failed lock leaves the surface unlocked.
    locked_ = true;
    lockedReadOnly_ = (flags & D3DLOCK_READONLY) != 0;
    return D3D_OK;
}

HRESULT ModelSurface::UnlockInternal() {
    if (!locked_) return Refuse(Failure::NotLocked);
    // Cleared before the backend is called, so the surface counts as unlocked even if the backend
    // returns a failure.
    locked_ = false;
    if (backendLocked_) {
        backendLocked_ = false;
        return Device()->Backend().UnlockSurface(*this);
    }
    if (!lockedReadOnly_) MarkChanged();
    return D3D_OK;
}

// ---- ModelTexture ------------------------------------------------------------------------------

ModelTexture::ModelTexture(ModelDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                           D3DPOOL pool)
    : ResourceCounts(device, Start::Public), usage_(usage), format_(format), pool_(pool) {
    const bool cpu = !IsRenderTarget();
    // Sized once before the loop because each level keeps a pointer to its element; growing the
    // outer vector later would move the elements and leave those pointers dangling.
    storage_.resize(cpu ? levels : 0);
    for (UINT level = 0; level < levels; ++level) {
        std::vector<BYTE>* bytes = nullptr;
        if (cpu) {
            // Each level starts zeroed. A 4 x 4 texture at 2 bytes per pixel gets 32, 8 and 2
            // bytes for its three levels.
            storage_[level].assign(static_cast<std::size_t>(width) * height * BytesPerPixel(format), 0);
            bytes = &storage_[level];
        }
        levels_.push_back(std::make_unique<ModelSurface>(this, level, width, height, bytes));
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
}

void ModelTexture::Destroy() {
    Device()->OnResourceDestroyed(Id());
    delete this;
}

HRESULT ModelTexture::GetDevice(IDirect3DDevice8** device) { return ReturnDevice(Device(), device); }

HRESULT ModelTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level >= levels_.size()) return Refuse(Failure::LevelOutOfRange);
    return levels_[level]->GetDesc(desc);
}

HRESULT ModelTexture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) {
    HRESULT result = D3D_OK;
    if (surface == nullptr) {
        result = Refuse(Failure::NullPointer);
    } else if (level >= levels_.size()) {
        *surface = nullptr;
        result = Refuse(Failure::LevelOutOfRange);
    } else {
        // The reference goes to the texture because the level forwards its Release there; the two
        // balance when the caller releases the surface.
        AddRef();
        *surface = levels_[level].get();
    }
    return Report(Device(), Call::TextureGetSurfaceLevel, this, {level}, nullptr, result);
}

HRESULT ModelTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    // Uses LockInternal rather than the level's own LockRect, which would report a second call for
    // the same lock.
    const HRESULT result =
        level < levels_.size() ? levels_[level]->LockInternal(locked, rect, flags) : Refuse(Failure::LevelOutOfRange);
    return Report(Device(), Call::TextureLockRect, this, {level, flags}, rect, result);
}

HRESULT ModelTexture::UnlockRect(UINT level) {
    const HRESULT result = level < levels_.size() ? levels_[level]->UnlockInternal() : Refuse(Failure::LevelOutOfRange);
    return Report(Device(), Call::TextureUnlockRect, this, {level}, nullptr, result);
}

// ---- Buffers -----------------------------------------------------------------------------------

HRESULT BufferStorage::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
    if (data == nullptr) return Refuse(Failure::NullPointer);
    *data = nullptr;
    // A size of 0 means up to the end of the buffer. The sum is 64 bits wide because offset 16
    // with size 0xFFFFFFF0 would wrap to 0 in 32 bits and pass the check.
    const std::uint64_t end = size == 0 ? bytes_.size() : static_cast<std::uint64_t>(offset) + size;
    // The offset needs its own test: with size 0 the end is the buffer's size whatever the offset
    // is.
    if (offset > bytes_.size() || end > bytes_.size()) return Refuse(Failure::LockOutside);
    // DISCARD may hand out fresh memory on the platform; keeping the old bytes is allowed.
    *data = bytes_.data() + offset;
    // Locks on a buffer may overlap, so they are counted, and each needs its own Unlock.
    ++locks_;
    if ((flags & D3DLOCK_READONLY) == 0) writing_ = true;
    return D3D_OK;
}

HRESULT BufferStorage::Unlock(bool* changed) {
    *changed = false;
    if (locks_ == 0) return Refuse(Failure::NotLocked);
    // The version rises once, at the last unlock, if any of the overlapping locks could write.
    // With one read-only and one writing lock, the first Unlock reports no change and the second
    // does.
    if (--locks_ == 0 && writing_) {
        writing_ = false;
        ++version_;
        *changed = true;
    }
    return D3D_OK;
}

template <class Interface, D3DRESOURCETYPE kType>
ModelBuffer<Interface, kType>::ModelBuffer(ModelDevice* device, UINT length, DWORD usage, D3DPOOL pool)
    : ResourceCounts(device, Start::Public), storage_(length), usage_(usage), pool_(pool) {}

template <class Interface, D3DRESOURCETYPE kType>
void ModelBuffer<Interface, kType>::Destroy() {
    Device()->OnResourceDestroyed(Id());
    delete this;
}

template <class Interface, D3DRESOURCETYPE kType>
HRESULT ModelBuffer<Interface, kType>::GetDevice(IDirect3DDevice8** device) {
    return ReturnDevice(Device(), device);
}

template <class Interface, D3DRESOURCETYPE kType>
HRESULT ModelBuffer<Interface, kType>::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
    return Report(Device(), Call::BufferLock, this, {offset, size, flags}, nullptr,
                  storage_.Lock(offset, size, data, flags));
}

template <class Interface, D3DRESOURCETYPE kType>
HRESULT ModelBuffer<Interface, kType>::Unlock() {
    bool changed = false;
    const HRESULT hr = storage_.Unlock(&changed);
    // The device learns of the new version before the sinks hear of the Unlock.
    if (changed) Device()->OnBufferChanged(Id(), storage_.Version());
    return Report(Device(), Call::BufferUnlock, this, {}, nullptr, hr);
}

template <class Interface, D3DRESOURCETYPE kType>
HRESULT ModelBuffer<Interface, kType>::NoteGetDesc(bool filled) {
    return Report(Device(), Call::BufferGetDesc, this, {}, nullptr, filled ? D3D_OK : Refuse(Failure::NullPointer));
}

// The member bodies live in this source file, so other files can link only against the
// instantiations named here. A buffer over another interface needs its own line.
template class ModelBuffer<IDirect3DVertexBuffer8, D3DRTYPE_VERTEXBUFFER>;
template class ModelBuffer<IDirect3DIndexBuffer8, D3DRTYPE_INDEXBUFFER>;

HRESULT ModelVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    // The values are positional and must follow the field order of the structure.
    if (desc != nullptr) *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, Usage(), Pool(), Storage().Size(), fvf_};
    return NoteGetDesc(desc != nullptr);
}

HRESULT ModelIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (desc != nullptr) *desc = {format_, D3DRTYPE_INDEXBUFFER, Usage(), Pool(), Storage().Size()};
    return NoteGetDesc(desc != nullptr);
}

}  // namespace d3d8
