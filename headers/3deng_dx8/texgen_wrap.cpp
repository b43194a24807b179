#include "headers/3deng_dx8/texgen_wrap.h"

#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/engineassert.h"
#include "headers/3deng_dx8/textureman.h"
#include "platform/d3dx/d3dx8.h"

namespace {

// The texture the shares point to; it does not keep the frames alive itself.
std::weak_ptr<const AnimatedTexture> showNoiseTexture;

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

AnimatedTexture::~AnimatedTexture() {
    for (IDirect3DTexture8* frame : frames) {
        if (frame != nullptr) frame->Release();
    }
}

IDirect3DTexture8* AnimatedTexture::Frame(std::uint32_t index) const {
    if (frames.empty()) return nullptr;
    return frames[index % frames.size()];
}

SharedTexture MakeShowNoiseTexture(Engine& engine) {
    ColorImage image = MakeShowNoiseImage();
    std::vector<IDirect3DTexture8*> frames;
    UploadFrames(image, engine, frames);
    image.Release();
    return PublishShowNoiseTexture(std::move(frames));
}

SharedTexture PublishShowNoiseTexture(std::vector<IDirect3DTexture8*> frames) {
    auto texture = std::make_shared<const AnimatedTexture>(std::move(frames));
    showNoiseTexture = texture;
    return texture;
}

SharedTexture ShowNoiseTexture() { return showNoiseTexture.lock(); }
