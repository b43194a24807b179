/*
 * Checks how UploadFrames turns a stack of image slices into one device texture per slice, using a
 * recording device whose textures can be read back. Test images carry known values in the blue
 * channel, which must come out as alpha under white. The recorded calls show the path of each
 * slice through a staging texture into the default pool. The caller owns the returned textures and
 * releases them before the engine goes.
 */
#include "headers/3deng_dx8/texgen_wrap.h"

#include <gtest/gtest.h>

#include "recorded_engine.h"

namespace {

// A small image whose blue channel runs through every byte value.
ColorImage Ramp(int depth) {
    // The first two sizes are powers of two, the depth a plain count: 4, 4, 3 means three slices
    // of 16 by 16.
    ColorImage image;
    image.Allocate(4, 4, depth, 25.0f);
    for (std::uint32_t i = 0; i < image.count; ++i) image.pixels[i] = 0xFF102000u | (i & 0xFF);
    return image;
}

DWORD Texel(IDirect3DTexture8* texture, UINT level, int x, int y) {
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Pitch counts bytes, so the row is found through a byte pointer before indexing whole texels.
    const DWORD value = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch)[x];
    texture->UnlockRect(level);
    return value;
}

TEST(UploadFrames, EachSliceBecomesWhiteWithItsBlueAsAlpha) {
    RecordedEngine recorded;
    recorded.Log().Clear();  // the stock textures made with the engine
    ColorImage image = Ramp(3);
    std::vector<IDirect3DTexture8*> textures;
    ASSERT_EQ(UploadFrames(image, *recorded.engine, textures), 3u);
    ASSERT_EQ(textures.size(), 3u);

    for (int s = 0; s < 3; ++s) {
        ASSERT_NE(textures[s], nullptr);
        D3DSURFACE_DESC desc{};
        textures[s]->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(textures[s]->GetLevelCount(), 5u);
        for (int y = 0; y < 16; y += 5)
            for (int x = 0; x < 16; x += 3) {
                // Pixels are numbered through all slices, 256 to each.
                const DWORD blue = (256 * s + 16 * y + x) & 0xFF;
                EXPECT_EQ(Texel(textures[s], 0, x, y), blue << 24 | 0x00FFFFFFu) << s << ":" << x << "," << y;
            }
    }
    // The mip levels come from the box filter: level 1 averages 2 x 2 blocks of alphas.
    const DWORD a = (0 + 1 + 16 + 17 + 2) / 4;
    // Alphas 0, 1, 16 and 17 add up to 34; with 2 for rounding, 36 / 4 = 9.
    EXPECT_EQ(Texel(textures[0], 1, 0, 0), a << 24 | 0x00FFFFFFu);

    // Through a system-memory staging texture and one UpdateTexture per slice.
    const auto calls = Describe(recorded.Log(), {d3d8::Call::CreateTexture, d3d8::Call::UpdateTexture});
    // Three calls for each of the three slices.
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_NE(calls[0].find(", 2, ptr)"), std::string::npos) << calls[0];  // D3DPOOL_SYSTEMMEM
    EXPECT_NE(calls[1].find(", 0, ptr)"), std::string::npos) << calls[1];  // D3DPOOL_DEFAULT
    EXPECT_EQ(calls[2], "UpdateTexture(ptr, ptr)");

    for (auto* t : textures) t->Release();
}

TEST(UploadFrames, SampleZeroIsTransparentAndOneOpaque) {
    RecordedEngine recorded;
    ColorImage image;
    image.Allocate(1, 1, 1, 0);
    // A weight of 0 gives the second colour, whose blue is 0, and 1 gives the first. One half
    // gives 127, which is the 0x7F expected below.
    image.pixels[0] = LerpPacked(0xFFFFFFFF, 0xFF000000, 0.0f);
    image.pixels[1] = LerpPacked(0xFFFFFFFF, 0xFF000000, 1.0f);
    image.pixels[2] = LerpPacked(0xFFFFFFFF, 0xFF000000, 0.5f);
    std::vector<IDirect3DTexture8*> textures;
    UploadFrames(image, *recorded.engine, textures);
    EXPECT_EQ(Texel(textures[0], 0, 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(Texel(textures[0], 0, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Texel(textures[0], 0, 0, 1), 0x7FFFFFFFu);
    textures[0]->Release();
}

TEST(UploadFrames, DepthTwoHundredGivesTwoHundredTextures) {
    RecordedEngine recorded;
    // A depth that is no power of two still gives exactly one texture per slice.
    ColorImage image = Ramp(200);
    std::vector<IDirect3DTexture8*> textures;
    EXPECT_EQ(UploadFrames(image, *recorded.engine, textures), 200u);
    EXPECT_EQ(textures.size(), 200u);
    for (auto* t : textures) {
        EXPECT_NE(t, nullptr);
        t->Release();
    }
}

}  // namespace
