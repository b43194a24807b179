// The recorder device: a device model on the recorder backend with a call log as its sink.
#include "platform/d3d8/record/recordingdevice.h"
#include "platform/d3d8/model/failure.h"

namespace d3d8 {

// Builds a device model that runs on a RecorderBackend and reports its calls to a CallLog.
// CreateRecordingDevice clears the output pointer first, checks the parameters before it
// allocates, and hands the device over only after InitialiseModelDevice has succeeded.
HRESULT CreateRecordingDevice(D3DPRESENT_PARAMETERS* parameters, RecordingDevice** device,
                              const DeviceCreation& creation) {
    if (device == nullptr) return Refuse(Failure::NullPointer);
    *device = nullptr;
    const HRESULT checked = CheckPresentParameters(parameters, creation);
    if (FAILED(checked)) return checked;
    auto* made = new RecordingDevice(creation, *parameters, std::make_unique<RecorderBackend>());
    const HRESULT initialised = InitialiseModelDevice(made);
    if (FAILED(initialised)) return initialised;
    *device = made;
    return D3D_OK;
}

// `recorder_` is a typed pointer to the backend just moved into the base; the cast holds because
// this constructor accepts no other kind.
RecordingDevice::RecordingDevice(const DeviceCreation& creation, const D3DPRESENT_PARAMETERS& parameters,
                                 std::unique_ptr<RecorderBackend> backend)
    : ModelDevice(creation, parameters, std::move(backend)),
      log_(std::make_shared<CallLog>()),
      recorder_(&static_cast<RecorderBackend&>(Backend())) {
    AddSink(log_);
}

}  // namespace d3d8
