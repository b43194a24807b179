// Texture manager: a name-keyed cache of device textures, file loading through D3DX, and the
// four stock textures drawn pixel by pixel into a staging texture and copied to the device.
#include "headers/3deng_dx8/textureman.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/engineassert.h"
#include "headers/3deng_dx8/mathtypes.h"
#include "platform/d3dx/d3dx8.h"

namespace {

constexpr std::uint32_t BucketCount = 101;
constexpr UINT StockSize = 256;

PackedColor Grey(float v) { return ColorF(v, v, v, v).ToPacked(); }

// A white spot, full out to a radius of 10 pixels, falling off as 100 / d^2 beyond.
PackedColor BlobPixel(int x, int y) {
    const float dx = static_cast<float>(x - 128), dy = static_cast<float>(y - 128);
    // At the centre the division gives infinity, which the clamp turns into 1.
    return Grey(100.0f / (dx * dx + dy * dy));
}

// White quadrants top left and bottom right with a one-pixel black cross between them.
PackedColor ChessboardPixel(int x, int y) {
    const bool white = (x <= 127 && y <= 127) || (x >= 129 && y >= 129);
    return white ? 0xFFFFFFFFu : 0xFF000000u;
}

// A one-pixel white frame: tiled, a grid.
PackedColor GridPixel(int x, int y) {
    const bool edge = x == 0 || x == 255 || y == 0 || y == 255;
    return edge ? 0xFFFFFFFFu : 0xFF000000u;
}

// A soft radial fall-off from 1 at the centre to about 0.15 in the corners.
PackedColor BlofmPixel(int x, int y) {
    const float dx = static_cast<float>(x - 128), dy = static_cast<float>(y - 128);
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d == 0.0f) return Grey(1.0f);
    const float t = (256.0f - d) * 0.00390625f;
    // The curve's constant is the float just below 4/3.
    const float k = std::bit_cast<float>(0x3FAAAAAAu);
    return Grey(t / ((1.0f - t) * k + 1.0f));
}

struct StockTexture {
    const char* name;
    PackedColor (*pixel)(int x, int y);
};

const StockTexture stockTextures[] = {
    {"STOCKTEX_BLOB", BlobPixel},
    {"STOCKTEX_CHESSBOARD", ChessboardPixel},
    {"STOCKTEX_GRID", GridPixel},
    {"STOCKTEX_BLOFM", BlofmPixel},
};

// Writes level 0 of a staging texture; false when its surface could not be locked.
bool DrawStockPixels(IDirect3DTexture8* staging, PackedColor (*pixel)(int x, int y)) {
    IDirect3DSurface8* surf = nullptr;
    if (staging->GetSurfaceLevel(0, &surf) != D3D_OK || !surf) return false;
    D3DLOCKED_RECT d3dlock{};
    const bool locked = ENGINE_ASSERT(surf->LockRect(&d3dlock, 0, 0) == D3D_OK);
    if (locked) {
        auto* row = static_cast<BYTE*>(d3dlock.pBits);
        for (UINT y = 0; y < StockSize; ++y, row += d3dlock.Pitch) {
            auto* out = reinterpret_cast<PackedColor*>(row);
            for (UINT x = 0; x < StockSize; ++x) out[x] = pixel(static_cast<int>(x), static_cast<int>(y));
        }
        surf->UnlockRect();
    }
    surf->Release();
    return locked;
}

}  // namespace

std::uint32_t HashName(const char* name, std::uint32_t n) {
    std::int32_t sum = 0;
    for (int i = 0; i < 3 && name[i] != '\0'; ++i) sum += static_cast<std::int8_t>(name[i]);
    return static_cast<std::uint32_t>(sum) % n;
}

bool IsContainedName(const char* name) {
    if (name[0] == '/' || name[0] == '\\') return false;
    // Both separators count: names written for the original platform use backslashes.
    for (const char* component = name;;) {
        const std::size_t length = std::strcspn(component, "/\\");
        if (length == 2 && component[0] == '.' && component[1] == '.') return false;
        if (component[length] == '\0') return true;
        component += length + 1;
    }
}

TextureManager::TextureManager(Engine* engine_) : engine(engine_), table(BucketCount) {
    table.hash = HashName;
    CreateStockTextures();
}

TextureManager::~TextureManager() {
    for (auto& bucket : table.buckets)
        for (auto& entry : bucket)
            if (entry.texture) entry.texture->Release();
}

IDirect3DTexture8* TextureManager::Find(const char* name) {
    for (const auto& entry : table.buckets[table.hash(name, table.bucketCount)])
        if (entry.name == name) return entry.texture;
    return nullptr;
}

IDirect3DTexture8* TextureManager::GetTexture(const char* name) {
    if (!engine || !name) return nullptr;
    if (IDirect3DTexture8* cached = Find(name)) return cached;
    // Names come from scene files too: none may reach outside the folder they are looked up in.
    if (!IsContainedName(name)) return nullptr;
    IDirect3DTexture8* texture = nullptr;
    if (D3DXCreateTextureFromFileA(engine->device, name, &texture) != D3D_OK || !texture) return nullptr;
    AddTexture(texture, name);
    return texture;
}

void TextureManager::AddTexture(IDirect3DTexture8* texture, const char* name) {
    const char* key = name ? name : "not_a_file_";
    table.buckets[table.hash(key, table.bucketCount)].push_back({key, texture});
}

IDirect3DTexture8* TextureManager::CreateDeviceTexture(UINT width, UINT height, DWORD usage, bool mipmapped,
                                                       bool staging) {
    if (!engine || !engine->device) return nullptr;
    IDirect3DTexture8* texture = nullptr;
    const HRESULT result = engine->device->CreateTexture(width, height, mipmapped ? 0 : 1, usage, D3DFMT_A8R8G8B8,
                                                         staging ? D3DPOOL_SYSTEMMEM : D3DPOOL_DEFAULT, &texture);
    return result == D3D_OK ? texture : nullptr;
}

// Each stock texture is drawn into system memory, copied to a default-pool texture and given its
// mip levels by the box filter. One that cannot be created is left out of the cache.
void TextureManager::CreateStockTextures() {
    for (const StockTexture& stock : stockTextures) {
        IDirect3DTexture8* staging = CreateDeviceTexture(StockSize, StockSize, 0, true, true);
        if (!staging) continue;
        IDirect3DTexture8* texture = nullptr;
        if (DrawStockPixels(staging, stock.pixel)) texture = CreateDeviceTexture(StockSize, StockSize, 0, true, false);
        if (texture) {
            engine->device->UpdateTexture(staging, texture);
            D3DXFilterTexture(texture, nullptr, 0, D3DX_FILTER_BOX);
            AddTexture(texture, stock.name);
        }
        staging->Release();
    }
}
