#include "headers/3deng_dx8/texgen_wrap.h"

#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/engineassert.h"
#include "headers/3deng_dx8/textureman.h"
#include "platform/d3dx/d3dx8.h"

AnimatedTexture NoiseTexture;

namespace {

// Writes slice `slice` of the image into level 0 of `staging` as white texels whose alpha is the
// pixel's blue channel. False when the surface could not be locked.
bool FillSlice(const ColorImage& image, int slice, IDirect3DTexture8* staging) {
    IDirect3DSurface8* surf = nullptr;
    if (FAILED(staging->GetSurfaceLevel(0, &surf))) return false;
    D3DLOCKED_RECT d3dlock{};
    const bool locked = ENGINE_ASSERT(surf->LockRect(&d3dlock, 0, 0) == D3D_OK);
    if (locked) {
        const PackedColor* source = image.pixels.get() + static_cast<std::size_t>(image.sliceSize) * slice;
        auto* row = static_cast<BYTE*>(d3dlock.pBits);
        for (int y = 0; y < image.height; ++y, row += d3dlock.Pitch) {
            auto* texels = reinterpret_cast<DWORD*>(row);
            for (int x = 0; x < image.width; ++x) {
                const int blue = static_cast<int>(source[x + image.width * y] & 0xFF);
                texels[x] = ColorF::FromBytes(255, 255, 255, blue).ToPacked();
            }
        }
        surf->UnlockRect();
    }
    surf->Release();
    return locked;
}

}  // namespace

std::uint32_t UploadFrames(const ColorImage& image, Engine& engine, std::vector<IDirect3DTexture8*>& textures) {
    TextureManager& manager = *engine.textureManager;
    textures.assign(image.depth, nullptr);
    for (int s = 0; s < image.depth; ++s) {
        IDirect3DTexture8* staging = manager.CreateDeviceTexture(image.width, image.height, 0, true, true);
        if (!staging) continue;
        // A slice that cannot be written is left out rather than shown with undefined texels.
        if (FillSlice(image, s, staging)) {
            IDirect3DTexture8* texture = manager.CreateDeviceTexture(image.width, image.height, 0, true, false);
            if (texture) {
                engine.device->UpdateTexture(staging, texture);
                D3DXFilterTexture(texture, nullptr, 0, D3DX_FILTER_BOX);
            }
            textures[s] = texture;
        }
        staging->Release();
    }
    return image.depth;
}

void MakeShowNoiseTexture(Engine& engine) {
    ColorImage image = MakeShowNoiseImage();
    NoiseTexture.frameCount = UploadFrames(image, engine, NoiseTexture.frames);
    image.Release();
}

void ReleaseShowNoiseTexture() {
    for (IDirect3DTexture8* frame : NoiseTexture.frames) {
        if (frame != nullptr) frame->Release();
    }
    NoiseTexture = {};
}

IDirect3DTexture8* NoiseTextureFrame(std::uint32_t index) {
    if (NoiseTexture.frameCount == 0) return nullptr;
    return NoiseTexture.frames[index % NoiseTexture.frameCount];
}
