// The recorder device: a device model on the recorder backend behind a watcher with a call log.
#include "platform/d3d8/record/recordingdevice.h"
#include "platform/d3d8/model/failure.h"

namespace d3d8 {

HRESULT CreateRecordingDevice(D3DPRESENT_PARAMETERS* parameters, RecordingDevice** device,
                              const DeviceCreation& creation) {
    if (device == nullptr) return Refuse(Failure::NullPointer);
    *device = nullptr;
    auto backend = std::make_unique<RecorderBackend>();
    RecorderBackend* recorder = backend.get();
    IDirect3DDevice8* model = nullptr;
    const HRESULT created = CreateModelDevice(creation, parameters, std::move(backend), &model);
    if (FAILED(created)) return created;
    *device = new RecordingDevice(ModelBehind(model), recorder);
    return D3D_OK;
}

RecordingDevice::RecordingDevice(ModelDevice* model, RecorderBackend* recorder)
    : WatchedDevice(model), log_(std::make_shared<CallLog>()), recorder_(recorder) {
    AddSink(log_);
}

}  // namespace d3d8
