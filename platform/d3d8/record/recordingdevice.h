// The recorder: the device model on the recorder backend with a CallLog sink that keeps every
// device call and every resource lock / unlock with its arguments. Engine and show tests drive it
// like any device and assert on Log().
#pragma once

#include <memory>

#include "platform/d3d8/model/modeldevice.h"
#include "platform/d3d8/record/calllog.h"
#include "platform/d3d8/record/recorderbackend.h"

namespace d3d8 {

class RecordingDevice final : public ModelDevice {
public:
    CallLog& Log() { return *log_; }
    const CallLog& Log() const { return *log_; }
    RecorderBackend& Recorder() { return *recorder_; }

private:
    friend HRESULT CreateRecordingDevice(D3DPRESENT_PARAMETERS*, RecordingDevice**, const DeviceCreation&);
    RecordingDevice(const DeviceCreation& creation, const D3DPRESENT_PARAMETERS& parameters,
                    std::unique_ptr<RecorderBackend> backend);
    ~RecordingDevice() override = default;

    std::shared_ptr<CallLog> log_;
    RecorderBackend* recorder_;
};

// Makes a recorder device for the given presentation parameters, without a Direct3D object
// (`creation.owner` may name one). Same checks and write-backs as CreateDevice.
HRESULT CreateRecordingDevice(D3DPRESENT_PARAMETERS* parameters, RecordingDevice** device,
                              const DeviceCreation& creation = {});

}  // namespace d3d8
