// Engine on a recorder device, made through the factory as the program makes it.
#include "recorded_engine.h"

#include <algorithm>
#include <cstdio>

// Size, depth and refresh rate match the first mode of RecorderAdapter.
EngineConfig Windowed256() {
    EngineConfig c;
    c.width = c.height = 256;
    c.bitsPerPixel = 32;
    c.refreshRate = 60;
    c.deviceType = D3DDEVTYPE_HAL;
    c.backBufferCount = 1;
    return c;
}

ScriptedAdapter RecorderAdapter() {
    return AdapterWithModes({{256, 256, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8}});
}

RecordedEngine::RecordedEngine() : RecordedEngine(Windowed256()) {}

RecordedEngine::RecordedEngine(const EngineConfig& config, const std::function<void(ScriptedDirect3D&)>& prepare)
    : settings(config) {
    direct3d.adapters = {RecorderAdapter()};
    // Stores the new device in the member that Log() reads, so the log is reachable only once an
    // engine has created its device. The lambda holds this, so the object must stay where it is.
    direct3d.makeDevice = [this](const D3DPRESENT_PARAMETERS& parameters) -> IDirect3DDevice8* {
        // The recorder takes a pointer to writable parameters, while these are const.
        D3DPRESENT_PARAMETERS copy = parameters;
        d3d8::CreateRecordingDevice(&copy, &device);
        return device;
    };
    // Runs after the defaults are in place, so it can override them, and before the factory sees
    // the object.
    if (prepare) prepare(direct3d);
    factory = std::make_unique<EngineFactory>(&direct3d);
    engine = factory->CreateEngine(nullptr, 0, settings);
}

// The engine is deleted before the members go, so the factory and the Direct3D object outlive it.
RecordedEngine::~RecordedEngine() { delete engine; }

std::string Describe(const d3d8::RecordedCall& call) {
    std::string text = std::string(call.Name()) + "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        const d3d8::CallArg& a = call.args[i];
        char buffer[32];
        switch (a.kind) {
            case d3d8::CallArg::Kind::Integer:
                // 65535 prints as 65535 and 65536 as 0x10000.
                std::snprintf(buffer, sizeof buffer, a.integer >= 0x10000 ? "0x%llx" : "%llu",
                              static_cast<unsigned long long>(a.integer));
                break;
            case d3d8::CallArg::Kind::Float: std::snprintf(buffer, sizeof buffer, "%g", a.real); break;
            // Addresses differ between runs, so only null or not null is printed.
            case d3d8::CallArg::Kind::Pointer: std::snprintf(buffer, sizeof buffer, a.pointer ? "ptr" : "null"); break;
        }
        text += (i ? ", " : "") + std::string(buffer);
    }
    return text + ")";
}

std::vector<std::string> Describe(const d3d8::CallLog& log, std::vector<d3d8::Call> only) {
    std::vector<std::string> out;
    for (const auto& call : log.Calls())
        if (only.empty() || std::find(only.begin(), only.end(), call.id) != only.end()) out.push_back(Describe(call));
    return out;
}
