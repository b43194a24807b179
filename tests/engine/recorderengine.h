// An Engine on the recorder device, with its texture manager, for tests that assert the device
// calls engine objects make. The log starts empty after set-up.
#pragma once

#include <memory>

#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/textureman.h"
#include "platform/d3d8/record/recordingdevice.h"

struct RecorderEngine {
    RecorderEngine() {
        D3DPRESENT_PARAMETERS parameters = d3d8::RecorderParameters(64, 64, true);
        d3d8::CreateRecordingDevice(&parameters, &recorder);
        engine.device = recorder;
        engine.textureManager = std::make_unique<TextureManager>(&engine);
        recorder->Log().Clear();
    }

    d3d8::CallLog& Log() { return recorder->Log(); }

    Engine engine;
    d3d8::RecordingDevice* recorder = nullptr;  // released by the engine
};
