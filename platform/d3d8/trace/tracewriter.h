// Writes Direct3D 8 device calls as a trace (docs/trace-format.md) that replays on its own: it opens
// with every state that differs from a fresh device's, textures become lockable copies filled
// by LoadTexture from PAM side files with their contents at the time of each draw, and draws
// from vertex and index buffers become the UP draws of the vertices and indices they read.
//
// The writer is fed while the calls happen, after the device accepted each one, and reads what
// it needs (bound textures, render target, viewport) from the device model at that moment.
// Calls a trace cannot express exactly are written as closely as the format allows and noted
// as warnings (in the trace as comments, and in Warnings()).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/d3d8/model/modeldevice.h"
#include "platform/d3d8/model/drawrecord.h"

namespace d3d8::trace {

class TraceWriter {
public:
    // Creates the trace file; side files go beside it, named after its stem. `heading` becomes
    // the opening comment lines.
    bool Open(const std::filesystem::path& path, const std::string& heading);
    // Every state of `device` that differs from a fresh device's.
    void WriteStartState(ModelDevice& device);

    void RenderState(DWORD state, DWORD value);
    void StageState(DWORD stage, DWORD type, DWORD value);
    void Transform(DWORD state, const D3DMATRIX& matrix);
    void Light(DWORD index, const D3DLIGHT8& light);
    void LightEnable(DWORD index, bool enable);
    void Material(const D3DMATERIAL8& material);
    void Viewport(const D3DVIEWPORT8& viewport);
    void VertexShader(DWORD fvf);
    void BeginScene();
    void EndScene();
    // A Clear the device made; rectangles (which the format lacks) become clears of viewports
    // set to them.
    void Clear(ModelDevice& device, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
               DWORD stencil);
    // The device's render target after a SetRenderTarget.
    void RenderTarget(ModelDevice& device);
    // A draw the device made: the textures it samples, then its vertices (and indices) as an UP draw.
    void Draw(ModelDevice& device, const RecordedDraw& draw);
    // A snapshot of the back buffer named `snapshot`, then Present.
    void Present(ModelDevice& device, const std::string& snapshot);
    void Comment(const std::string& text);

    // Flushes and closes; false when anything (trace or side file) could not be written.
    bool Close();
    const std::vector<std::string>& Warnings() const { return warnings_; }

private:
    void Line(const std::string& text);
    void Warn(const std::string& text);
    void MarkTargetWritten(const DeviceState& state);
    void BindTextures(ModelDevice& device);
    int SampledTexture(ModelDevice& device, ModelTexture& texture);
    int TargetTexture(ModelTexture& texture);
    void LoadLevels(ModelDevice& device, ModelTexture& texture, int id);
    void WriteVertex(const BYTE* bytes, const FvfLayout& layout);
    void WriteIndexed(const RecordedDraw& draw, const FvfLayout& layout);
    void WriteExpanded(const RecordedDraw& draw, const FvfLayout& layout);

    std::ofstream out_;
    std::filesystem::path folder_;
    std::string stem_;
    bool failed_ = false;
    std::vector<std::string> warnings_;
    std::set<std::string> warned_;

    // Trace texture ids: lockable copies of sampled textures and render-target textures, keyed
    // by the model texture's id; the content stamp each copy was last loaded with.
    int nextId_ = 0;
    std::map<std::uint64_t, int> sampledIds_;
    std::map<std::uint64_t, int> targetIds_;
    std::map<int, std::vector<std::uint64_t>> loadedStamps_;
    // Draws and clears into each render-target texture so far (its content version).
    std::map<std::uint64_t, std::uint64_t> targetWrites_;
    int bound_[D3D8_MAX_TEXTURE_STAGES] = {-1, -1, -1, -1, -1, -1, -1, -1};
    DWORD fvf_ = 0;
    UINT sideFiles_ = 0;
};

}  // namespace d3d8::trace
