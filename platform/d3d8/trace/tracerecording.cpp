// The trace recording: frame counting and the calls a trace carries.
#include "platform/d3d8/trace/tracerecording.h"
#include "platform/d3d8/model/failure.h"

#include <cstdio>
#include <system_error>

namespace d3d8::trace {

TraceRecording::TraceRecording(ModelDevice& device, UINT frame, std::filesystem::path folder, UINT firstFrame,
                               UINT frameCount)
    : device_(device), frame_(frame), folder_(std::move(folder)), nextRecorded_(firstFrame), framesLeft_(frameCount) {}

// A recording dropped in mid-frame still flushes its file, which then ends without the Snapshot
// and Present lines.
TraceRecording::~TraceRecording() { CloseFrame(); }

// Returns true without opening anything when the first frame lies ahead; Presented opens it later.
bool TraceRecording::Begin() { return frame_ != nextRecorded_ || OpenFrame(); }

bool TraceRecording::OpenFrame() {
    char name[32];
    std::snprintf(name, sizeof(name), "frame%06u.trace", frame_);
    const D3DPRESENT_PARAMETERS& p = device_.PresentParameters();
    const std::string size = std::to_string(p.BackBufferWidth) + "x" + std::to_string(p.BackBufferHeight);
    writer_ = std::make_unique<TraceWriter>();
    if (!writer_->Open(folder_ / name, "Frame " + std::to_string(frame_) + " of the program, recorded on a " + size +
                                           " back buffer.\nReplay it with --size " + size + ".")) {
        // A file that cannot be opened ends the whole recording: with framesLeft_ at 0, Done()
        // turns true and Presented opens no further frame.
        writer_.reset();
        writeFailed_ = true;
        framesLeft_ = 0;
        return false;
    }
    writer_->WriteStartState(device_);
    return true;
}

// Does nothing without an open writer, so the destructor may call it after the last frame.
// Warnings are copied out because they go with the writer.
void TraceRecording::CloseFrame() {
    if (!writer_) return;
    if (!writer_->Close()) writeFailed_ = true;
    for (const std::string& warning : writer_->Warnings()) warnings_.push_back(warning);
    writer_.reset();
}

void TraceRecording::Presented() {
    if (writer_) {
        // The closing lines must be written before CloseFrame destroys the writer.
        writer_->Present(device_, "final");
        CloseFrame();
        --framesLeft_;
        ++nextRecorded_;
    }
    ++frame_;
    // With first frame 3 and count 2, the Present that ends frame 2 makes frame_ 3 and opens its
    // trace. The next Present moves both counters to 4 and opens frame 4, and the one after leaves
    // framesLeft_ at 0.
    if (framesLeft_ > 0 && frame_ == nextRecorded_) OpenFrame();
}

void TraceRecording::Called(const RecordedCall& call) {
    // Handled ahead of the writer check, because frames have to be counted while no trace is open.
    if (call.id == Call::Present) return Presented();
    // Textures, buffers and bindings reach a trace through the draws that use them; failed calls
    // changed nothing.
    if (!writer_ || FAILED(call.result) || call.object != nullptr) return;
    TraceWriter& w = *writer_;
    auto dword = [&](std::size_t n) { return static_cast<DWORD>(call.Int(n)); };
    // Draws are told by their recorded data, not by the call's id, so all draw methods share this
    // path.
    if (call.draw) return w.Draw(device_, *call.draw);
    switch (call.id) {
        case Call::SetRenderState: return w.RenderState(dword(0), dword(1));
        case Call::SetTextureStageState: return w.StageState(dword(0), dword(1), dword(2));
        case Call::SetTransform: return w.Transform(dword(0), *call.matrix);
        case Call::SetViewport: return w.Viewport(*call.viewport);
        case Call::SetMaterial: return w.Material(*call.material);
        case Call::SetLight: return w.Light(dword(0), *call.light);
        case Call::LightEnable: return w.LightEnable(dword(0), dword(1) != FALSE);
        case Call::SetVertexShader: return w.VertexShader(dword(0));
        case Call::SetRenderTarget: return w.RenderTarget(device_);
        case Call::BeginScene: return w.BeginScene();
        case Call::EndScene: return w.EndScene();
        case Call::Clear:
            // Numbers are picked by their place in the device call; argument 1 is the rectangle
            // pointer, whose contents come from call.rects.
            return w.Clear(device_, dword(0), call.rects.empty() ? nullptr : call.rects.data(), dword(2), dword(3),
                           call.Float(4), dword(5));
        default: return;  // queries, and what reaches a trace through its draws
    }
}

HRESULT StartTraceRecording(IDirect3DDevice8* device, const std::filesystem::path& folder, UINT firstFrame,
                            UINT frameCount, std::shared_ptr<const TraceRecording>* recording) {
    ModelDevice* model = AsModel(device);
    if (model == nullptr) return Refuse(Failure::NotAModel);
    // A frame equal to Presents() is the one being drawn and is still accepted.
    if (frameCount == 0 || firstFrame < model->Presents()) return Refuse(Failure::FrameRange);
    for (const std::shared_ptr<CallSink>& sink : model->Sinks())
        if (dynamic_cast<const TraceRecording*>(sink.get()) != nullptr) return Refuse(Failure::RecordingInProgress);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) return E_FAIL;
    // Starting from the device's own Present count keeps frame_ in step with the numbers the
    // caller uses.
    auto made = std::make_shared<TraceRecording>(*model, model->Presents(), folder, firstFrame, frameCount);
    // Begin comes before AddSink, so a failed start leaves no sink on the device.
    if (!made->Begin()) return E_FAIL;
    model->AddSink(made);
    if (recording) *recording = made;
    return D3D_OK;
}

}  // namespace d3d8::trace
