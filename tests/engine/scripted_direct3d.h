// A Direct3D object for tests whose adapters, modes, capabilities and answers are set by the
// test, and which logs the questions device creation asks it. Devices come from a callback.
#pragma once

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d8/d3d8.h"

struct ScriptedAdapter {
    std::vector<D3DDISPLAYMODE> modes;
    std::set<D3DFORMAT> unusableModeFormats;  // CheckDeviceType refuses these
    DWORD devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    std::set<std::pair<DWORD, D3DFORMAT>> depthFormats;  // accepted (device type, format)
    std::set<std::pair<DWORD, DWORD>> sampleCounts;      // accepted (device type, samples)
    D3DFORMAT desktopFormat = D3DFMT_X8R8G8B8;
};

class ScriptedDirect3D : public IDirect3D8 {
public:
    std::vector<ScriptedAdapter> adapters;
    UINT maxBackBuffers = 3;     // a longer flip chain is answered with this count and refused
    bool refuseDevices = false;  // every CreateDevice fails
    std::function<IDirect3DDevice8*(const D3DPRESENT_PARAMETERS&)> makeDevice;

    // What was asked, in order: "depth <format>", "samples <n> windowed <0|1>", "create ...".
    std::vector<std::string> log;
    std::vector<D3DPRESENT_PARAMETERS> creations;  // parameters as each CreateDevice received them
    DWORD lastBehaviour = 0;
    ULONG refs = 1;

    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }  // owned by the test

    UINT GetAdapterCount() override { return static_cast<UINT>(adapters.size()); }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* id) override {
        if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
        *id = {};
        std::snprintf(id->Description, sizeof id->Description, "scripted adapter %u", adapter);
        return D3D_OK;
    }
    UINT GetAdapterModeCount(UINT adapter) override { return static_cast<UINT>(adapters.at(adapter).modes.size()); }
    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) override {
        *out = adapters.at(adapter).modes.at(mode);
        return D3D_OK;
    }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override {
        *out = {1280, 1024, 60, adapters.at(adapter).desktopFormat};
        return D3D_OK;
    }
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT backBuffer, BOOL) override {
        return adapters.at(adapter).unusableModeFormats.count(backBuffer) ? D3DERR_NOTAVAILABLE : D3D_OK;
    }
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage, D3DRESOURCETYPE,
                              D3DFORMAT format) override {
        log.push_back("depth " + std::to_string(format));
        const bool ok = usage == D3DUSAGE_DEPTHSTENCIL && adapters.at(adapter).depthFormats.count({type, format});
        return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE samples) override {
        log.push_back("samples " + std::to_string(samples) + " windowed " + std::to_string(windowed));
        return adapters.at(adapter).sampleCounts.count({type, samples}) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override { return D3D_OK; }
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE, D3DCAPS8* caps) override {
        *caps = {};
        caps->DevCaps = adapters.at(adapter).devCaps;
        return D3D_OK;
    }
    HMONITOR GetAdapterMonitor(UINT) override { return nullptr; }
    HRESULT CreateDevice(UINT, D3DDEVTYPE type, HWND, DWORD behaviour, D3DPRESENT_PARAMETERS* parameters,
                         IDirect3DDevice8** device) override {
        log.push_back("create type " + std::to_string(type) + " buffers " +
                      std::to_string(parameters->BackBufferCount));
        creations.push_back(*parameters);
        lastBehaviour = behaviour;
        *device = nullptr;
        if (refuseDevices) return D3DERR_NOTAVAILABLE;
        if (parameters->BackBufferCount > maxBackBuffers) {
            parameters->BackBufferCount = maxBackBuffers;
            return D3DERR_INVALIDCALL;
        }
        *device = makeDevice ? makeDevice(*parameters) : nullptr;
        return *device ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
};

// An adapter with the given modes, 32-bit depth with stencil for both device types, no
// multisampling.
inline ScriptedAdapter AdapterWithModes(std::vector<D3DDISPLAYMODE> modes) {
    ScriptedAdapter adapter;
    adapter.modes = std::move(modes);
    for (DWORD type : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF}) adapter.depthFormats.insert({type, D3DFMT_D24S8});
    return adapter;
}
