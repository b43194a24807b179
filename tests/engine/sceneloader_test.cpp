/*
 * Builds small .3ds files chunk by chunk with ChunkWriter, saves them to disk and reads them back
 * through LoadScene, LoadMesh, LoadMaterials or the chunk readers. The loader keeps its engine,
 * texture directory, material table and end-of-file flag as shared state outside the tests, so
 * each test sets what it depends on before loading and clears the engine pointer before that
 * engine goes away. The first tests pin down how well-formed chunks turn into colours, materials,
 * meshes, lights and cameras. The later ones feed in damaged or cut files and texture names that
 * point elsewhere, and check how much still loads.
 */
#include "headers/3deng_dx8/SceneLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "d3dx/picturewriter.h"
#include "engine/recorded_engine.h"
#include "engine/scenefiles.h"
#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/scene.h"
#include "headers/3deng_dx8/sceneloader_chunks.h"

namespace {

// The loader needs an engine; one without a device loads everything but uploads nothing.
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader holds a plain pointer to this fixture's engine, so it must be set before a
        // load and cleared in TearDown, before the member is destroyed.
        SetLoaderEngine(&engine);
        SetTextureDirectory("data/");
        SetWriteNormalsCache(false);
    }
    void TearDown() override { SetLoaderEngine(nullptr); }

    std::unique_ptr<Scene> Load(const ChunkWriter& w, const std::string& name) {
        // LoadScene hands back a raw pointer that the caller owns, or null on failure; wrapping it
        // at once frees the scene on every way out of a test.
        return std::unique_ptr<Scene>(LoadScene(Saved(w, name)));
    }

    Engine engine;
};

// Opens the chunks for direct reading, without going through LoadScene or LoadMaterials. The
// end-of-file flag lives in the shared loader state, so it is reset here; a value left by an
// earlier read would otherwise carry over into this one.
std::unique_ptr<ChunkFile> OpenBytes(const ChunkWriter& w, const std::string& name) {
    auto file = std::make_unique<ChunkFile>();
    EXPECT_TRUE(file->Open(Saved(w, name)));
    Loader().endOfFile = false;
    return file;
}

TEST(ChunkPrimitives, ColoursAndPercentages) {
    ChunkWriter w;
    // Three chunks in a row, read by three ReadColor calls in the same order: a byte colour, a
    // float colour and a percentage chunk that holds no colour at all.
    w.Color24(255, 128, 0).ColorFloat(2, -1, 0.5f, Chunk_Color_LinearFloat).Begin(Chunk_Percent_Int).End();
    auto file = OpenBytes(w, "primitives_colour.3ds");
    const ColorF bytes = ReadColor(*file);
    EXPECT_FLOAT_EQ(bytes.r, 1);
    // Bytes are divided by 255, so 128 gives 0.50196 and not exactly one half.
    EXPECT_FLOAT_EQ(bytes.g, 0.5019608f);
    EXPECT_FLOAT_EQ(bytes.b, 0);
    EXPECT_FLOAT_EQ(bytes.a, 1);
    const ColorF floats = ReadColor(*file);  // not clamped
    EXPECT_EQ(floats.r, 2);
    EXPECT_EQ(floats.g, -1);
    // The third chunk is not a colour. The reader signals that with a red of -1 while alpha stays
    // 1. The float colour above has a legitimate green of -1, so a negative component alone does
    // not prove a failed read.
    const ColorF other = ReadColor(*file);
    EXPECT_EQ(other.r, -1);
    EXPECT_EQ(other.a, 1);

    struct Case {
        const char* what;
        ChunkWriter chunk;
        int integer;
        float fraction;
    };
    // Each chunk is read into both forms of a percentage. An integer chunk of 50 gives the
    // fraction 0.5; a float chunk of 0.305 gives 30, since 30.5 loses its decimals, and -0.419
    // gives -41 and not -42. The fraction itself is never limited: 1e30 stays 1e30 although the
    // integer stops at the largest int.
    Case cases[] = {
        {"integer", ChunkWriter().PercentInt(50), 50, 0.5f},
        {"float", ChunkWriter().PercentFloat(0.305f), 30, 0.305f},
        {"negative float truncates toward zero", ChunkWriter().PercentFloat(-0.419f), -41, -0.419f},
        {"huge float saturates", ChunkWriter().PercentFloat(1e30f), 2147483647, 1e30f},
        {"not a percentage", ChunkWriter().Color24(1, 2, 3), 0, 0},
    };
    for (Case& c : cases) {
        auto percentFile = OpenBytes(c.chunk, "primitives_percent.3ds");
        const Percent p = ReadPercent(*percentFile);
        EXPECT_EQ(p.integer, c.integer) << c.what;
        EXPECT_FLOAT_EQ(p.fraction, c.fraction) << c.what;
    }
    // Converting a NaN to int is undefined in C++, so the reader has to settle on a value itself;
    // that value is 0.
    auto nanFile = OpenBytes(ChunkWriter().PercentFloat(std::nanf("")), "primitives_nan.3ds");
    EXPECT_EQ(ReadPercent(*nanFile).integer, 0);
}

TEST_F(SceneLoaderTest, MaterialsFromTheirChunks) {
    ChunkWriter w = SceneFile([](ChunkWriter& w) {
        WriteMaterial(w, "plain");
        // Only the name chunk is closed at the end of this statement. The material chunk stays
        // open and takes all the chunks below, until the End that precedes WriteSquare.
        w.Begin(Chunk_Edit_Material).Begin(Chunk_Mat_Name).String("full").End();
        // Two colour sub-chunks: the first is used, the second skipped.
        w.Begin(Chunk_Mat_Ambient).Color24(255, 0, 0).Color24(0, 255, 0, Chunk_Color_Linear24).End();
        w.Begin(Chunk_Mat_Diffuse).ColorFloat(0.25f, 0.5f, 0.75f).End();
        w.Begin(Chunk_Mat_Specular).ColorFloat(1, 0.5f, 0.2f).End();
        w.Begin(Chunk_Mat_ShininessStrength).PercentInt(50).End();
        w.Begin(Chunk_Mat_Shininess).PercentInt(25).End();
        w.Begin(Chunk_Mat_Transparency).PercentInt(40).End();
        w.Begin(Chunk_Mat_SelfIllumination).PercentInt(30).End();
        w.Map(Chunk_Mat_TextureMap, 100, "missing.jpg");
        w.Map(Chunk_Mat_BumpMap, 60, "bump.jpg");
        w.Map(Chunk_Mat_ReflectionMap, 20, "reflect.jpg");
        w.Begin(0xA100).Word(1).End();  // shading, skipped
        w.End();
        WriteSquare(w, "square");
    });
    ASSERT_TRUE(LoadMaterials(Saved(w, "materials.3ds")));
    // The table belongs to the shared loader state and stays filled after LoadMaterials returns.
    // Entries keep the order of the file, so "plain" is 0 and "full" is 1.
    const std::vector<Material>& table = Loader().materialTable;
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].name, "plain");
    const Material& m = table[1];
    EXPECT_EQ(m.name, "full");
    EXPECT_EQ(m.d3dMaterial.Ambient.r, 1);
    EXPECT_EQ(m.d3dMaterial.Ambient.g, 0);
    EXPECT_EQ(m.d3dMaterial.Diffuse.b, 0.75f);
    EXPECT_FLOAT_EQ(m.d3dMaterial.Specular.g, 0.25f);  // 0.5 scaled by the strength of 50 %
    EXPECT_EQ(m.d3dMaterial.Specular.a, 1);
    // The shininess percentage is taken as the whole number 25, whereas the strength,
    // transparency, self-illumination and map amounts are used as fractions.
    EXPECT_EQ(m.d3dMaterial.Power, 25);
    EXPECT_TRUE(m.specularEnabled);
    // Transparency is stored the other way round, as opacity: 40 % gives 1 - 0.4 = 0.6.
    EXPECT_FLOAT_EQ(m.opacity, 0.6f);
    EXPECT_FLOAT_EQ(m.d3dMaterial.Emissive.r, 0.3f);
    EXPECT_EQ(m.d3dMaterial.Emissive.a, 1);
    EXPECT_FLOAT_EQ(m.bumpAmount, 0.6f);
    EXPECT_FLOAT_EQ(m.reflectionAmount, 0.2f);
    for (IDirect3DTexture8* t : m.textures) EXPECT_EQ(t, nullptr);  // no texture manager, no textures

    // A file that does not start with the main chunk, or has no editor chunk, fails and keeps
    // the table.
    ChunkWriter editorFirst;
    editorFirst.Begin(Chunk_Edit).End();
    EXPECT_FALSE(LoadMaterials(Saved(editorFirst, "editor_first.3ds")));
    ChunkWriter noEditor;
    noEditor.Begin(Chunk_Main).Begin(Chunk_Keyframer).End().End();
    EXPECT_FALSE(LoadMaterials(Saved(noEditor, "no_editor.3ds")));
    EXPECT_FALSE(LoadMaterials("no_such_file.3ds"));
    // Still the two materials of the first file: none of the three failed loads, whether for wrong
    // chunks or a missing file, emptied the table.
    EXPECT_EQ(Loader().materialTable.size(), 2u);
}

TEST_F(SceneLoaderTest, MeshesAreConvertedToEngineSpace) {
    ChunkWriter w = SceneFile([](ChunkWriter& w) {
        WriteMaterial(w, "glass", 40);
        // First in the file but translucent, with an opacity of 0.6 from its material, so it has
        // to move behind the opaque meshes. The last check of this test relies on that: file order
        // alone would put it at the front.
        WriteMeshObject(w, "tri", {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}, {{0, 1, 2}}, true, "glass",
                        {{0.25f, 0.75f}, {0, 0}, {1, 1}});
        // This object and "empty" below both come without triangles. The one written with false
        // for the flag loads as a path, while the other stays a mesh with a triangle count of 0.
        WriteMeshObject(w, "path", {{1, 2, 3}, {4, 5, 6}}, {}, false);
        WriteMeshObject(w, "empty", {{0, 0, 0}}, {}, true, "unknown");
        // A local frame: origin (10, 20, 30) in the file, axes along the file's axes.
        w.Begin(Chunk_Edit_Object).String("framed").Begin(Chunk_Obj_TriMesh);
        // A count word comes first, then three floats per vertex. These are world positions, each
        // one unit from the frame's origin along one axis.
        w.Begin(Chunk_Tri_Vertices).Word(3).Floats({11, 20, 30, 10, 21, 30, 10, 20, 31}).End();
        // One face takes four words after the count: the three vertex indices and one further
        // word, here 0.
        w.Begin(Chunk_Tri_Faces).Word(1).Word(0).Word(1).Word(2).Word(0).End();
        // Twelve floats: the three axes, then the origin.
        w.Begin(Chunk_Tri_LocalAxes).Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30}).End();
        w.End().End();
    });
    std::unique_ptr<Scene> scene = Load(w, "convert.3ds");
    ASSERT_TRUE(scene);

    Mesh* tri = scene->FindMesh("tri");
    ASSERT_TRUE(tri);
    MeshGeometry* g = tri->GetGeometry();
    ASSERT_EQ(g->GetTriangleCount(0), 1u);
    // Exchanging Y and Z mirrors the space, which would turn each triangle's front to the back.
    // The loader makes up for it by swapping the last two indices, so winding and axis swap have
    // to be changed together.
    const Triangle& t = g->GetTriangles(0)[0];
    EXPECT_EQ(t.a, 0);  // (0, 1, 2) becomes (0, 2, 1)
    EXPECT_EQ(t.b, 2);
    EXPECT_EQ(t.c, 1);
    // File axes become engine axes by exchanging Y and Z: (1, 2, 3) turns into (1, 3, 2).
    EXPECT_EQ(g->GetVertices(0)[0].position, Vector3(1, 3, 2));
    const Vertex& v0 = g->GetVertices(0)[0];
    // The one coordinate pair of the file goes into the first two texture coordinate sets of the
    // vertex, with the vertical part negated, 0.75 to -0.75. The third set stays at zero.
    EXPECT_EQ(v0.texCoords[0].x, 0.25f);
    EXPECT_EQ(v0.texCoords[0].y, -0.75f);
    EXPECT_EQ(v0.texCoords[1].y, -0.75f);
    EXPECT_EQ(v0.texCoords[2].y, 0.0f);
    EXPECT_FLOAT_EQ(tri->material.opacity, 0.6f);
    EXPECT_EQ(tri->material.name, "glass");
    // Normals were computed (no cache).
    EXPECT_NEAR(g->GetVertices(0)[0].normal.Length(), 1.0f, 1e-5f);

    Curve* path = scene->FindPath("path");
    ASSERT_TRUE(path);
    ASSERT_EQ(path->PointCount(), 2);
    EXPECT_EQ(path->Points().back(), Vector3(4, 6, 5));

    Mesh* empty = scene->FindMesh("empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetGeometry()->GetTriangleCount(0), 0u);
    EXPECT_EQ(empty->material.name, "");  // unknown material: the default one

    Mesh* framed = scene->FindMesh("framed");
    ASSERT_TRUE(framed);
    // Vertices into the object's own frame; the frame comes back through the world matrix.
    EXPECT_EQ(framed->GetGeometry()->GetVertices(0)[0].position, Vector3(1, 0, 0));
    // The second vertex traced: (10, 21, 30) less the origin (10, 20, 30) is (0, 1, 0), and
    // exchanging Y and Z gives (0, 0, 1).
    EXPECT_EQ(framed->GetGeometry()->GetVertices(0)[1].position, Vector3(0, 0, 1));
    Vector3 p = framed->GetGeometry()->GetVertices(0)[1].position;
    // Transforms p in place. The result must be the file position with only Y and Z exchanged, so
    // (10, 21, 30) comes out as (10, 30, 21); taking the origin off the vertices and putting it
    // into the matrix must cancel out.
    p.TransformPoint(framed->GetWorldMatrix());
    EXPECT_EQ(p, Vector3(10, 30, 21));

    // The translucent mesh is drawn last.
    EXPECT_EQ(scene->GetMeshes().back(), tri);
}

TEST_F(SceneLoaderTest, LightsCamerasAndAmbient) {
    ChunkWriter w = SceneFile([](ChunkWriter& w) {
        w.Begin(Chunk_Edit_Ambient).ColorFloat(0.1f, 0.2f, 0.3f).End();
        w.Begin(Chunk_Edit_Object).String("spot").Begin(Chunk_Obj_Light).Floats({1, 2, 3}).Color24(255, 255, 255);
        // Target position, then the two cone angles in degrees. The shadow flag is written inside
        // the spot chunk, not beside it.
        w.Begin(Chunk_Light_Spot).Floats({4, 5, 6, 30, 45}).Empty(Chunk_Light_Shadowed).End();
        w.End().End();
        w.Begin(Chunk_Edit_Object).String("lamp").Begin(Chunk_Obj_Light).Floats({0, 10, 0}).ColorFloat(1, 0.5f, 0);
        w.Empty(Chunk_Light_Attenuate).Begin(Chunk_Light_OuterRange).Float(99).End();
        w.Begin(Chunk_Light_Multiplier).Float(2).End();
        // Unhandled chunks must be stepped over by their length. If they were not, the cameras
        // written after this light would be lost, and the checks on them would fail.
        w.Empty(0x4620);  // on/off flag, not handled
        w.Begin(0x4659).Float(5).End();  // inner range, not handled
        w.End().End();
        // Eight floats: position, target, a zero, and the lens length in millimetres.
        w.Begin(Chunk_Edit_Object).String("cam").Begin(Chunk_Obj_Camera).Floats({0, -10, 0, 0, 0, 0, 0, 50});
        w.Begin(0x4720).Floats({1, 100}).End();  // camera ranges, skipped
        w.End().End();
        w.Begin(Chunk_Edit_Object).String("cam2").Begin(Chunk_Obj_Camera).Floats({0, 0, 0, 1, 0, 0, 0, 25}).End().End();
    });
    std::unique_ptr<Scene> scene = Load(w, "lights.3ds");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->GetAmbient().g, 0.2f);

    // Lights keep the order of the file. The cast yields null unless the spot chunk made the
    // loader create the targeted kind of light.
    auto* spot = dynamic_cast<TargetSpotLight*>(scene->GetLight(0));
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->name, "spot");
    EXPECT_FLOAT_EQ(spot->GetTheta(), 0.16666667f);  // degrees times 1/180
    EXPECT_FLOAT_EQ(spot->GetPhi(), 0.25f);
    // The spot has neither a range nor a multiplier chunk, so 1000 and 1 are what a light gets
    // without them.
    EXPECT_EQ(spot->GetRange(), 1000);
    EXPECT_EQ(spot->GetMultiplier(), 1);
    EXPECT_TRUE(spot->CastsShadows());
    EXPECT_EQ(spot->GetPosition(), Vector3(1, 3, 2));
    EXPECT_EQ(spot->GetTarget(), Vector3(4, 6, 5));

    Light* lamp = scene->GetLight(1);
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->GetType(), Light::Point);
    EXPECT_EQ(lamp->GetMultiplier(), 2);
    // The multiplier of 2 is kept apart from the colour: green reads 0.5 as in the file, not 1.
    EXPECT_EQ(lamp->GetColor().g, 0.5f);
    EXPECT_FALSE(lamp->CastsShadows());
    EXPECT_EQ(lamp->GetAttenuation(0), 1);

    Camera* camera = scene->GetActiveCamera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->name, "cam");  // the second camera does not replace it
    EXPECT_EQ(scene->GetCameras().size(), 2u);
    // Cameras go through the same exchange of Y and Z as vertices, so the file's (0, -10, 0) ends
    // up on the engine's Z axis.
    EXPECT_EQ(camera->position, Vector3(0, 0, -10));
    EXPECT_EQ(camera->up, Vector3(0, 1, 0));
    EXPECT_EQ(camera->fov, 0.53333336f);  // a 50 mm lens
}

TEST_F(SceneLoaderTest, ObjectsThatYieldNothingAndLightsBeyondEight) {
    ChunkWriter w = SceneFile([](ChunkWriter& w) {
        // A flag chunk before the mesh: no object, and the mesh chunk is then skipped whole.
        w.Begin(Chunk_Edit_Object).String("hidden").Empty(0x4010).Begin(Chunk_Obj_TriMesh);
        w.Begin(Chunk_Tri_Vertices).Word(3).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).End();
        w.Begin(Chunk_Tri_Faces).Word(1).Word(0).Word(1).Word(2).Word(0).End();
        w.End().End();
        // Nine lights named "a" to "i". The scene takes eight, so index 7 is "h" and "i" has no
        // place.
        for (int i = 0; i < 9; ++i) {
            w.Begin(Chunk_Edit_Object).String(std::string(1, char('a' + i)));
            w.Begin(Chunk_Obj_Light).Floats({0, 0, 0}).Color24(1, 1, 1).End().End();
        }
        // Two meshes share a name but differ in size: the square has two triangles, the second
        // mesh one. The counts checked below tell which of them a lookup returned.
        WriteSquare(w, "twin");
        WriteMeshObject(w, "twin", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    });
    // The saved file stays on disk under this name; the LoadMesh calls further down open it again.
    std::unique_ptr<Scene> scene = Load(w, "nothing.3ds");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->FindMesh("hidden"), nullptr);
    // Both twins are kept, since a duplicate name neither replaces nor merges a mesh, and "hidden"
    // adds none.
    EXPECT_EQ(scene->GetMeshes().size(), 2u);
    EXPECT_EQ(scene->GetLight(7)->name, "h");  // the ninth is dropped
    // Opaque meshes go to the front: the later twin is found first in the scene...
    EXPECT_EQ(scene->FindMesh("twin")->GetGeometry()->GetTriangleCount(0), 1u);
    // ...while LoadMesh returns the first one of the file.
    std::unique_ptr<Mesh> first(LoadMesh("nothing.3ds", "twin"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetGeometry()->GetTriangleCount(0), 2u);
    EXPECT_NEAR(first->GetGeometry()->GetVertices(0)[0].normal.Length(), 1.0f, 1e-5f);
    EXPECT_EQ(LoadMesh("nothing.3ds", "absent"), nullptr);
    // Without an engine both entry points give null, even for a file that loaded a moment ago.
    SetLoaderEngine(nullptr);
    EXPECT_EQ(LoadMesh("nothing.3ds", "twin"), nullptr);
    EXPECT_EQ(LoadScene("nothing.3ds"), nullptr);
}

// Broken files: each loads what comes before the fault and stops or goes on as a truncated file
// would, without reading outside the file or looping.
TEST_F(SceneLoaderTest, MalformedFiles) {
    struct Case {
        const char* what;
        // Writes the damaged bytes between two good squares, so one file shows both what was kept
        // before the fault and whether reading recovered after it.
        std::function<void(ChunkWriter&)> fault;
        bool squareAfterFault;  // whether a mesh written after the fault still loads
        // Optional further check; a null entry makes an empty function, which the loop tests
        // before calling.
        std::function<void(Scene&)> check;
    };
    // Faults are mostly written as a raw Word and Dword, the chunk id and length, so that the
    // length can be false; Begin and End are for the intact chunks around them. In the index case
    // there are three vertices, numbered 0 to 2, so the triangles using 3 and 60000 are dropped
    // and one remains.
    const Case cases[] = {
        {"chunk length 0", [](ChunkWriter& w) { w.Word(0x1234).Dword(0); }, false, nullptr},
        {"chunk length 5", [](ChunkWriter& w) { w.Word(0x1234).Dword(5); }, false, nullptr},
        {"chunk past the end of the file", [](ChunkWriter& w) { w.Word(0x1234).Dword(0x7FFFFFFF); }, false, nullptr},
        {"sub-chunk past the end of its object",
         [](ChunkWriter& w) {
             w.Begin(Chunk_Edit_Object).String("broken").Begin(Chunk_Obj_TriMesh);
             // The header claims 1000 bytes but only a vertex count of 0 follows. The count is
             // read, nothing more is needed, and the square behind still loads. The next case has
             // the same false length on a chunk that is skipped, and there the square is lost.
             w.Word(Chunk_Tri_Vertices).Dword(1000).Word(0);
             w.End().End();
         },
         true, nullptr},
        {"skipped sub-chunk past the end of its object",
         [](ChunkWriter& w) {
             w.Begin(Chunk_Edit_Object).String("broken").Begin(Chunk_Obj_TriMesh);
             w.Word(0x4150).Dword(1000).Word(0);
             w.End().End();
         },
         false, nullptr},
        {"vertex count larger than the chunk",
         [](ChunkWriter& w) {
             w.Begin(Chunk_Edit_Object).String("broken").Begin(Chunk_Obj_TriMesh);
             // 65535 vertices would need 786420 bytes of floats, and 12 are there.
             w.Begin(Chunk_Tri_Vertices).Word(65535).Floats({1, 2, 3}).End();
             w.End().End();
         },
         false, nullptr},
        {"face count larger than the chunk",
         [](ChunkWriter& w) {
             // The mesh itself must still exist, with no triangles, rather than holding 40000 made
             // of whatever follows.
             w.Begin(Chunk_Edit_Object).String("broken").Begin(Chunk_Obj_TriMesh).Begin(Chunk_Tri_Faces).Word(40000).Word(0).End();
             w.End().End();
         },
         false, [](Scene& s) { EXPECT_EQ(s.FindMesh("broken")->GetGeometry()->GetTriangleCount(0), 0u); }},
        {"triangle index at the vertex count",
         [](ChunkWriter& w) { WriteMeshObject(w, "broken", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 3, 1}, {60000, 0, 1}}); },
         true, [](Scene& s) { EXPECT_EQ(s.FindMesh("broken")->GetGeometry()->GetTriangleCount(0), 1u); }},
        {"texture coordinates for fewer vertices",
         [](ChunkWriter& w) {
             // Two coordinate pairs for three vertices: the whole chunk is ignored, so even vertex
             // 0, which has a pair, keeps 0.
             WriteMeshObject(w, "broken", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, true, "", {{0.5f, 0.5f}, {1, 1}});
         },
         true,
         [](Scene& s) {
             MeshGeometry* g = s.FindMesh("broken")->GetGeometry();
             EXPECT_EQ(g->GetTriangleCount(0), 1u);  // the faces after the chunk are read
             EXPECT_EQ(g->GetVertices(0)[0].texCoords[0].x, 0.0f);
         }},
        {"map without a file name chunk",
         [](ChunkWriter& w) {
             w.Begin(Chunk_Edit_Material).Begin(Chunk_Mat_Name).String("odd").End();
             // A file name is present, but another chunk stands between it and the percentage. The
             // map must be given up without losing the place in the material, which the
             // transparency chunk after it proves by giving an opacity of 0.5.
             w.Begin(Chunk_Mat_TextureMap).PercentInt(100).Begin(0xA351).Word(0).End();
             w.Begin(Chunk_Map_FileName).String("x.jpg").End().End();
             w.Begin(Chunk_Mat_Transparency).PercentInt(50).End();
             w.End();
             WriteMeshObject(w, "broken", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, true, "odd");
         },
         true, [](Scene& s) { EXPECT_FLOAT_EQ(s.FindMesh("broken")->material.opacity, 0.5f); }},
        {"object name running to the end of the file",
         [](ChunkWriter& w) { w.Word(Chunk_Edit_Object).Dword(6 + 5).Byte('a').Byte('b').Byte('c').Byte('d').Byte('e'); },
         false, nullptr},
    };
    for (const Case& c : cases) {
        ChunkWriter w = SceneFile([&](ChunkWriter& w) {
            WriteSquare(w, "before");
            c.fault(w);
            WriteSquare(w, "after");
        });
        std::unique_ptr<Scene> scene = Load(w, "malformed.3ds");
        // Damage inside the editor chunk never makes the whole load fail; a scene comes back in
        // each case.
        ASSERT_TRUE(scene) << c.what;
        EXPECT_TRUE(scene->FindMesh("before")) << c.what;
        EXPECT_EQ(scene->FindMesh("after") != nullptr, c.squareAfterFault) << c.what;
        if (c.check) c.check(*scene);
    }
}

TEST_F(SceneLoaderTest, TruncatedFilesKeepWhatWasRead) {
    ChunkWriter w = SceneFile([](ChunkWriter& w) {
        WriteSquare(w, "whole");
        WriteMeshObject(w, "cut", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    });
    const std::size_t full = w.bytes.size();
    for (std::size_t size = 0; size < full; ++size) {
        ChunkWriter cut;
        // The bytes are copied unchanged, so the chunk lengths still describe the full file and
        // reach past the end of the shortened one.
        cut.bytes.assign(w.bytes.begin(), w.bytes.begin() + std::ptrdiff_t(size));
        // Loading comes before the size check below, so even the empty file and bare header
        // fragments go through the loader and must return.
        std::unique_ptr<Scene> scene = Load(cut, "truncated.3ds");
        if (size < 22) continue;  // main and editor chunks cut: nothing to expect
        ASSERT_TRUE(scene) << size;
        // From 120 bytes on the first mesh has to be there, wherever the cut falls in the second
        // one.
        if (size >= 120) {
            EXPECT_TRUE(scene->FindMesh("whole")) << size;
        }
    }
}

// Texture names from a file are looked up inside the texture directory only.
TEST(SceneLoaderTextures, NamesStayInsideTheTextureDirectory) {
    RecordedEngine r;
    SetLoaderEngine(r.engine);
    SetTextureDirectory("texdir/");
    const std::vector<std::uint8_t> png = EncodePng(Png(2, 2, 0 /* grey */, 8, false, {10, 20, 30, 40}));
    std::filesystem::create_directories("texdir/sub");
    // All three files exist and hold a valid picture. A null texture for one of the outside names
    // below therefore cannot be put down to a missing or unreadable file.
    for (const char* path : {"texdir/inside.png", "texdir/sub/deeper.png", "outside.png"})
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const std::string absolute = std::filesystem::absolute("outside.png").string();
    ChunkWriter w = SceneFile([&](ChunkWriter& w) {
        w.Begin(Chunk_Edit_Material).Begin(Chunk_Mat_Name).String("m").End();
        w.Map(Chunk_Mat_TextureMap, 100, "inside.png");
        w.Map(Chunk_Mat_TextureMap2, 100, "sub/deeper.png");
        w.Map(Chunk_Mat_OpacityMap, 100, "../outside.png");
        // Read with backslashes as separators, this goes down one folder and up two, ending at
        // outside.png beside the texture directory.
        w.Map(Chunk_Mat_SelfIlluminationMap, 100, "sub\\..\\..\\outside.png");
        w.Map(Chunk_Mat_BumpMap, 100, absolute);
        w.Map(Chunk_Mat_ReflectionMap, 100, "missing.png");
        w.End();
    });
    // Drops the textures created along with the engine, so the count at the end covers this load
    // only.
    r.Log().Clear();
    ASSERT_TRUE(LoadMaterials(Saved(w, "textures.3ds")));
    const Material& m = Loader().materialTable.at(0);
    EXPECT_NE(m.textures[Map_Texture], nullptr);
    EXPECT_NE(m.textures[Map_Texture2], nullptr);
    EXPECT_EQ(m.textures[Map_Opacity], nullptr);
    EXPECT_EQ(m.textures[Map_SelfIllumination], nullptr);
    EXPECT_EQ(m.textures[Map_Bump], nullptr);
    EXPECT_EQ(m.textures[Map_Reflection], nullptr);  // a missing file: none, and the load goes on
    // One creation for each of the two names inside the directory; the refused and missing ones
    // never got as far as the device.
    EXPECT_EQ(r.Log().Count(d3d8::Call::CreateTexture), 2u);
    // No fixture does this here, and the engine goes away together with r at the end of the test.
    SetLoaderEngine(nullptr);
}

}  // namespace
