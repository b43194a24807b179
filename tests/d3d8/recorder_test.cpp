// The recorder as tests use it: call sequences, copied arguments and draw bytes, memory surfaces.
#include <gmock/gmock.h>

#include <cstring>

#include "tests/d3d8/devicefixture.h"

namespace {

using namespace d3d8;
using testing::ElementsAre;
using testing::Pair;

// Reads back what the recording device logged: the order of calls, their arguments and results,
// the bytes each draw used, and the pixels of its in-memory surfaces. A test makes calls on the
// fixture's device, then looks them up in its log by call id with Find, Last, Count or Ids.
// Refused calls are logged too, with their result. Entries belong to the log, so pointers to them
// are good only until it is cleared.
TEST_F(DeviceTest, LogKeepsCallsInOrderWithTheirArguments) {
    D3DMATRIX view = IdentityMatrix();
    view.m[3][2] = 10.0f;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTransform(D3DTS_VIEW, &view);
    view.m[3][2] = -1.0f;  // the log holds a copy, not the caller's matrix
    device->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    const CallLog& log = device->Log();
    EXPECT_THAT(log.Ids(), ElementsAre(Call::SetRenderState, Call::SetTransform, Call::SetTextureStageState,
                                       Call::SetRenderState));
    // The pairs are state number and value in call order: lighting (137) set to FALSE, then
    // culling (22) set to D3DCULL_NONE, which is 1.
    EXPECT_THAT(log.RenderStates(), ElementsAre(Pair(137u, 0u), Pair(22u, 1u)));
    EXPECT_EQ(log.Count(Call::SetRenderState), 2u);
    const RecordedCall* transform = log.Find(Call::SetTransform);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->Int(0), static_cast<std::uint64_t>(D3DTS_VIEW));
    ASSERT_TRUE(transform->matrix);
    EXPECT_EQ(transform->matrix->m[3][2], 10.0f);
    EXPECT_EQ(log.Last(Call::SetTextureStageState)->result, D3DERR_INVALIDCALL);
    // Argument 0 is the transform type, logged as an integer. Asking for it as a float throws
    // instead of converting.
    EXPECT_THROW(transform->Float(0), std::out_of_range);

    device->Log().Clear();
    EXPECT_TRUE(device->Log().Calls().empty());
}

TEST_F(DeviceTest, DrawsCarryTheBytesTheyRead) {
    // The colours 1 to 5 number the vertices, so a copied vertex can be told by its colour.
    struct V {
        float x, y, z;
        DWORD colour;
    } vertices[5] = {{0, 0, 0, 1}, {1, 0, 0, 2}, {1, 1, 0, 3}, {0, 1, 0, 4}, {9, 9, 9, 5}};
    const WORD indices[6] = {1, 2, 3, 1, 3, 4};
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    auto texture = MakeTexture(4, 4, 1);
    device->SetTexture(1, texture.get());
    // Minimum index 1 with four vertices declares the range 1 to 4, which leaves vertex 0 out of
    // the copy.
    ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 1, 4, 2, indices, D3DFMT_INDEX16, vertices, 16),
              D3D_OK);
    const RecordedCall* call = device->Log().Last(Call::DrawIndexedPrimitiveUP);
    ASSERT_TRUE(call && call->draw);
    const RecordedDraw& draw = *call->draw;
    EXPECT_EQ(draw.primitiveCount, 2u);
    EXPECT_EQ(draw.layout.fvf, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_DIFFUSE));
    ASSERT_EQ(draw.indexBytes.size(), 12u);
    // Indices are kept as the caller passed them, not shifted to the copied range.
    EXPECT_EQ(draw.Index(5), 4u);
    ASSERT_EQ(draw.vertexBytes.size(), 4u * 16);  // vertices 1..4 only
    DWORD colour = 0;
    // The copy starts at vertex 1, so minIndex has to be subtracted: index 4 becomes the copy's
    // entry 3. The 12 bytes skipped are x, y and z, and the colour found is 5, the last vertex's.
    std::memcpy(&colour, draw.Vertex(draw.Index(5) - draw.minIndex) + 12, 4);
    EXPECT_EQ(colour, 5u);
    EXPECT_EQ(draw.textures[1], texture.get());
    device->SetTexture(1, nullptr);
}

TEST_F(DeviceTest, ResourceLocksAreLogged) {
    IDirect3DVertexBuffer8* vb = nullptr;
    device->CreateVertexBuffer(68 * 4, D3DUSAGE_DYNAMIC, 0x1458, D3DPOOL_DEFAULT, &vb);
    ComPtr<IDirect3DVertexBuffer8> owned(vb);
    BYTE* data = nullptr;
    vb->Lock(0, 0, &data, D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE);
    vb->Unlock();
    auto texture = MakeTexture(8, 8, 1);
    D3DLOCKED_RECT locked;
    const RECT rect{0, 0, 4, 4};
    texture->LockRect(0, &locked, &rect, 0);
    texture->UnlockRect(0);
    D3DVERTEXBUFFER_DESC description;
    vb->GetDesc(&description);
    IDirect3DSurface8* level = nullptr;
    texture->GetSurfaceLevel(0, &level);
    ComPtr<IDirect3DSurface8> ownedLevel(level);
    level->LockRect(&locked, nullptr, 0);
    level->UnlockRect();

    const CallLog& log = device->Log();
    // Serves as both the filter and the expected order, so a new resource call has to be added at
    // the place where the test makes it.
    const std::initializer_list<Call> logged = {Call::CreateVertexBuffer,     Call::BufferLock,
                                                Call::BufferUnlock,           Call::TextureLockRect,
                                                Call::TextureUnlockRect,      Call::BufferGetDesc,
                                                Call::TextureGetSurfaceLevel, Call::SurfaceLockRect,
                                                Call::SurfaceUnlockRect};
    EXPECT_THAT(log.Ids(logged), testing::ElementsAreArray(logged));
    // The model checks its device calls' arguments against the call table as it compiles; the
    // resources' calls are checked here.
    for (const RecordedCall& call : log.Calls()) {
        // Spells each call's argument kinds as letters, such as 'i' for an integer, to compare
        // them with the call table's entry.
        std::string kinds;
        for (const CallArg& arg : call.args)
            kinds += arg.kind == CallArg::Kind::Integer ? 'i' : arg.kind == CallArg::Kind::Float ? 'f' : 'p';
        EXPECT_EQ(kinds, ShapeOf(call.id).args) << call.id;
    }
    const RecordedCall* lock = log.Find(Call::BufferLock);
    EXPECT_EQ(lock->object, vb);
    // The two lock flags combined: 0x2000 for discard and 0x1000 for no-overwrite.
    EXPECT_EQ(lock->Int(2), 0x3000u);
    // Positions count arguments of every kind: the new buffer is number 4, after length, usage,
    // format and pool. The log holds the buffer itself, not the address of the caller's variable.
    EXPECT_EQ(log.Find(Call::CreateVertexBuffer)->Pointer(4), vb);
    ASSERT_TRUE(log.Find(Call::TextureLockRect)->rect);
    EXPECT_EQ(log.Find(Call::TextureLockRect)->rect->right, 4);
}

TEST_F(DeviceTest, BackBufferIsMemoryThatClearsAndPresentsFill) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
    IDirect3DSurface8* back = nullptr;
    device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    ComPtr<IDirect3DSurface8> owned(back);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    DWORD pixel = 0;
    // Rows are Pitch bytes apart, which need not equal the width times 4. This reads the pixel at
    // x = 50, y = 100.
    std::memcpy(&pixel, static_cast<BYTE*>(locked.pBits) + 100 * locked.Pitch + 50 * 4, 4);
    EXPECT_EQ(pixel, 0xFF336699u);
    back->UnlockRect();

    picture::ArgbImage presented;
    // Before the first Present there is no presented picture, so reading it is refused.
    EXPECT_EQ(device->ReadPresented(&presented), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(device->ReadPresented(&presented), D3D_OK);
    EXPECT_EQ(presented.width, 320u);
    // The last pixel of the 320x240 picture, entry 76799 of 76800.
    EXPECT_EQ(presented.pixels[239 * 320 + 319], 0xFF336699u);
    EXPECT_EQ(device->Recorder().PresentCount(), 1u);
}

}  // namespace
