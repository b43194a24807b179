// The engine core: the one vertex layout, the render interface over the Direct3D 8 device
// (Engine) and the factory that enumerates adapters and turns an EngineConfig into an Engine.
// Depends only on the Direct3D 8 stand-in, the math types and the configuration reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "headers/3deng_dx8/engineconfig.h"
#include "headers/3deng_dx8/mathtypes.h"
#include "platform/d3d8/d3d8.h"

class TextureManager;

// ---- Vertex layout ------------------------------------------------------------------------------

// The only vertex layout: position, one blend weight, four blend indices, normal, diffuse colour
// and four texture-coordinate pairs; 68 bytes as the vertex format code below lays them out.
struct Vertex {
    Vector3 position;
    float blendWeight = 0;
    std::uint8_t blendIndices[4] = {0, 0, 0, 0};
    Vector3 normal;
    PackedColor diffuse = 0x00FFFFFF;  // white with alpha 0
    Vector2 texCoords[4];

    Vertex() = default;
    // Normal (0, 0, 0); all four texture-coordinate pairs (u, v).
    Vertex(const Vector3& position_, float u, float v, PackedColor colour) : position(position_), diffuse(colour) {
        for (Vector2& t : texCoords) t = Vector2(u, v);
    }
};

constexpr DWORD VertexFormat =
    D3DFVF_XYZB2 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX4;
constexpr UINT VertexStride = 68;

static_assert(VertexFormat == 0x1458);
static_assert(sizeof(Vertex) == VertexStride);
static_assert(offsetof(Vertex, position) == 0);
static_assert(offsetof(Vertex, blendWeight) == 12);
static_assert(offsetof(Vertex, blendIndices) == 16);
static_assert(offsetof(Vertex, normal) == 20);
static_assert(offsetof(Vertex, diffuse) == 32);
static_assert(offsetof(Vertex, texCoords) == 36);
static_assert(offsetof(Vertex, texCoords) + 1 * sizeof(Vector2) == 44);
static_assert(offsetof(Vertex, texCoords) + 3 * sizeof(Vector2) == 60);

// Three 16-bit indices per triangle.
using Index = std::uint16_t;

// ---- Render interface ---------------------------------------------------------------------------

// Stage value of SetTextureFilter and SetMipmapping meaning stages 0 .. textureStageCount - 1.
constexpr DWORD AllStages = 0xA11;

// Texture filter modes of SetTextureFilter; any other value is used as the filter itself.
enum TextureFilterMode : DWORD {
    FilterNearest = 0,
    FilterBilinear = 1,
    FilterTrilinear = 2,
    FilterAnisotropic = 3,
};

// Front-face winding for SetFrontFaceWinding: 2 means front faces wind clockwise.
constexpr int WindingClockwise = 2;

class Engine {
public:
    // No device yet: EngineFactory::CreateEngine creates it and completes the engine.
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Frame
    HRESULT Clear(PackedColor colour);
    HRESULT ClearDepthStencil(float z, std::uint8_t stencil);
    HRESULT Present();

    // Buffers and draws
    bool CreateVertexBuffer(UINT vertexCount, DWORD usage, IDirect3DVertexBuffer8** buffer);
    static bool LockVertexBuffer(IDirect3DVertexBuffer8* buffer, BYTE** data);
    static bool LockIndexBuffer(IDirect3DIndexBuffer8* buffer, BYTE** data);
    static HRESULT UnlockBuffer(IDirect3DVertexBuffer8* buffer);
    static HRESULT UnlockBuffer(IDirect3DIndexBuffer8* buffer);
    bool DrawTriangles(const Vertex* vertices, UINT vertexCount);
    bool DrawIndexedBuffers(IDirect3DVertexBuffer8* vertexBuffer, IDirect3DIndexBuffer8* indexBuffer);
    bool DrawIndexedTriangles(const Vertex* vertices, const Index* indices, UINT vertexCount, UINT indexCount);

    // Primitive and culling
    void SetPrimitiveType(D3DPRIMITIVETYPE type) { primitiveType = type; }
    void SetBackfaceCulling(bool on);
    void SetFrontFaceWinding(int winding);

    // Render states
    void SetAlphaBlending(bool on);
    void SetBlendFunc(DWORD source, DWORD destination);
    void SetDepthTest(bool on);
    void SetDepthWrite(bool on);
    void SetStencilTest(bool on);
    void SetStencilOps(DWORD fail, DWORD depthFail, DWORD pass);
    void SetStencilFunc(DWORD function);
    void SetStencilRef(DWORD reference);
    void SetTextureFactor(PackedColor colour);
    void SetColorWriteMask(bool red, bool green, bool blue, bool alpha);
    void SetLighting(bool on);
    void SetColorVertex(bool on);
    void SetAmbientLight(const ColorF& colour);
    void SetShadeMode(DWORD mode);
    void SetSpecular(bool on);

    // Textures and texture stages
    void SetTexture(DWORD stage, IDirect3DBaseTexture8* texture);
    void DisableTextureStage(DWORD stage);
    void SetColorOp(DWORD stage, DWORD operation, DWORD argument1, DWORD argument2, DWORD argument0 = 0);
    void SetAlphaOp(DWORD stage, DWORD operation, DWORD argument1, DWORD argument2, DWORD argument0 = 0);
    void SetTexCoordIndex(DWORD stage, DWORD index);
    void SetTextureTransformFlags(DWORD stage, DWORD flags);
    void SetTextureFilter(DWORD mode, DWORD stage);
    void SetMipmapping(bool on, DWORD stage);

    // Shaders and material
    void SetVertexShader(DWORD handle);
    void SetPixelShader(DWORD handle);
    void DeleteVertexShader(DWORD handle);
    void SetMaterial(const D3DMATERIAL8& material);

    // Transforms
    void SetWorldMatrix(const Matrix4& matrix, unsigned blendIndex = 0);
    void SetViewMatrix(const Matrix4& matrix);
    void SetProjectionMatrix(const Matrix4& matrix);
    void SetTextureMatrix(const Matrix4& matrix, unsigned stage);
    const Matrix4& GetViewMatrix() const { return viewMatrix; }
    void SetBillboarding(bool on);

    // Render targets
    void SetRenderTargetTexture(IDirect3DTexture8* colour, IDirect3DTexture8* depth);
    void RestoreRenderTarget();

    // Without device state
    static void BuildPerspective(Matrix4& m, float fieldOfView, float aspect, float zNear, float zFar);
    static HRESULT FilterTexture(IDirect3DBaseTexture8* texture);
    void SetDefaultStates();

    D3DPRIMITIVETYPE primitiveType = D3DPT_TRIANGLELIST;
    // Until SetFrontFaceWinding first runs, CCW makes the first culling call agree with the defaults.
    D3DCULL cullMode = D3DCULL_CCW;
    bool cullingEnabled = true;
    bool mipmappingEnabled = true;
    bool billboarding = false;
    DWORD mipFilter = D3DTEXF_POINT;
    Matrix4 worldMatrices[256];
    Matrix4 viewMatrix;
    Matrix4 projectionMatrix;
    Matrix4 textureMatrices[8];
    HWND window = nullptr;
    IDirect3DSurface8* savedRenderTarget = nullptr;
    IDirect3DSurface8* savedDepthStencil = nullptr;
    IDirect3DDevice8* device = nullptr;
    EngineConfig config;
    D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
    D3DFORMAT depthStencilFormat = D3DFMT_UNKNOWN;
    D3DMULTISAMPLE_TYPE multiSampleType = D3DMULTISAMPLE_NONE;
    // 0, so that the all-stages form sets nothing, unless the configuration asks for bilinear
    // filtering: then the device's texture stages.
    int textureStageCount = 0;
    std::unique_ptr<TextureManager> textureManager;

private:
    void SendCameraFacingWorld();
    void SetStageFilters(DWORD stage, DWORD minMag);
    void ReleaseTargetSurfaces();

    // Level surfaces of the texture currently bound as render target; kept until it is unbound.
    IDirect3DSurface8* targetColour = nullptr;
    IDirect3DSurface8* targetDepth = nullptr;
};

// ---- Factory ------------------------------------------------------------------------------------

struct PixelFormatInfo {
    std::int32_t bitsPerPixel = 0;
    std::int32_t colourBits = 0;
    std::int32_t alphaBits = 0;
    bool operator==(const PixelFormatInfo&) const = default;
};

struct DisplayModeInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t refreshRate = 0;
    PixelFormatInfo format;
    bool operator==(const DisplayModeInfo&) const = default;
};

using ModeList = std::vector<DisplayModeInfo>;

enum class ModeCriterion { Resolution = 0, BitsPerPixel = 1, Alpha = 2, Refresh = 3 };

struct AdapterInfo {
    std::string driverName;
    std::string description;
    LARGE_INTEGER driverVersion{};
    std::uint32_t vendorId = 0, deviceId = 0, subSysId = 0, revision = 0;
    GUID deviceIdentifier{};
    ModeList modes;  // usable full-screen modes in enumeration order
    D3DCAPS8 caps{};  // of the hardware device type
};

PixelFormatInfo DescribeFormat(D3DFORMAT format);
// With asDisplay a format with alpha bits becomes its display twin with unused bits.
D3DFORMAT FormatFromDescription(const PixelFormatInfo& info, bool asDisplay);
D3DFORMAT DepthFormatFor(int bits, bool withStencil);

class EngineFactory {
public:
    // Takes over one reference to `direct3d`; a null one means the runtime is missing and throws
    // EngineInitException("DirectX 8.1 is required to run this program").
    explicit EngineFactory(IDirect3D8* direct3d);
    // The Direct3D object of the platform, Direct3DCreate8(D3D_SDK_VERSION).
    EngineFactory();
    ~EngineFactory();
    EngineFactory(const EngineFactory&) = delete;
    EngineFactory& operator=(const EngineFactory&) = delete;

    static EngineConfig ReadConfiguration(const std::string& fileName) { return ::ReadConfiguration(fileName); }

    // A ready engine, or null (see NoEngineReason); throws EngineInitException for the failures
    // the user can act on. May write config.hardwareVertexProcessing and config.zBufferDepth.
    Engine* CreateEngine(HWND window, UINT adapter, EngineConfig& config);
    // Why the last CreateEngine returned null; the text to show the user in that case.
    const std::string& NoEngineReason() const { return noEngineReason; }

    // Copies of the adapter's modes, or null for an adapter index out of range.
    std::unique_ptr<ModeList> GetModeList(UINT adapter) const;
    static void FilterModes(ModeList& modes, ModeCriterion criterion, std::int64_t a, std::int64_t b = 0);
    static DisplayModeInfo PickBestMode(const ModeList* modes);

    UINT AdapterCount() const { return static_cast<UINT>(adapters.size()); }
    const AdapterInfo& Adapter(UINT index) const { return adapters[index]; }

private:
    void EnumerateAdapters();
    D3DFORMAT ChooseDepthFormat(UINT adapter, D3DFORMAT adapterFormat, EngineConfig& config);
    D3DMULTISAMPLE_TYPE ChooseMultiSample(UINT adapter, D3DFORMAT adapterFormat, const EngineConfig& config);
    Engine* Refuse(const char* reason);

    IDirect3D8* direct3d = nullptr;
    std::vector<AdapterInfo> adapters;
    std::vector<Engine*> engines;  // every engine handed out, in creation order
    std::string noEngineReason;
};

// The program-wide factory, created on first use so that a missing runtime is reported through
// the caller's EngineInitException handler like every other start-up failure.
EngineFactory& TheEngineFactory();
