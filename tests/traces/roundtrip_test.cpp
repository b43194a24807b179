// Recording frames through a watched device: a frame drawn on the GL device (buffers,
// textures of every pool, a render-target texture, rectangle clears, state set in an earlier
// frame) is recorded, replayed by ostrel-replay and compared with the frame as presented:
// identical pixels. On the recorder: which frames are written and what a trace opens with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <bit>
#include <cstring>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <vector>

#include "platform/d3d8/comptr.h"
#include "platform/d3d8/gl/gldevice.h"
#include "platform/d3d8/pixelformat.h"
#include "platform/d3d8/record/recordingdevice.h"
#include "platform/d3d8/trace/tracerecording.h"
#include "tests/traces/snapshotfile.h"
#include "tools/replay/tracereplay.h"

namespace {

using d3d8::trace::StartTraceRecording;
using d3d8::trace::TraceRecording;

// These must agree with the "--size 160x120" given to ostrel-replay below, or the replayed
// snapshot has other dimensions and the pixel comparison never starts.
constexpr UINT kWidth = 160, kHeight = 120;

// The program's own 68-byte vertex (FVF 0x1458).
struct Vertex {
    // One stored weight serves two matrices: with D3DVBF_1WEIGHTS the second takes 1 - weight, so
    // 0.5 gives an even blend of WORLD and WORLD1.
    float x, y, z, weight;
    DWORD indices;
    float nx, ny, nz;
    D3DCOLOR diffuse;
    float uv[4][2];
};
constexpr DWORD kVertexFvf = 0x1458;
// Position and weight 16 bytes, indices 4, normal 12, diffuse 4, four coordinate pairs 32: 68 in
// all. Padding or a reordered field would no longer match the layout the FVF describes to the
// device.
static_assert(sizeof(Vertex) == 68);

// Matches D3DFVF_XYZRHW | D3DFVF_DIFFUSE: positions are already in target pixels and skip the
// transforms. The field order is fixed by that FVF.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
};

// Values are given row by row, so a translation sits in the last four, as Direct3D's row vectors
// need. Fewer than 16 values leave the rest zero; more than 16 would write past the matrix.
D3DMATRIX Matrix(std::initializer_list<float> values) {
    D3DMATRIX m{};
    std::copy(values.begin(), values.end(), &m.m[0][0]);
    return m;
}

// A wavy grid of n x n quads over [-1, 1]^2 with normals, colours and two coordinate sets.
void MakeGrid(UINT n, std::vector<Vertex>* vertices, std::vector<WORD>* indices) {
    // Both loops include n, giving (n + 1)^2 vertices row by row: 81 for n = 8. Vertex (i, j) is
    // therefore number j * (n + 1) + i, which the index loop relies on.
    for (UINT j = 0; j <= n; ++j) {
        for (UINT i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
            const float x = u * 2 - 1, y = 1 - v * 2, z = 0.2f * std::sin(3 * x) * std::cos(2 * y);
            // The colour steps of 20 stay within a byte up to n = 12; for n = 8 red ends at 160
            // and green at 95. The last two coordinate sets are not listed and so are zero.
            Vertex vertex{x, y, z, 0.5f, 0, -0.6f * std::cos(3 * x), 0.3f, -1.0f,
                          D3DCOLOR_ARGB(0xC0, i * 20, 255 - j * 20, 128), {{u, v}, {u * 2, v * 3}}};
            vertices->push_back(vertex);
        }
    }
    for (UINT j = 0; j < n; ++j) {
        for (UINT i = 0; i < n; ++i) {
            // a and b are neighbours in one row, c and d the two below them. The first quad of an
            // 8 x 8 grid is 0, 1, 9 and 9, 1, 10. Indices are 16 bits wide, so n can be at most
            // 255 before they wrap.
            const auto a = static_cast<WORD>(j * (n + 1) + i), b = static_cast<WORD>(a + 1),
                       c = static_cast<WORD>(a + n + 1), d = static_cast<WORD>(c + 1);
            indices->insert(indices->end(), {a, b, c, c, b, d});
        }
    }
}

// Lets the compiler deduce T when a raw pointer is handed over. Callers make no Release of their
// own afterwards, so the ComPtr is relied on to take over the reference that creation returned.
template <class T>
ComPtr<T> Own(T* object) {
    return ComPtr<T>(object);
}

// Asks for zero levels, which in Direct3D means the full mip chain, and writes every level through
// a lock. The size should be a power of two, so that halving it gives each level's true side: 32,
// 16, 8, 4, 2, 1.
ComPtr<IDirect3DTexture8> FilledTexture(IDirect3DDevice8* device, UINT size, D3DFORMAT format, D3DPOOL pool,
                                        DWORD seed) {
    IDirect3DTexture8* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(size, size, 0, 0, format, pool, &texture), D3D_OK);
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        const UINT side = size >> level;
        for (UINT y = 0; y < side; ++y) {
            for (UINT x = 0; x < side; ++x) {
                // The unsigned product wraps and scatters neighbouring texels to unlike colours;
                // the xor then sets levels apart. With seed 1, texel (0, 0) is 0x9E3779B1 on level
                // 0 and 0x9F3678B0 on level 1, so sampling a wrong level or texture changes
                // pixels.
                const DWORD argb = (x * 37 + y * 11 + seed) * 2654435761u ^ (level * 0x01010101u);
                // Rows are stepped by the lock's pitch, which may be larger than the side times
                // the bytes per pixel.
                d3d8::WritePixelArgb(format, static_cast<BYTE*>(locked.pBits) + y * locked.Pitch +
                                                 x * d3d8::BytesPerPixel(format), argb);
            }
        }
        texture->UnlockRect(level);
    }
    return Own(texture);
}

// State the recorded frame inherits from frame 0.
void SetSceneState(IDirect3DDevice8* device) {
    // Moves the scene 3 units away from the eye along z.
    const D3DMATRIX view = Matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 3, 1});
    // Eye z becomes w, with the near plane at 0.1 (1.01 * 0.1 - 0.101 = 0) and the far plane at
    // 10.1. The scales 1.5 and 2 make up for the 4:3 target.
    const D3DMATRIX projection = Matrix({1.5f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1.01f, 1, 0, 0, -0.101f, 0});
    const D3DMATRIX world = Matrix({0.9f, 0.3f, 0, 0, -0.3f, 0.9f, 0.2f, 0, 0, -0.2f, 1, 0, 0.1f, 0, 0, 1});
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetTransform(D3DTS_WORLD, &world);
    // Vertices blend WORLD with WORLD1 (their weight is 0.5); pixel fog on the eye distance.
    const D3DMATRIX world1 = Matrix({1, 0, 0, 0, 0, 0.8f, 0.3f, 0, 0, -0.3f, 0.8f, 0, -0.2f, 0.1f, 0.5f, 1});
    device->SetTransform(D3DTS_WORLD1, &world1);
    device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF405060);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    // Render states are DWORDs, so float states carry the float's bits; a plain conversion would
    // store the integer 2. The grid's centre blends to eye z 3.25, where the fog factor is (4 -
    // 3.25) / 1.5 = 0.5.
    device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(2.5f));
    device->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(4.0f));
    D3DLIGHT8 sun{};
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Diffuse = {0.9f, 0.8f, 0.7f, 1};
    sun.Specular = {1, 1, 1, 1};
    sun.Direction = {0.3f, -0.5f, 1};
    device->SetLight(0, &sun);
    device->LightEnable(0, TRUE);
    D3DLIGHT8 lamp{};
    lamp.Type = D3DLIGHT_POINT;
    lamp.Diffuse = {0.2f, 0.3f, 1, 1};
    lamp.Ambient = {0.1f, 0.1f, 0.1f, 1};
    lamp.Position = {-1, 1, -1};
    lamp.Range = 20;
    lamp.Attenuation0 = 0.5f;
    lamp.Attenuation1 = 0.2f;
    // Light numbers leave gaps on purpose of coverage: 0 and 3 are set and enabled, 5 only
    // enabled, 6 only set. The trace has to carry over each combination.
    device->SetLight(3, &lamp);
    device->LightEnable(3, TRUE);
    device->LightEnable(5, TRUE);   // the default light
    device->SetLight(6, &lamp);     // set, never enabled
    const D3DMATERIAL8 material{{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0.05f, 0, 0.1f, 0}, 12};
    device->SetMaterial(&material);
    device->SetRenderState(D3DRS_AMBIENT, 0xFF202830);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MIPMAPLODBIAS, std::bit_cast<DWORD>(0.5f));
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    // Stage 1 reads the second coordinate set, which repeats twice across and three times down the
    // grid, so mixing up the sets would show.
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    device->SetVertexShader(kVertexFvf);
}

// Owns the GL device and the references a test takes, so that a test left early by a failed ASSERT
// still gives everything back in TearDown.
class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        // Takes the replay tool's own device parameters, so that the recorded frame and its replay
        // are drawn under the same setup.
        D3DPRESENT_PARAMETERS p = replay::TraceDeviceParameters(kWidth, kHeight, nullptr);
        ASSERT_EQ(
            CreateGLDevice(nullptr, 0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
            D3D_OK);
    }
    void TearDown() override {
        // Resources go before the device, since a Direct3D 8 resource keeps its device alive. The
        // count of 0 then shows that neither the test nor the recording has kept a reference.
        resources.clear();
        if (device) {
            EXPECT_EQ(device->Release(), 0u);
        }
    }

    IDirect3DDevice8* device = nullptr;
    // Still held after the recording has finished, so that its outcome can be asked for once it no
    // longer watches the device.
    std::shared_ptr<const TraceRecording> recording;
    std::vector<ComPtr<IDirect3DUnknown8>> resources;
};

TEST_F(Recording, ARecordedFrameReplaysToTheSamePixels) {
    const std::filesystem::path folder = tracetest::FreshFolder("recorded");
    // First frame 1, one frame. Frame 0 goes by unrecorded, so the trace must restore everything
    // that frame set up.
    ASSERT_EQ(StartTraceRecording(device, folder, 1, 1, &recording), D3D_OK);

    std::vector<Vertex> grid;
    std::vector<WORD> gridIndices;
    MakeGrid(8, &grid, &gridIndices);
    // Two spare vertices first, so the draw needs a base vertex index.
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    const UINT vbBytes = static_cast<UINT>((grid.size() + 2) * sizeof(Vertex));
    ASSERT_EQ(device->CreateVertexBuffer(vbBytes, D3DUSAGE_WRITEONLY, kVertexFvf, D3DPOOL_DEFAULT, &vb), D3D_OK);
    resources.emplace_back(vb);
    BYTE* bytes = nullptr;
    vb->Lock(0, 0, &bytes, 0);
    // The spare vertices are all zero: a replay that lost the base vertex index would fetch them
    // and draw a visibly different grid.
    std::memset(bytes, 0, 2 * sizeof(Vertex));
    std::memcpy(bytes + 2 * sizeof(Vertex), grid.data(), grid.size() * sizeof(Vertex));
    vb->Unlock();
    ASSERT_EQ(device->CreateIndexBuffer(static_cast<UINT>(gridIndices.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                        &ib),
              D3D_OK);
    resources.emplace_back(ib);
    ib->Lock(0, 0, &bytes, 0);
    std::memcpy(bytes, gridIndices.data(), gridIndices.size() * 2);
    ib->Unlock();

    auto managed = FilledTexture(device, 32, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 1);
    auto shaded = FilledTexture(device, 16, D3DFMT_R5G6B5, D3DPOOL_MANAGED, 2);
    // A default-pool texture filled the way the engine does: UpdateTexture from system memory.
    auto staging = FilledTexture(device, 16, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, 3);
    IDirect3DTexture8* drawn = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &drawn), D3D_OK);
    resources.emplace_back(drawn);
    ASSERT_EQ(device->UpdateTexture(staging.get(), drawn), D3D_OK);
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    resources.emplace_back(target);
    // Each of the getters below returns a new reference, which is why the three surfaces join the
    // resources.
    IDirect3DSurface8 *targetSurface = nullptr, *backBuffer = nullptr, *depth = nullptr;
    target->GetSurfaceLevel(0, &targetSurface);
    device->GetRenderTarget(&backBuffer);
    device->GetDepthStencilSurface(&depth);
    resources.emplace_back(targetSurface);
    resources.emplace_back(backBuffer);
    resources.emplace_back(depth);

    // Frame 0, not recorded: the state the next frame lives on.
    SetSceneState(device);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetTexture(0, managed.get());
    device->SetStreamSource(0, vb, sizeof(Vertex));
    device->SetIndices(ib, 2);
    device->BeginScene();
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(grid.size()), 0,
                                 static_cast<UINT>(gridIndices.size() / 3));
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);

    // Frame 1, recorded.
    ASSERT_EQ(device->SetRenderTarget(targetSurface, nullptr), D3D_OK);
    // No depth surface is bound here, so only the colour is cleared; asking for a depth clear as
    // well would make the call fail.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x40608020, 1.0f, 0);
    device->BeginScene();
    const ScreenVertex quad[4] = {{8, 8, 0.5f, 1, 0xFFFF0000}, {56, 12, 0.5f, 1, 0x8000FF00},
                                  {4, 60, 0.5f, 1, 0xFF0000FF}, {60, 50, 0.5f, 1, 0x20FFFFFF}};
    // Replaces the grid's vertex format, which has to be set again before the indexed draw below.
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
    device->EndScene();
    ASSERT_EQ(device->SetRenderTarget(backBuffer, depth), D3D_OK);

    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF102040, 1.0f, 0);
    // The second rectangle reaches beyond the 160 x 120 target and is cut to (140, 100)-(160,
    // 120). The clear comes before the smaller viewport, which would clip it further.
    const D3DRECT rects[2] = {{10, 10, 50, 40}, {140, 100, 400, 400}};
    device->Clear(2, rects, D3DCLEAR_TARGET, 0xFF805030, 1.0f, 0);
    // Has to follow SetRenderTarget, which resets the viewport to the whole target.
    const D3DVIEWPORT8 viewport{4, 6, 150, 110, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    device->BeginScene();
    device->SetVertexShader(kVertexFvf);
    device->SetTexture(1, drawn);
    // The UP draw above unset the stream.
    device->SetStreamSource(0, vb, sizeof(Vertex));
    // Starting at index 6 skips the first quad, the only one that uses vertex 0. Hence the lowest
    // index is 1, 80 vertices are in range and 126 of the 128 triangles remain; the base of 2 is
    // added to each index.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, static_cast<UINT>(grid.size()) - 1, 6,
                                           static_cast<UINT>(gridIndices.size() / 3) - 2),
              D3D_OK);
    // The render-target texture drawn into above, blended over the grid from the vertex buffer.
    device->SetTexture(0, target);
    device->SetTexture(1, shaded.get());
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The strip joins the grid's vertices into other triangles, so its depths differ from those
    // already stored. Without ALWAYS, parts of it could fail the depth test.
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    // A draw without indices ignores the base vertex index, so it skips the two spare vertices
    // itself. Twenty strip triangles take 22 vertices: the grid's first two rows and four of the
    // third.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 2, 20), D3D_OK);
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    device->EndScene();
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    picture::ArgbImage presented;
    // Read before frame 2 is presented, which would replace the picture.
    ASSERT_EQ(d3d8::AsModel(device)->ReadPresented(&presented), D3D_OK);

    // Frame 2 is not recorded.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    // Done after its last frame, and dropped: nothing watches the device any more.
    EXPECT_TRUE(recording->Done());
    EXPECT_TRUE(d3d8::AsModel(device)->Sinks().empty());
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(recording->Warnings().empty()) << recording->Warnings().front();
    EXPECT_FALSE(recording->WriteFailed());
    EXPECT_TRUE(std::filesystem::exists(folder / "frame000001.trace"));
    EXPECT_FALSE(std::filesystem::exists(folder / "frame000000.trace"));
    EXPECT_FALSE(std::filesystem::exists(folder / "frame000002.trace"));

    const std::filesystem::path out = tracetest::FreshFolder("recorded-replay");
    // The replay runs in a process of its own, so it can draw on nothing but what the trace file
    // holds.
    const std::string command = std::string(OSTREL_REPLAY) + " " + (folder / "frame000001.trace").string() +
                                " --size 160x120 --out " + out.string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const picture::ArgbImage replayed = tracetest::ReadSnapshot(out / "frame000001-final.png");
    ASSERT_EQ(replayed.width, kWidth);
    ASSERT_EQ(replayed.height, kHeight);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < presented.pixels.size(); ++i) {
        // The snapshot is compared as opaque, so the presented pixel's alpha is forced to 0xFF
        // first: 0x40102040 counts as 0xFF102040. Colour must match exactly.
        if ((presented.pixels[i] | 0xFF000000u) != replayed.pixels[i]) ++differing;
    }
    EXPECT_EQ(differing, 0u) << "of " << presented.pixels.size() << " pixels";
    // The frame is not trivially empty: grid, render-target texture and clears all show.
    std::set<DWORD> colours(presented.pixels.begin(), presented.pixels.end());
    // Two blank pictures would also be identical; the count of colours rules that out.
    EXPECT_GT(colours.size(), 100u);
}

// On the recorder: the chosen frames only, each opening with just the state that differs
// from a fresh device, and clear rectangles given through viewports.
TEST(RecordingOnTheRecorder, WritesTheChosenFramesFromTheStateThatDiffers) {
    D3DPRESENT_PARAMETERS p = d3d8::WindowedPresentParameters(64, 64);
    d3d8::RecordingDevice* recorder = nullptr;
    ASSERT_EQ(d3d8::CreateRecordingDevice(&p, &recorder), D3D_OK);
    IDirect3DDevice8* device = recorder;
    const std::filesystem::path folder = tracetest::FreshFolder("recorder-frames");

    // Set before any recording exists, so these values can reach the trace only from the device's
    // current state, not from watched calls.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(0.25f));
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);  // the default: not written
    device->SetTextureStageState(2, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    // Ends frame 0, so the frame now under way is number 1.
    device->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(StartTraceRecording(device, folder, 0, 1), D3DERR_INVALIDCALL) << "frame 0 is past";
    EXPECT_EQ(StartTraceRecording(device, folder, 2, 0), D3DERR_INVALIDCALL);
    // Frames 2 and 3; the loop below presents 1 to 4, leaving one unrecorded frame on either side.
    ASSERT_EQ(StartTraceRecording(device, folder, 2, 2), D3D_OK);
    EXPECT_EQ(StartTraceRecording(device, folder, 5, 1), D3DERR_INVALIDCALL) << "one recording at a time";
    for (int frame = 1; frame <= 4; ++frame) {
        // The bottom edge of 100 lies below the 64-pixel target. The trace should hold the clipped
        // area: width 20 - 8 = 12, height 64 - 4 = 60.
        const D3DRECT rect{8, 4, 20, 100};
        device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    device->Release();

    EXPECT_FALSE(std::filesystem::exists(folder / "frame000001.trace"));
    EXPECT_FALSE(std::filesystem::exists(folder / "frame000004.trace"));
    const std::string trace = tracetest::ReadText(folder / "frame000002.trace");
    // Frame 3 opens with the same state (only its heading names another frame).
    const auto body = [](const std::string& text) { return text.substr(text.find('\n')); };
    EXPECT_EQ(body(trace), body(tracetest::ReadText(folder / "frame000003.trace")));
    std::vector<std::string> calls;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#') calls.push_back(line);
    // Order counts: render states by number, then stage states, then the frame's calls. The clear
    // is framed by two viewports, the second putting back the full target, and its leading 1 is
    // the D3DCLEAR_TARGET flag, not a rectangle count. The snapshot comes before Present.
    const std::vector<std::string> expected = {
        "SetRenderState 36 f:0.25  # FOGSTART",
        "SetRenderState 137 0  # LIGHTING",
        "SetTextureStageState 2 13 3  # ADDRESSU",
        "SetViewport 8 4 12 60 0 1",
        "Clear 1 0xFF00FF00 1 0",
        "SetViewport 0 0 64 64 0 1",
        "Snapshot final",
        "Present",
    };
    EXPECT_EQ(calls, expected) << trace;
}

}  // namespace
