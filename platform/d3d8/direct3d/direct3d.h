// The Direct3D 8 object: adapters from the window system's displays, their display modes,
// the Check* answers and caps for HAL and REF devices, and device creation. What it is built
// from (displays, implementation limits, the device factory) is passed in, so the rules can be
// tested without a window system or GL; Direct3DCreate8 wires in SDL and the GL backend.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/d3d8/model/caps.h"

namespace d3d8 {

struct DisplaySize {
    UINT width = 0, height = 0, refreshRate = 0;  // refresh 0 = unknown
};

// One display of the window system.
struct DisplayInfo {
    std::string name;
    DisplaySize desktop;
    D3DFORMAT desktopFormat = D3DFMT_X8R8G8B8;
    std::vector<DisplaySize> modes;  // the display's own modes
};

// The standard modes offered on every display up to its size.
extern const DisplaySize kStandardModes[];
extern const std::size_t kStandardModeCount;
// The size of the one virtual adapter on a machine without displays.
constexpr DisplaySize kVirtualDisplay{1920, 1080, 60};

// An adapter's modes: its own and the standard ones that fit, each in X8R8G8B8 and R5G6B5,
// refresh = the mode's rate, else the desktop's, else 60; without duplicates, ordered by width,
// height, format (R5G6B5 first) and refresh rate.
std::vector<D3DDISPLAYMODE> BuildModeList(const DisplayInfo& display);

// The displays the window system reports (natively SDL's, in the browser the screen the page is
// on); `release` receives what gives back what the query took (SDL's video subsystem). Without a
// real display (SDL's offscreen driver): one virtual display of kVirtualDisplay.
std::vector<DisplayInfo> QuerySystemDisplays(std::function<void()>* release);
// The one virtual display: kVirtualDisplay, or the size last set. A run that draws offscreen at
// a size no standard mode has (a capture's picture of 1440 x 1080, of 3840 x 2160) sets it first.
DisplayInfo VirtualDisplay();
void SetVirtualDisplaySize(UINT width, UINT height);

using LimitsQuery = std::function<bool(D3DDEVTYPE type, DeviceLimits* limits)>;
using DeviceFactory = std::function<HRESULT(IDirect3D8* owner, UINT adapter, D3DDEVTYPE type, HWND focusWindow,
                                            DWORD behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                                            IDirect3DDevice8** device)>;

class Direct3D8 final : public IDirect3D8 {
public:
    // onRelease runs when the last reference goes (Direct3DCreate8 balances SDL there).
    Direct3D8(std::vector<DisplayInfo> displays, LimitsQuery limits, DeviceFactory factory,
              std::function<void()> onRelease = {});

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    UINT GetAdapterCount() override { return static_cast<UINT>(adapters_.size()); }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* identifier) override;
    UINT GetAdapterModeCount(UINT adapter) override;
    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multiSampleType) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override;
    HMONITOR GetAdapterMonitor(UINT adapter) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) override;

private:
    struct Adapter {
        DisplayInfo display;
        std::vector<D3DDISPLAYMODE> modes;
    };
    struct KnownLimits {
        bool asked = false;
        bool available = false;
        DeviceLimits limits;
    };

    ~Direct3D8() override = default;
    // D3D_OK when the adapter exists and the device type is HAL or REF with a working
    // implementation; limits then points at its limits.
    HRESULT CheckAdapterAndType(UINT adapter, D3DDEVTYPE type, const DeviceLimits** limits);
    bool IsFullScreenMode(const Adapter& adapter, const D3DPRESENT_PARAMETERS& parameters) const;

    std::vector<Adapter> adapters_;
    LimitsQuery limitsQuery_;
    DeviceFactory factory_;
    std::function<void()> onRelease_;
    KnownLimits known_[2];  // HAL, REF
    ULONG refs_ = 1;
};

}  // namespace d3d8
