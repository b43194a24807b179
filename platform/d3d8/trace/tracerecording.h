// Recording chosen frames of a running program as traces: a call sink on the program's device
// model that writes frames first .. first + count - 1, counted by Present, into a folder, one
// self-contained trace per frame. The program only has to call StartTraceRecording; until then,
// and after the last frame, nothing of this runs.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d8/trace/tracewriter.h"
#include "platform/d3d8/model/modeldevice.h"

namespace d3d8::trace {

class TraceRecording final : public CallSink {
public:
    // Records the calls on `device` from frame `frame` (the one being drawn) on.
    TraceRecording(ModelDevice& device, UINT frame, std::filesystem::path folder, UINT firstFrame, UINT frameCount);
    ~TraceRecording() override;

    void Called(const RecordedCall& call) override;
    bool WantsDrawData() const override { return writer_ != nullptr; }
    bool Done() const override { return framesLeft_ == 0; }

    // Opens the first frame's trace when it is the current frame; false when it cannot be made.
    bool Begin();
    // What the traces written so far could not carry exactly, and whether any file failed.
    const std::vector<std::string>& Warnings() const { return warnings_; }
    bool WriteFailed() const { return writeFailed_; }

private:
    bool OpenFrame();
    void CloseFrame();
    void Presented();

    ModelDevice& device_;
    UINT frame_;
    std::filesystem::path folder_;
    UINT nextRecorded_;  // the first frame still to record
    UINT framesLeft_;
    std::unique_ptr<TraceWriter> writer_;
    std::vector<std::string> warnings_;
    bool writeFailed_ = false;
};

// Records frames firstFrame .. firstFrame + frameCount - 1 of a device model (the GL device or
// the recorder) into
// `folder` as frame<number>.trace (six digits), each ending with `Snapshot final` and Present.
// Frame 0 is everything before the first Present; when firstFrame is the current frame, its
// trace starts with the state at this moment. D3DERR_INVALIDCALL for any other device, a count
// of 0, a frame already past or a recording in progress; E_FAIL when the folder or the first
// file cannot be made. `recording`, when given, receives the recording (for its warnings).
HRESULT StartTraceRecording(IDirect3DDevice8* device, const std::filesystem::path& folder, UINT firstFrame,
                            UINT frameCount, std::shared_ptr<const TraceRecording>* recording = nullptr);

}  // namespace d3d8::trace
