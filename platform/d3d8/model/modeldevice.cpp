// The device model: creation, lifetime, and the state calls (transforms, lights, material,
// viewport, render and texture-stage states, shaders, streams).
#include "platform/d3d8/model/modeldevice.h"

#include "platform/d3d8/model/failure.h"

#include "platform/d3d8/pixelformat.h"

namespace d3d8 {
namespace {

// Creates a device, keeps its state and answers the state calls. Creation checks and completes the
// parameters, constructs the device with its own surfaces, and then lets the backend initialise.
// The setters check their arguments before they touch state_, so a refused call leaves the state
// as it was, and Refuse keeps the reason for the calling thread. Objects bound in state_ are held
// by pins, which each rebinding and the destructor must give back, while the getters that hand out
// an object add a reference for the caller to release.
bool IsLightType(D3DLIGHTTYPE type) {
    return type == D3DLIGHT_POINT || type == D3DLIGHT_SPOT || type == D3DLIGHT_DIRECTIONAL;
}

// The matrix slot a transform-state value names, or null.
D3DMATRIX* TransformSlot(DeviceState* state, D3DTRANSFORMSTATETYPE type) {
    const DWORD t = type;
    if (t == D3DTS_VIEW) return &state->view;
    if (t == D3DTS_PROJECTION) return &state->projection;
    if (t >= D3DTS_TEXTURE0 && t <= D3DTS_TEXTURE7) return &state->textureMatrices[t - D3DTS_TEXTURE0];
    // World matrix n has the state value 256 + n: 261 names world[5], 511 names the last one, and
    // 512 falls through to null.
    if (t >= 256 && t < 256 + kWorldMatrixCount) return &state->world[t - 256];
    return nullptr;
}

// At creation and at ResizeBackBuffers alike.
HRESULT CheckBackBufferSize(UINT width, UINT height, const DeviceLimits& limits) {
    if (width == 0 || height == 0) return Refuse(Failure::EmptyBackBuffer);
    if (width > limits.maxTextureSize || height > limits.maxTextureSize) return Refuse(Failure::BackBufferTooLarge);
    return D3D_OK;
}

// Writes the desktop format into the caller's parameters when a windowed device leaves the format
// open. A full-screen device gets no such substitute, so its UNKNOWN goes to the format check as
// it is.
HRESULT CheckBackBufferFormat(D3DPRESENT_PARAMETERS* p, const DeviceCreation& creation) {
    if (p->BackBufferFormat == D3DFMT_UNKNOWN && p->Windowed) p->BackBufferFormat = creation.displayMode.Format;
    return IsRenderTargetFormat(p->BackBufferFormat) ? D3D_OK : Refuse(Failure::BackBufferFormat);
}

}  // namespace

// Works on the caller's structure in place, so values completed before a later check fails stay
// written: a count of 0 comes back as 1 even if the size is then refused. The first failing check
// decides the reason that is recorded.
HRESULT CheckPresentParameters(D3DPRESENT_PARAMETERS* p, const DeviceCreation& creation) {
    if (p == nullptr) return Refuse(Failure::NullPointer);
    if (p->BackBufferCount == 0) p->BackBufferCount = 1;
    if (p->BackBufferCount > kMaxBackBuffers) {
        // Direct3D proposes the count it can give by writing it back, and fails the call.
        p->BackBufferCount = kMaxBackBuffers;
        return Refuse(Failure::TooManyBackBuffers);
    }
    const HRESULT size = CheckBackBufferSize(p->BackBufferWidth, p->BackBufferHeight, creation.limits);
    if (FAILED(size)) return size;
    if (const HRESULT format = CheckBackBufferFormat(p, creation); FAILED(format)) return format;
    // The swap effects are consecutive values starting at 1, so two comparisons cover them, and a
    // structure left at zero is refused here.
    if (p->SwapEffect < D3DSWAPEFFECT_DISCARD || p->SwapEffect > D3DSWAPEFFECT_COPY_VSYNC)
        return Refuse(Failure::SwapEffect);
    // The enumeration's value is the sample count itself, which is why it can be compared with
    // maxSamples: with a limit of 4, four samples pass and eight are refused.
    if (p->MultiSampleType != D3DMULTISAMPLE_NONE) {
        // Multisampling needs DISCARD and a sample count the implementation offers.
        if (p->SwapEffect != D3DSWAPEFFECT_DISCARD || p->MultiSampleType < 2 || p->MultiSampleType > 16 ||
            p->MultiSampleType > creation.limits.maxSamples)
            return Refuse(Failure::MultiSample);
    }
    // The depth format matters only when the automatic surface is asked for; otherwise it is
    // ignored, whatever it holds.
    if (p->EnableAutoDepthStencil && !IsDepthFormat(p->AutoDepthStencilFormat)) return Refuse(Failure::AutoDepthFormat);
    return D3D_OK;
}

HRESULT CreateModelDevice(const DeviceCreation& creation, D3DPRESENT_PARAMETERS* parameters,
                          std::unique_ptr<DeviceBackend> backend, IDirect3DDevice8** device) {
    if (device == nullptr) return Refuse(Failure::NullPointer);
    *device = nullptr;
    // The caller's pointer was cleared first and is filled only after the backend has initialised,
    // so every failure from here on leaves it null.
    if (backend == nullptr) return Refuse(Failure::NoBackend);
    const HRESULT checked = CheckPresentParameters(parameters, creation);
    if (FAILED(checked)) return checked;
    // The parameters must be checked by now, because the constructor binds backBuffers_[0] and so
    // needs a count of at least 1. The device starts with one reference, which becomes the
    // caller's on success.
    auto* made = new ModelDevice(creation, *parameters, std::move(backend));
    const HRESULT initialised = InitialiseModelDevice(made);
    // InitialiseModelDevice has already released the device, so `made` must not be used on this
    // path.
    if (FAILED(initialised)) return initialised;
    *device = made;
    return D3D_OK;
}

HRESULT InitialiseModelDevice(ModelDevice* made) {
    const HRESULT initialised = made->Backend().Initialise(*made);
    // Gives up the reference the device was made with; unless Initialise took another, this
    // destroys the device together with its backend. Callers must treat the pointer as gone after
    // a failure.
    if (FAILED(initialised)) made->Release();
    return initialised;
}

// A null argument also gives null.
ModelDevice* AsModel(IDirect3DDevice8* device) { return dynamic_cast<ModelDevice*>(device); }

ModelDevice::ModelDevice(const DeviceCreation& creation, const D3DPRESENT_PARAMETERS& parameters,
                         std::unique_ptr<DeviceBackend> backend)
    : creation_(creation),
      parameters_(parameters),
      caps_(MakeDeviceCaps(creation.creation.AdapterOrdinal, creation.creation.DeviceType, creation.limits)),
      backend_(std::move(backend)) {
    // Keeps the Direct3D object alive as long as the device; the destructor gives this reference
    // back as its last step.
    if (creation_.owner) creation_.owner->AddRef();
    const UINT w = parameters_.BackBufferWidth, h = parameters_.BackBufferHeight;
    for (UINT i = 0; i < parameters_.BackBufferCount; ++i)
        backBuffers_.push_back(new ModelSurface(this, SurfaceKind::BackBuffer, w, h, parameters_.BackBufferFormat,
                                                D3DUSAGE_RENDERTARGET, parameters_.MultiSampleType));
    if (parameters_.EnableAutoDepthStencil)
        autoDepthStencil_ = new ModelSurface(this, SurfaceKind::DepthStencil, w, h, parameters_.AutoDepthStencilFormat,
                                             D3DUSAGE_DEPTHSTENCIL, parameters_.MultiSampleType);
    // Runs before the bindings below because it fills the whole state; afterwards it would undo
    // them.
    SetDefaultState(&state_, w, h, parameters_.EnableAutoDepthStencil != 0, creation_.limits.maxPointSize);
    state_.renderTarget = backBuffers_[0];
    // A pin for the binding, on top of the one by which the device owns the surface. Binding
    // another target gives back only this one, so the back buffer stays alive while it is not the
    // target.
    state_.renderTarget->PinSurface();
    state_.depthStencil = autoDepthStencil_;
    if (state_.depthStencil) state_.depthStencil->PinSurface();
}

ModelDevice::~ModelDevice() {
    // The bindings go first and the device's own pins second, so a bound back buffer gives back
    // both of its pins, one in each step.
    ReleaseBindings();
    for (ModelSurface* surface : backBuffers_) surface->UnpinSurface();
    if (autoDepthStencil_) autoDepthStencil_->UnpinSurface();
    // Only after the surfaces are let go: a resource destroyed on the way reports to
    // OnResourceDestroyed, which passes it on only while the backend exists.
    backend_.reset();
    if (creation_.owner) creation_.owner->Release();
}

// Gives back the pin of every bound object and clears the pointers, so a second call would find
// nothing to unpin.
void ModelDevice::ReleaseBindings() {
    for (ModelTexture*& texture : state_.textures) {
        if (texture) texture->Unpin();
        texture = nullptr;
    }
    if (state_.streamSource) state_.streamSource->Unpin();
    if (state_.indices) state_.indices->Unpin();
    if (state_.renderTarget) state_.renderTarget->UnpinSurface();
    if (state_.depthStencil) state_.depthStencil->UnpinSurface();
    state_.streamSource = nullptr;
    state_.indices = nullptr;
    state_.renderTarget = nullptr;
    state_.depthStencil = nullptr;
}

void ModelDevice::OnResourceDestroyed(std::uint64_t id) {
    // The destructor clears backend_; a resource that is destroyed after that has no one to tell.
    if (backend_) backend_->ResourceDestroyed(id);
}

ULONG ModelDevice::AddRef() { return ++refs_; }

ULONG ModelDevice::Release() {
    // The count is 0 while the destructor runs. A Release arriving then must neither wrap the
    // unsigned count nor delete the device a second time.
    if (refs_ == 0) return 0;
    // Kept in a local because refs_ is gone once the device has deleted itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT ModelDevice::DoGetDirect3D(IDirect3D8** direct3d) {
    if (direct3d == nullptr) return Refuse(Failure::NullPointer);
    if (creation_.owner == nullptr) return Refuse(Failure::NoDirect3D);
    // The caller receives a reference of its own. A device made without a Direct3D object has none
    // to give and was refused above.
    creation_.owner->AddRef();
    *direct3d = creation_.owner;
    return D3D_OK;
}

HRESULT ModelDevice::DoGetDeviceCaps(D3DCAPS8* caps) {
    if (caps == nullptr) return Refuse(Failure::NullPointer);
    *caps = caps_;
    return D3D_OK;
}

HRESULT ModelDevice::DoGetDisplayMode(D3DDISPLAYMODE* mode) {
    if (mode == nullptr) return Refuse(Failure::NullPointer);
    *mode = creation_.displayMode;
    // A windowed device reports the desktop mode, a full-screen one its back buffer's size and
    // format. A refresh rate of 0 means none was chosen, so 800 x 600 at rate 0 on a 60 Hz desktop
    // is reported as 800 x 600 at 60.
    if (!parameters_.Windowed) {
        *mode = {parameters_.BackBufferWidth, parameters_.BackBufferHeight,
                 parameters_.FullScreen_RefreshRateInHz ? parameters_.FullScreen_RefreshRateInHz
                                                        : creation_.displayMode.RefreshRate,
                 parameters_.BackBufferFormat};
    }
    return D3D_OK;
}

HRESULT ModelDevice::DoGetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
    if (parameters == nullptr) return Refuse(Failure::NullPointer);
    *parameters = creation_.creation;
    return D3D_OK;
}

HRESULT ModelDevice::ResizeBackBuffers(UINT width, UINT height) {
    // Size and locks are checked before anything changes, so a refused resize leaves the surfaces
    // and the viewport untouched.
    if (const HRESULT size = CheckBackBufferSize(width, height, creation_.limits); FAILED(size)) return size;
    // A locked surface has handed out a pointer to its contents, which a resize could pull from
    // under the holder.
    for (const ModelSurface* surface : backBuffers_)
        if (surface->IsLocked()) return Refuse(Failure::Locked);
    parameters_.BackBufferWidth = width;
    parameters_.BackBufferHeight = height;
    for (ModelSurface* surface : backBuffers_) surface->ResizeDeviceSurface(width, height);
    if (autoDepthStencil_) autoDepthStencil_->ResizeDeviceSurface(width, height);
    // Only a back buffer as target changes size with the device. With a texture's surface bound,
    // the viewport still fits that surface and is kept.
    if (state_.renderTarget && state_.renderTarget->Kind() == SurfaceKind::BackBuffer) {
        state_.viewport = {0, 0, width, height, 0.0f, 1.0f};
        // Comes after the viewport is set, since the backend is handed the state and should see
        // the new rectangle.
        backend_->RenderTargetChanged(state_);
    }
    // The model already has its new size here, so an error from the backend reports a failure but
    // does not undo the resize.
    return backend_->BackBuffersResized(*this);
}

// Lends the pointer without adding a reference, and gives null past the last buffer;
// DoGetBackBuffer is the counterpart that hands out a reference.
ModelSurface* ModelDevice::BackBuffer(UINT index) const {
    return index < backBuffers_.size() ? backBuffers_[index] : nullptr;
}

HRESULT ModelDevice::DoGetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) {
    if (surface == nullptr) return Refuse(Failure::NullPointer);
    *surface = nullptr;
    if (index >= backBuffers_.size()) return Refuse(Failure::IndexOutOfRange);
    if (type != D3DBACKBUFFER_TYPE_MONO) return Refuse(Failure::UnknownStateType);
    backBuffers_[index]->AddRef();
    *surface = backBuffers_[index];
    return D3D_OK;
}

// ---- Transforms, viewport, material, lights ----------------------------------------------------

HRESULT ModelDevice::DoSetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    D3DMATRIX* slot = TransformSlot(&state_, state);
    if (matrix == nullptr) return Refuse(Failure::NullPointer);
    if (slot == nullptr) return Refuse(Failure::UnknownStateType);
    *slot = *matrix;
    return D3D_OK;
}

HRESULT ModelDevice::DoGetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    // Uses the same mapping as DoSetTransform, so the two accept exactly the same state values.
    D3DMATRIX* slot = TransformSlot(&state_, state);
    if (matrix == nullptr) return Refuse(Failure::NullPointer);
    if (slot == nullptr) return Refuse(Failure::UnknownStateType);
    *matrix = *slot;
    return D3D_OK;
}

HRESULT ModelDevice::DoSetViewport(const D3DVIEWPORT8* viewport) {
    if (viewport == nullptr) return Refuse(Failure::NullPointer);
    const ModelSurface* target = state_.renderTarget;
    // Added in 64 bits so that a huge origin cannot wrap into range: X 4294967295 with Width 2
    // gives 4294967297 and is refused, where a 32-bit sum would give 1.
    const std::uint64_t right = std::uint64_t{viewport->X} + viewport->Width;
    const std::uint64_t bottom = std::uint64_t{viewport->Y} + viewport->Height;
    // The viewport must lie inside the render target.
    if (viewport->Width == 0 || viewport->Height == 0 || right > target->Width() || bottom > target->Height())
        return Refuse(Failure::ViewportOutsideTarget);
    state_.viewport = *viewport;
    return D3D_OK;
}

HRESULT ModelDevice::DoGetViewport(D3DVIEWPORT8* viewport) {
    if (viewport == nullptr) return Refuse(Failure::NullPointer);
    *viewport = state_.viewport;
    return D3D_OK;
}

HRESULT ModelDevice::DoSetMaterial(const D3DMATERIAL8* material) {
    if (material == nullptr) return Refuse(Failure::NullPointer);
    state_.material = *material;
    return D3D_OK;
}

HRESULT ModelDevice::DoGetMaterial(D3DMATERIAL8* material) {
    if (material == nullptr) return Refuse(Failure::NullPointer);
    *material = state_.material;
    return D3D_OK;
}

HRESULT ModelDevice::DoSetLight(DWORD index, const D3DLIGHT8* light) {
    if (light == nullptr) return Refuse(Failure::NullPointer);
    if (index > kMaxLightIndex) return Refuse(Failure::IndexOutOfRange);
    if (!IsLightType(light->Type)) return Refuse(Failure::UnknownLightType);
    // Setting light 5 on an empty list makes six slots, and 0 to 4 stay unset. The bound above
    // keeps the list at 4096 slots at most.
    if (index >= state_.lights.size()) state_.lights.resize(index + 1);
    state_.lights[index].light = *light;
    // Tells a later LightEnable to keep this light instead of putting in the default one. The
    // enabled flag is left alone, so setting a light that is on changes it in place.
    state_.lights[index].set = true;
    return D3D_OK;
}

HRESULT ModelDevice::DoGetLight(DWORD index, D3DLIGHT8* light) {
    if (light == nullptr) return Refuse(Failure::NullPointer);
    if (index >= state_.lights.size()) return Refuse(Failure::LightNeverSet);
    const LightSlot& slot = state_.lights[index];
    // A slot may exist only because a higher index made the list grow, so the size check alone
    // does not show that this light was ever given a value.
    if (!slot.set && !slot.enabled) return Refuse(Failure::LightNeverSet);
    *light = slot.light;
    return D3D_OK;
}

HRESULT ModelDevice::DoLightEnable(DWORD index, BOOL enable) {
    if (index > kMaxLightIndex) return Refuse(Failure::IndexOutOfRange);
    // Disabling an index past the end grows the list too; the new slot is then neither set nor
    // enabled, and the getters go on refusing it.
    if (index >= state_.lights.size()) state_.lights.resize(index + 1);
    LightSlot& slot = state_.lights[index];
    // A light enabled without SetLight takes the default light.
    if (!slot.set && !slot.enabled && enable) slot.light = DefaultLight();
    // Any non-zero value counts as on and is read back as TRUE.
    slot.enabled = enable != FALSE;
    return D3D_OK;
}

HRESULT ModelDevice::DoGetLightEnable(DWORD index, BOOL* enable) {
    if (enable == nullptr) return Refuse(Failure::NullPointer);
    if (index >= state_.lights.size()) return Refuse(Failure::LightNeverSet);
    const LightSlot& slot = state_.lights[index];
    if (!slot.set && !slot.enabled) return Refuse(Failure::LightNeverSet);
    *enable = slot.enabled ? TRUE : FALSE;
    return D3D_OK;
}

// ---- Render and texture-stage states -----------------------------------------------------------

HRESULT ModelDevice::DoSetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= D3D8_RENDERSTATE_COUNT) return Refuse(Failure::UnknownStateType);
    // Only the state's number is checked. The value is kept as 32 raw bits, so a float state
    // arrives as its bit pattern: 1.0f as 0x3F800000.
    state_.renderStates[state] = value;
    return D3D_OK;
}

HRESULT ModelDevice::DoGetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (value == nullptr) return Refuse(Failure::NullPointer);
    if (state >= D3D8_RENDERSTATE_COUNT) return Refuse(Failure::UnknownStateType);
    *value = state_.renderStates[state];
    return D3D_OK;
}

HRESULT ModelDevice::DoSetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= D3D8_MAX_TEXTURE_STAGES) return Refuse(Failure::IndexOutOfRange);
    // Stage states count from 1, so 0 names none, and entry 0 of each stage's row is never reached
    // through these calls.
    if (type == 0 || type >= D3D8_TEXTURESTAGESTATE_COUNT) return Refuse(Failure::UnknownStateType);
    state_.stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT ModelDevice::DoGetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (value == nullptr) return Refuse(Failure::NullPointer);
    if (stage >= D3D8_MAX_TEXTURE_STAGES) return Refuse(Failure::IndexOutOfRange);
    if (type == 0 || type >= D3D8_TEXTURESTAGESTATE_COUNT) return Refuse(Failure::UnknownStateType);
    *value = state_.stageStates[stage][type];
    return D3D_OK;
}

HRESULT ModelDevice::DoSetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    if (stage >= D3D8_MAX_TEXTURE_STAGES) return Refuse(Failure::IndexOutOfRange);
    ModelTexture* own = nullptr;
    if (texture != nullptr) {
        own = OwnTexture(texture);
        if (own == nullptr) return Refuse(Failure::ForeignObject);
        // The new texture is pinned before the old one is unpinned. When the same texture is bound
        // again, the other order could drop its last pin in between.
        own->Pin();
    }
    if (state_.textures[stage]) state_.textures[stage]->Unpin();
    // A null texture reaches this point with `own` still null, which is how a stage is unbound.
    state_.textures[stage] = own;
    return D3D_OK;
}

HRESULT ModelDevice::DoGetTexture(DWORD stage, IDirect3DBaseTexture8** texture) {
    if (texture == nullptr) return Refuse(Failure::NullPointer);
    if (stage >= D3D8_MAX_TEXTURE_STAGES) return Refuse(Failure::IndexOutOfRange);
    *texture = state_.textures[stage];
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

// ---- Shaders and streams -----------------------------------------------------------------------

HRESULT ModelDevice::DoSetVertexShader(DWORD handle) {
    // Bit 0 set marks a programmable shader handle; this device offers none.
    if ((handle & D3DFVF_RESERVED0) != 0) return Refuse(Failure::ShaderHandle);
    // The rest of the code is stored as given, without decoding it, so an FVF that cannot be drawn
    // is not refused here.
    state_.vertexShader = handle;
    return D3D_OK;
}

HRESULT ModelDevice::DoGetVertexShader(DWORD* handle) {
    if (handle == nullptr) return Refuse(Failure::NullPointer);
    *handle = state_.vertexShader;
    return D3D_OK;
}

HRESULT ModelDevice::DoDeleteVertexShader(DWORD handle) {
    // No shader can have been created, so there is nothing a handle could name.
    return Refuse(Failure::ShaderHandle);
}

HRESULT ModelDevice::DoSetPixelShader(DWORD handle) {
    if (handle != 0) return Refuse(Failure::PixelShader);
    // Since 0 is the one handle accepted, DoGetPixelShader has nothing but 0 to report once this
    // call has succeeded.
    state_.pixelShader = 0;
    return D3D_OK;
}

HRESULT ModelDevice::DoGetPixelShader(DWORD* handle) {
    if (handle == nullptr) return Refuse(Failure::NullPointer);
    *handle = state_.pixelShader;
    return D3D_OK;
}

HRESULT ModelDevice::DoSetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
    if (stream != 0) return Refuse(Failure::IndexOutOfRange);
    ModelVertexBuffer* own = nullptr;
    if (buffer != nullptr) {
        own = dynamic_cast<ModelVertexBuffer*>(buffer);
        // The cast fails for a buffer of another implementation, and the device comparison catches
        // one made by another model device. Both are refused before the current binding changes.
        if (own == nullptr || own->Device() != this) return Refuse(Failure::ForeignObject);
        own->Pin();
    }
    if (state_.streamSource) state_.streamSource->Unpin();
    state_.streamSource = own;
    // Stored even when the buffer is null, so DoGetStreamSource returns the stride of the last
    // successful call.
    state_.streamStride = stride;
    return D3D_OK;
}

HRESULT ModelDevice::DoGetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) {
    if (buffer == nullptr || stride == nullptr) return Refuse(Failure::NullPointer);
    if (stream != 0) return Refuse(Failure::IndexOutOfRange);
    *buffer = state_.streamSource;
    // The reference is for the caller; the binding keeps its own pin.
    if (*buffer) (*buffer)->AddRef();
    *stride = state_.streamStride;
    return D3D_OK;
}

HRESULT ModelDevice::DoSetIndices(IDirect3DIndexBuffer8* indices, UINT baseVertexIndex) {
    ModelIndexBuffer* own = nullptr;
    if (indices != nullptr) {
        own = dynamic_cast<ModelIndexBuffer*>(indices);
        if (own == nullptr || own->Device() != this) return Refuse(Failure::ForeignObject);
        // Pinned before the old buffer is unpinned, as in DoSetTexture, so that binding the same
        // buffer again cannot let it go.
        own->Pin();
    }
    if (state_.indices) state_.indices->Unpin();
    state_.indices = own;
    // Direct3D 8 takes the base here and not in the draw call, so it stays with the binding. With
    // a base of 100, index 4 reads vertex 104.
    state_.baseVertexIndex = baseVertexIndex;
    return D3D_OK;
}

HRESULT ModelDevice::DoGetIndices(IDirect3DIndexBuffer8** indices, UINT* baseVertexIndex) {
    if (indices == nullptr || baseVertexIndex == nullptr) return Refuse(Failure::NullPointer);
    *indices = state_.indices;
    if (*indices) (*indices)->AddRef();
    *baseVertexIndex = state_.baseVertexIndex;
    return D3D_OK;
}

void ModelDevice::ResetUserPointerBindings(bool indices) {
    // After a user-pointer draw Direct3D 8 leaves stream 0 (and for indexed draws the indices)
    // unset. Changed directly, so that no call appears that the application did not make.
    if (state_.streamSource) state_.streamSource->Unpin();
    state_.streamSource = nullptr;
    state_.streamStride = 0;
    // A non-indexed draw never used the index buffer, so that binding and its base vertex stay as
    // the application set them.
    if (!indices) return;
    if (state_.indices) state_.indices->Unpin();
    state_.indices = nullptr;
    state_.baseVertexIndex = 0;
}

}  // namespace d3d8
