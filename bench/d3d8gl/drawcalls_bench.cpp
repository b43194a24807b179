// Draw calls per second of the GL device: a lit, textured 500-triangle mesh in the program's
// 68-byte vertex layout, with a material and a texture change before every draw, headless.
// Each iteration draws a batch and waits for the picture, so the figure includes rasterising;
// the first argument is the camera distance (near: large on screen, far: small), the second
// whether a call sink watches the device (1: one that counts the calls and wants no copy of what
// draws read) or nothing does (0), as in the program's normal run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/d3d8/model/caps.h"
#include "platform/d3d8/gl/gldevice.h"
#include "platform/d3d8/model/modeldevice.h"

namespace {

// The cheapest watcher: it sees every call and copies nothing.
class CallCounter final : public d3d8::CallSink {
public:
    void Called(const d3d8::RecordedCall&) override { ++calls_; }
    bool WantsDrawData() const override { return false; }

private:
    std::uint64_t calls_ = 0;
};

// The program's vertex: XYZB2 | LASTBETA_UBYTE4 | NORMAL | DIFFUSE | TEX4 (0x1458), 68 bytes.
struct Vertex {
    float x, y, z;
    float weight;
    unsigned char indices[4];
    float nx, ny, nz;
    DWORD diffuse;
    float uv[4][2];
};
static_assert(sizeof(Vertex) == 68);
constexpr DWORD kFvf = 0x1458;
constexpr int kBatch = 100;

// A 25 x 10 grid of quads bent into a half cylinder: 500 triangles.
void BuildMesh(std::vector<Vertex>* vertices, std::vector<WORD>* indices) {
    const int columns = 25, rows = 10;
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column <= columns; ++column) {
            const float angle = 3.14159265f * static_cast<float>(column) / columns;
            Vertex v{};
            v.x = -std::cos(angle);
            v.y = static_cast<float>(row) / rows * 2.0f - 1.0f;
            v.z = -std::sin(angle);
            v.nx = v.x;
            v.nz = v.z;
            v.diffuse = 0xFFFFFFFF;
            for (auto& uv : v.uv) {
                uv[0] = static_cast<float>(column) / columns;
                uv[1] = static_cast<float>(row) / rows;
            }
            vertices->push_back(v);
        }
    }
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const auto a = static_cast<WORD>(row * (columns + 1) + column);
            const auto b = static_cast<WORD>(a + columns + 1);
            indices->insert(indices->end(), {a, b, static_cast<WORD>(a + 1), static_cast<WORD>(a + 1), b,
                                             static_cast<WORD>(b + 1)});
        }
    }
}

class Scene {
public:
    // distance: how far the camera stands from the mesh (4: about 160 x 110 pixels on screen,
    // 40: a tenth of that across, so that the draw calls rather than the pixels are measured).
    Scene(float distance, bool watched) {
        D3DPRESENT_PARAMETERS p = d3d8::WindowedPresentParameters(640, 480);
        if (CreateGLDevice(nullptr, 0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device) !=
            D3D_OK) {
            return;
        }
        if (watched) d3d8::AsModel(device)->AddSink(std::make_shared<CallCounter>());
        BuildMesh(&vertices, &indices);
        device->CreateVertexBuffer(static_cast<UINT>(vertices.size() * sizeof(Vertex)), D3DUSAGE_WRITEONLY, kFvf,
                                   D3DPOOL_DEFAULT, &vertexBuffer);
        device->CreateIndexBuffer(static_cast<UINT>(indices.size() * sizeof(WORD)), D3DUSAGE_WRITEONLY,
                                  D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indexBuffer);
        BYTE* data = nullptr;
        vertexBuffer->Lock(0, 0, &data, 0);
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
        vertexBuffer->Unlock();
        indexBuffer->Lock(0, 0, &data, 0);
        std::memcpy(data, indices.data(), indices.size() * sizeof(WORD));
        indexBuffer->Unlock();
        for (int i = 0; i < 2; ++i) textures[i] = MakeTexture(i == 0 ? 0xFF8040C0u : 0xFF40C080u);
        SetStates(distance);
    }

    ~Scene() {
        for (IDirect3DTexture8* texture : textures) {
            if (texture) texture->Release();
        }
        if (vertexBuffer) vertexBuffer->Release();
        if (indexBuffer) indexBuffer->Release();
        if (device) device->Release();
    }

    bool Ready() const { return device != nullptr && vertexBuffer != nullptr && textures[1] != nullptr; }

    // One draw as the engine's DrawIndexedBuffers makes it, after a material and texture change.
    void Draw(int n, bool fromBuffers) {
        device->SetMaterial(&materials[n & 1]);
        device->SetTexture(0, textures[(n >> 1) & 1]);
        if (fromBuffers) {
            device->SetStreamSource(0, vertexBuffer, sizeof(Vertex));
            device->SetIndices(indexBuffer, 0);
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()), 0,
                                         static_cast<UINT>(indices.size() / 3));
        } else {
            device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()),
                                           static_cast<UINT>(indices.size() / 3), indices.data(), D3DFMT_INDEX16,
                                           vertices.data(), sizeof(Vertex));
        }
    }

    // kStateCalls render-state, texture and material calls.
    static constexpr int kStateCalls = 64;
    void SetSomeStates() {
        for (int i = 0; i < kStateCalls / 4; ++i) {
            device->SetRenderState(D3DRS_AMBIENT, 0xFF202020u + static_cast<DWORD>(i));
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
            device->SetMaterial(&materials[i & 1]);
            device->SetTexture(0, textures[i & 1]);
        }
    }

    // Presents and reads the picture back, which waits until every draw has been rasterised.
    void Finish() {
        device->Present(nullptr, nullptr, nullptr, nullptr);
        d3d8::AsModel(device)->ReadPresented(&image);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }

private:
    IDirect3DTexture8* MakeTexture(DWORD colour) {
        IDirect3DTexture8* texture = nullptr;
        device->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
        for (UINT level = 0; texture && level < texture->GetLevelCount(); ++level) {
            D3DSURFACE_DESC desc;
            texture->GetLevelDesc(level, &desc);
            D3DLOCKED_RECT locked;
            texture->LockRect(level, &locked, nullptr, 0);
            for (UINT i = 0; i < desc.Width * desc.Height; ++i) {
                static_cast<DWORD*>(locked.pBits)[i] = ((i ^ (i / desc.Width)) & 1) ? colour : 0xFFFFFFFF;
            }
            texture->UnlockRect(level);
        }
        return texture;
    }

    void SetStates(float distance) {
        D3DMATRIX view{};
        for (int i = 0; i < 4; ++i) view.m[i][i] = 1.0f;
        view.m[3][2] = distance;
        D3DMATRIX projection{};
        projection.m[0][0] = 1.0f;
        projection.m[1][1] = 1.3333f;
        projection.m[2][2] = 1.0f;
        projection.m[2][3] = 1.0f;
        projection.m[3][2] = -1.0f;
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        D3DLIGHT8 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        light.Direction = {0.3f, -0.5f, 1.0f};
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
        device->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
        device->SetVertexShader(kFvf);
        materials[0].Diffuse = {1.0f, 0.8f, 0.6f, 1.0f};
        materials[0].Ambient = {1, 1, 1, 1};
        materials[1].Diffuse = {0.6f, 0.8f, 1.0f, 1.0f};
        materials[1].Ambient = {1, 1, 1, 1};
    }

    IDirect3DDevice8* device = nullptr;
    IDirect3DVertexBuffer8* vertexBuffer = nullptr;
    IDirect3DIndexBuffer8* indexBuffer = nullptr;
    IDirect3DTexture8* textures[2] = {};
    D3DMATERIAL8 materials[2] = {};
    std::vector<Vertex> vertices;
    std::vector<WORD> indices;
    picture::ArgbImage image;
};

void RunDraws(benchmark::State& state, bool fromBuffers) {
    Scene scene(static_cast<float>(state.range(0)), state.range(1) != 0);
    if (!scene.Ready()) {
        state.SkipWithError("no GL device");
        return;
    }
    int n = 0;
    // The first draws compile the programs and the driver's own code for them: not measured.
    for (int i = 0; i < 4 * kBatch; ++i) scene.Draw(n++, fromBuffers);
    scene.Finish();
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) scene.Draw(n++, fromBuffers);
        scene.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["draws/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kBatch),
                                                   benchmark::Counter::kIsRate);
}

void BM_DrawIndexedBuffersWithMaterialAndTextureChange(benchmark::State& state) { RunDraws(state, true); }
void BM_DrawIndexedUserPointerWithMaterialAndTextureChange(benchmark::State& state) { RunDraws(state, false); }

// The per-call cost of watching: state calls, which reach no GL until a draw.
void BM_StateCalls(benchmark::State& state) {
    Scene scene(40.0f, state.range(0) != 0);
    if (!scene.Ready()) {
        state.SkipWithError("no GL device");
        return;
    }
    for (auto _ : state) scene.SetSomeStates();
    state.SetItemsProcessed(state.iterations() * Scene::kStateCalls);
}
BENCHMARK(BM_StateCalls)->ArgName("watched")->Arg(0)->Arg(1)->Repetitions(5);

// Unwatched and watched devices alternate, so that both see the same load of the machine.
BENCHMARK(BM_DrawIndexedBuffersWithMaterialAndTextureChange)
    ->ArgsProduct({{40, 4}, {0, 1}})
    ->ArgNames({"distance", "watched"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(5);
BENCHMARK(BM_DrawIndexedUserPointerWithMaterialAndTextureChange)
    ->ArgsProduct({{40}, {0, 1}})
    ->ArgNames({"distance", "watched"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(5);

}  // namespace
