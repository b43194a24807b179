// An Engine made by the factory on a recorder device (256 x 256, windowed), and a compact text
// form of logged calls so tests can state expected sequences as tables.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "headers/3deng_dx8/3dengine.h"
#include "platform/d3d8/record/recordingdevice.h"
#include "scripted_direct3d.h"

struct RecordedEngine {
    // `config` defaults to a windowed 256 x 256 hardware device; `prepare` may change the scripted
    // Direct3D object before the factory enumerates it.
    RecordedEngine();
    explicit RecordedEngine(const EngineConfig& config, const std::function<void(ScriptedDirect3D&)>& prepare = {});
    ~RecordedEngine();

    d3d8::CallLog& Log() { return device->Log(); }

    ScriptedDirect3D direct3d;
    std::unique_ptr<EngineFactory> factory;
    Engine* engine = nullptr;
    d3d8::RecordingDevice* device = nullptr;
    EngineConfig settings;  // the caller's record after CreateEngine
};

EngineConfig Windowed256();
// A scripted adapter with 256 x 256 and 800 x 600 modes in X8R8G8B8.
ScriptedAdapter RecorderAdapter();

// "SetRenderState(22, 3)": integers in decimal (hex from 0x10000 on), floats as %g, pointers as
// "ptr" or "null".
std::string Describe(const d3d8::RecordedCall& call);
// Every logged call in order, or only those whose name is in `only`.
std::vector<std::string> Describe(const d3d8::CallLog& log, std::vector<d3d8::Call> only = {});
