// The trace replayer: one handler per command, vertex packing, textures, snapshots.
#include "tools/replay/tracereplay.h"

#include <cstdio>
#include <fstream>

#include "platform/d3d8/gl/gldevice.h"
#include "platform/d3d8/model/failure.h"
#include "platform/d3d8/model/resources.h"
#include "platform/d3d8/pixelformat.h"
#include "platform/d3d8/record/recordingdevice.h"
#include "platform/d3d8/trace/pam.h"
#include "platform/d3d8/trace/tracetext.h"
#include "platform/d3d8/trace/tracevertex.h"
#include "platform/d3d8/model/modeldevice.h"
#include "platform/picture/pngwrite.h"
#include "tools/replay/texturefill.h"

namespace replay {
namespace {

using d3d8::trace::ParseDword;
using d3d8::trace::ParseFloat;
using d3d8::trace::ParseInteger;

// Gives the name with the hex code behind it, or the bare code when the result has no name. For
// D3DERR_INVALIDCALL the noted reason follows, so call this before making another device call,
// which may replace that reason.
std::string ResultText(HRESULT result) {
    // "0x", eight digits and the terminator take 11 of the 16 bytes.
    char hex[16];
    std::snprintf(hex, sizeof(hex), "0x%08X", static_cast<unsigned>(result));
    const char* name = d3d8::trace::ResultName(result);
    std::string text = name != nullptr ? std::string(name) + " (" + hex + ")" : std::string(hex);
    // The device notes why it refused the call it just made on this thread.
    if (result == D3DERR_INVALIDCALL) text += ": " + std::string(d3d8::FailureText(d3d8::LastFailure()));
    return text;
}

// Lets Run tell a data line that has strayed from its draw from a command it does not know, so
// that each gets its own message.
bool IsDataLine(const TraceLine& line) {
    const std::string& c = line.Command();
    return c == d3d8::trace::kBriefVertexLine || c == d3d8::trace::kFullVertexLine || c == d3d8::trace::kIndexLine;
}

// A snapshot name may not lead out of the output folder.
bool IsSafeName(const std::string& name) {
    // Neither path separator is among the accepted characters, so a name stays one path component:
    // "menu.2" passes, "a/b" does not.
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// A side file must lie inside the trace's folder: relative, with no way up.
bool IsInsideFolder(const std::filesystem::path& relative) {
    // The root-name test catches drive-relative paths such as "C:x" on Windows, which count as
    // relative although they leave the current folder.
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    // Normalising first folds inner steps up, so the first component alone tells the answer:
    // "a/../b" becomes "b" and passes, "a/../../b" becomes "../b" and is refused.
    const std::filesystem::path normal = relative.lexically_normal();
    return !normal.empty() && *normal.begin() != "..";
}

constexpr std::uint64_t kMiB = 1 << 20;

std::string MiBText(std::uint64_t bytes) { return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB"; }

// The bytes of a texture's levels as the device would create them (levels 0: the full chain);
// saturates instead of wrapping for sizes no device accepts.
std::uint64_t TextureBytes(DWORD width, DWORD height, DWORD levels, D3DFORMAT format) {
    // An empty size counts as no bytes. It therefore passes the budget test in CreateTexture, and
    // the device gives the verdict on it.
    if (width == 0 || height == 0) return 0;
    const UINT full = d3d8::FullMipLevels(width, height);
    const UINT count = levels == 0 || levels > full ? full : levels;
    std::uint64_t total = 0;
    // Each level halves both sides, and a side that has reached 1 stays there. A full 64x16 chain
    // has 1024 + 256 + 64 + 16 + 4 + 2 + 1 = 1367 texels, or 5468 bytes at 4 bytes per pixel.
    for (UINT level = 0; level < count; ++level) {
        std::uint64_t bytes = 0;
        // The product of two 32-bit sides fits in 64 bits, but multiplying it by the pixel size or
        // adding it to the total may not.
        if (__builtin_mul_overflow(std::uint64_t{width}, std::uint64_t{height}, &bytes) ||
            __builtin_mul_overflow(bytes, std::uint64_t{d3d8::BytesPerPixel(format)}, &bytes) ||
            __builtin_add_overflow(total, bytes, &total))
            return UINT64_MAX;
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return total;
}

}  // namespace

// A null window is what an offscreen replay passes here.
D3DPRESENT_PARAMETERS TraceDeviceParameters(UINT width, UINT height, HWND window) {
    // The recorder's usual device is the trace's: X8R8G8B8, one DISCARD back buffer, D24S8.
    D3DPRESENT_PARAMETERS p = d3d8::WindowedPresentParameters(width, height, true);
    p.hDeviceWindow = window;
    // Direct3D 8 refuses to lock a back buffer that was created without this flag.
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    return p;
}

// Returns the number of errors, 0 for a clean replay. Every trace gets a device of its own, so
// states, textures and targets do not carry over from one trace to the next.
int ReplayTraceFile(const std::filesystem::path& trace, const std::filesystem::path& outDir,
                    const ReplayOptions& options, std::ostream& errors) {
    const std::string label = trace.string();
    std::ifstream in(trace);
    if (!in) {
        errors << label << ": cannot open the trace\n";
        return 1;
    }
    D3DPRESENT_PARAMETERS p = TraceDeviceParameters(options.width, options.height, options.window);
    IDirect3DDevice8* device = nullptr;
    const HRESULT created = CreateGLDevice(nullptr, 0, D3DDEVTYPE_HAL, options.window,
                                           D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device);
    if (FAILED(created)) {
        errors << label << ": cannot create the device: " << ResultText(created) << "\n";
        return 1;
    }
    int count = 0;
    {
        // This inner scope ends the replayer before device->Release() below, because the replayer
        // holds surfaces and textures of that device. The prefix is the trace's file name without
        // its extension: snapshot "start" of menu.trace becomes menu-start.png.
        TraceReplayer replayer(*d3d8::AsModel(device), trace.parent_path(), outDir,
                               trace.stem().string() + "-", label, errors, options.textureBudget);
        count = replayer.Run(in);
        // A trace whose lines all succeeded still counts one error when no picture came out of it,
        // so an empty trace does not pass as a success.
        if (replayer.SnapshotsWritten() == 0) {
            errors << label << ": wrote nothing: no Snapshot line made a picture\n";
            ++count;
        }
    }
    device->Release();
    return count;
}

TraceReplayer::TraceReplayer(d3d8::ModelDevice& device, std::filesystem::path traceFolder,
                             std::filesystem::path outDir, std::string snapshotPrefix, std::string label,
                             std::ostream& errors, std::uint64_t textureBudget)
    : device_(device),
      traceFolder_(std::move(traceFolder)),
      outDir_(std::move(outDir)),
      snapshotPrefix_(std::move(snapshotPrefix)),
      label_(std::move(label)),
      errors_(errors),
      textureBudget_(textureBudget) {
    // Both surfaces are fetched before any trace line runs, while the device still has its own
    // targets. SetRenderTarget needs them to get back from a texture. The getters hand over a
    // reference, which the members take; after a failed getter the member stays empty.
    IDirect3DSurface8* surface = nullptr;
    if (SUCCEEDED(device_.GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface))) backBuffer_.reset(surface);
    surface = nullptr;
    if (SUCCEEDED(device_.GetDepthStencilSurface(&surface))) depthStencil_.reset(surface);
}

// Reads the trace to its end and carries on after errors, so one run reports all the bad lines it
// meets. The result is the replayer's running error count.
int TraceReplayer::Run(std::istream& trace) {
    TraceReader reader(trace);
    // The draw handlers pull their data lines from this same reader through ReadDrawData. It is a
    // local of Run, so the pointer is valid just for the length of this call and is cleared at the
    // end.
    reader_ = &reader;
    TraceLine line;
    bool tooLong = false;
    while (reader.Next(&line, &tooLong)) {
        if (tooLong) {
            Error(line, "line longer than " + std::to_string(d3d8::trace::kMaxLineLength) + " characters");
            continue;
        }
        const d3d8::trace::CommandShape* command = d3d8::trace::FindCommand(line.Command());
        if (command == nullptr) {
            if (IsDataLine(line)) {
                Error(line, "'" + line.Command() + "' line outside a draw");
            } else {
                Error(line, "unknown command '" + line.Command() + "'");
                // Data lines after an unknown command are taken to be its own.
                ReadDrawData(line, false, 0, 0);
            }
            continue;
        }
        // The handlers index line.tokens without a bounds check and rely on this test. A negative
        // count in the table skips it, and the handler must then check for itself, as FillTexture
        // does.
        if (command->args >= 0 && line.ArgCount() != static_cast<std::size_t>(command->args)) {
            Error(line, "wrong argument count for " + line.Command() + ": " + std::to_string(line.ArgCount()) +
                            " given, " + std::to_string(command->args) + " expected");
            const bool draw = command->command == d3d8::trace::Command::DrawPrimitiveUP ||
                              command->command == d3d8::trace::Command::DrawIndexedPrimitiveUP;
            // The draw is dropped, but its data lines must go with it; otherwise Run would report
            // each of them as lying outside a draw.
            if (draw) ReadDrawData(line, false, 0, 0);
            continue;
        }
        Execute(command->command, line);
    }
    reader_ = nullptr;
    return errorCount_;
}

// Expects a line whose argument count Run has checked. The handlers return nothing: they report
// failures through Error, which raises the count that Run returns.
void TraceReplayer::Execute(d3d8::trace::Command command, const TraceLine& line) {
    using d3d8::trace::Command;
    switch (command) {
        case Command::SetRenderState: return SetRenderState(line);
        case Command::SetTextureStageState: return SetTextureStageState(line);
        case Command::SetTransform: return SetTransform(line);
        case Command::SetLight: return SetLight(line);
        case Command::LightEnable: return LightEnable(line);
        case Command::SetMaterial: return SetMaterial(line);
        case Command::CreateTexture: return CreateTexture(line);
        case Command::FillTexture: return FillTexture(line);
        case Command::LoadTexture: return LoadTexture(line);
        case Command::SetTexture: return SetTexture(line);
        case Command::SetVertexShader: return SetVertexShader(line);
        case Command::SetViewport: return SetViewport(line);
        case Command::DrawPrimitiveUP: return DrawPrimitiveUP(line);
        case Command::DrawIndexedPrimitiveUP: return DrawIndexedPrimitiveUP(line);
        case Command::Clear: return Clear(line);
        case Command::BeginScene: return BeginScene(line);
        case Command::EndScene: return EndScene(line);
        case Command::SetRenderTarget: return SetRenderTarget(line);
        case Command::Present: return Present(line);
        case Command::Snapshot: return Snapshot(line);
        default: return;  // a device call no trace line makes: FindCommand gives none
    }
}

// ---- Errors and arguments -------------------------------------------------------------------

void TraceReplayer::Error(const TraceLine& line, const std::string& message) {
    // Gives messages of the form "menu.trace:12: text", with the line number of the trace and not
    // of a draw's position in it.
    errors_ << label_ << ":" << line.number << ": " << message << "\n";
    ++errorCount_;
}

// Takes a device result right after the call. The whole trace line goes into the message, since
// the result alone does not show which arguments were refused.
void TraceReplayer::Check(const TraceLine& line, HRESULT result) {
    if (FAILED(result)) Error(line, line.Text() + ": failed with " + ResultText(result));
}

// arg is an index into tokens, where 0 is the command itself, so arguments count from 1. A false
// result has already been reported; callers just return, without a message of their own. The same
// holds for Float, Integer and Floats.
bool TraceReplayer::Dword(const TraceLine& line, std::size_t arg, DWORD* value) {
    if (ParseDword(line.tokens[arg], value)) return true;
    Error(line, "malformed number '" + line.tokens[arg] + "' (argument " + std::to_string(arg) + ")");
    return false;
}

bool TraceReplayer::Float(const TraceLine& line, std::size_t arg, float* value) {
    if (ParseFloat(line.tokens[arg], value)) return true;
    Error(line, "malformed number '" + line.tokens[arg] + "' (argument " + std::to_string(arg) + ")");
    return false;
}

// Both bounds are inclusive, and a number outside them gets the same message as text that is no
// number. The value may have been written even when the result is false, so use it after true
// alone.
bool TraceReplayer::Integer(const TraceLine& line, std::size_t arg, std::int64_t min, std::int64_t max,
                            std::int64_t* value) {
    if (ParseInteger(line.tokens[arg], value) && *value >= min && *value <= max) return true;
    Error(line, "malformed number '" + line.tokens[arg] + "' (argument " + std::to_string(arg) + ")");
    return false;
}

// Stops at the first bad number, so a line with several of them yields one error.
bool TraceReplayer::Floats(const TraceLine& line, std::size_t first, std::size_t count, float* values) {
    for (std::size_t i = 0; i < count; ++i)
        if (!Float(line, first + i, &values[i])) return false;
    return true;
}

// ---- States ---------------------------------------------------------------------------------

void TraceReplayer::SetRenderState(const TraceLine& line) {
    DWORD state, value;
    // The tests short-circuit: nothing reaches the device unless every argument parsed. Whether
    // the state and value make sense is left to the device, whose refusal Check reports.
    if (!Dword(line, 1, &state) || !Dword(line, 2, &value)) return;
    Check(line, device_.SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value));
}

void TraceReplayer::SetTextureStageState(const TraceLine& line) {
    DWORD stage, type, value;
    if (!Dword(line, 1, &stage) || !Dword(line, 2, &type) || !Dword(line, 3, &value)) return;
    Check(line, device_.SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), value));
}

void TraceReplayer::SetTransform(const TraceLine& line) {
    DWORD state;
    D3DMATRIX m;
    // The 16 numbers fill the matrix row by row from m[0][0]: tokens 2 to 5 are the first row and
    // token 6 is m[1][0].
    if (!Dword(line, 1, &state) || !Floats(line, 2, 16, &m.m[0][0])) return;
    Check(line, device_.SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(state), &m));
}

void TraceReplayer::SetLight(const TraceLine& line) {
    DWORD index, type;
    // Holds tokens 3 to 27, so f[i] comes from token i + 3; Range, f[18], is token 21. The order
    // is that of the D3DLIGHT8 fields, with Specular before Ambient.
    float f[25];
    if (!Dword(line, 1, &index) || !Dword(line, 2, &type) || !Floats(line, 3, 25, f)) return;
    D3DLIGHT8 l;
    l.Type = static_cast<D3DLIGHTTYPE>(type);
    l.Diffuse = {f[0], f[1], f[2], f[3]};
    l.Specular = {f[4], f[5], f[6], f[7]};
    l.Ambient = {f[8], f[9], f[10], f[11]};
    l.Position = {f[12], f[13], f[14]};
    l.Direction = {f[15], f[16], f[17]};
    l.Range = f[18];
    l.Falloff = f[19];
    l.Attenuation0 = f[20];
    l.Attenuation1 = f[21];
    l.Attenuation2 = f[22];
    l.Theta = f[23];
    l.Phi = f[24];
    Check(line, device_.SetLight(index, &l));
}

void TraceReplayer::LightEnable(const TraceLine& line) {
    DWORD index, enable;
    if (!Dword(line, 1, &index) || !Dword(line, 2, &enable)) return;
    // Any nonzero number switches the light on; the device sees just TRUE or FALSE.
    Check(line, device_.LightEnable(index, enable != 0 ? TRUE : FALSE));
}

void TraceReplayer::SetMaterial(const TraceLine& line) {
    float f[17];
    if (!Floats(line, 1, 17, f)) return;
    // The colours follow the field order of D3DMATERIAL8: diffuse, ambient, specular, emissive,
    // then power. Ambient comes before specular here, the other way round than in SetLight.
    const D3DMATERIAL8 m{{f[0], f[1], f[2], f[3]}, {f[4], f[5], f[6], f[7]}, {f[8], f[9], f[10], f[11]},
                         {f[12], f[13], f[14], f[15]}, f[16]};
    Check(line, device_.SetMaterial(&m));
}

void TraceReplayer::SetVertexShader(const TraceLine& line) {
    DWORD fvf;
    if (!Dword(line, 1, &fvf)) return;
    const HRESULT hr = device_.SetVertexShader(fvf);
    Check(line, hr);
    // The layout decides how ReadVertexLine packs later vertices and which stride the draws pass,
    // so it has to match the format set on the device. A refused call leaves the device's format
    // alone, and the former layout is kept with it.
    if (SUCCEEDED(hr)) layoutValid_ = d3d8::DecodeFvf(fvf, &layout_);
}

void TraceReplayer::SetViewport(const TraceLine& line) {
    DWORD x, y, width, height;
    float minZ, maxZ;
    if (!Dword(line, 1, &x) || !Dword(line, 2, &y) || !Dword(line, 3, &width) || !Dword(line, 4, &height) ||
        !Float(line, 5, &minZ) || !Float(line, 6, &maxZ))
        return;
    const D3DVIEWPORT8 viewport{x, y, width, height, minZ, maxZ};
    Check(line, device_.SetViewport(&viewport));
}

void TraceReplayer::Clear(const TraceLine& line) {
    DWORD flags, colour, stencil;
    float z;
    if (!Dword(line, 1, &flags) || !Dword(line, 2, &colour) || !Float(line, 3, &z) || !Dword(line, 4, &stencil))
        return;
    // No rectangles are given, so the clear covers the whole viewport, and an earlier SetViewport
    // limits it.
    Check(line, device_.Clear(0, nullptr, flags, colour, z, stencil));
}

void TraceReplayer::BeginScene(const TraceLine& line) { Check(line, device_.BeginScene()); }
void TraceReplayer::EndScene(const TraceLine& line) { Check(line, device_.EndScene()); }
void TraceReplayer::Present(const TraceLine& line) { Check(line, device_.Present(nullptr, nullptr, nullptr, nullptr)); }

// ---- Textures and targets -------------------------------------------------------------------

IDirect3DTexture8* TraceReplayer::Texture(const TraceLine& line, std::size_t arg) {
    // The pointer returned stays owned by textures_ and holds until the same id is created again.
    // Null means that the id was malformed or unknown and that the error is already reported.
    std::int64_t id;
    if (!Integer(line, arg, 0, INT64_MAX, &id)) return nullptr;
    auto found = textures_.find(id);
    if (found == textures_.end()) {
        Error(line, "unknown texture id " + std::to_string(id));
        return nullptr;
    }
    return found->second.get();
}

void TraceReplayer::CreateTexture(const TraceLine& line) {
    std::int64_t id;
    DWORD width, height, levels, usage, format, pool;
    if (!Integer(line, 1, 0, INT64_MAX, &id) || !Dword(line, 2, &width) || !Dword(line, 3, &height) ||
        !Dword(line, 4, &levels) || !Dword(line, 5, &usage) || !Dword(line, 6, &format) || !Dword(line, 7, &pool))
        return;
    // The texture this id held is released by the new one, so its bytes are free for it.
    const auto held = textureBytes_.find(id);
    const std::uint64_t freed = held == textureBytes_.end() ? 0 : held->second;
    const std::uint64_t bytes = TextureBytes(width, height, levels, static_cast<D3DFORMAT>(format));
    const std::uint64_t inUse = textureBytesInUse_ - freed;
    // Tests whether inUse + bytes passes the budget without forming the sum, which could wrap for
    // a saturated size; the first half keeps the subtraction from going below zero. With a budget
    // of 100, 60 in use and 40 of those held by this id, a new texture of 70 fits: inUse is 20 and
    // 100 - 70 leaves 30.
    if (bytes > textureBudget_ || inUse > textureBudget_ - bytes) {
        Error(line, line.Text() + ": refused: its " + MiBText(bytes) + " with the " + MiBText(inUse) +
                        " of textures in use pass the replay's texture budget of " + MiBText(textureBudget_));
        return;
    }
    IDirect3DTexture8* texture = nullptr;
    const HRESULT hr = device_.CreateTexture(width, height, levels, usage, static_cast<D3DFORMAT>(format),
                                             static_cast<D3DPOOL>(pool), &texture);
    Check(line, hr);
    // After a refusal the id keeps its old texture, so the byte counts must stay as they were too.
    if (FAILED(hr)) return;
    // The map entry, the bytes of the id and the total change together. If one were left out, the
    // next CreateTexture would work out a wrong inUse.
    textures_[id].reset(texture);
    textureBytes_[id] = bytes;
    textureBytesInUse_ = inUse + bytes;
}

// After true the level is locked and the caller must unlock it on every path out. After false
// nothing is locked and the error has been reported.
bool TraceReplayer::LockedLevel(const TraceLine& line, IDirect3DTexture8* texture, UINT level, D3DSURFACE_DESC* desc,
                                D3DLOCKED_RECT* locked) {
    HRESULT hr = texture->GetLevelDesc(level, desc);
    if (SUCCEEDED(hr)) hr = texture->LockRect(level, locked, nullptr, 0);
    if (FAILED(hr)) Error(line, line.Text() + ": cannot lock the level: " + ResultText(hr));
    return SUCCEEDED(hr);
}

void TraceReplayer::FillTexture(const TraceLine& line) {
    Pattern pattern;
    std::size_t patternArgs = 0;
    // The count is tested first because tokens[3] exists only with three arguments or more. The
    // pattern name has to be known before the full count can be checked, as each pattern takes its
    // own number of arguments.
    if (line.ArgCount() < 3 || !FindPattern(line.tokens[3], &pattern.kind, &patternArgs)) {
        if (line.ArgCount() >= 3) {
            Error(line, "unknown pattern '" + line.tokens[3] + "'");
        } else {
            Error(line, "wrong argument count for FillTexture: " + std::to_string(line.ArgCount()) + " given");
        }
        return;
    }
    // The 3 stands for the texture id, the level and the pattern name. A pattern with two
    // arguments thus needs five in all, its own being tokens 4 and 5.
    if (line.ArgCount() != 3 + patternArgs) {
        Error(line, "wrong argument count for FillTexture " + line.tokens[3] + ": " + std::to_string(line.ArgCount()) +
                        " given, " + std::to_string(3 + patternArgs) + " expected");
        return;
    }
    std::int64_t level, cell = 1;
    IDirect3DTexture8* texture = Texture(line, 1);
    // The range 0 to 31 just bounds the number; whether the texture has such a level comes out in
    // LockedLevel. All arguments are parsed before the lock, so a malformed one cannot leave the
    // level locked.
    if (texture == nullptr || !Integer(line, 2, 0, 31, &level) || !Dword(line, 4, &pattern.c0)) return;
    if (patternArgs >= 2 && !Dword(line, 5, &pattern.c1)) return;
    if (pattern.kind == PatternKind::Checker && !Integer(line, 6, 1, 0xFFFFFFFF, &cell)) return;
    pattern.cell = static_cast<UINT>(cell);
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    if (!LockedLevel(line, texture, static_cast<UINT>(level), &desc, &locked)) return;
    const UINT bytesPerPixel = d3d8::BytesPerPixel(desc.Format);
    for (UINT y = 0; y < desc.Height; ++y) {
        // Rows are stepped by the pitch, which may be larger than width times pixel size. The
        // widening to size_t keeps the offset from being computed in 32 bits.
        BYTE* row = static_cast<BYTE*>(locked.pBits) + std::size_t{y} * static_cast<std::size_t>(locked.Pitch);
        for (UINT x = 0; x < desc.Width; ++x) {
            d3d8::WritePixelArgb(desc.Format, row + std::size_t{x} * bytesPerPixel,
                                 PatternTexel(pattern, x, y, desc.Width, desc.Height));
        }
    }
    Check(line, texture->UnlockRect(static_cast<UINT>(level)));
}

void TraceReplayer::LoadTexture(const TraceLine& line) {
    std::int64_t level;
    IDirect3DTexture8* texture = Texture(line, 1);
    if (texture == nullptr || !Integer(line, 2, 0, 31, &level)) return;
    const std::filesystem::path relative(line.tokens[3]);
    if (!IsInsideFolder(relative)) {
        Error(line, "'" + line.tokens[3] + "' is not a file inside the trace's folder");
        return;
    }
    picture::ArgbImage image;
    std::string why;
    // The picture is read before the level is locked, so a file that cannot be read needs no
    // unlock.
    if (!d3d8::trace::ReadPam(traceFolder_ / relative, &image, &why)) {
        Error(line, line.Text() + ": " + why);
        return;
    }
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    if (!LockedLevel(line, texture, static_cast<UINT>(level), &desc, &locked)) return;
    if (image.width != desc.Width || image.height != desc.Height) {
        // This path leaves after LockedLevel succeeded, so it has to give the lock back itself.
        // The picture is not scaled or cropped: its size must equal the level's.
        texture->UnlockRect(static_cast<UINT>(level));
        Error(line, line.Text() + ": the picture is " + std::to_string(image.width) + "x" +
                        std::to_string(image.height) + ", the level " + std::to_string(desc.Width) + "x" +
                        std::to_string(desc.Height));
        return;
    }
    for (UINT y = 0; y < desc.Height; ++y) {
        // The source rows lie image.width pixels apart with no gap, the target rows a pitch apart.
        d3d8::RowFromArgb(desc.Format, &image.pixels[std::size_t{y} * image.width],
                          static_cast<BYTE*>(locked.pBits) + std::size_t{y} * static_cast<std::size_t>(locked.Pitch),
                          desc.Width);
    }
    Check(line, texture->UnlockRect(static_cast<UINT>(level)));
}

void TraceReplayer::SetTexture(const TraceLine& line) {
    DWORD stage;
    std::int64_t id;
    if (!Dword(line, 1, &stage) || !Integer(line, 2, -1, INT64_MAX, &id)) return;
    // Id -1 unbinds the stage, so null is a legal argument in that case. Null from a lookup means
    // an unknown id, already reported, and the line below keeps it from unbinding the stage by
    // mistake.
    IDirect3DTexture8* texture = id < 0 ? nullptr : Texture(line, 2);
    if (id >= 0 && texture == nullptr) return;
    Check(line, device_.SetTexture(stage, texture));
}

void TraceReplayer::SetRenderTarget(const TraceLine& line) {
    std::int64_t id;
    if (!Integer(line, 1, -1, INT64_MAX, &id)) return;
    if (id < 0) {
        // Id -1 goes back to the device's own back buffer and depth surface, both kept since
        // construction.
        Check(line, device_.SetRenderTarget(backBuffer_.get(), depthStencil_.get()));
        return;
    }
    IDirect3DTexture8* texture = Texture(line, 1);
    if (texture == nullptr) return;
    IDirect3DSurface8* surface = nullptr;
    HRESULT hr = texture->GetSurfaceLevel(0, &surface);
    if (SUCCEEDED(hr)) {
        // Drawing goes to the texture's top level, without a depth surface. GetSurfaceLevel added
        // a reference, which is released here whether or not the device took the target; a device
        // keeps its own reference to a target it has bound.
        hr = device_.SetRenderTarget(surface, nullptr);
        surface->Release();
    }
    Check(line, hr);
}

void TraceReplayer::Snapshot(const TraceLine& line) {
    const std::string& name = line.tokens[1];
    if (!IsSafeName(name)) {
        Error(line, "snapshot name '" + name + "' may hold only letters, digits, '_', '-' and '.'");
        return;
    }
    IDirect3DSurface8* target = nullptr;
    // Takes whatever target is current, so after SetRenderTarget with a texture id the picture
    // shows that texture's top level and not the back buffer.
    HRESULT hr = device_.GetRenderTarget(&target);
    picture::ArgbImage image;
    if (SUCCEEDED(hr)) {
        hr = device_.ReadSurface(target, &image);
        // The reference from GetRenderTarget is dropped before the result is examined, so a failed
        // read does not leak it.
        target->Release();
    }
    if (FAILED(hr)) {
        Error(line, line.Text() + ": cannot read the render target: " + ResultText(hr));
        return;
    }
    // The path depends on the trace's name and the snapshot's name alone, so two snapshots of one
    // name in a trace share a file path.
    const std::filesystem::path file = outDir_ / (snapshotPrefix_ + name + ".png");
    if (!picture::WritePngRgb(file, image)) {
        Error(line, line.Text() + ": cannot write '" + file.string() + "'");
        return;
    }
    // Counted after the file is written, because ReplayTraceFile takes a count of zero as an
    // error.
    ++snapshotsWritten_;
}

// ---- Draws ----------------------------------------------------------------------------------

void TraceReplayer::ReadIndexLine(const TraceLine& line, std::uint64_t indexCount, VertexData* data) {
    // A line may carry any number of indices, and they add up over lines: six may come as two
    // lines of three. The size test runs per index, since ReadDrawData checks the limit just once,
    // before the line. Indices stop at 0xFFFF because the draw passes them as 16-bit values.
    for (std::size_t i = 1; i < line.tokens.size(); ++i) {
        std::int64_t index;
        if (!Integer(line, i, 0, 0xFFFF, &index)) {
            // Marks the draw as unusable but does not end the reading; ReadDrawData goes on
            // consuming the lines that belong to it.
            data->broken = true;
            return;
        }
        if (data->indices.size() == indexCount) {
            Error(line, "more indices than the draw takes (" + std::to_string(indexCount) + ")");
            data->broken = true;
            return;
        }
        data->indices.push_back(static_cast<std::uint16_t>(index));
    }
}

void TraceReplayer::ReadVertexLine(const TraceLine& line, VertexData* data) {
    using d3d8::trace::TraceVertex;
    const bool brief = line.Command() == d3d8::trace::kBriefVertexLine;
    const std::size_t args = line.ArgCount();
    // The brief form has six floats, the diffuse colour and two more floats: 9. The full form has
    // four position values, the index, three normal values, the diffuse colour and eight texture
    // coordinates: 17, or 18 with a specular colour at the end.
    if ((brief && args != 9) || (!brief && args != 17 && args != 18)) {
        Error(line, "wrong argument count for " + line.Command() + ": " + std::to_string(args) + " given, " +
                        (brief ? "9" : "17 or 18") + " expected");
        data->broken = true;
        return;
    }
    TraceVertex v;
    bool ok = true;
    if (brief) {
        float f[6], u, w;
        DWORD diffuse;
        ok = Floats(line, 1, 6, f) && Dword(line, 7, &diffuse) && Float(line, 8, &u) && Float(line, 9, &w);
        if (ok) v = d3d8::trace::ShortTraceVertex(f[0], f[1], f[2], f[3], f[4], f[5], diffuse, u, w);
    } else {
        float uv[8];
        ok = Float(line, 1, &v.x) && Float(line, 2, &v.y) && Float(line, 3, &v.z) && Float(line, 4, &v.w) &&
             Dword(line, 5, &v.index) && Float(line, 6, &v.nx) && Float(line, 7, &v.ny) && Float(line, 8, &v.nz) &&
             Dword(line, 9, &v.diffuse) && Floats(line, 10, 8, uv) && (args == 17 || Dword(line, 18, &v.specular));
        for (int set = 0; set < 4; ++set) {
            v.uv[set][0] = uv[set * 2];
            v.uv[set][1] = uv[set * 2 + 1];
        }
    }
    if (!ok) {
        data->broken = true;
        return;
    }
    if (!layoutValid_) return;  // the draw fails on the device without a vertex format
    // Vertices lie end to end in one byte buffer, each one stride long: at a stride of 24 the
    // third starts at byte 48. The write address must be taken after the resize, which may move
    // the buffer.
    const std::size_t at = data->vertices.size();
    data->vertices.resize(at + layout_.stride);
    d3d8::trace::PackTraceVertex(v, layout_, data->vertices.data() + at);
}

// With counted set, collects the indices and vertices of one draw. Without it, the counts are
// unknown and the data lines are merely skipped, up to the first line of another kind. The caller
// must look at broken before it uses the data.
TraceReplayer::VertexData TraceReplayer::ReadDrawData(const TraceLine& draw, bool counted, std::uint64_t indexCount,
                                                      std::uint64_t vertexCount) {
    VertexData data;
    std::uint64_t verticesRead = 0;
    TraceLine line;
    bool tooLong = false;
    while (reader_->Next(&line, &tooLong)) {
        if (tooLong) {
            Error(line, "line longer than " + std::to_string(d3d8::trace::kMaxLineLength) + " characters");
            data.broken = true;
            continue;
        }
        const bool isIndex = line.Command() == d3d8::trace::kIndexLine;
        const bool isVertex =
            line.Command() == d3d8::trace::kBriefVertexLine || line.Command() == d3d8::trace::kFullVertexLine;
        // A counted draw takes its indices first, then its vertices, and no more.
        const bool wanted = !counted || (isIndex && verticesRead == 0 && data.indices.size() < indexCount) ||
                            (isVertex && verticesRead < vertexCount);
        if (!(isIndex || isVertex) || !wanted) {
            // The line that ends the draw is put back for Run to read next. That holds for surplus
            // data as well: a single triangle takes three vertices, so a fourth vertex line goes
            // back and Run reports it as outside a draw.
            reader_->Unread(std::move(line));
            break;
        }
        if (!counted) continue;
        if (isIndex) {
            ReadIndexLine(line, indexCount, &data);
        } else {
            ReadVertexLine(line, &data);
            // Counts lines and not packed vertices. A bad vertex has been reported already and is
            // not missed again below, and with no valid layout nothing is packed although the
            // lines are there.
            ++verticesRead;
        }
    }
    // The message names the draw's own line, since missing data has no line to point at.
    if (counted && (data.indices.size() < indexCount || verticesRead < vertexCount)) {
        Error(draw, draw.Text() + ": needs " + std::to_string(indexCount) + " indices and " +
                        std::to_string(vertexCount) + " vertices, found " + std::to_string(data.indices.size()) +
                        " and " + std::to_string(verticesRead));
        data.broken = true;
    }
    return data;
}

void TraceReplayer::DrawPrimitiveUP(const TraceLine& line) {
    DWORD type, count;
    // If either number is malformed the draw is given up, but ReadDrawData still runs, uncounted,
    // to take its data lines out of the trace.
    const bool counted = Dword(line, 1, &type) && Dword(line, 2, &count);
    // The trace gives primitives, not vertices: two triangles of a triangle list need 6 vertex
    // lines.
    const std::uint64_t vertices = counted ? d3d8::PrimitiveVertexCount(static_cast<D3DPRIMITIVETYPE>(type), count) : 0;
    const VertexData data = ReadDrawData(line, counted, 0, vertices);
    if (!counted || data.broken) return;
    static const BYTE kNone[4] = {};
    // An empty vector may return a null pointer, so a draw without vertex bytes passes this dummy
    // and is judged on its other arguments.
    const void* bytes = data.vertices.empty() ? kNone : data.vertices.data();
    Check(line, device_.DrawPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(type), count, bytes,
                                        layoutValid_ ? layout_.stride : 0));
}

void TraceReplayer::DrawIndexedPrimitiveUP(const TraceLine& line) {
    DWORD type, vertexCount, count;
    // The trace line gives the vertex count before the primitive count.
    const bool counted = Dword(line, 1, &type) && Dword(line, 2, &vertexCount) && Dword(line, 3, &count);
    const std::uint64_t indices = counted ? d3d8::PrimitiveVertexCount(static_cast<D3DPRIMITIVETYPE>(type), count) : 0;
    // Indices are derived from the primitives, while the vertex count comes straight from the
    // line. A quad as a triangle list has 4 vertices and 2 primitives, so 6 indices are read first
    // and then 4 vertex lines.
    const VertexData data = ReadDrawData(line, counted, indices, counted ? vertexCount : 0);
    if (!counted || data.broken) return;
    static const BYTE kNone[4] = {};
    const void* vertexBytes = data.vertices.empty() ? kNone : data.vertices.data();
    const void* indexBytes = data.indices.empty() ? static_cast<const void*>(kNone) : data.indices.data();
    // The minimum index is 0 and the index data is 16-bit, matching what ReadIndexLine stores.
    // With no valid layout the stride is 0, as in DrawPrimitiveUP.
    Check(line, device_.DrawIndexedPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(type), 0, vertexCount, count, indexBytes,
                                               D3DFMT_INDEX16, vertexBytes, layoutValid_ ? layout_.stride : 0));
}

}  // namespace replay
