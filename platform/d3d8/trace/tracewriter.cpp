// The trace writer: start state, calls, textures through PAM side files, draws as UP draws.
#include "platform/d3d8/trace/tracewriter.h"

#include <bit>
#include <cstring>
#include <sstream>

#include "platform/d3d8/pixelformat.h"
#include "platform/d3d8/trace/pam.h"
#include "platform/d3d8/trace/tracecommands.h"
#include "platform/d3d8/trace/tracetext.h"
#include "platform/d3d8/trace/tracevertex.h"

namespace d3d8::trace {
namespace {

// Indices a line of an indexed draw holds.
constexpr UINT kIndicesPerLine = 24;
// DrawIndexedPrimitiveUP in a trace takes 16-bit indices.
constexpr UINT kMaxIndexedVertices = 65536;

std::string F(float value) { return FormatFloat(value); }

// A command's name as every trace line of it starts.
std::string Name(Command command) { return std::string(CommandName(command)); }

std::string Colour(const D3DCOLORVALUE& c) { return F(c.r) + " " + F(c.g) + " " + F(c.b) + " " + F(c.a); }

// A DWORD state value: `f:` for float states when that text gives back the same bits.
std::string StateValue(DWORD value, bool isFloat) {
    // The text is read back as a check, since a bit pattern such as a NaN with a payload need not
    // survive decimal form; it is then written as a plain DWORD. For a float state, 0x3F800000
    // becomes `f:1`.
    if (isFloat) {
        const std::string text = "f:" + FormatFloat(std::bit_cast<float>(value));
        DWORD back = 0;
        if (ParseDword(text, &back) && back == value) return text;
    }
    return FormatDword(value);
}

std::string NameComment(const char* name) { return name != nullptr ? std::string("  # ") + name : std::string(); }

// World matrices start at 256, so 256 is WORLD and 258 is WORLD2. An empty result means no name,
// and Transform then leaves out the comment.
std::string TransformName(DWORD state) {
    if (state == D3DTS_VIEW) return "VIEW";
    if (state == D3DTS_PROJECTION) return "PROJECTION";
    if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) return "TEXTURE" + std::to_string(state - D3DTS_TEXTURE0);
    if (state == 256) return "WORLD";
    if (state > 256 && state < 512) return "WORLD" + std::to_string(state - 256);
    return "";
}

// Compares bits, not values: -0.0 differs from 0.0, and identical NaNs are equal. Both arguments
// must have the same type, as the size is taken from the first.
bool SameBytes(const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Returns one surface as ARGB pixels, from its CPU bytes when it has them and otherwise through
// the device.
picture::ArgbImage ReadLevel(ModelDevice& device, ModelSurface& surface) {
    picture::ArgbImage image;
    if (surface.HasCpuStorage()) {
        image.width = surface.Width();
        image.height = surface.Height();
        // Widened before multiplying, so the pixel count is not computed in 32 bits.
        image.pixels.resize(std::size_t{image.width} * image.height);
        // Goes row by row because source rows lie Pitch() bytes apart, while the image's rows are
        // packed at its width.
        for (UINT y = 0; y < image.height; ++y) {
            RowToArgb(surface.Format(), surface.Bytes() + std::size_t{y} * surface.Pitch(),
                      image.pixels.data() + std::size_t{y} * image.width, image.width);
        }
    } else if (FAILED(device.ReadSurface(&surface, &image))) {
        // When the read fails the level becomes all zero pixels at its proper size, so the picture
        // still has the level's dimensions.
        image.width = surface.Width();
        image.height = surface.Height();
        image.pixels.assign(std::size_t{image.width} * image.height, 0);
    }
    return image;
}

}  // namespace

bool TraceWriter::Open(const std::filesystem::path& path, const std::string& heading) {
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) return false;
    folder_ = path.parent_path();
    // The stem prefixes the side files, which keeps those of several traces in one folder apart:
    // frame000012.trace gets names such as frame000012-tex3-7.pam.
    stem_ = path.stem().string();
    std::istringstream lines(heading);
    // A heading may span lines; each needs its own '#' or the reader would take it for a command.
    for (std::string line; std::getline(lines, line);) Comment(line);
    return static_cast<bool>(out_);
}

void TraceWriter::Line(const std::string& text) { out_ << text << '\n'; }

void TraceWriter::Comment(const std::string& text) { Line(text.empty() ? "#" : "# " + text); }

void TraceWriter::Warn(const std::string& text) {
    // The set lets a given text through once per trace, so a warning raised by thousands of
    // vertices yields one line.
    if (!warned_.insert(text).second) return;
    warnings_.push_back(text);
    Comment("warning: " + text);
}

// ---- Start state ----------------------------------------------------------------------------

void TraceWriter::WriteStartState(ModelDevice& device) {
    // Writes the calls that bring a fresh device to the current state, by comparing it with
    // default values. Textures are not among them: bound_ and the stamps are brought up to date by
    // the first draw that follows.
    const DeviceState& state = device.State();
    DeviceState defaults;
    const D3DPRESENT_PARAMETERS& p = device.PresentParameters();
    // A trace's device has an automatic depth buffer, so ZENABLE starts TRUE there.
    SetDefaultState(&defaults, p.BackBufferWidth, p.BackBufferHeight, true, device.Limits().maxPointSize);
    Comment("State at the start of the recording (what differs from a fresh device).");
    // The target goes first because SetRenderTarget resets the viewport to the whole target; a
    // viewport line written earlier would be lost on replay.
    if (state.renderTarget != device.BackBuffer(0) || state.depthStencil != device.AutoDepthStencil()) {
        RenderTarget(device);
    }
    // This is the viewport a device has after its target is set, so a line is needed just when the
    // program chose another.
    const D3DVIEWPORT8 full{0, 0, state.renderTarget->Width(), state.renderTarget->Height(), 0.0f, 1.0f};
    if (!SameBytes(state.viewport, full)) Viewport(state.viewport);
    for (DWORD s = 0; s < D3D8_RENDERSTATE_COUNT; ++s) {
        if (state.renderStates[s] != defaults.renderStates[s]) RenderState(s, state.renderStates[s]);
    }
    for (DWORD stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        // Texture-stage state numbers start at 1 (D3DTSS_COLOROP); slot 0 names no state.
        for (DWORD type = 1; type < D3D8_TEXTURESTAGESTATE_COUNT; ++type) {
            const DWORD value = state.stageStates[stage][type];
            if (value != defaults.stageStates[stage][type]) StageState(stage, type, value);
        }
    }
    const D3DMATRIX identity = IdentityMatrix();
    if (!SameBytes(state.view, identity)) Transform(D3DTS_VIEW, state.view);
    if (!SameBytes(state.projection, identity)) Transform(D3DTS_PROJECTION, state.projection);
    for (DWORD i = 0; i < kWorldMatrixCount; ++i) {
        if (!SameBytes(state.world[i], identity)) Transform(256 + i, state.world[i]);
    }
    for (DWORD i = 0; i < D3D8_MAX_TEXTURE_STAGES; ++i) {
        if (!SameBytes(state.textureMatrices[i], identity)) Transform(D3DTS_TEXTURE0 + i, state.textureMatrices[i]);
    }
    for (DWORD i = 0; i < state.lights.size(); ++i) {
        // SetLight precedes LightEnable so the light has its values when it is switched on. The
        // two flags are independent: a light that is set but off gets the first line alone.
        if (state.lights[i].set) Light(i, state.lights[i].light);
        if (state.lights[i].enabled) LightEnable(i, true);
    }
    // The comparison is with an all-zero material.
    if (!SameBytes(state.material, D3DMATERIAL8{})) Material(state.material);
    if (state.vertexShader != 0) VertexShader(state.vertexShader);
    // A recording may begin between BeginScene and EndScene; the trace then needs its own
    // BeginScene to match the EndScene that comes later.
    if (state.inScene) BeginScene();
    Comment("Calls.");
}

// ---- Calls ----------------------------------------------------------------------------------

void TraceWriter::RenderState(DWORD state, DWORD value) {
    // The number is what a reader parses; the symbolic name follows a '#' and is dropped by
    // Tokenise.
    Line(Name(Command::SetRenderState) + " " + std::to_string(state) + " " +
         StateValue(value, RenderStateIsFloat(state)) + NameComment(RenderStateName(state)));
}

void TraceWriter::StageState(DWORD stage, DWORD type, DWORD value) {
    Line(Name(Command::SetTextureStageState) + " " + std::to_string(stage) + " " + std::to_string(type) + " " +
         StateValue(value, StageStateIsFloat(type)) + NameComment(StageStateName(type)));
}

void TraceWriter::Transform(DWORD state, const D3DMATRIX& matrix) {
    std::string line = Name(Command::SetTransform) + " " + std::to_string(state);
    // Sixteen values, row by row: _11 _12 _13 _14, then _21 and so on.
    for (const auto& row : matrix.m)
        for (float value : row) line.append(" ").append(F(value));
    const std::string name = TransformName(state);
    if (!name.empty()) line.append("  # ").append(name);
    Line(line);
}

void TraceWriter::Light(DWORD index, const D3DLIGHT8& l) {
    // Values follow the field order of D3DLIGHT8, with specular before ambient. Material below has
    // ambient before specular, as D3DMATERIAL8 does, so the two lists must not be aligned with
    // each other.
    Line(Name(Command::SetLight) + " " + std::to_string(index) + " " + std::to_string(l.Type) + " " +
         Colour(l.Diffuse) + " " + Colour(l.Specular) + " " + Colour(l.Ambient) + " " + F(l.Position.x) + " " +
         F(l.Position.y) + " " + F(l.Position.z) + " " + F(l.Direction.x) + " " + F(l.Direction.y) + " " +
         F(l.Direction.z) + " " + F(l.Range) + " " + F(l.Falloff) + " " + F(l.Attenuation0) + " " + F(l.Attenuation1) +
         " " + F(l.Attenuation2) + " " + F(l.Theta) + " " + F(l.Phi));
}

void TraceWriter::LightEnable(DWORD index, bool enable) {
    Line(Name(Command::LightEnable) + " " + std::to_string(index) + (enable ? " 1" : " 0"));
}

void TraceWriter::Material(const D3DMATERIAL8& m) {
    Line(Name(Command::SetMaterial) + " " + Colour(m.Diffuse) + " " + Colour(m.Ambient) + " " + Colour(m.Specular) +
         " " + Colour(m.Emissive) + " " + F(m.Power));
}

void TraceWriter::Viewport(const D3DVIEWPORT8& v) {
    Line(Name(Command::SetViewport) + " " + std::to_string(v.X) + " " + std::to_string(v.Y) + " " +
         std::to_string(v.Width) + " " + std::to_string(v.Height) + " " + F(v.MinZ) + " " + F(v.MaxZ));
}

void TraceWriter::VertexShader(DWORD fvf) {
    Line(Name(Command::SetVertexShader) + " " + FormatHex(fvf));
    // Remembers the format the trace has in force, so Draw can tell whether its vertices need
    // another one.
    fvf_ = fvf;
}

void TraceWriter::BeginScene() { Line(Name(Command::BeginScene)); }
void TraceWriter::EndScene() { Line(Name(Command::EndScene)); }

void TraceWriter::Clear(ModelDevice& device, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour,
                        float z, DWORD stencil) {
    // The same text serves the whole-viewport clear and each rectangle. The rectangle count is not
    // part of it, because a trace line carries no rectangles.
    const std::string clear = Name(Command::Clear) + " " + std::to_string(flags) + " " + FormatHex(colour) + " " +
                              F(z) + " " + std::to_string(stencil);
    const DeviceState& state = device.State();
    if (count == 0 || rects == nullptr) {
        Line(clear);
    } else {
        // A Clear touches the viewport: a viewport set to each rectangle (clipped as Clear clips
        // it) clears the same pixels.
        const D3DVIEWPORT8 vp = state.viewport;
        // The sum is taken in 64 bits so that X + Width cannot wrap around before it is limited to
        // the target's width.
        const auto right = static_cast<LONG>(std::min<std::uint64_t>(std::uint64_t{vp.X} + vp.Width,
                                                                     state.renderTarget->Width()));
        const auto bottom = static_cast<LONG>(std::min<std::uint64_t>(std::uint64_t{vp.Y} + vp.Height,
                                                                      state.renderTarget->Height()));
        for (DWORD i = 0; i < count; ++i) {
            // With a 640x480 viewport at 0,0, the rectangle (-10,20)-(100,50) clips to
            // (0,20)-(100,50) and is written as viewport 0 20 100 30.
            const LONG x1 = std::max(rects[i].x1, static_cast<LONG>(vp.X));
            const LONG y1 = std::max(rects[i].y1, static_cast<LONG>(vp.Y));
            const LONG x2 = std::min(rects[i].x2, right), y2 = std::min(rects[i].y2, bottom);
            // A rectangle wholly outside is skipped; its negative extent would turn into a huge
            // DWORD below.
            if (x1 >= x2 || y1 >= y2) continue;
            Viewport({static_cast<DWORD>(x1), static_cast<DWORD>(y1), static_cast<DWORD>(x2 - x1),
                      static_cast<DWORD>(y2 - y1), vp.MinZ, vp.MaxZ});
            Line(clear);
        }
        // Puts the program's viewport back, since later draws in the trace depend on it.
        Viewport(vp);
    }
    // A clear of depth or stencil alone leaves the colour pixels as they were, so it does not
    // force a reload of the target's texture.
    if (flags & D3DCLEAR_TARGET) MarkTargetWritten(state);
}

void TraceWriter::RenderTarget(ModelDevice& device) {
    const DeviceState& state = device.State();
    ModelSurface* target = state.renderTarget;
    // Anything that is not a texture level is written as -1, the back buffer. The warnings record
    // where the replay will differ from what the program had bound.
    if (target->Kind() != SurfaceKind::TextureLevel) {
        if (target != device.BackBuffer(0))
            Warn("a back buffer after the first as render target is drawn into the first");
        if (state.depthStencil != device.AutoDepthStencil()) {
            Warn("the back buffer without its automatic depth-stencil surface is replayed with it");
        }
        Line(Name(Command::SetRenderTarget) + " -1");
        return;
    }
    if (target->Level() != 0) Warn("a render-target level after level 0 is replayed as level 0");
    if (state.depthStencil != nullptr) {
        Warn("a texture render target with a depth-stencil surface is replayed without depth-stencil");
    }
    // TargetTexture may write a CreateTexture line of its own. It runs while this line's text is
    // being built, so the texture is created before it is set.
    Line(Name(Command::SetRenderTarget) + " " + std::to_string(TargetTexture(*target->Container())));
}

void TraceWriter::MarkTargetWritten(const DeviceState& state) {
    if (state.renderTarget != nullptr && state.renderTarget->Kind() == SurfaceKind::TextureLevel) {
        // Counts writes per texture, starting from 0 at the first lookup. SampledTexture compares
        // the count to learn whether its copy of the pixels is stale.
        ++targetWrites_[state.renderTarget->Container()->Id()];
    }
}

void TraceWriter::Present(ModelDevice& device, const std::string& snapshot) {
    const DeviceState& state = device.State();
    // Present shows the back buffer whatever the target is; the snapshot must read that.
    if (state.renderTarget != device.BackBuffer(0)) Line(Name(Command::SetRenderTarget) + " -1");
    // The snapshot comes before Present because a back buffer's contents may be undefined once it
    // has been presented.
    Line(Name(Command::Snapshot) + " " + snapshot);
    Line(Name(Command::Present));
}

bool TraceWriter::Close() {
    out_.flush();
    // Flushing first brings out errors of writes still in the buffer. failed_ adds side files that
    // could not be written, so true covers the trace and its pictures.
    const bool written = static_cast<bool>(out_) && !failed_;
    out_.close();
    return written;
}

// ---- Textures -------------------------------------------------------------------------------

int TraceWriter::TargetTexture(ModelTexture& texture) {
    // try_emplace keeps an existing id and reports whether it was new, so CreateTexture is written
    // once per texture. Ids come from the counter shared with SampledTexture: a texture both drawn
    // to and sampled has two ids, one as a target and one as a managed copy.
    auto [entry, made] = targetIds_.try_emplace(texture.Id(), nextId_);
    if (made) {
        ++nextId_;
        Line(Name(Command::CreateTexture) + " " + std::to_string(entry->second) + " " +
             std::to_string(texture.Width()) + " " + std::to_string(texture.Height()) + " " +
             std::to_string(texture.LevelCount()) + " " + std::to_string(D3DUSAGE_RENDERTARGET) + " " +
             std::to_string(texture.Format()) + " " + std::to_string(D3DPOOL_DEFAULT));
    }
    return entry->second;
}

// Returns the trace id of a texture about to be sampled, first writing its creation and, if its
// pixels changed since the last load, new LoadTexture lines.
int TraceWriter::SampledTexture(ModelDevice& device, ModelTexture& texture) {
    auto [entry, made] = sampledIds_.try_emplace(texture.Id(), nextId_);
    const int id = entry->second;
    if (made) {
        ++nextId_;
        // Every texture becomes a managed one with the same pixels, so LoadTexture can fill it.
        Line(Name(Command::CreateTexture) + " " + std::to_string(id) + " " + std::to_string(texture.Width()) + " " +
             std::to_string(texture.Height()) + " " + std::to_string(texture.LevelCount()) + " 0 " +
             std::to_string(texture.Format()) + " " + std::to_string(D3DPOOL_MANAGED));
    }
    std::vector<std::uint64_t> stamp;
    // The stamp stands for the contents: the number of writes seen in this trace for a render
    // target, otherwise one version per level.
    if (texture.IsRenderTarget()) {
        stamp.push_back(targetWrites_[texture.Id()]);
    } else {
        for (UINT level = 0; level < texture.LevelCount(); ++level) stamp.push_back(texture.Level(level)->Version());
    }
    auto loaded = loadedStamps_.find(id);
    // A missing stamp forces the first load, which also carries pixels made before the recording
    // began. After that, two draws without a change in between load once, while a change to level
    // 1 alone reloads all levels.
    if (loaded == loadedStamps_.end() || loaded->second != stamp) {
        LoadLevels(device, texture, id);
        loadedStamps_[id] = std::move(stamp);
    }
    return id;
}

void TraceWriter::LoadLevels(ModelDevice& device, ModelTexture& texture, int id) {
    for (UINT level = 0; level < texture.LevelCount(); ++level) {
        // The running number gives each load a new file. Reusing a name would change the pixels
        // that earlier LoadTexture lines refer to.
        const std::string name =
            stem_ + "-tex" + std::to_string(id) + "-" + std::to_string(sideFiles_++) + ".pam";
        // A failed picture does not stop the trace: its line is still written, and Close reports
        // the failure.
        if (!WritePam(folder_ / name, ReadLevel(device, *texture.Level(level)))) failed_ = true;
        Line(Name(Command::LoadTexture) + " " + std::to_string(id) + " " + std::to_string(level) + " " + name);
    }
}

void TraceWriter::BindTextures(ModelDevice& device) {
    const DeviceState& state = device.State();
    for (DWORD stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        ModelTexture* texture = state.textures[stage];
        // Looked up even when the stage already holds this texture, because its pixels may have
        // changed since the last draw. An empty stage counts as -1.
        const int id = texture != nullptr ? SampledTexture(device, *texture) : -1;
        // bound_ holds what the trace has set so far, so a SetTexture line appears just where the
        // id differs.
        if (id == bound_[stage]) continue;
        Line(Name(Command::SetTexture) + " " + std::to_string(stage) + " " + std::to_string(id));
        bound_[stage] = id;
    }
}

// ---- Draws ----------------------------------------------------------------------------------

void TraceWriter::WriteVertex(const BYTE* bytes, const FvfLayout& layout) {
    // Writes one vertex, in the short form if nothing the layout stores is lost by it.
    bool exact = true;
    const TraceVertex v = UnpackTraceVertex(bytes, layout, &exact);
    if (!exact) Warn("vertex format " + FormatHex(layout.fvf) + " holds values a vertex line cannot carry");
    // The short form when it packs to the same bytes.
    std::vector<BYTE> full(layout.stride), brief(layout.stride);
    // Packed bytes are compared, not fields, so a value the layout has no room for cannot force
    // the long form. A layout with one coordinate set, for example, ignores sets 1 to 3.
    PackTraceVertex(v, layout, full.data());
    PackTraceVertex(ShortTraceVertex(v.x, v.y, v.z, v.nx, v.ny, v.nz, v.diffuse, v.uv[0][0], v.uv[0][1]), layout,
                    brief.data());
    std::string line;
    if (full == brief) {
        line = std::string(kBriefVertexLine) + " " + F(v.x) + " " + F(v.y) + " " + F(v.z) + " " + F(v.nx) + " " +
               F(v.ny) + " " + F(v.nz) + " " + FormatHex(v.diffuse) + " " + F(v.uv[0][0]) + " " + F(v.uv[0][1]);
    } else {
        line = std::string(kFullVertexLine) + " " + F(v.x) + " " + F(v.y) + " " + F(v.z) + " " + F(v.w) + " " +
               FormatHex(v.index) + " " + F(v.nx) + " " + F(v.ny) + " " + F(v.nz) + " " + FormatHex(v.diffuse);
        // All four pairs are written even if the layout has fewer, so the specular colour after
        // them keeps a fixed place; it is left out when 0.
        for (const auto& pair : v.uv) line += " " + F(pair[0]) + " " + F(pair[1]);
        if (v.specular != 0) line += " " + FormatHex(v.specular);
    }
    Line(line);
}

void TraceWriter::WriteIndexed(const RecordedDraw& draw, const FvfLayout& layout) {
    Line(Name(Command::DrawIndexedPrimitiveUP) + " " + std::to_string(draw.type) + " " +
         std::to_string(draw.numVertices) + " " + std::to_string(draw.primitiveCount));
    // The recorded vertices start at the draw's lowest index, so indices are rebased onto them.
    std::string line;
    for (UINT i = 0; i < draw.indexCount; ++i) {
        // With a lowest index of 100, index 103 is written as 3. An empty `line` marks the start
        // of a new index line, which begins with the `i` keyword.
        line += (line.empty() ? std::string(kIndexLine) + " " : std::string(" ")) +
                std::to_string(draw.Index(i) - draw.minIndex);
        // Ends a line when it is full or the indices run out: 30 indices give a line of 24 and one
        // of 6.
        if ((i + 1) % kIndicesPerLine == 0 || i + 1 == draw.indexCount) {
            Line(line);
            line.clear();
        }
    }
    // Writes the whole vertex range, including vertices no index uses, to match the count given on
    // the draw line.
    for (UINT n = 0; n < draw.numVertices; ++n) WriteVertex(draw.Vertex(n), layout);
}

// The vertices in index order: the same primitives, for draws whose vertices 16-bit indices
// cannot address.
void TraceWriter::WriteExpanded(const RecordedDraw& draw, const FvfLayout& layout) {
    // Written as a non-indexed draw: a vertex used by six indices appears six times, and no index
    // lines follow.
    Line(Name(Command::DrawPrimitiveUP) + " " + std::to_string(draw.type) + " " + std::to_string(draw.primitiveCount));
    for (UINT i = 0; i < draw.indexCount; ++i) WriteVertex(draw.Vertex(draw.Index(i) - draw.minIndex), layout);
}

void TraceWriter::Draw(ModelDevice& device, const RecordedDraw& draw) {
    const FvfLayout& layout = draw.layout;
    // Bindings and loads come before the draw line, which must be followed directly by its own
    // index and vertex lines.
    BindTextures(device);
    // Packing on replay uses the current format, so the trace must switch when the draw's own
    // format is not the last one written.
    if (layout.fvf != fvf_) VertexShader(layout.fvf);
    if (!draw.indexed) {
        Line(Name(Command::DrawPrimitiveUP) + " " + std::to_string(draw.type) + " " +
             std::to_string(draw.primitiveCount));
        for (UINT n = 0; n < draw.vertexCount; ++n) WriteVertex(draw.Vertex(n), layout);
    } else if (draw.numVertices <= kMaxIndexedVertices) {
        // Rebased indices run from 0 to numVertices - 1, so 65536 vertices still fit in 16 bits
        // (highest index 65535).
        WriteIndexed(draw, layout);
    } else {
        WriteExpanded(draw, layout);
    }
    // Marked after the draw, so textures loaded for it keep the stamp from before and a later draw
    // that samples this target loads the new pixels.
    MarkTargetWritten(device.State());
}

}  // namespace d3d8::trace
