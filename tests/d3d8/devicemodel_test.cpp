// The device model's state: Direct3D 8 defaults, set/get round trips, argument checks, draws.
#include <bit>
#include <cstring>

#include "tests/d3d8/devicefixture.h"

namespace {

using namespace d3d8;

// Puts a recording device, made fresh for each test by the fixture, through its state: defaults
// are read back, values set and fetched again, bad calls expected to be refused for a stated
// reason, and draws, clears and resizes checked at their limits. Tables of refusals run their
// calls while the array is being initialised, top to bottom, and Of() notes the failure reason
// straight after each one; the loop below only judges the stored outcomes. TearDown expects the
// device's count to reach zero, so a test must give back what the getters hand it. Bits() turns a
// float into the DWORD that render states carry, 1.0f becoming 0x3F800000.
DWORD Bits(float f) { return std::bit_cast<DWORD>(f); }

// Float-valued states are compared as bit patterns, so the match is exact. The expected depth-test
// default holds because the fixture asks for an automatic depth-stencil; the next test covers a
// device without one.
TEST_F(DeviceTest, RenderStateDefaults) {
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } cases[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},  // automatic depth-stencil requested
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_LINEPATTERN, 0},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_LASTPIXEL, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAREF, 0},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_DITHERENABLE, FALSE},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_FOGENABLE, FALSE},
        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_ZVISIBLE, 0},
        {D3DRS_FOGCOLOR, 0},
        {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
        {D3DRS_FOGSTART, Bits(0.0f)},
        {D3DRS_FOGEND, Bits(1.0f)},
        {D3DRS_FOGDENSITY, Bits(1.0f)},
        {D3DRS_EDGEANTIALIAS, FALSE},
        {D3DRS_ZBIAS, 0},
        {D3DRS_STENCILENABLE, FALSE},
        {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILREF, 0},
        {D3DRS_STENCILMASK, 0xFFFFFFFF},
        {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {D3DRS_WRAP0, 0},
        {D3DRS_WRAP7, 0},
        {D3DRS_CLIPPING, TRUE},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_AMBIENT, 0},
        {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
        {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_LOCALVIEWER, TRUE},
        {D3DRS_NORMALIZENORMALS, FALSE},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
        {D3DRS_CLIPPLANEENABLE, 0},
        {D3DRS_SOFTWAREVERTEXPROCESSING, FALSE},
        {D3DRS_POINTSIZE, Bits(1.0f)},
        {D3DRS_POINTSIZE_MIN, Bits(0.0f)},  // Direct3D 8's value, not Direct3D 9's 1.0
        {D3DRS_POINTSPRITEENABLE, FALSE},
        {D3DRS_POINTSCALEENABLE, FALSE},
        {D3DRS_POINTSCALE_A, Bits(1.0f)},
        {D3DRS_POINTSCALE_B, Bits(0.0f)},
        {D3DRS_POINTSCALE_C, Bits(0.0f)},
        {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
        {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
        {D3DRS_PATCHSEGMENTS, Bits(1.0f)},
        {D3DRS_POINTSIZE_MAX, Bits(64.0f)},  // the recorder's DeviceLimits::maxPointSize
        {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
        {D3DRS_COLORWRITEENABLE, 0xF},
        {D3DRS_TWEENFACTOR, Bits(0.0f)},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_POSITIONORDER, 3},
        {D3DRS_NORMALORDER, 1},
    };
    for (const Case& c : cases) {
        // The filler value appears nowhere in the table, so a getter that returned D3D_OK without
        // writing would still fail the comparison.
        DWORD value = 0xDEADBEEF;
        ASSERT_EQ(device->GetRenderState(c.state, &value), D3D_OK);
        EXPECT_EQ(value, c.value) << "render state " << c.state;
    }
}

// Builds a second device without the automatic depth-stencil, the one condition that turns the
// depth-test default off.
TEST_F(DeviceTest, ZEnableFollowsAutomaticDepthStencil) {
    D3DPRESENT_PARAMETERS p = WindowedPresentParameters(64, 64, false);
    RecordingDevice* plain = nullptr;
    ASSERT_EQ(CreateRecordingDevice(&p, &plain), D3D_OK);
    // Starts as D3DZB_TRUE, so reading D3DZB_FALSE shows that the getter wrote the value.
    DWORD z = 1;
    plain->GetRenderState(D3DRS_ZENABLE, &z);
    EXPECT_EQ(z, static_cast<DWORD>(D3DZB_FALSE));
    // A made-up non-null address that is never dereferenced: finding null afterwards proves that
    // the failing getter cleared the caller's pointer.
    IDirect3DSurface8* depth = reinterpret_cast<IDirect3DSurface8*>(1);
    EXPECT_EQ(plain->GetDepthStencilSurface(&depth), D3DERR_NOTFOUND);
    EXPECT_EQ(depth, nullptr);
    // TearDown knows only the fixture's device, so this one is released here. A count of 0 also
    // shows that the failed surface query left no reference behind.
    EXPECT_EQ(plain->Release(), 0u);
}

// Only the colour and alpha operations differ between stage 0 and the rest, which start disabled;
// the other rows hold the same value in both columns.
TEST_F(DeviceTest, TextureStageDefaults) {
    struct Case {
        D3DTEXTURESTAGESTATETYPE type;
        DWORD stage0, others;
    } cases[] = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE, D3DTOP_DISABLE},
        {D3DTSS_COLORARG1, D3DTA_TEXTURE, D3DTA_TEXTURE},
        {D3DTSS_COLORARG2, D3DTA_CURRENT, D3DTA_CURRENT},
        {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1, D3DTOP_DISABLE},
        {D3DTSS_ALPHAARG1, D3DTA_TEXTURE, D3DTA_TEXTURE},
        {D3DTSS_ALPHAARG2, D3DTA_CURRENT, D3DTA_CURRENT},
        {D3DTSS_BUMPENVMAT00, 0, 0},
        {D3DTSS_BUMPENVMAT11, 0, 0},
        {D3DTSS_ADDRESSU, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP},
        {D3DTSS_ADDRESSV, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP},
        {D3DTSS_ADDRESSW, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP},
        {D3DTSS_BORDERCOLOR, 0, 0},
        {D3DTSS_MAGFILTER, D3DTEXF_POINT, D3DTEXF_POINT},
        {D3DTSS_MINFILTER, D3DTEXF_POINT, D3DTEXF_POINT},
        {D3DTSS_MIPFILTER, D3DTEXF_NONE, D3DTEXF_NONE},
        {D3DTSS_MIPMAPLODBIAS, 0, 0},
        {D3DTSS_MAXMIPLEVEL, 0, 0},
        {D3DTSS_MAXANISOTROPY, 1, 1},
        {D3DTSS_BUMPENVLSCALE, 0, 0},
        {D3DTSS_BUMPENVLOFFSET, 0, 0},
        {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE, D3DTTFF_DISABLE},
        {D3DTSS_COLORARG0, D3DTA_CURRENT, D3DTA_CURRENT},
        {D3DTSS_ALPHAARG0, D3DTA_CURRENT, D3DTA_CURRENT},
        {D3DTSS_RESULTARG, D3DTA_CURRENT, D3DTA_CURRENT},
    };
    for (DWORD stage = 0; stage < 8; ++stage) {
        for (const Case& c : cases) {
            DWORD value = 0xDEADBEEF;
            ASSERT_EQ(device->GetTextureStageState(stage, c.type, &value), D3D_OK);
            EXPECT_EQ(value, stage == 0 ? c.stage0 : c.others) << "stage " << stage << " type " << c.type;
        }
        // The coordinate index defaults to the stage's own number, which a table with one value
        // for all later stages can't express. 99 lies outside the stages 0 to 7, so an unwritten
        // result shows.
        DWORD index = 99;
        device->GetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, &index);
        EXPECT_EQ(index, stage);
        // Starts non-null so that an untouched pointer fails the check. Since no texture is bound,
        // the getter hands out no reference and nothing has to be released.
        IDirect3DBaseTexture8* texture = reinterpret_cast<IDirect3DBaseTexture8*>(1);
        ASSERT_EQ(device->GetTexture(stage, &texture), D3D_OK);
        EXPECT_EQ(texture, nullptr);
    }
}

TEST_F(DeviceTest, OtherDefaults) {
    const D3DMATRIX identity = IdentityMatrix();
    // Samples the ends of the accepted ranges: view and projection (2, 3), the first and last
    // texture matrix (16, 23), and world matrices 0, 1 and 255 (256 + 255 = 511).
    for (DWORD t : {2u, 3u, 16u, 23u, 256u, 257u, 511u}) {
        // Zeroed first, so the identity's ones can only come from the device.
        D3DMATRIX m{};
        ASSERT_EQ(device->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(t), &m), D3D_OK) << t;
        EXPECT_EQ(std::memcmp(&m, &identity, sizeof m), 0) << t;
    }
    // The viewport starts out covering the fixture's whole 320x240 back buffer, with the full
    // depth range.
    D3DVIEWPORT8 vp{};
    device->GetViewport(&vp);
    EXPECT_EQ(vp.X, 0u);
    EXPECT_EQ(vp.Width, 320u);
    EXPECT_EQ(vp.Height, 240u);
    EXPECT_EQ(vp.MinZ, 0.0f);
    EXPECT_EQ(vp.MaxZ, 1.0f);
    D3DMATERIAL8 material, zero{};
    // Filling every byte with 0xFF first means the all-zero comparison passes only if the getter
    // overwrites the whole structure.
    std::memset(&material, 0xFF, sizeof material);
    device->GetMaterial(&material);
    EXPECT_EQ(std::memcmp(&material, &zero, sizeof material), 0);
    // Starts at 1 so that 0 must have been written. 0 is the state with no vertex format chosen,
    // in which a later test expects draws to be refused.
    DWORD shader = 1;
    device->GetVertexShader(&shader);
    EXPECT_EQ(shader, 0u);
}

// The values written here differ from the defaults checked above, so a setter that reports success
// but stores nothing is caught.
TEST_F(DeviceTest, SetGetRoundTrips) {
    EXPECT_EQ(device->SetRenderState(D3DRS_AMBIENT, 0xFF102030), D3D_OK);
    DWORD value = 0;
    device->GetRenderState(D3DRS_AMBIENT, &value);
    EXPECT_EQ(value, 0xFF102030u);
    // Stage 7 is the last one; stage 8 is refused in InvalidCallsFailAndChangeNothing.
    EXPECT_EQ(device->SetTextureStageState(7, D3DTSS_MIPFILTER, D3DTEXF_LINEAR), D3D_OK);
    device->GetTextureStageState(7, D3DTSS_MIPFILTER, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_LINEAR));

    D3DMATRIX m = IdentityMatrix(), back{};
    m.m[3][0] = 5.0f;
    // Covers view, projection, the texture matrix of stage 3 (16 + 3) and the last world matrix,
    // 511. The next world matrix, number 256, is expected to be refused.
    for (DWORD t : {2u, 3u, 19u, 256u + 255u}) {
        const auto state = static_cast<D3DTRANSFORMSTATETYPE>(t);
        ASSERT_EQ(device->SetTransform(state, &m), D3D_OK);
        device->GetTransform(state, &back);
        EXPECT_EQ(back.m[3][0], 5.0f) << t;
    }
    D3DMATERIAL8 material{{0.9f, 0.8f, 0.3f, 1}, {0.9f, 0.8f, 0.3f, 1}, {1, 1, 1, 0}, {}, 0};
    D3DMATERIAL8 materialBack{};
    device->SetMaterial(&material);
    device->GetMaterial(&materialBack);
    EXPECT_EQ(std::memcmp(&material, &materialBack, sizeof material), 0);

    // Has to fit the 320x240 target to be accepted: it ends at x = 10 + 100 = 110 and y = 20 + 50
    // = 70.
    const D3DVIEWPORT8 vp{10, 20, 100, 50, 0.25f, 0.75f};
    D3DVIEWPORT8 vpBack{};
    ASSERT_EQ(device->SetViewport(&vp), D3D_OK);
    device->GetViewport(&vpBack);
    EXPECT_EQ(std::memcmp(&vp, &vpBack, sizeof vp), 0);

    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_POINT;
    light.Range = 7.0f;
    D3DLIGHT8 lightBack{};
    // Starts TRUE so that the later FALSE is the device's answer: setting a light stores it but
    // does not switch it on.
    BOOL enabled = TRUE;
    // Index 3 is set while 0 to 2 have never been, so light indices need not be filled from the
    // bottom.
    ASSERT_EQ(device->SetLight(3, &light), D3D_OK);
    ASSERT_EQ(device->GetLight(3, &lightBack), D3D_OK);
    EXPECT_EQ(lightBack.Range, 7.0f);
    ASSERT_EQ(device->GetLightEnable(3, &enabled), D3D_OK);
    EXPECT_FALSE(enabled);
}

// Enabling an index that was never set succeeds and creates a light there: directional, white
// diffuse with zero alpha, black specular, shining along +z. GetLight then works for it, where it
// is refused for an index that was neither set nor enabled.
TEST_F(DeviceTest, EnablingAnUnsetLightGivesTheDefaultLight) {
    ASSERT_EQ(device->LightEnable(2, TRUE), D3D_OK);
    D3DLIGHT8 light{};
    ASSERT_EQ(device->GetLight(2, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Diffuse.r, 1.0f);
    EXPECT_EQ(light.Diffuse.a, 0.0f);
    EXPECT_EQ(light.Specular.r, 0.0f);
    EXPECT_EQ(light.Direction.z, 1.0f);
    EXPECT_EQ(light.Range, 0.0f);
    // Lights in between stay unknown; the enabled ones are listed for the pipeline in index order.
    EXPECT_TRUE(RefusedFor(Of(device->GetLight(1, &light)), Failure::LightNeverSet));
    // Lights 0 and 2 are now on, and the unknown light 1 between them doesn't add to the count: 2,
    // not 3.
    device->LightEnable(0, TRUE);
    std::array<const D3DLIGHT8*, D3D8_MAX_LIGHTS> active{};
    EXPECT_EQ(device->State().ActiveLights(&active), 2u);
}

// Each row makes its call as the table is initialised, so the rows run in order on one device and
// a refused call must leave nothing for later rows to trip over. Keep every call inside its own
// Of(): the reason is read from the device's last failure, which a later refusal would replace.
TEST_F(DeviceTest, InvalidCallsFailAndChangeNothing) {
    D3DMATRIX m = IdentityMatrix();
    // Also the output of the \"unset light\" row. That row asks for light 0 after SetLight(0,
    // &badLight) was refused, so LightNeverSet there shows that the refused light was not stored.
    D3DLIGHT8 badLight{};  // Type 0 is no light type
    DWORD value = 0;
    // Indices are probed one past the end: stage 8 of 0 to 7, world matrix 256 of 0 to 255,
    // kMaxLightIndex + 1, and stream 1 where 0 is the only stream.
    struct Case {
        const char* what;
        Outcome outcome;
        Failure reason;
    } cases[] = {
        {"stage state on stage 8", Of(device->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_ADD)), Failure::IndexOutOfRange},
        {"stage state type 0", Of(device->SetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(0), 1)), Failure::UnknownStateType},
        {"stage state type 29", Of(device->SetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(29), 1)), Failure::UnknownStateType},
        {"texture on stage 8", Of(device->SetTexture(8, nullptr)), Failure::IndexOutOfRange},
        {"render state 174", Of(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(174), 1)), Failure::UnknownStateType},
        {"shader handle", Of(device->SetVertexShader(0x43)), Failure::ShaderHandle},
        {"pixel shader", Of(device->SetPixelShader(5)), Failure::PixelShader},
        {"delete shader", Of(device->DeleteVertexShader(0x1458)), Failure::ShaderHandle},
        {"transform 1", Of(device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(1), &m)), Failure::UnknownStateType},
        {"world 256", Of(device->SetTransform(D3DTS_WORLDMATRIX(256), &m)), Failure::UnknownStateType},
        {"null matrix", Of(device->SetTransform(D3DTS_VIEW, nullptr)), Failure::NullPointer},
        {"null material", Of(device->SetMaterial(nullptr)), Failure::NullPointer},
        {"null light", Of(device->SetLight(0, nullptr)), Failure::NullPointer},
        {"bad light type", Of(device->SetLight(0, &badLight)), Failure::UnknownLightType},
        {"light index too large", Of(device->LightEnable(kMaxLightIndex + 1, TRUE)), Failure::IndexOutOfRange},
        {"unset light", Of(device->GetLight(0, &badLight)), Failure::LightNeverSet},
        {"null out value", Of(device->GetRenderState(D3DRS_LIGHTING, nullptr)), Failure::NullPointer},
        {"stream 1", Of(device->SetStreamSource(1, nullptr, 0)), Failure::IndexOutOfRange},
        {"null viewport", Of(device->SetViewport(nullptr)), Failure::NullPointer},
        {"stage state on stage 8 (get)", Of(device->GetTextureStageState(8, D3DTSS_COLOROP, &value)), Failure::IndexOutOfRange},
    };
    for (const Case& c : cases) EXPECT_TRUE(RefusedFor(c.outcome, c.reason)) << c.what;
    // Reaches x = 300 + 100 = 400 on a target 320 wide. Its height fits, so the width alone is
    // enough for the refusal.
    const D3DVIEWPORT8 outside{300, 0, 100, 100, 0, 1};
    EXPECT_TRUE(RefusedFor(Of(device->SetViewport(&outside)), Failure::ViewportOutsideTarget));
    // The \"change nothing\" half of the test: after all the refusals, stage 0 still has its
    // default operation and the rejected shader handles have not replaced 0.
    device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
    device->GetVertexShader(&value);
    EXPECT_EQ(value, 0u);
}

// A quad of XYZ|DIFFUSE vertices.
struct ColourVertex {
    float x, y, z;
    DWORD colour;
};
// Must describe ColourVertex exactly: three floats make 12 bytes and the diffuse DWORD 4 more, a
// stride of 16. Several draws below pass 16 as a plain number, so a change to the structure has to
// reach them too.
constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// Four vertices of 16 bytes, 64 in all. The limits tested below follow from this: 3 is the last
// valid vertex index.
const ColourVertex kQuad[4] = {{0, 0, 0, 0xFF0000FF}, {1, 0, 0, 0xFF00FF00}, {1, 1, 0, 0xFFFF0000}, {0, 1, 0, 0}};

// Covers both draws from user pointers and draws from buffers, with nothing bound for the latter.
// It starts without a vertex format because that refusal can only be seen before SetVertexShader.
TEST_F(DeviceTest, DrawsAreCheckedBeforeAnythingIsRead) {
    const WORD indices[6] = {0, 1, 2, 0, 2, 3};
    // Index 9 lies far outside the quad's four vertices, so the draw has to be refused on the
    // index values before any vertex is fetched.
    const WORD wild[3] = {0, 1, 9};
    // No FVF set yet.
    EXPECT_TRUE(RefusedFor(Of(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, kQuad, sizeof(ColourVertex))),
                           Failure::NoVertexFormat));
    // From here on a vertex format is set, which leaves each row below to be refused for its own
    // mistake.
    ASSERT_EQ(device->SetVertexShader(kColourFvf), D3D_OK);
    // Indices must lie in minIndex to minIndex + numVertices - 1. With 0 and 4 the range is 0 to
    // 3, so 9 is too high; with 1 and 3 it is 1 to 3, so the first index, 0, is too low. A stride
    // of 12 would hold the position but not the colour. Primitive type 0 is reported as
    // PrimitiveCount, not under a reason of its own.
    struct Case {
        const char* what;
        Outcome outcome;
        Failure reason;
    } cases[] = {
        {"primitive count 0", Of(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0, kQuad, sizeof(ColourVertex))), Failure::PrimitiveCount},
        {"stride below the FVF's", Of(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, kQuad, 12)), Failure::StrideTooSmall},
        {"null vertices", Of(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, sizeof(ColourVertex))), Failure::NullPointer},
        {"primitive type 0", Of(device->DrawPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(0), 1, kQuad, 16)), Failure::PrimitiveCount},
        {"index beyond numVertices", Of(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 1, wild, D3DFMT_INDEX16, kQuad, 16)), Failure::IndexOutsideRange},
        {"index below minIndex", Of(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 1, 3, 1, indices, D3DFMT_INDEX16, kQuad, 16)), Failure::IndexOutsideRange},
        {"index format", Of(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_D16, kQuad, 16)), Failure::IndexFormat},
        {"no stream source", Of(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1)), Failure::NoStreamSource},
        {"no indices", Of(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2)), Failure::NoStreamSource},
    };
    for (const Case& c : cases) EXPECT_TRUE(RefusedFor(c.outcome, c.reason)) << c.what;
    // Refused calls are logged as well: three rows of the table used this call.
    EXPECT_EQ(device->Log().Count(Call::DrawIndexedPrimitiveUP), 3u);
    // A refused call stays in the log without draw data. This has to be checked before the valid
    // draw below.
    for (const RecordedCall& call : device->Log().Calls()) EXPECT_FALSE(call.draw.has_value()) << call.id;
    // The same indices and vertices pass once range and format are right: two triangles read six
    // indices, the highest being 3.
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, kQuad, 16), D3D_OK);
}

// Fills buffers that hold exactly one quad, then draws right up to their ends and one step beyond.
TEST_F(DeviceTest, BufferDrawRangesStayInsideTheBuffers) {
    IDirect3DVertexBuffer8* vbRaw = nullptr;
    IDirect3DIndexBuffer8* ibRaw = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof kQuad, 0, kColourFvf, D3DPOOL_DEFAULT, &vbRaw), D3D_OK);
    // 12 bytes hold six 16-bit indices, two triangles and no more.
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ibRaw), D3D_OK);
    // The ComPtr takes over the reference from the create call, so both buffers are given back
    // when the test ends, before TearDown counts.
    ComPtr<IDirect3DVertexBuffer8> vb(vbRaw);
    ComPtr<IDirect3DIndexBuffer8> ib(ibRaw);
    BYTE* data = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, kQuad, sizeof kQuad);
    vb->Unlock();
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
    const WORD indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(data, indices, sizeof indices);
    ib->Unlock();

    device->SetVertexShader(kColourFvf);
    device->SetStreamSource(0, vb.get(), sizeof(ColourVertex));
    device->SetIndices(ib.get(), 0);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    EXPECT_TRUE(RefusedFor(Of(device->DrawPrimitive(D3DPT_TRIANGLELIST, 2, 1)), Failure::OutsideBuffer));  // vertices 2..4 of 4
    // A strip of two triangles needs 2 + 2 = 4 vertices, exactly what the buffer holds; as a list
    // they would need six.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    // 9 indices of 6; 5 vertices of 4.
    EXPECT_TRUE(RefusedFor(Of(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 2)), Failure::OutsideBuffer));
    // The declared vertex range alone decides here: it claims vertices 0 to 4, although the stored
    // indices go no higher than 3.
    EXPECT_TRUE(RefusedFor(Of(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 5, 0, 2)), Failure::OutsideBuffer));
    device->SetIndices(ib.get(), 1);  // base vertex 1: index 3 would read vertex 4
    EXPECT_TRUE(RefusedFor(Of(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2)), Failure::OutsideBuffer));
    // With base vertex 1, the first triangle's indices 0 to 2 read vertices 1 to 3, which still
    // fit.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3D_OK);

    // A user-pointer draw leaves stream 0 and the indices unset.
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, kQuad, 16), D3D_OK);
    // These start out as the bound objects, so null afterwards is the getters' answer. As nothing
    // is bound any more, they add no reference that would need releasing.
    IDirect3DVertexBuffer8* stream = vb.get();
    UINT stride = 1;
    IDirect3DIndexBuffer8* bound = ib.get();
    UINT base = 1;
    device->GetStreamSource(0, &stream, &stride);
    device->GetIndices(&bound, &base);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(base, 0u);
}

// Works first with the fixture's automatic depth-stencil, then with a texture as the target and no
// depth surface. What a clear may ask for depends on what is bound at that moment.
TEST_F(DeviceTest, ClearNeedsADepthSurfaceForDepthAndStencil) {
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0), D3D_OK);
    // Render-target textures have to live in the default pool, hence the explicit pool in place of
    // MakeTexture's managed default.
    auto target = MakeTexture(64, 32, 1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    ComPtr<IDirect3DSurface8> colour(level);
    // Null for the second argument unbinds the depth surface, which makes the next clear invalid.
    ASSERT_EQ(device->SetRenderTarget(colour.get(), nullptr), D3D_OK);
    EXPECT_TRUE(RefusedFor(Of(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0)),
                           Failure::NoDepthSurface));
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FF0000, 1.0f, 0), D3D_OK);
    // One rectangle is announced but the pointer is null, so the call contradicts itself. The line
    // after it passes a bit that is none of the three clear flags (1, 2 and 4).
    EXPECT_TRUE(RefusedFor(Of(device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0)), Failure::ClearFlags));
    EXPECT_TRUE(RefusedFor(Of(device->Clear(0, nullptr, 0x8, 0, 1.0f, 0)), Failure::ClearFlags));
    // The target texture now holds the cleared colour.
    picture::ArgbImage image;
    ASSERT_EQ(device->ReadSurface(colour.get(), &image), D3D_OK);
    EXPECT_EQ(image.width, 64u);
    // The last pixel of the 64x32 surface: 63 + 31 * 64 = 2047 of 2048, so the clear must have
    // reached the far corner.
    EXPECT_EQ(image.pixels[63 * 1 + 31 * 64], 0x80FF0000u);
    // Puts the fixture's own surfaces back, so the texture's level is no longer bound when the
    // ComPtrs let go of it.
    device->SetRenderTarget(device->BackBuffer(0), device->AutoDepthStencil());
}

TEST_F(DeviceTest, ClearRectanglesAreClippedToTheViewport) {
    // Covers pixels 10 to 29 in both directions; 30 is already outside.
    const D3DVIEWPORT8 vp{10, 10, 20, 20, 0, 1};
    device->SetViewport(&vp);
    // Right and bottom edges are exclusive. Clipped to the viewport, the first rectangle covers
    // pixels 10 to 14 and the second 25 to 29. The third has its left edge at 20 and its right at
    // 12, so it covers nothing.
    const D3DRECT rects[3] = {{0, 0, 15, 15}, {25, 25, 400, 400}, {20, 20, 12, 30}};
    ASSERT_EQ(device->Clear(3, rects, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    picture::ArgbImage image;
    ASSERT_EQ(device->ReadSurface(device->BackBuffer(0), &image), D3D_OK);
    // Pixels are stored row by row, so (30, 30) on the 320-wide image is entry 30 * 320 + 30 =
    // 9630.
    auto at = [&](UINT x, UINT y) { return image.pixels[y * image.width + x]; };
    EXPECT_EQ(at(9, 9), 0xFF000000u);    // outside the viewport
    EXPECT_EQ(at(10, 10), 0xFFFFFFFFu);  // first rectangle, clipped
    EXPECT_EQ(at(15, 15), 0xFF000000u);  // between the rectangles
    EXPECT_EQ(at(29, 29), 0xFFFFFFFFu);  // second rectangle, clipped at the viewport's edge
    EXPECT_EQ(at(30, 30), 0xFF000000u);
    EXPECT_EQ(at(21, 21), 0xFF000000u);  // the inverted rectangle is ignored
}

// The check both judges the parameters and writes to them: it fills in what was left open and,
// when too many back buffers are asked for, puts the possible number in the caller's structure.
TEST_F(DeviceTest, PresentationParametersAreCheckedAndCompleted) {
    DeviceCreation creation;
    D3DPRESENT_PARAMETERS p = WindowedPresentParameters(64, 64, true);
    // A count of 0 and an unknown format are not errors here but requests for the defaults.
    p.BackBufferCount = 0;
    p.BackBufferFormat = D3DFMT_UNKNOWN;
    EXPECT_EQ(CheckPresentParameters(&p, creation), D3D_OK);
    EXPECT_EQ(p.BackBufferCount, 1u);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);  // the desktop format

    // The structure keeps the values completed above, so the count is the only thing wrong with
    // it.
    p.BackBufferCount = 5;
    RecordingDevice* refused = nullptr;
    EXPECT_TRUE(RefusedFor(Of(CreateRecordingDevice(&p, &refused)), Failure::TooManyBackBuffers));
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(p.BackBufferCount, kMaxBackBuffers);  // the count a device can give, for a retry
    RecordingDevice* retried = nullptr;
    // Passes the corrected structure on unchanged, the retry a caller is expected to make.
    ASSERT_EQ(CreateRecordingDevice(&p, &retried), D3D_OK);
    IDirect3DSurface8* back = nullptr;
    // Index 2 exists and index 3 does not, so the retried device has three back buffers.
    EXPECT_EQ(retried->GetBackBuffer(2, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // GetBackBuffer hands out a reference. Without this release the device's final count would not
    // be 0.
    back->Release();
    EXPECT_TRUE(RefusedFor(Of(retried->GetBackBuffer(3, D3DBACKBUFFER_TYPE_MONO, &back)), Failure::IndexOutOfRange));
    EXPECT_EQ(retried->Release(), 0u);

    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so each row can carry
        // the single change that spoils otherwise valid parameters.
        void (*change)(D3DPRESENT_PARAMETERS*);
        Failure reason;
    } cases[] = {
        {"zero width", [](D3DPRESENT_PARAMETERS* q) { q->BackBufferWidth = 0; }, Failure::EmptyBackBuffer},
        {"depth format", [](D3DPRESENT_PARAMETERS* q) { q->AutoDepthStencilFormat = D3DFMT_A8R8G8B8; },
         Failure::AutoDepthFormat},
        {"back-buffer format", [](D3DPRESENT_PARAMETERS* q) { q->BackBufferFormat = D3DFMT_A4R4G4B4; },
         Failure::BackBufferFormat},
        {"multisampling", [](D3DPRESENT_PARAMETERS* q) { q->MultiSampleType = D3DMULTISAMPLE_4_SAMPLES; },
         Failure::MultiSample},
        {"swap effect", [](D3DPRESENT_PARAMETERS* q) { q->SwapEffect = static_cast<D3DSWAPEFFECT>(0); },
         Failure::SwapEffect},
    };
    for (const Case& c : cases) {
        // Rebuilt for every case, because the check may write to the structure and one row's
        // change must not reach the next.
        D3DPRESENT_PARAMETERS q = WindowedPresentParameters(64, 64, true);
        c.change(&q);
        EXPECT_TRUE(RefusedFor(Of(CheckPresentParameters(&q, creation)), c.reason)) << c.what;
    }
}

// Resizing replaces the back buffer and the depth surface in place: bound textures and render
// states stay, while the viewport is reset to the new size.
TEST_F(DeviceTest, ResizedBackBuffersKeepResourcesAndStates) {
    ComPtr<IDirect3DTexture8> texture = MakeTexture(16, 16, 1);
    device->SetTexture(0, texture.get());
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    ASSERT_EQ(device->ResizeBackBuffers(640, 480), D3D_OK);
    IDirect3DSurface8* surface = nullptr;
    D3DSURFACE_DESC desc{};
    // The depth surface must grow together with the back buffer, so both go through the same
    // checks.
    for (bool depth : {false, true}) {
        ASSERT_EQ(depth ? device->GetDepthStencilSurface(&surface) : device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface),
                  D3D_OK);
        surface->GetDesc(&desc);
        // Each getter added a reference. It is dropped before the pointer is reused for the next
        // surface.
        surface->Release();
        EXPECT_EQ(desc.Width, 640u);
        EXPECT_EQ(desc.Height, 480u);
    }
    D3DVIEWPORT8 viewport{};
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 640u);
    EXPECT_EQ(viewport.Height, 480u);
    IDirect3DBaseTexture8* bound = nullptr;
    device->GetTexture(0, &bound);
    EXPECT_EQ(bound, texture.get());
    // GetTexture added a reference of its own, besides the one held by the ComPtr. The null check
    // keeps a failed expectation above from turning into a crash.
    if (bound) bound->Release();
    DWORD lighting = TRUE;
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, DWORD{FALSE});
    // Unbinds the texture so that the device no longer uses it when the ComPtr gives it back.
    device->SetTexture(0, nullptr);
    // Sizes are checked as at creation, with the same reason for a zero width. 1 << 20 asks for
    // 1,048,576 pixels across, beyond what the device accepts.
    EXPECT_TRUE(RefusedFor(Of(device->ResizeBackBuffers(0, 480)), d3d8::Failure::EmptyBackBuffer));
    EXPECT_TRUE(RefusedFor(Of(device->ResizeBackBuffers(1u << 20, 480)), d3d8::Failure::BackBufferTooLarge));
}

}  // namespace
