/*
 * Exercises mesh drawing, plane building, transforms and shadow volumes against a device that logs
 * its calls. The drawing tests build a plane, set up its material, clear the log, render once, and
 * then turn the log into one state snapshot per indexed draw. Clearing just before the render
 * matters, because a state that is absent from the log then means that this render did not send
 * it. The remaining tests read the geometry, world matrix or shadow volumes straight from the
 * mesh.
 */
#include "headers/3deng_dx8/mesh.h"
#include "headers/3deng_dx8/engineassert.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/recorded_engine.h"
#include "headers/3deng_dx8/textureman.h"

namespace {

// The device state each draw saw, rebuilt by replaying the log up to it.
struct DrawState {
    std::map<DWORD, DWORD> renderStates;
    std::map<std::pair<DWORD, DWORD>, DWORD> stageStates;  // (stage, type) -> value
    // Filled from the draw's own record, not by replaying texture calls.
    const void* textures[8] = {};

    // 0xFFFFFFFF stands for "not sent before this draw". It says nothing about the value the
    // device holds from before the log was cleared.
    DWORD Rs(DWORD state) const { return renderStates.count(state) ? renderStates.at(state) : 0xFFFFFFFF; }
    DWORD Tss(DWORD stage, DWORD type) const {
        auto found = stageStates.find({stage, type});
        return found == stageStates.end() ? 0xFFFFFFFF : found->second;
    }
};

// Keeps a running state and copies it at each indexed draw. States carry over, so the second draw
// of a render also shows whatever the first pass set and the second left alone.
std::vector<DrawState> DrawStates(const d3d8::CallLog& log) {
    std::vector<DrawState> draws;
    DrawState current;
    for (const d3d8::RecordedCall& call : log.Calls()) {
        if (call.id == d3d8::Call::SetRenderState) current.renderStates[DWORD(call.Int(0))] = DWORD(call.Int(1));
        if (call.id == d3d8::Call::SetTextureStageState)
            current.stageStates[{DWORD(call.Int(0)), DWORD(call.Int(1))}] = DWORD(call.Int(2));
        if (call.id == d3d8::Call::DrawIndexedPrimitive) {
            EXPECT_EQ(call.result, D3D_OK);
            DrawState seen = current;
            for (int s = 0; s < 8; ++s) seen.textures[s] = call.draw->textures[s];
            draws.push_back(seen);
        }
    }
    return draws;
}

struct MeshFixture : ::testing::Test {
    // A plane of size 2 with 0 segments is a single cell of two triangles, so each pass that draws
    // it logs one indexed draw.
    std::unique_ptr<Mesh> Plane(float opacity) {
        auto mesh = std::make_unique<Mesh>(r.engine, 1);
        mesh->BuildPlane(2, 0);
        mesh->material.SetOpacity(opacity);
        return mesh;
    }
    IDirect3DTexture8* NewTexture() {
        textures.push_back(r.engine->textureManager->CreateDeviceTexture(4, 4, 0, false, false));
        return textures.back();
    }
    // Runs before the members are destroyed, so the textures are released while the engine and its
    // device still exist.
    ~MeshFixture() override {
        for (IDirect3DTexture8* t : textures) t->Release();
    }

    RecordedEngine r;
    std::vector<IDirect3DTexture8*> textures;
};

TEST_F(MeshFixture, UntexturedOpacity) {
    struct Case {
        const char* what;
        float opacity;
        bool depthWriteOff;
        DWORD factor;  // 0xFFFFFFFF: no texture factor sent
    };
    const Case cases[] = {
        {"opaque", 1.0f, false, 0xFFFFFFFF},
        {"half", 0.5f, true, 0x7F7F7F7F},
        {"negative: fully transparent", -0.3f, true, 0},
        {"0.995: depth stays on, alpha still scaled", 0.995f, false, 0xFDFDFDFD},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Mesh> mesh = Plane(c.opacity);
        r.Log().Clear();
        mesh->Render();
        const std::vector<DrawState> draws = DrawStates(r.Log());
        // Has to stop the test on failure, since draws[0] is read next.
        ASSERT_EQ(draws.size(), 1u) << c.what;
        const DrawState& d = draws[0];
        // For the cases that keep depth writes on, the render is expected to send no depth-write
        // state at all ahead of the draw.
        EXPECT_EQ(d.Rs(D3DRS_ZWRITEENABLE), c.depthWriteOff ? 0u : 0xFFFFFFFF) << c.what;
        EXPECT_EQ(d.Rs(D3DRS_TEXTUREFACTOR), c.factor) << c.what;
        EXPECT_EQ(d.Tss(0, D3DTSS_COLOROP), DWORD(D3DTOP_SELECTARG1)) << c.what;
        EXPECT_EQ(d.Tss(0, D3DTSS_ALPHAARG1), c.factor == 0xFFFFFFFF ? D3DTA_CURRENT : D3DTA_TFACTOR) << c.what;
        EXPECT_EQ(d.Rs(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA)) << c.what;
        EXPECT_EQ(d.Rs(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA)) << c.what;
        EXPECT_EQ(d.Rs(D3DRS_ALPHABLENDENABLE), 1u) << c.what;
        // Afterwards: blending off, depth writes back on.
        const auto states = r.Log().RenderStates();
        if (c.depthWriteOff) {
            // Only the last state sent is compared, which also pins the order: the depth-write
            // restore comes at the very end.
            EXPECT_EQ(states.back(), std::make_pair(DWORD(D3DRS_ZWRITEENABLE), DWORD(1))) << c.what;
        } else {
            EXPECT_EQ(states.back(), std::make_pair(DWORD(D3DRS_ALPHABLENDENABLE), DWORD(0))) << c.what;
        }
        // The mesh's own flag follows its opacity and stays false after the render, although the
        // device state has been put back to 1.
        EXPECT_EQ(mesh->DepthWrite(), !c.depthWriteOff) << c.what;
    }
}

// Each block gives a new plane a different set of maps and checks how many draws result and how
// the texture stages are set for them. The log is cleared between blocks, so the snapshots of one
// mesh do not mix with those of another.
TEST_F(MeshFixture, TexturePasses) {
    IDirect3DTexture8* base = NewTexture();
    IDirect3DTexture8* glow = NewTexture();
    IDirect3DTexture8* chrome = NewTexture();
    IDirect3DTexture8* other = NewTexture();

    // Slots 0 and 3: base pass blended by the mesh's factors, then the self-illumination map
    // from texture coordinates 1 multiplies the frame buffer.
    std::unique_ptr<Mesh> twoPass = Plane(1);
    twoPass->material.SetMapTexture(base, Map_Texture);
    twoPass->material.SetMapTexture(glow, Map_SelfIllumination);
    r.Log().Clear();
    twoPass->Render();
    std::vector<DrawState> draws = DrawStates(r.Log());
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].textures[0], base);
    EXPECT_EQ(draws[0].Tss(0, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
    // At full opacity the alpha is taken from one argument unchanged; the half-opaque mesh further
    // down expects a modulate here instead.
    EXPECT_EQ(draws[0].Tss(0, D3DTSS_ALPHAOP), DWORD(D3DTOP_SELECTARG2));
    // A disabled colour operation ends the stage cascade, so stage 1 and those above it add
    // nothing to this pass.
    EXPECT_EQ(draws[0].Tss(1, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(draws[0].Rs(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(draws[1].textures[0], glow);
    EXPECT_EQ(draws[1].Tss(0, D3DTSS_TEXCOORDINDEX), 1u);
    EXPECT_EQ(draws[1].Tss(0, D3DTSS_COLOROP), DWORD(D3DTOP_SELECTARG2));
    // Source times destination colour plus destination times zero is a plain product: a map value
    // of 0.5 over a frame buffer value of 0.8 leaves 0.4.
    EXPECT_EQ(draws[1].Rs(D3DRS_SRCBLEND), DWORD(D3DBLEND_DESTCOLOR));
    EXPECT_EQ(draws[1].Rs(D3DRS_DESTBLEND), DWORD(D3DBLEND_ZERO));

    // Slot 5 only: the sphere-mapped reflection on stage 0, added to the lit colour.
    std::unique_ptr<Mesh> reflective = Plane(1);
    reflective->material.SetMapTexture(chrome, Map_Reflection);
    r.Log().Clear();
    reflective->Render();
    draws = DrawStates(r.Log());
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].textures[0], chrome);
    EXPECT_EQ(draws[0].Tss(0, D3DTSS_COLOROP), DWORD(D3DTOP_ADD));
    // The coordinates are generated from the camera-space normal, and the transform below turns
    // the normal's range of -1 to 1 into texture space.
    EXPECT_EQ(draws[0].Tss(0, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACENORMAL);
    EXPECT_EQ(draws[0].Tss(0, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_COUNT2));
    const d3d8::RecordedCall* sphere = nullptr;
    for (const d3d8::RecordedCall* t : r.Log().FindAll(d3d8::Call::SetTransform))
        if (t->Int(0) == D3DTS_TEXTURE0 && !sphere) sphere = t;
    ASSERT_TRUE(sphere);
    // The negative scale flips y, as texture v runs downwards: a normal y of 1 contributes -0.5
    // and -1 contributes 0.5. The 0.5 in row 3 shifts u towards the middle of the map.
    EXPECT_EQ(sphere->matrix->m[1][1], -0.5f);
    EXPECT_EQ(sphere->matrix->m[3][0], 0.5f);

    // Slots 0 and 5 together: base on stage 0, reflection on stage 1, stage 2 off.
    std::unique_ptr<Mesh> both = Plane(0.5f);
    both->material.SetMapTexture(base, Map_Texture);
    both->material.SetMapTexture(chrome, Map_Reflection);
    r.Log().Clear();
    both->Render();
    draws = DrawStates(r.Log());
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].textures[1], chrome);
    // With opacity 0.5 the alpha is multiplied by the texture factor, where the opaque two-pass
    // mesh selected a single argument.
    EXPECT_EQ(draws[0].Tss(0, D3DTSS_ALPHAOP), DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(draws[0].Rs(D3DRS_TEXTUREFACTOR), 0x7F7F7F7Fu);
    EXPECT_EQ(draws[0].Tss(2, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));

    // Maps only in slots 1, 2 and 4 count as textured, but no pass draws.
    std::unique_ptr<Mesh> invisible = Plane(1);
    invisible->material.SetMapTexture(other, Map_Texture2);
    invisible->material.SetMapTexture(other, Map_Opacity);
    invisible->material.SetMapTexture(other, Map_Bump);
    r.Log().Clear();
    invisible->Render();
    EXPECT_EQ(DrawStates(r.Log()).size(), 0u);

    // Slot 3 alone: only the second pass draws, under the blending left from before.
    std::unique_ptr<Mesh> glowOnly = Plane(1);
    glowOnly->material.SetMapTexture(glow, Map_SelfIllumination);
    r.Log().Clear();
    glowOnly->Render();
    EXPECT_EQ(DrawStates(r.Log()).size(), 1u);
    for (auto [state, value] : r.Log().RenderStates()) EXPECT_NE(state, DWORD(D3DRS_SRCBLEND));
}

// A plane has segments + 2 vertices along a side and two triangles per cell. For 2 segments that
// is 4 x 4 = 16 vertices, 3 x 3 x 2 = 18 triangles and a step of 3 / 3 = 1; 0 segments leave a
// single cell.
TEST_F(MeshFixture, PlanesAndTheirRelease) {
    struct Case {
        float size;
        int segments;
        std::uint32_t vertices, triangles;
        float step;
    };
    for (const Case& c : {Case{3.0f, 2, 16, 18, 1.0f}, Case{4.0f, 0, 4, 2, 4.0f}}) {
        Mesh mesh(r.engine, 2);
        mesh.BuildPlane(1, 5);  // replaced (and released) by the next one
        mesh.BuildPlane(c.size, c.segments);
        MeshGeometry* g = mesh.GetGeometry();
        EXPECT_EQ(g->GetCopyCount(), 2);
        ASSERT_EQ(g->GetVertexCount(0), c.vertices);
        EXPECT_EQ(g->GetTriangleCount(1), c.triangles);
        const Vertex* v = g->GetVertices(0);
        EXPECT_EQ(v[0].position, Vector3(-c.size / 2, c.size / 2, 0));  // top left
        EXPECT_EQ(v[0].texCoords[3].x, 0);
        // Vertices run along x first, so v[1] is the right-hand neighbour of v[0].
        EXPECT_EQ(v[1].position.x - v[0].position.x, c.step);
        EXPECT_EQ(v[c.vertices - 1].position, Vector3(c.size / 2, -c.size / 2, 0));
        EXPECT_EQ(v[c.vertices - 1].texCoords[0].y, 1);
        EXPECT_EQ(v[0].normal, Vector3(0, 0, -1));
        const Triangle& t = g->GetTriangles(0)[1];
        // Vertices per row, hence the index offset to the row below. With 2 segments d is 4, and
        // the second triangle of the first cell ends in vertices 5 and 4.
        const std::uint16_t d = std::uint16_t(c.segments + 2);
        EXPECT_EQ(t.b, d + 1);
        EXPECT_EQ(t.c, d);
    }
}

// Kept at namespace scope because the handler is a free function with no object to store into. It
// outlives the test, so the test clears it first.
std::vector<std::string> planeReports;
void RecordPlaneReport(const char* expression, const char*, int) { planeReports.emplace_back(expression); }

TEST_F(MeshFixture, PlaneSegmentsStayWithinSixteenBitIndices) {
    // The most segments: the last vertex is index 65535.
    Mesh largest(r.engine, 1);
    largest.BuildPlane(1, Mesh::MaxPlaneSegments);
    MeshGeometry* g = largest.GetGeometry();
    // 65536 is 256 x 256, so the limit is 254 segments; 255 would need 257 x 257 = 66049 vertices.
    ASSERT_EQ(g->GetVertexCount(0), 65536u);
    // The first triangle of the last cell, whose c is the cell's lower right corner.
    const Triangle& last = g->GetTriangles(0)[g->GetTriangleCount(0) - 2];
    EXPECT_EQ(last.c, 65535);

    // One more would wrap the indices; so would a negative count break the cell size: both are
    // reported and leave the plane as it was.
    planeReports.clear();
    const AssertionHandler previous = SetAssertionHandler(RecordPlaneReport);
    Mesh mesh(r.engine, 1);
    mesh.BuildPlane(1, 2);
    // With -1 the number of cells along a side, segments + 1, becomes zero. The 16 vertices
    // expected each time are those of the 2-segment plane built above.
    for (const int segments : {Mesh::MaxPlaneSegments + 1, 1000, -1}) {
        mesh.BuildPlane(1, segments);
        EXPECT_EQ(mesh.GetGeometry()->GetVertexCount(0), 16u) << segments;
    }
    // The expectations in the loop do not leave the test on failure, so the earlier handler is put
    // back either way.
    SetAssertionHandler(previous);
    EXPECT_EQ(planeReports.size(), 3u);
}

TEST_F(MeshFixture, TransformsAndShadowVolumes) {
    Mesh mesh(r.engine, 1);
    mesh.BuildPlane(2, 0);
    mesh.Scale(2, 2, 2);
    mesh.Rotate(0, 0, 1.5707964f);
    mesh.Translate(10, 0, 0);
    Vector3 p(1, 0, 0);
    // (1, 0, 0) scales to (2, 0, 0), a quarter turn about z takes it to (0, 2, 0), and the move
    // gives (10, 2, 0). Moving before turning would end elsewhere.
    p.TransformPoint(mesh.GetWorldMatrix());  // scaled, turned, then moved
    EXPECT_NEAR(p.x, 10, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);

    mesh.GetGeometry()->ComputeNormals();
    ShadowLight lights[2] = {{true, {}, Vector3(0, 0, 1)}, {true, {}, Vector3(0, 0, -1)}};
    mesh.BuildShadowVolumes(lights, 2);
    // Volumes are indexed by light, so two lights fill 0 and 1 and index 2 yields null.
    ASSERT_TRUE(mesh.GetShadowVolume(1));
    EXPECT_EQ(mesh.GetShadowVolume(2), nullptr);
    mesh.BuildShadowVolumes(lights, 1);  // the old volumes are released
    EXPECT_EQ(mesh.GetShadowVolume(1), nullptr);
}

}  // namespace
