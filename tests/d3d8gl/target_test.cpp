// Render targets and pictures of the GL device: drawing into a texture and sampling it, the
// viewport following the target, locks of the back buffer, the presented image, multisampling
// resolved at Present, and 16-bit back buffers.
#include "platform/d3d8/gl/gldevice.h"
#include "platform/d3d8/model/modeldevice.h"
#include "tests/d3d8gl/gltestdevice.h"

namespace gltest {
namespace {

picture::ArgbImage Presented(IDirect3DDevice8* device) {
    picture::ArgbImage image;
    EXPECT_EQ(d3d8::AsModel(device)->ReadPresented(&image), D3D_OK);
    return image;
}

class TargetTest : public DeviceTest {
protected:
    IDirect3DTexture8* MakeTarget(UINT size) {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                        &texture),
                  D3D_OK);
        textures.push_back(texture);
        return texture;
    }
};

// Copies kept without waiting: the frame before the last one and the last one, each as presented.
TEST_F(TargetTest, KeptCopiesOfTheLastTwoPresents) {
    d3d8::ModelDevice* model = d3d8::AsModel(device);
    picture::ArgbImage image;
    EXPECT_EQ(model->ReadPresentedCopy(0, &image), D3DERR_INVALIDCALL);  // not asked for
    ASSERT_EQ(model->KeepPresentedCopies(true), D3D_OK);
    const DWORD colours[] = {0xFF102030, 0xFF405060, 0xFF708090};
    for (DWORD colour : colours) {
        ASSERT_EQ(PresentColour(device, colour), D3D_OK);
    }
    ASSERT_EQ(model->ReadPresentedCopy(1, &image), D3D_OK);
    EXPECT_EQ(image.width, kSize);
    EXPECT_EQ(image.pixels.front(), colours[1]);
    EXPECT_EQ(image.pixels.back(), colours[1]);
    ASSERT_EQ(model->ReadPresentedCopy(0, &image), D3D_OK);
    EXPECT_EQ(image.pixels.front(), colours[2]);
    EXPECT_EQ(model->ReadPresentedCopy(2, &image), D3DERR_INVALIDCALL);  // only two are kept
    EXPECT_EQ(Presented(device).pixels, image.pixels);
}

TEST_F(TargetTest, DrawIntoATextureThenSampleIt) {
    IDirect3DSurface8* backBuffer = nullptr;
    IDirect3DSurface8* depth = nullptr;
    device->GetRenderTarget(&backBuffer);
    device->GetDepthStencilSurface(&depth);
    IDirect3DTexture8* target = MakeTarget(32);
    IDirect3DSurface8* level = nullptr;
    target->GetSurfaceLevel(0, &level);
    ASSERT_EQ(device->SetRenderTarget(level, nullptr), D3D_OK);
    // The viewport now covers the 32 x 32 target: a full-viewport clear reaches its corner.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    D3DVIEWPORT8 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u);
    // Red in the top-left quarter of the texture.
    DrawScreenQuad(0, 0, 16, 16, 0xFFFF0000);
    const picture::ArgbImage texels = ReadTarget();
    EXPECT_EQ(texels.width, 32u);
    EXPECT_TRUE(PixelNear(texels, 0, 0, 0xFFFF0000, 0));
    EXPECT_TRUE(PixelNear(texels, 20, 20, 0x00000000, 0));

    ASSERT_EQ(device->SetRenderTarget(backBuffer, depth), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    device->SetTexture(0, target);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    DrawScreenQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
    const picture::ArgbImage screen = ReadTarget();
    // The texture's top-left quarter lands in the screen's top-left quarter: no flip on the way.
    EXPECT_TRUE(PixelNear(screen, 10, 10, 0xFFFF0000, 0));
    EXPECT_TRUE(PixelNear(screen, 50, 10, 0xFF000000, 0));
    EXPECT_TRUE(PixelNear(screen, 10, 50, 0xFF000000, 0));
    device->SetTexture(0, nullptr);
    level->Release();
    backBuffer->Release();
    depth->Release();
}

TEST_F(TargetTest, NewTargetAfterAnotherWasDestroyedReceivesTheDrawing) {
    IDirect3DSurface8* backBuffer = nullptr;
    device->GetRenderTarget(&backBuffer);
    for (int round = 0; round < 2; ++round) {
        IDirect3DTexture8* target = nullptr;
        ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
                  D3D_OK);
        IDirect3DSurface8* level = nullptr;
        target->GetSurfaceLevel(0, &level);
        device->SetRenderTarget(level, nullptr);
        DrawScreenQuad(0, 0, 16, 16, round == 0 ? 0xFFFF0000 : 0xFF00FF00);
        EXPECT_TRUE(PixelNear(ReadTarget(), 8, 8, round == 0 ? 0xFFFF0000 : 0xFF00FF00, 0)) << "round " << round;
        // Back to the back buffer without drawing there, then the texture goes away.
        device->SetRenderTarget(backBuffer, nullptr);
        level->Release();
        target->Release();
    }
    backBuffer->Release();
}

TEST_F(TargetTest, RenderTargetLevelCanBeLockedForReading) {
    IDirect3DTexture8* target = MakeTarget(8);
    IDirect3DSurface8* level = nullptr;
    target->GetSurfaceLevel(0, &level);
    device->SetRenderTarget(level, nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80402010, 1.0f, 0);
    D3DLOCKED_RECT locked;
    const RECT rect{2, 3, 4, 5};
    ASSERT_EQ(level->LockRect(&locked, &rect, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<DWORD*>(locked.pBits), 0x80402010u);
    EXPECT_EQ(level->UnlockRect(), D3D_OK);
    level->Release();
}

TEST_F(TargetTest, BackBufferLockReadsAndWritesPixels) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0);
    IDirect3DSurface8* backBuffer = nullptr;
    device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    D3DLOCKED_RECT locked;
    const RECT rect{10, 20, 11, 21};
    ASSERT_EQ(backBuffer->LockRect(&locked, &rect, 0), D3D_OK);
    auto* pixel = static_cast<DWORD*>(locked.pBits);
    EXPECT_EQ(*pixel & 0x00FFFFFF, 0x112233u);
    *pixel = 0xFFABCDEF;
    ASSERT_EQ(backBuffer->UnlockRect(), D3D_OK);
    EXPECT_TRUE(ColourNear(Pixel(10, 20), 0xFFABCDEF, 0));
    EXPECT_TRUE(ColourNear(Pixel(11, 20), 0xFF112233, 0));
    backBuffer->Release();
}

TEST_F(TargetTest, PresentKeepsTheImageForReadBack) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    DrawScreenQuad(0, 0, 8, 8, 0xFFFF0000);
    // Nothing is shown before Present.
    EXPECT_TRUE(PixelNear(Presented(device), 0, 0, 0xFF000000, 0));
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const picture::ArgbImage shown = Presented(device);
    EXPECT_TRUE(PixelNear(shown, 0, 0, 0xFFFF0000, 0));
    EXPECT_TRUE(PixelNear(shown, 63, 63, 0xFF00FF00, 0));
    // Drawing after Present changes the back buffer, not the presented picture.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    EXPECT_TRUE(PixelNear(Presented(device), 63, 63, 0xFF00FF00, 0));
}

// Back buffers resized under a running device (the page's canvas following the window): frames
// after it are drawn, depth-tested and presented at the new size, with the textures made before.
TEST_F(TargetTest, ResizedBackBuffersDrawAndPresentAtTheNewSize) {
    IDirect3DTexture8* texture = MakeSolidTexture(0xFF3366CC);
    ASSERT_EQ(PresentColour(device, 0xFF102030), D3D_OK);
    ASSERT_EQ(d3d8::AsModel(device)->ResizeBackBuffers(96, 72), D3D_OK);
    D3DVIEWPORT8 viewport{};
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 96u);
    EXPECT_EQ(viewport.Height, 72u);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetTexture(0, texture);
    DrawScreenQuad(80, 60, 96, 72, 0xFFFFFFFF, 0.5f);
    device->SetTexture(0, nullptr);
    DrawScreenQuad(0, 0, 96, 72, 0xFFFF0000, 0.9f);  // behind: hidden where the first quad is
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const picture::ArgbImage shown = Presented(device);
    ASSERT_EQ(shown.width, 96u);
    ASSERT_EQ(shown.height, 72u);
    EXPECT_TRUE(PixelNear(shown, 95, 71, 0xFF3366CC));
    EXPECT_TRUE(PixelNear(shown, 0, 0, 0xFFFF0000, 0));
}

// Each frame is drawn with depth into the back buffer, which Present may hand over as the
// presented image; the COPY swap effect keeps what was drawn in the back buffer.
TEST_F(TargetTest, FramesInARowArePresentedEachAsDrawn) {
    for (const DWORD swapEffect : {D3DSWAPEFFECT_DISCARD, D3DSWAPEFFECT_FLIP, D3DSWAPEFFECT_COPY}) {
        TearDown();
        D3DPRESENT_PARAMETERS p = TestPresentParameters(kSize, kSize, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE);
        p.SwapEffect = static_cast<D3DSWAPEFFECT>(swapEffect);
        ASSERT_EQ(CreateGLDevice(nullptr, 0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
                  D3D_OK);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        const DWORD colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
        for (UINT frame = 0; frame < 4; ++frame) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            // Nearer first: the farther quad must lose the depth test in every frame.
            DrawScreenQuad(0, 0, 32, 32, colours[frame], 0.25f);
            DrawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF, 0.75f);
            ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
            const picture::ArgbImage shown = Presented(device);
            EXPECT_TRUE(PixelNear(shown, 5, 5, colours[frame], 0)) << swapEffect << " frame " << frame;
            EXPECT_TRUE(PixelNear(shown, 40, 40, 0xFFFFFFFF, 0)) << swapEffect << " frame " << frame;
            if (swapEffect == D3DSWAPEFFECT_COPY) {
                EXPECT_EQ(ReadTarget().pixels, shown.pixels);
            }
        }
    }
}

TEST_F(TargetTest, MultisampledEdgesAreResolvedAtPresent) {
    MakeDevice(D3DFMT_X8R8G8B8, D3DMULTISAMPLE_4_SAMPLES);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // A diagonal edge through the pixels: with four samples some pixels are partly covered.
    const ScreenVertex triangle[3] = {
        {0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {64, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {0, 40, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    device->SetVertexShader(kScreenFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)), D3D_OK);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    const picture::ArgbImage shown = Presented(device);
    EXPECT_TRUE(PixelNear(shown, 2, 2, 0xFFFFFFFF, 0));
    EXPECT_TRUE(PixelNear(shown, 60, 60, 0xFF000000, 0));
    int partial = 0;
    for (DWORD pixel : shown.pixels) {
        const DWORD red = (pixel >> 16) & 0xFF;
        if (red > 0 && red < 0xFF) ++partial;
    }
    EXPECT_GT(partial, 20);
    // The back buffer itself reads back resolved as well.
    EXPECT_TRUE(PixelNear(ReadTarget(), 2, 2, 0xFFFFFFFF, 0));
}

TEST_F(TargetTest, SixteenBitBackBufferKeepsFiveSixFivePrecision) {
    MakeDevice(D3DFMT_R5G6B5, D3DMULTISAMPLE_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawScreenQuad(0, 0, 64, 64, 0xFF0C0C0C);
    // 12 / 255 in 5 bits is 1.47 -> 1 (8 when widened), in 6 bits 2.96 -> 3 (12).
    const DWORD pixel = Pixel(5, 5);
    EXPECT_TRUE(ColourNear(pixel, 0xFF080C08, 1));
}

}  // namespace
}  // namespace gltest
