// The engine factory: adapter enumeration at start, and device creation from a configuration,
// relaxing what the configuration's don't-care flags allow.
#include <cstring>

#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/textureman.h"

namespace {

// Turns a requested configuration into a working Direct3D 8 device. The constructor records the
// identity, capabilities and usable modes of the adapters once, and CreateEngine works from that
// record. It settles vertex processing, then the display mode, then depth and multisampling,
// because the last two are checked against the format of the chosen mode. Failure takes two
// routes: Refuse stores a reason and yields null, while other cases throw EngineInitException, so
// a caller must handle both.
bool Succeeded(HRESULT result) { return result == D3D_OK; }

// The length is capped at the capacity, so a driver string that fills its array without a
// terminator is not read past its end.
std::string BoundedText(const char* text, std::size_t capacity) { return {text, strnlen(text, capacity)}; }

// The usable full-screen modes of one adapter: those the hardware device accepts as display and
// back-buffer format.
ModeList EnumerateModes(IDirect3D8* direct3d, UINT adapter) {
    ModeList modes;
    const UINT count = direct3d->GetAdapterModeCount(adapter);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode{};
        if (!Succeeded(direct3d->EnumAdapterModes(adapter, i, &mode))) continue;
        const PixelFormatInfo info = DescribeFormat(mode.Format);
        // An alpha format cannot be a display format, so the check pairs it with its twin: an
        // A8R8G8B8 back buffer is tested against an X8R8G8B8 display.
        const D3DFORMAT displayFormat = FormatFromDescription(info, true);
        if (Succeeded(direct3d->CheckDeviceType(adapter, D3DDEVTYPE_HAL, displayFormat, mode.Format, FALSE)))
            modes.push_back({mode.Width, mode.Height, mode.RefreshRate, info});
    }
    return modes;
}

D3DPRESENT_PARAMETERS PresentParameters(HWND window, const EngineConfig& config, const DisplayModeInfo& mode,
                                        D3DFORMAT backBufferFormat, D3DFORMAT depthFormat,
                                        D3DMULTISAMPLE_TYPE multiSample) {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = static_cast<UINT>(config.width);
    p.BackBufferHeight = static_cast<UINT>(config.height);
    p.BackBufferFormat = backBufferFormat;
    p.BackBufferCount = static_cast<UINT>(config.backBufferCount);
    p.MultiSampleType = multiSample;
    // Direct3D 8 allows multisampling only with the discard swap effect. Back-buffer contents are
    // undefined after a present, so each frame must be drawn in full.
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = config.fullscreen ? FALSE : TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = depthFormat;
    p.Flags = 0;
    if (config.fullscreen) {
        p.FullScreen_RefreshRateInHz = mode.refreshRate;
        p.FullScreen_PresentationInterval = config.vsync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    } else {
        // A windowed device must leave the refresh rate at 0 and the interval at the default, or
        // device creation fails; the vsync setting therefore acts only in full screen.
        p.FullScreen_RefreshRateInHz = 0;
        p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    }
    return p;
}

}  // namespace

// Takes over the caller's reference to the Direct3D object, which the destructor releases. When
// the pointer is null the constructor throws, so the destructor never runs on it.
EngineFactory::EngineFactory(IDirect3D8* direct3d_) : direct3d(direct3d_) {
    if (!direct3d) throw EngineInitException("DirectX 8.1 is required to run this program");
    EnumerateAdapters();
}

EngineFactory::~EngineFactory() {
    // The engines outlive the factory's list: nothing here destroys them.
    engines.clear();
    direct3d->Release();
}

void EngineFactory::EnumerateAdapters() {
    const UINT count = direct3d->GetAdapterCount();
    adapters.resize(count);
    for (UINT a = 0; a < count; ++a) {
        // The index in this list is also the Direct3D adapter ordinal. CreateEngine uses one
        // number for both, so entries must not be skipped or reordered.
        AdapterInfo& info = adapters[a];
        D3DADAPTER_IDENTIFIER8 id{};
        direct3d->GetAdapterIdentifier(a, D3DENUM_NO_WHQL_LEVEL, &id);
        info.driverName = BoundedText(id.Driver, sizeof id.Driver);
        info.description = BoundedText(id.Description, sizeof id.Description);
        info.driverVersion = id.DriverVersion;
        info.vendorId = id.VendorId;
        info.deviceId = id.DeviceId;
        info.subSysId = id.SubSysId;
        info.revision = id.Revision;
        info.deviceIdentifier = id.DeviceIdentifier;
        info.modes = EnumerateModes(direct3d, a);
        direct3d->GetDeviceCaps(a, D3DDEVTYPE_HAL, &info.caps);
    }
}

// Returns null typed as an engine, so that CreateEngine can record the reason and leave in one
// statement.
Engine* EngineFactory::Refuse(const char* reason) {
    noEngineReason = reason;
    return nullptr;
}

// Null when no format of the requested depth is accepted and no fallback to 16 bits is allowed.
D3DFORMAT EngineFactory::ChooseDepthFormat(UINT adapter, D3DFORMAT adapterFormat, EngineConfig& config) {
    const auto type = static_cast<D3DDEVTYPE>(config.deviceType);
    auto accepted = [&](D3DFORMAT candidate) {
        return Succeeded(direct3d->CheckDeviceFormat(adapter, type, adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                                     D3DRTYPE_SURFACE, candidate));
    };
    // A depth of 0 means no preference and starts from 32. The value is written into the caller's
    // configuration, as is the fallback to 16 below.
    if (config.zBufferDepth == 0) config.zBufferDepth = 32;
    // Stencil is preferred over depth precision: a request for 32 tries D24S8 first and D32 only
    // if that is rejected.
    for (bool stencil : {true, false}) {
        const D3DFORMAT candidate = DepthFormatFor(config.zBufferDepth, stencil);
        if (accepted(candidate)) return candidate;
    }
    // A request that was already 16 has had both 16-bit formats tried above, so a second pass
    // would gain nothing.
    if (!(config.dontCare & DontCareZBufferDepth) || config.zBufferDepth == 16) return D3DFMT_UNKNOWN;
    config.zBufferDepth = 16;
    for (D3DFORMAT candidate : {D3DFMT_D15S1, D3DFMT_D16})
        if (accepted(candidate)) return candidate;
    throw EngineInitException("Requested ZBuffer depth not available");
}

// Best quality scans from 16 samples downwards and takes the first count accepted, hence the
// highest; otherwise only 2 samples are tried. If nothing fits, the don't-care flag decides
// between no multisampling and an exception.
D3DMULTISAMPLE_TYPE EngineFactory::ChooseMultiSample(UINT adapter, D3DFORMAT adapterFormat,
                                                     const EngineConfig& config) {
    if (!config.antialiasing) return D3DMULTISAMPLE_NONE;
    const auto type = static_cast<D3DDEVTYPE>(config.deviceType);
    const BOOL windowed = config.fullscreen ? FALSE : TRUE;
    const int highest = config.antialiasingBestQuality ? 16 : 2;
    const int lowest = config.antialiasingBestQuality ? 1 : 2;
    for (int n = highest; n >= lowest; --n) {
        const auto samples = static_cast<D3DMULTISAMPLE_TYPE>(n);
        if (Succeeded(direct3d->CheckDeviceMultiSampleType(adapter, type, adapterFormat, windowed, samples)))
            return samples;
    }
    if (!(config.dontCare & DontCareAntialiasing))
        throw EngineInitException("Requested Antialiasing mode not available");
    return D3DMULTISAMPLE_NONE;
}

Engine* EngineFactory::CreateEngine(HWND window, UINT adapter, EngineConfig& config) {
    // Clears the reason left by an earlier refusal. It stays empty when this call ends in an
    // exception.
    noEngineReason.clear();
    if (adapter >= adapters.size()) return Refuse("Requested display adapter not available");

    const bool hardwareTnL = adapters[adapter].caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    // Don't-care overrides the request in both directions: a caller that asked for software
    // processing gets hardware if the adapter has it. The result is written back to the
    // configuration.
    if (config.dontCare & DontCareTnL)
        config.hardwareVertexProcessing = hardwareTnL;
    else if (config.hardwareVertexProcessing && !hardwareTnL)
        return Refuse("Hardware transform and lighting not available");

    // This is a private copy, so the filters below do not shrink the adapter's stored list. It
    // cannot be null because the adapter index was checked above.
    std::unique_ptr<ModeList> modes = GetModeList(adapter);
    // Resolution has no don't-care flag and must match exactly. Each criterion that is skipped
    // below is left for PickBestMode to settle.
    FilterModes(*modes, ModeCriterion::Resolution, config.width, config.height);
    if (!(config.dontCare & DontCareBitsPerPixel)) FilterModes(*modes, ModeCriterion::BitsPerPixel, config.bitsPerPixel);
    if (!(config.dontCare & DontCareAlpha)) FilterModes(*modes, ModeCriterion::Alpha, config.requireAlpha);
    if (!(config.dontCare & DontCareRefresh)) FilterModes(*modes, ModeCriterion::Refresh, config.refreshRate);
    if (modes->empty()) throw EngineInitException("Requested video mode parameters not available");
    const DisplayModeInfo mode = PickBestMode(modes.get());
    modes.reset();
    const D3DFORMAT adapterFormat = FormatFromDescription(mode.format, false);

    const D3DFORMAT depthFormat = ChooseDepthFormat(adapter, adapterFormat, config);
    if (depthFormat == D3DFMT_UNKNOWN) return Refuse("Requested ZBuffer depth not available");
    const D3DMULTISAMPLE_TYPE multiSample = ChooseMultiSample(adapter, adapterFormat, config);

    D3DFORMAT backBufferFormat = adapterFormat;
    // A windowed back buffer takes the desktop's current format, since Direct3D 8 does not convert
    // between the two when presenting.
    if (!config.fullscreen) {
        D3DDISPLAYMODE desktop{};
        direct3d->GetAdapterDisplayMode(adapter, &desktop);
        backBufferFormat = desktop.Format;
    }
    D3DPRESENT_PARAMETERS parameters =
        PresentParameters(window, config, mode, backBufferFormat, depthFormat, multiSample);

    auto engine = std::make_unique<Engine>();
    const DWORD behaviour =
        config.hardwareVertexProcessing ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    const auto type = static_cast<D3DDEVTYPE>(config.deviceType);
    // Saved beforehand because CreateDevice may overwrite the count. If 3 were requested and 2
    // came back, the difference permits a second attempt with 2.
    const UINT requestedCount = parameters.BackBufferCount;
    HRESULT result = direct3d->CreateDevice(adapter, type, window, behaviour, &parameters, &engine->device);
    // The runtime answers a flip chain it cannot give with the count it can; take it if allowed.
    if (!Succeeded(result) && parameters.BackBufferCount != requestedCount && (config.dontCare & DontCareFlipChain))
        result = direct3d->CreateDevice(adapter, type, window, behaviour, &parameters, &engine->device);
    if (!Succeeded(result) || !engine->device) {
        // The exception destroys the half-built engine on its way out, so the pointer is cleared
        // first.
        engine->device = nullptr;
        throw EngineInitException("Could not create Direct3D device");
    }

    engine->window = window;
    // This call and the next each add a reference to the surface they return, which the engine now
    // holds along with the device.
    engine->device->GetRenderTarget(&engine->savedRenderTarget);
    engine->device->GetDepthStencilSurface(&engine->savedDepthStencil);
    // The stored configuration is the relaxed one, with the depth and vertex processing actually
    // in use.
    engine->config = config;
    engine->backBufferFormat = backBufferFormat;
    engine->depthStencilFormat = depthFormat;
    engine->multiSampleType = multiSample;
    engine->textureStageCount = 0;
    engine->textureManager = std::make_unique<TextureManager>(engine.get());
    engine->SetDefaultStates();

    // The list keeps a plain pointer, while ownership passes to the caller on return. Adding it
    // before the release means a failed insertion still frees the engine.
    engines.push_back(engine.get());
    return engine.release();
}
