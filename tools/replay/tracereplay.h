// Replays device call traces (docs/trace-format.md) on a Direct3D 8 device and writes their
// snapshots. Each failing call, unknown command, wrong argument count or malformed number is
// reported with its line number; the replay goes on with the next line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/d3d8/comptr.h"
#include "platform/d3d8/model/fvf.h"
#include "platform/d3d8/model/modeldevice.h"
#include "platform/d3d8/trace/tracecommands.h"
#include "platform/d3d8/trace/tracereader.h"

namespace replay {

using d3d8::trace::TraceLine;
using d3d8::trace::TraceReader;

// The texture memory (texels of every level) a trace may have in use at once unless told
// otherwise: far above what the program's frames need, far below what a machine can lose.
constexpr std::uint64_t kDefaultTextureBudget = std::uint64_t{512} << 20;

struct ReplayOptions {
    UINT width = 256;
    UINT height = 256;
    HWND window = nullptr;  // present into this window; null renders offscreen
    std::uint64_t textureBudget = kDefaultTextureBudget;  // bytes
};

// Replays the trace file on a fresh GL device and writes snapshot `name` as
// <outDir>/<trace file name without extension>-<name>.png. Errors go to `errors` as
// "<file>:<line>: <message>"; a trace that writes no snapshot is an error too. Returns the number
// of errors.
int ReplayTraceFile(const std::filesystem::path& trace, const std::filesystem::path& outDir,
                    const ReplayOptions& options, std::ostream& errors);

// The presentation parameters of a trace's device (docs/trace-format.md).
D3DPRESENT_PARAMETERS TraceDeviceParameters(UINT width, UINT height, HWND window);

class TraceReplayer {
public:
    // `device` must be a device model as created for the trace. LoadTexture paths are taken
    // relative to `traceFolder`; snapshots are written to <outDir>/<snapshotPrefix><name>.png.
    // `label` starts each error message. A CreateTexture that would take the textures in use
    // past `textureBudget` bytes is refused before the device allocates anything.
    TraceReplayer(d3d8::ModelDevice& device, std::filesystem::path traceFolder, std::filesystem::path outDir,
                  std::string snapshotPrefix, std::string label, std::ostream& errors,
                  std::uint64_t textureBudget = kDefaultTextureBudget);

    // Replays every line; returns the number of errors.
    int Run(std::istream& trace);
    int SnapshotsWritten() const { return snapshotsWritten_; }

private:
    struct VertexData {
        std::vector<std::uint16_t> indices;
        std::vector<BYTE> vertices;
        bool broken = false;
    };

    // Runs one command line whose argument count was checked.
    void Execute(d3d8::trace::Command command, const TraceLine& line);
    void Error(const TraceLine& line, const std::string& message);
    void Check(const TraceLine& line, HRESULT result);
    bool Dword(const TraceLine& line, std::size_t arg, DWORD* value);
    bool Float(const TraceLine& line, std::size_t arg, float* value);
    bool Integer(const TraceLine& line, std::size_t arg, std::int64_t min, std::int64_t max, std::int64_t* value);
    bool Floats(const TraceLine& line, std::size_t first, std::size_t count, float* values);
    IDirect3DTexture8* Texture(const TraceLine& line, std::size_t arg);
    bool LockedLevel(const TraceLine& line, IDirect3DTexture8* texture, UINT level, D3DSURFACE_DESC* desc,
                     D3DLOCKED_RECT* locked);

    void SetRenderState(const TraceLine& line);
    void SetTextureStageState(const TraceLine& line);
    void SetTransform(const TraceLine& line);
    void SetLight(const TraceLine& line);
    void LightEnable(const TraceLine& line);
    void SetMaterial(const TraceLine& line);
    void CreateTexture(const TraceLine& line);
    void FillTexture(const TraceLine& line);
    void LoadTexture(const TraceLine& line);
    void SetTexture(const TraceLine& line);
    void SetVertexShader(const TraceLine& line);
    void SetViewport(const TraceLine& line);
    void DrawPrimitiveUP(const TraceLine& line);
    void DrawIndexedPrimitiveUP(const TraceLine& line);
    void Clear(const TraceLine& line);
    void BeginScene(const TraceLine& line);
    void EndScene(const TraceLine& line);
    void SetRenderTarget(const TraceLine& line);
    void Present(const TraceLine& line);
    void Snapshot(const TraceLine& line);

    // Reads the index and vertex lines after a draw; `counted` is false when the draw line was
    // bad, and its data lines are then only skipped.
    VertexData ReadDrawData(const TraceLine& draw, bool counted, std::uint64_t indexCount,
                            std::uint64_t vertexCount);
    void ReadIndexLine(const TraceLine& line, std::uint64_t indexCount, VertexData* data);
    void ReadVertexLine(const TraceLine& line, VertexData* data);

    d3d8::ModelDevice& device_;
    std::filesystem::path traceFolder_, outDir_;
    std::string snapshotPrefix_, label_;
    std::ostream& errors_;
    TraceReader* reader_ = nullptr;
    int errorCount_ = 0;
    std::map<std::int64_t, ComPtr<IDirect3DTexture8>> textures_;
    std::map<std::int64_t, std::uint64_t> textureBytes_;  // what each texture of textures_ takes
    std::uint64_t textureBudget_ = 0, textureBytesInUse_ = 0;
    int snapshotsWritten_ = 0;
    ComPtr<IDirect3DSurface8> backBuffer_, depthStencil_;
    d3d8::FvfLayout layout_;
    bool layoutValid_ = false;
};

}  // namespace replay
