// The Direct3D 8 object: adapter identifiers and modes, Check* answers, caps, CreateDevice.
#include "platform/d3d8/direct3d/direct3d.h"

#include <cstring>

#include "platform/d3d8/pixelformat.h"
#include "platform/d3d8/model/failure.h"

namespace d3d8 {
namespace {

// Answers which adapters, modes, formats and devices an application may use, and hands device
// creation to the factory given to the constructor. The constructor turns each display into an
// adapter with a finished mode list; enumeration and IsFullScreenMode read that same list, so an
// enumerated mode is also accepted for full screen with a fitting back buffer. CheckAdapterAndType
// is the common gate for the Check calls, GetDeviceCaps and CreateDevice, and it remembers the
// limits found for each device type in known_.
constexpr DWORD kVertexProcessingFlags =
    D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING;

// The formats with alpha are left out, because alpha belongs to the back buffer and is handled by
// FitsDisplay.
bool IsDisplayFormat(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5;
}

// A back buffer may have the display's format or its twin with alpha.
bool FitsDisplay(D3DFORMAT display, D3DFORMAT backBuffer) {
    // R5G6B5 has no unused bits that could hold alpha, so it pairs only with itself.
    return backBuffer == display || (display == D3DFMT_X8R8G8B8 && backBuffer == D3DFMT_A8R8G8B8) ||
           (display == D3DFMT_X1R5G5B5 && backBuffer == D3DFMT_A1R5G5B5);
}

// The result indexes known_, which has two entries, so callers must test for -1 before using it.
int TypeSlot(D3DDEVTYPE type) {
    if (type == D3DDEVTYPE_HAL) return 0;
    if (type == D3DDEVTYPE_REF) return 1;
    return -1;
}

// A stable identifier made from the adapter's name and index (FNV-1a).
GUID AdapterGuid(const std::string& name, UINT index) {
    std::uint64_t hash = 1469598103934665603ull;
    // The '#' keeps name and index apart: without it, "A1" with index 2 and "A" with index 12
    // would both hash "A12". The cast to unsigned char stops bytes above 127 from being
    // sign-extended where char is signed, which would change the identifier between platforms.
    for (char c : name + '#' + std::to_string(index)) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    GUID guid{};
    // The three fields take bits 0-31, 32-47 and 48-63, so the whole hash ends up in the
    // identifier.
    guid.Data1 = static_cast<std::uint32_t>(hash);
    guid.Data2 = static_cast<std::uint16_t>(hash >> 32);
    guid.Data3 = static_cast<std::uint16_t>(hash >> 48);
    // The literal has seven characters; the eighth byte copied is its terminator, which fills
    // Data4 exactly.
    std::memcpy(guid.Data4, "OSTREL8", 8);
    return guid;
}

// The buffer must hold MAX_DEVICE_IDENTIFIER_STRING characters. Longer text is cut one short of
// that, leaving room for the terminator.
void CopyText(char* out, const std::string& text) {
    const std::size_t n = std::min<std::size_t>(text.size(), MAX_DEVICE_IDENTIFIER_STRING - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

Direct3D8::Direct3D8(std::vector<DisplayInfo> displays, LimitsQuery limits, DeviceFactory factory,
                     std::function<void()> onRelease)
    : limitsQuery_(std::move(limits)), factory_(std::move(factory)), onRelease_(std::move(onRelease)) {
    for (DisplayInfo& display : displays) {
        // The mode list has to be built first, since the next statement moves the display's
        // contents away.
        std::vector<D3DDISPLAYMODE> modes = BuildModeList(display);
        adapters_.push_back({std::move(display), std::move(modes)});
    }
}

ULONG Direct3D8::Release() {
    if (refs_ == 0) return 0;
    const ULONG left = --refs_;
    if (left == 0) {
        // The callback is moved into a local because `delete this` destroys the member. It runs
        // after the object is gone, and the count is returned from a local for the same reason.
        std::function<void()> onRelease = std::move(onRelease_);
        delete this;
        if (onRelease) onRelease();
    }
    return left;
}

// The limits pointer handed out refers to a member of this object, so it stays valid only as long
// as the object does. The adapter is only range-checked: adapters share one set of limits per
// type.
HRESULT Direct3D8::CheckAdapterAndType(UINT adapter, D3DDEVTYPE type, const DeviceLimits** limits) {
    if (adapter >= adapters_.size()) return Refuse(Failure::AdapterOutOfRange);
    const int slot = TypeSlot(type);
    if (slot < 0) return D3DERR_NOTAVAILABLE;
    KnownLimits& known = known_[slot];
    if (!known.asked) {
        // Set before the outcome is known, so a failed query is remembered too and not repeated.
        known.asked = true;
        // An empty query counts as unavailable; calling an empty std::function would throw.
        known.available = limitsQuery_ && limitsQuery_(type, &known.limits);
    }
    if (!known.available) return D3DERR_NOTAVAILABLE;
    if (limits) *limits = &known.limits;
    return D3D_OK;
}

HRESULT Direct3D8::GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* identifier) {
    if (identifier == nullptr) return Refuse(Failure::NullPointer);
    if (adapter >= adapters_.size()) return Refuse(Failure::AdapterOutOfRange);
    *identifier = {};
    CopyText(identifier->Driver, "ostrel-d3d8 (OpenGL)");
    CopyText(identifier->Description, adapters_[adapter].display.name);
    // Each of the four version numbers takes 16 bits, highest first: 0x0008, 0x0001, 0, 0.
    identifier->DriverVersion.QuadPart = 0x0008000100000000ll;  // 8.1.0.0
    identifier->DeviceIdentifier = AdapterGuid(adapters_[adapter].display.name, adapter);
    return D3D_OK;
}

UINT Direct3D8::GetAdapterModeCount(UINT adapter) {
    // An unknown adapter yields 0, so a caller's loop over the modes simply does not run.
    return adapter < adapters_.size() ? static_cast<UINT>(adapters_[adapter].modes.size()) : 0;
}

HRESULT Direct3D8::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode) {
    if (displayMode == nullptr) return Refuse(Failure::NullPointer);
    // The adapter is tested first because the second condition indexes adapters_ with it.
    if (adapter >= adapters_.size() || mode >= adapters_[adapter].modes.size()) return Refuse(Failure::AdapterOutOfRange);
    *displayMode = adapters_[adapter].modes[mode];
    return D3D_OK;
}

HRESULT Direct3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) {
    if (displayMode == nullptr) return Refuse(Failure::NullPointer);
    if (adapter >= adapters_.size()) return Refuse(Failure::AdapterOutOfRange);
    // An unknown refresh rate is reported as 60, the same fallback BuildModeList uses for the
    // desktop's entries.
    const DisplayInfo& d = adapters_[adapter].display;
    *displayMode = {d.desktop.width, d.desktop.height, d.desktop.refreshRate ? d.desktop.refreshRate : 60,
                    d.desktopFormat};
    return D3D_OK;
}

HRESULT Direct3D8::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                   D3DFORMAT backBufferFormat, BOOL windowed) {
    const HRESULT hr = CheckAdapterAndType(adapter, type, nullptr);
    if (FAILED(hr)) return hr;
    // For example, an X8R8G8B8 display with an A8R8G8B8 back buffer passes here, but is still
    // refused below for a window on an R5G6B5 desktop.
    if (!IsDisplayFormat(displayFormat) || !FitsDisplay(displayFormat, backBufferFormat)) return D3DERR_NOTAVAILABLE;
    // A windowed device draws in the desktop's format.
    if (windowed && displayFormat != adapters_[adapter].display.desktopFormat) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D8::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                     D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    const HRESULT hr = CheckAdapterAndType(adapter, type, nullptr);
    if (FAILED(hr)) return hr;
    if (!IsDisplayFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
    bool available = false;
    // The depth-stencil bit is tested first and decides alone if both usage bits are set. Resource
    // types matched by no branch, such as cube textures, stay unavailable.
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        available = resourceType == D3DRTYPE_SURFACE && IsDepthFormat(checkFormat);
    else if (usage & D3DUSAGE_RENDERTARGET)
        available = (resourceType == D3DRTYPE_SURFACE || resourceType == D3DRTYPE_TEXTURE) &&
                    IsRenderTargetFormat(checkFormat);
    else if (resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_SURFACE)
        available = IsTextureFormat(checkFormat);
    return available ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                              BOOL windowed, D3DMULTISAMPLE_TYPE multiSampleType) {
    const DeviceLimits* limits = nullptr;
    const HRESULT hr = CheckAdapterAndType(adapter, type, &limits);
    if (FAILED(hr)) return hr;
    if (!IsRenderTargetFormat(surfaceFormat) && !IsDepthFormat(surfaceFormat)) return D3DERR_NOTAVAILABLE;
    // No multisampling is accepted for any format that passed above, whatever the sample limit.
    if (multiSampleType == D3DMULTISAMPLE_NONE) return D3D_OK;
    // A value outside 2 to 16 samples is refused as a bad argument, unlike a valid count that the
    // device merely lacks.
    if (multiSampleType < D3DMULTISAMPLE_2_SAMPLES || multiSampleType > D3DMULTISAMPLE_16_SAMPLES)
        return Refuse(Failure::MultiSample);
    // The enum's value is the sample count itself, so with maxSamples 8 a request for 4 passes and
    // one for 16 does not.
    return multiSampleType <= limits->maxSamples ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                          D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
    const HRESULT hr = CheckAdapterAndType(adapter, type, nullptr);
    if (FAILED(hr)) return hr;
    // Framebuffer objects combine any colour format with any depth format.
    const bool match = IsDisplayFormat(adapterFormat) && IsRenderTargetFormat(renderTargetFormat) &&
                       IsDepthFormat(depthStencilFormat);
    return match ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) {
    if (caps == nullptr) return Refuse(Failure::NullPointer);
    const DeviceLimits* limits = nullptr;
    const HRESULT hr = CheckAdapterAndType(adapter, type, &limits);
    if (FAILED(hr)) return hr;
    *caps = MakeDeviceCaps(adapter, type, *limits);
    return D3D_OK;
}

// One is added so that adapter 0 does not get the null value that means no such adapter.
HMONITOR Direct3D8::GetAdapterMonitor(UINT adapter) {
    // A token per adapter; nothing dereferences it.
    return adapter < adapters_.size() ? reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(adapter) + 1) : nullptr;
}

// Size must match exactly, and the default rate matches a mode of any rate. The format goes
// through FitsDisplay, so an A8R8G8B8 back buffer finds an X8R8G8B8 mode.
bool Direct3D8::IsFullScreenMode(const Adapter& adapter, const D3DPRESENT_PARAMETERS& p) const {
    for (const D3DDISPLAYMODE& mode : adapter.modes) {
        const bool rate = p.FullScreen_RefreshRateInHz == D3DPRESENT_RATE_DEFAULT ||
                          p.FullScreen_RefreshRateInHz == mode.RefreshRate;
        if (mode.Width == p.BackBufferWidth && mode.Height == p.BackBufferHeight && rate &&
            FitsDisplay(mode.Format, p.BackBufferFormat))
            return true;
    }
    return false;
}

HRESULT Direct3D8::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) {
    // The output is cleared right after this test, so every later refusal leaves the caller with a
    // null device.
    if (device == nullptr) return Refuse(Failure::NullPointer);
    *device = nullptr;
    if (parameters == nullptr) return Refuse(Failure::NullPointer);
    if (adapter >= adapters_.size()) return Refuse(Failure::AdapterOutOfRange);
    // Other device types are refused like the Check calls refuse them.
    if (FAILED(CheckAdapterAndType(adapter, type, nullptr))) return Refuse(Failure::DeviceType);
    // Exactly one kind of vertex processing.
    const DWORD processing = behaviorFlags & kVertexProcessingFlags;
    // Comparing the masked value for equality refuses both no flag (0) and two flags combined;
    // other behaviour flags are masked out and do not matter here.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING)
        return Refuse(Failure::VertexProcessing);
    if (parameters->BackBufferCount > kMaxBackBuffers) {
        // The count the device can give, proposed to the caller for a second attempt.
        parameters->BackBufferCount = kMaxBackBuffers;
        return Refuse(Failure::TooManyBackBuffers);
    }
    // A windowed device needs no matching display mode, so the size and rate are checked for full
    // screen only.
    if (!parameters->Windowed && !IsFullScreenMode(adapters_[adapter], *parameters))
        return Refuse(Failure::FullScreenMode);
    if (!factory_) return D3DERR_NOTAVAILABLE;
    return factory_(this, adapter, type, focusWindow, behaviorFlags, parameters, device);
}

}  // namespace d3d8
