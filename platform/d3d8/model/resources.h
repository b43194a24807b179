// Reference-counted resources of the device model: textures with their level surfaces, the
// device's own surfaces (back buffers, automatic depth-stencil), vertex and index buffers.
// Every resource has an id unique in the process and content version counters, so a backend can
// keep GPU copies keyed by (id, version); BackendData lets it hang its own objects on a resource.
#pragma once

#include <memory>
#include <vector>

#include "platform/d3d8/d3d8.h"

namespace d3d8 {

class ModelDevice;
class ModelTexture;

// A backend's per-resource object, destroyed together with the resource.
struct BackendData {
    virtual ~BackendData() = default;
};

// Public references (AddRef/Release, each holding the device like Direct3D does) and internal
// pins (bindings inside the device) are counted apart, so a bound texture outlives the
// application's last Release without keeping its device alive through a cycle.
class ResourceCounts {
public:
    // Public: one application reference (adds one to the device). Pinned: held by the device
    // only. Forwarded: counts kept by a container (texture levels).
    enum class Start { Public, Pinned, Forwarded };
    ResourceCounts(ModelDevice* device, Start start);
    ModelDevice* Device() const { return device_; }
    std::uint64_t Id() const { return id_; }

protected:
    virtual ~ResourceCounts() = default;
    ULONG AddPublic();
    ULONG ReleasePublic();
    void Pin() { ++pins_; }
    void Unpin();
    // Called once both counts are zero; deletes the object.
    virtual void Destroy() = 0;

private:
    ModelDevice* device_;
    std::uint64_t id_;
    ULONG publicRefs_ = 0;
    ULONG pins_ = 0;
};

enum class SurfaceKind { TextureLevel, BackBuffer, DepthStencil };

// A surface: a texture level (reference counts forwarded to its texture) or one of the device's
// own surfaces. Surfaces without CPU storage (back buffers, depth-stencil, render-target levels)
// keep their contents in the backend; locking them goes to the backend.
class ModelSurface final : public IDirect3DSurface8, public ResourceCounts {
public:
    // A device surface (back buffer or depth-stencil); starts with no public reference and one
    // pin held by the device.
    ModelSurface(ModelDevice* device, SurfaceKind kind, UINT width, UINT height, D3DFORMAT format, DWORD usage,
                 D3DMULTISAMPLE_TYPE multiSample);
    // Level `level` of `texture`; storage is null for a render-target texture.
    ModelSurface(ModelTexture* texture, UINT level, UINT width, UINT height, std::vector<BYTE>* storage);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    void PinSurface();
    void UnpinSurface();
    // A device surface (back buffer, depth-stencil) of another size; its contents are undefined.
    void ResizeDeviceSurface(UINT width, UINT height);
    // The lock itself, without the call note (shared with the texture's LockRect).
    HRESULT LockInternal(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockInternal();

    SurfaceKind Kind() const { return kind_; }
    ModelTexture* Container() const { return texture_; }
    UINT Level() const { return level_; }
    UINT Width() const { return width_; }
    UINT Height() const { return height_; }
    D3DFORMAT Format() const { return format_; }
    DWORD Usage() const { return usage_; }
    D3DPOOL Pool() const;
    D3DMULTISAMPLE_TYPE MultiSample() const { return multiSample_; }
    // Id of the surface itself (a texture level's id is its texture's id).
    std::uint64_t SurfaceId() const;
    bool HasCpuStorage() const { return storage_ != nullptr; }
    const BYTE* Bytes() const { return storage_ ? storage_->data() : nullptr; }
    BYTE* MutableBytes() { return storage_ ? storage_->data() : nullptr; }
    UINT Pitch() const;
    // Bumped whenever the CPU copy of the contents changes (unlock after a writing lock, copies).
    std::uint64_t Version() const { return version_; }
    void MarkChanged();
    bool IsLocked() const { return locked_; }

    std::unique_ptr<BackendData> backendData;

private:
    void Destroy() override;
    HRESULT CheckLockRect(const RECT* rect) const;

    SurfaceKind kind_;
    ModelTexture* texture_ = nullptr;
    UINT level_ = 0;
    UINT width_, height_;
    D3DFORMAT format_;
    DWORD usage_ = 0;
    D3DMULTISAMPLE_TYPE multiSample_ = D3DMULTISAMPLE_NONE;
    std::vector<BYTE>* storage_ = nullptr;
    std::uint64_t version_ = 1;
    bool locked_ = false;
    bool lockedReadOnly_ = false;
    bool backendLocked_ = false;
};

class ModelTexture final : public IDirect3DTexture8, public ResourceCounts {
public:
    // Arguments must have been validated (CreateTextureChecked); levels is the final count.
    ModelTexture(ModelDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                 D3DPOOL pool);

    ULONG AddRef() override { return AddPublic(); }
    ULONG Release() override { return ReleasePublic(); }
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT* rect) override { return D3D_OK; }

    UINT LevelCount() const { return static_cast<UINT>(levels_.size()); }
    ModelSurface* Level(UINT level) const { return level < levels_.size() ? levels_[level].get() : nullptr; }
    UINT Width() const { return levels_[0]->Width(); }
    UINT Height() const { return levels_[0]->Height(); }
    D3DFORMAT Format() const { return format_; }
    DWORD Usage() const { return usage_; }
    D3DPOOL Pool() const { return pool_; }
    bool IsRenderTarget() const { return (usage_ & D3DUSAGE_RENDERTARGET) != 0; }

    using ResourceCounts::Pin;
    using ResourceCounts::Unpin;
    friend class ModelSurface;

    std::unique_ptr<BackendData> backendData;

private:
    void Destroy() override;

    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    std::vector<std::vector<BYTE>> storage_;
    std::vector<std::unique_ptr<ModelSurface>> levels_;
};

// Shared by vertex and index buffers: bytes, lock state and content version.
class BufferStorage {
public:
    explicit BufferStorage(UINT length) : bytes_(length) {}
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags);
    // Returns true when the lock could have written (the version was bumped).
    HRESULT Unlock(bool* changed);
    const BYTE* Bytes() const { return bytes_.data(); }
    UINT Size() const { return static_cast<UINT>(bytes_.size()); }
    std::uint64_t Version() const { return version_; }
    bool IsLocked() const { return locks_ > 0; }

private:
    std::vector<BYTE> bytes_;
    std::uint64_t version_ = 1;
    UINT locks_ = 0;
    bool writing_ = false;
};

// What vertex and index buffers share: counts, bytes, locks (logged through the device).
template <class Interface, D3DRESOURCETYPE kType>
class ModelBuffer : public Interface, public ResourceCounts {
public:
    ModelBuffer(ModelDevice* device, UINT length, DWORD usage, D3DPOOL pool);

    ULONG AddRef() override { return AddPublic(); }
    ULONG Release() override { return ReleasePublic(); }
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    D3DRESOURCETYPE GetType() override { return kType; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;

    const BufferStorage& Storage() const { return storage_; }
    DWORD Usage() const { return usage_; }
    D3DPOOL Pool() const { return pool_; }
    using ResourceCounts::Pin;
    using ResourceCounts::Unpin;

    std::unique_ptr<BackendData> backendData;

protected:
    // Logs GetDesc with its result.
    HRESULT NoteGetDesc(bool filled);

private:
    void Destroy() override;

    BufferStorage storage_;
    DWORD usage_;
    D3DPOOL pool_;
};

class ModelVertexBuffer final : public ModelBuffer<IDirect3DVertexBuffer8, D3DRTYPE_VERTEXBUFFER> {
public:
    ModelVertexBuffer(ModelDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
        : ModelBuffer(device, length, usage, pool), fvf_(fvf) {}
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    DWORD Fvf() const { return fvf_; }

private:
    DWORD fvf_;
};

class ModelIndexBuffer final : public ModelBuffer<IDirect3DIndexBuffer8, D3DRTYPE_INDEXBUFFER> {
public:
    ModelIndexBuffer(ModelDevice* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : ModelBuffer(device, length, usage, pool), format_(format) {}
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    D3DFORMAT Format() const { return format_; }

private:
    D3DFORMAT format_;
};

// Number of levels of a full mip chain for a width x height texture (down to 1 x 1).
UINT FullMipLevels(UINT width, UINT height);

}  // namespace d3d8
