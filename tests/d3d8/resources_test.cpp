// Resources of the device model: texture levels, locks, UpdateTexture, reference counts,
// render targets.
#include <cstring>

#include "tests/d3d8/devicefixture.h"

namespace {

using namespace d3d8;

// Checks a device's resources through the Direct3D 8 interfaces, taking the device itself from the
// fixture. Calls that should work are compared with D3D_OK and their results inspected, while
// calls that should be refused go through RefusedFor, which also names the expected Failure. The
// tests share no resources, so each one creates the textures and buffers it needs. References
// obtained from Get and Create calls must be given back before a test ends, either by hand or
// through a ComPtr.
TEST_F(DeviceTest, FullChainLevelsAndSizes) {
    struct Case {
        // Asking for 0 levels means the full chain down to 1 x 1, so the longer side decides the
        // count: 300, 150, 75, 37, 18, 9, 4, 2, 1 makes 9 levels, and 5, 2, 1 makes 3.
        UINT width, height, levels, expectedLevels;
    } cases[] = {
        {300, 200, 0, 9}, {256, 256, 0, 9}, {256, 64, 0, 9}, {1, 1, 0, 1}, {128, 128, 3, 3}, {5, 1, 0, 3},
    };
    for (const Case& c : cases) {
        auto texture = MakeTexture(c.width, c.height, c.levels);
        ASSERT_TRUE(texture);
        ASSERT_EQ(texture->GetLevelCount(), c.expectedLevels);
        UINT w = c.width, h = c.height;
        for (UINT level = 0; level < c.expectedLevels; ++level) {
            D3DSURFACE_DESC desc{};
            ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
            EXPECT_EQ(desc.Width, w) << c.width << "x" << c.height << " level " << level;
            EXPECT_EQ(desc.Height, h) << c.width << "x" << c.height << " level " << level;
            EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
            EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
            // Each side halves rounding down and stops at 1 on its own. 256 x 64 reaches 4 x 1 at
            // level 6 and still needs 2 x 1 and 1 x 1.
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
        D3DSURFACE_DESC desc{};
        // Levels count from 0, so the level count itself is the first index out of range.
        EXPECT_TRUE(RefusedFor(Of(texture->GetLevelDesc(c.expectedLevels, &desc)), Failure::LevelOutOfRange));
    }
}

TEST_F(DeviceTest, TextureCreationIsChecked) {
    // Starts as a non-null marker, so that the null check after the loop shows that a refused
    // creation overwrites the pointer.
    IDirect3DTexture8* texture = reinterpret_cast<IDirect3DTexture8*>(1);
    // The creations run in row order while this table is being initialised; the loop below only
    // compares stored outcomes. A 4 x 4 texture has at most 3 levels (4, 2, 1), which is why
    // asking for 4 is too many.
    struct Case {
        const char* what;
        Outcome outcome;
        Failure reason;
    } cases[] = {
        {"zero width", Of(device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)), Failure::ResourceSize},
        {"too large", Of(device->CreateTexture(8192, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)), Failure::ResourceSize},
        {"too many levels", Of(device->CreateTexture(4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)), Failure::TooManyLevels},
        {"depth format", Of(device->CreateTexture(4, 4, 1, 0, D3DFMT_D16, D3DPOOL_MANAGED, &texture)), Failure::ResourceFormat},
        {"managed render target", Of(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)), Failure::ResourcePool},
        {"depth-stencil usage", Of(device->CreateTexture(4, 4, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture)), Failure::ResourceUsage},
        {"pool 3", Of(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &texture)), Failure::ResourcePool},
    };
    for (const Case& c : cases) EXPECT_TRUE(RefusedFor(c.outcome, c.reason)) << c.what;
    EXPECT_EQ(texture, nullptr);
    // Six colour formats in three pools, each with the full chain of an 8 x 4 texture.
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                             D3DFMT_A4R4G4B4})
        for (D3DPOOL pool : {D3DPOOL_SYSTEMMEM, D3DPOOL_MANAGED, D3DPOOL_DEFAULT})
            EXPECT_TRUE(MakeTexture(8, 4, 0, format, pool)) << format << " pool " << pool;
}

TEST_F(DeviceTest, LocksWithRectanglesAndPitch) {
    auto texture = MakeTexture(16, 8, 2, D3DFMT_R5G6B5);
    D3DLOCKED_RECT whole{};
    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, 0), D3D_OK);
    // 16 pixels of 2 bytes each.
    EXPECT_EQ(whole.Pitch, 32);
    EXPECT_TRUE(RefusedFor(Of(texture->LockRect(0, &whole, nullptr, 0)), Failure::Locked));  // already locked
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    // The refused second lock did not add to the first, so one unlock was enough and another has
    // nothing to release.
    EXPECT_TRUE(RefusedFor(Of(texture->UnlockRect(0)), Failure::NotLocked));

    // Right and bottom are exclusive: this covers columns 3 and 4 of rows 2 and 3, or 4 bytes in
    // each of two rows.
    const RECT rect{3, 2, 5, 4};
    D3DLOCKED_RECT part{};
    ASSERT_EQ(texture->LockRect(0, &part, &rect, 0), D3D_OK);
    // A partial lock keeps the pitch of the whole level, so stepping by it moves exactly one row
    // down.
    EXPECT_EQ(part.Pitch, 32);
    // pBits points at the rectangle's top left pixel, not at the start of the level.
    auto* row = static_cast<BYTE*>(part.pBits);
    for (int y = 0; y < 2; ++y, row += part.Pitch) std::memset(row, 0xAB, 4);
    texture->UnlockRect(0);

    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* bytes = static_cast<const BYTE*>(whole.pBits);
    // Offsets are y * 32 + x * 2. Bytes 70 and 105 are the first and last ones written; 74 and 134
    // lie just right of and just below the rectangle and must still be 0.
    EXPECT_EQ(bytes[2 * 32 + 3 * 2], 0xAB);
    EXPECT_EQ(bytes[3 * 32 + 4 * 2 + 1], 0xAB);
    EXPECT_EQ(bytes[2 * 32 + 5 * 2], 0);
    EXPECT_EQ(bytes[4 * 32 + 3 * 2], 0);
    texture->UnlockRect(0);

    // In turn: one column too wide, zero width, a negative edge, and 9 x 5, which would fit level
    // 0 but not level 1.
    for (RECT bad : {RECT{0, 0, 17, 8}, RECT{4, 0, 4, 8}, RECT{-1, 0, 2, 2}, RECT{0, 0, 9, 5}}) {
        const UINT level = bad.right == 9 ? 1 : 0;  // level 1 is 8 x 4
        EXPECT_TRUE(RefusedFor(Of(texture->LockRect(level, &part, &bad, 0)), Failure::LockOutside))
            << bad.left << "," << bad.top << "," << bad.right << "," << bad.bottom;
    }
    // The texture was made with two levels, so 2 is one past the end.
    EXPECT_TRUE(RefusedFor(Of(texture->LockRect(2, &part, nullptr, 0)), Failure::LevelOutOfRange));
}

TEST_F(DeviceTest, UpdateTextureCopiesEveryLevel) {
    auto staging = MakeTexture(8, 8, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    auto target = MakeTexture(8, 8, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    for (UINT level = 0; level < 4; ++level) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(staging->LockRect(level, &locked, nullptr, 0), D3D_OK);
        // Each level gets its own byte value, 0x10 to 0x13, so a copy from the wrong level would
        // show. The level has 8 >> level rows, and multiplying by the pitch fills them completely.
        std::memset(locked.pBits, static_cast<int>(0x10 + level), static_cast<std::size_t>(locked.Pitch) * (8 >> level));
        staging->UnlockRect(level);
    }
    ASSERT_EQ(device->UpdateTexture(staging.get(), target.get()), D3D_OK);
    for (UINT level = 0; level < 4; ++level) {
        IDirect3DSurface8* surface = nullptr;
        target->GetSurfaceLevel(level, &surface);
        ComPtr<IDirect3DSurface8> owned(surface);
        picture::ArgbImage image;
        ASSERT_EQ(device->ReadSurface(surface, &image), D3D_OK);
        // Repeats the fill byte in all four channels: level 2 expects 0x12121212.
        const DWORD expected = 0x01010101u * (0x10 + level);
        EXPECT_EQ(image.pixels.front(), expected) << level;
        EXPECT_EQ(image.pixels.back(), expected) << level;
    }
    // A larger source starts at its level of the destination's size.
    auto big = MakeTexture(32, 32, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    // The 32 x 32 chain reaches 8 x 8 at level 2, and its remaining four levels match the target's
    // four.
    EXPECT_EQ(device->UpdateTexture(big.get(), target.get()), D3D_OK);

    auto managed = MakeTexture(8, 8, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    auto otherFormat = MakeTexture(8, 8, 0, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT);
    auto small = MakeTexture(4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    // The source has to be in system memory, the destination in the default pool, and the formats
    // must agree. A managed source and an X8 destination break one of these each.
    EXPECT_TRUE(RefusedFor(Of(device->UpdateTexture(managed.get(), target.get())), Failure::UpdateTextureKinds));
    EXPECT_TRUE(RefusedFor(Of(device->UpdateTexture(staging.get(), otherFormat.get())), Failure::UpdateTextureKinds));
    // A 4 x 4 source has no 8 x 8 level to start from, as the chain only gets smaller.
    EXPECT_TRUE(RefusedFor(Of(device->UpdateTexture(small.get(), target.get())), Failure::NoMatchingLevel));
    EXPECT_TRUE(RefusedFor(Of(device->UpdateTexture(nullptr, target.get())), Failure::NullPointer));
}

TEST_F(DeviceTest, ReferenceCounts) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    // Each resource holds its device.
    EXPECT_EQ(device->AddRef(), 3u);
    // The three were the fixture's reference, the texture's, and the one just added, which is
    // given back here.
    device->Release();

    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
    EXPECT_EQ(texture->AddRef(), 3u);  // creation, level, this AddRef
    texture->Release();
    IDirect3DDevice8* owner = nullptr;
    ASSERT_EQ(level->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, device);
    // GetDevice added a reference for the caller.
    owner->Release();

    // A bound texture outlives the application's references, and its level keeps working.
    device->SetTexture(0, texture);
    // The count drops from 2 to 1, the one left belonging to the level. The binding keeps the
    // texture alive without appearing in the returned count; otherwise this would be 2.
    EXPECT_EQ(texture->Release(), 1u);
    // The surface has its own count, which ends here. From now on only the binding holds the
    // texture.
    EXPECT_EQ(level->Release(), 0u);
    IDirect3DBaseTexture8* bound = nullptr;
    ASSERT_EQ(device->GetTexture(0, &bound), D3D_OK);
    ASSERT_EQ(bound, texture);
    EXPECT_EQ(static_cast<IDirect3DTexture8*>(bound)->GetLevelCount(), 3u);
    // Gives back the reference that GetTexture added, so that unbinding is what ends the texture.
    bound->Release();
    device->SetTexture(0, nullptr);  // the last binding goes: the texture is destroyed

    // Releasing past zero is harmless.
    IDirect3DVertexBuffer8* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_SYSTEMMEM, &buffer), D3D_OK);
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(DeviceTest, RenderTargetsAndTheViewport) {
    auto texture = MakeTexture(64, 32, 1, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    // Same size, format and pool as the first texture; only the render target usage differs, so
    // that alone causes the later refusal.
    auto plain = MakeTexture(64, 32, 1, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT);
    IDirect3DSurface8 *colour = nullptr, *plainLevel = nullptr, *back = nullptr, *depth = nullptr;
    texture->GetSurfaceLevel(0, &colour);
    plain->GetSurfaceLevel(0, &plainLevel);
    ASSERT_EQ(device->GetRenderTarget(&back), D3D_OK);
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
    ComPtr<IDirect3DSurface8> c(colour), p(plainLevel), b(back), d(depth);

    // A viewport that matches no target's size, so the reset done by SetRenderTarget is visible.
    const D3DVIEWPORT8 small{5, 5, 10, 10, 0, 1};
    device->SetViewport(&small);
    ASSERT_EQ(device->SetRenderTarget(colour, nullptr), D3D_OK);
    D3DVIEWPORT8 vp{};
    device->GetViewport(&vp);
    EXPECT_EQ(vp.X, 0u);
    EXPECT_EQ(vp.Width, 64u);
    EXPECT_EQ(vp.Height, 32u);
    IDirect3DSurface8* none = colour;
    // Passing a null depth surface above detached the old one, unlike a null colour surface.
    EXPECT_EQ(device->GetDepthStencilSurface(&none), D3DERR_NOTFOUND);

    // A null colour surface keeps the current one.
    ASSERT_EQ(device->SetRenderTarget(nullptr, depth), D3D_OK);
    IDirect3DSurface8* current = nullptr;
    device->GetRenderTarget(&current);
    EXPECT_EQ(current, colour);
    current->Release();

    EXPECT_TRUE(RefusedFor(Of(device->SetRenderTarget(plainLevel, nullptr)), Failure::NotRenderTarget));  // not a render target
    EXPECT_TRUE(RefusedFor(Of(device->SetRenderTarget(depth, nullptr)), Failure::NotRenderTarget));
    EXPECT_TRUE(RefusedFor(Of(device->SetRenderTarget(back, colour)), Failure::NotDepthSurface));  // colour as depth

    // Going back to the larger target must widen the viewport again, from 64 x 32 to 320 x 240.
    ASSERT_EQ(device->SetRenderTarget(back, depth), D3D_OK);
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 320u);
    EXPECT_EQ(vp.Height, 240u);
}

TEST_F(DeviceTest, BuffersLockAndDescribe) {
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(68 * 3, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x1458, D3DPOOL_DEFAULT, &vb),
              D3D_OK);
    ComPtr<IDirect3DVertexBuffer8> owned(vb);
    D3DVERTEXBUFFER_DESC desc{};
    ASSERT_EQ(vb->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 204u);
    EXPECT_EQ(desc.FVF, 0x1458u);
    EXPECT_EQ(desc.Usage, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
    BYTE *whole = nullptr, *part = nullptr;
    // Size 0 locks from the offset to the end of the buffer.
    ASSERT_EQ(vb->Lock(0, 0, &whole, D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE), D3D_OK);
    // Unlike a texture level, a buffer can be locked again while locked. Each lock needs its own
    // Unlock, so the third Unlock is refused.
    ASSERT_EQ(vb->Lock(68, 68, &part, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(part, whole + 68);
    vb->Unlock();
    vb->Unlock();
    EXPECT_TRUE(RefusedFor(Of(vb->Unlock()), Failure::NotLocked));
    // 200 + 8 ends at 208, past the 204 bytes. In the next check the offset 205 is already
    // outside, even with size 0.
    EXPECT_TRUE(RefusedFor(Of(vb->Lock(200, 8, &part, 0)), Failure::LockOutside));
    EXPECT_TRUE(RefusedFor(Of(vb->Lock(205, 0, &part, 0)), Failure::LockOutside));

    IDirect3DIndexBuffer8* ib = nullptr;
    EXPECT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, &ib), D3D_OK);
    ComPtr<IDirect3DIndexBuffer8> ownedIb(ib);
    D3DINDEXBUFFER_DESC indexDesc{};
    ib->GetDesc(&indexDesc);
    EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX32);
    IDirect3DIndexBuffer8* bad = nullptr;
    EXPECT_TRUE(RefusedFor(Of(device->CreateIndexBuffer(12, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &bad)), Failure::IndexFormat));
    EXPECT_TRUE(RefusedFor(Of(device->CreateVertexBuffer(60, 0, 0x1458, D3DPOOL_MANAGED, &vb)), Failure::BufferTooSmall));  // < 1 vertex
    // Dynamic usage does not go with the managed pool; the same usage was accepted in the default
    // pool above.
    EXPECT_TRUE(RefusedFor(Of(device->CreateVertexBuffer(68, D3DUSAGE_DYNAMIC, 0, D3DPOOL_MANAGED, &vb)), Failure::ResourcePool));
}

}  // namespace
