// The show's data as the build made it: every object the effects ask for, where the show looks
// for it; the same meshes for another 3DS reader; pictures of the sizes meant; the same bytes on
// every run of the generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/recorded_engine.h"
#include "headers/3deng_dx8/3dgeom.h"
#include "headers/3deng_dx8/SceneLoader.h"
#include "headers/3deng_dx8/camera.h"
#include "headers/3deng_dx8/scene.h"
#include "platform/picture/imagedecode.h"
#include "show/contentnames.h"
#include "tools/datagen/framing.h"

namespace {

const std::string Data = OSTREL_DATA_FOLDER;

// A file of the build's data folder.
std::string InData(const char* file) { return Data + "/" + file; }

// Loads from the data folder's parent, as the program does from its working directory: texture
// names are looked up below it only.
class ShowData : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(Data).parent_path());
        SetLoaderEngine(recorded.engine);
        SetTextureDirectory("data/");
    }
    void TearDown() override {
        SetLoaderEngine(nullptr);
        std::filesystem::current_path(previous);
    }

    RecordedEngine recorded;
    std::filesystem::path previous;
};

// The mesh's vertices in the world.
std::vector<Vector3> WorldPoints(Mesh& mesh) {
    MeshGeometry* g = mesh.GetGeometry();
    std::vector<Vector3> points;
    for (std::uint32_t i = 0; i < g->GetVertexCount(0); ++i) {
        Vector3 p = g->GetVertices(0)[i].position;
        p.TransformPoint(mesh.GetWorldMatrix());
        points.push_back(p);
    }
    return points;
}

// Six times the enclosed volume: positive when every face of a closed mesh faces outwards.
float SignedVolume(Mesh& mesh) {
    MeshGeometry* g = mesh.GetGeometry();
    const Vertex* v = g->GetVertices(0);
    float sum = 0;
    for (std::uint32_t i = 0; i < g->GetTriangleCount(0); ++i) {
        const Triangle& t = g->GetTriangles(0)[i];
        sum += Vector3::Dot(v[t.a].position, Vector3::Cross(v[t.b].position, v[t.c].position));
    }
    return sum;
}

TEST_F(ShowData, OpeningSceneHoldsWhatTheHeartSceneUses) {
    std::unique_ptr<Scene> scene(LoadScene(InData(content::OpeningSceneFile)));
    ASSERT_TRUE(scene);
    for (const char* path : {content::FlightPath, content::FlightTargetPath, content::RisePath, content::RiseTargetPath})
        EXPECT_TRUE(scene->FindPath(path)) << path;
    for (int slot = 0; slot < content::FireworkPathCount; ++slot)
        EXPECT_TRUE(scene->FindPath(content::FireworkPath(slot))) << content::FireworkPath(slot);
    Camera* camera = scene->GetActiveCamera();
    ASSERT_TRUE(camera);
    EXPECT_FLOAT_EQ(camera->fov, datagen::SceneProjection().fieldOfView);
    int lights = 0;
    for (int i = 0; i < Scene::MaxLights; ++i) lights += scene->GetLight(i) ? 1 : 0;
    EXPECT_GE(lights, 1);

    Mesh* sphere = scene->FindMesh(content::SphereObject);
    Mesh* heart = scene->FindMesh(content::HeartObject);
    Mesh* text = scene->FindMesh(content::TextObject);
    ASSERT_TRUE(sphere && heart && text);
    // The animated texture goes into the sphere's texture map.
    EXPECT_TRUE(sphere->material.textures[0]);
    // Closed shapes face outwards, so culling keeps their outsides.
    for (Mesh* mesh : {sphere, heart, text}) EXPECT_GT(SignedVolume(*mesh), 0) << mesh->name;

    // The heart turns about its own vertical axis: its pivot is its middle.
    float lo = 1e9f, hi = -1e9f, front = 1e9f, back = -1e9f;
    for (std::uint32_t i = 0; i < heart->GetGeometry()->GetVertexCount(0); ++i) {
        const Vector3& p = heart->GetGeometry()->GetVertices(0)[i].position;
        lo = std::min(lo, p.x), hi = std::max(hi, p.x), front = std::min(front, p.z), back = std::max(back, p.z);
    }
    EXPECT_NEAR(lo + hi, 0, 1e-3f);
    EXPECT_NEAR(front + back, 0, 1e-3f);

    // The text stands in full view of the camera at rest (the start of its paths).
    const Vector3 eye = scene->FindPath(content::FlightPath)->Points().front();
    const Vector3 look = scene->FindPath(content::FlightTargetPath)->Points().front();
    Matrix4 projection;
    Engine::BuildPerspective(projection, camera->fov, Scene::Aspect, camera->nearPlane, camera->farPlane);
    const Matrix4 viewProjection = LookAtLH(eye, look, Vector3(0, 1, 0)).Multiply(projection);
    for (const Vector3& p : WorldPoints(*text)) {
        Vector4 clip(p.x, p.y, p.z, 1);
        clip.Transform(viewProjection);
        ASSERT_LT(std::fabs(clip.x / clip.w), 1.0f);
        ASSERT_LT(std::fabs(clip.y / clip.w), 1.0f);
    }

    // Rockets and their bursts stay far enough from the flying camera for their sprites (30 x
    // view height / distance pixels) to keep the fill a software rasteriser can pay for.
    for (int slot = 0; slot < content::FireworkPathCount; ++slot) {
        const std::string name = content::FireworkPath(slot);
        Curve* rocket = scene->FindPath(name);
        for (float t = 0; t <= 1; t += 0.05f)
            for (const Vector3& p : scene->FindPath(content::FlightPath)->Points())
                ASSERT_GT((rocket->Evaluate(t) - p).Length(), 350.0f) << name << " at " << t;
    }
}

TEST_F(ShowData, ClosingSceneHoldsTheRingsTheStarsAndTheNoisePlane) {
    const std::string file = InData(content::ClosingSceneFile);
    std::unique_ptr<Mesh> model(LoadMesh(file, content::ModelObject));
    std::unique_ptr<Mesh> stars(LoadMesh(file, content::StarfieldObject));
    std::unique_ptr<Mesh> plane(LoadMesh(file, content::FlyPlaneObject));
    ASSERT_TRUE(model && stars && plane);

    // About 1.5 units across, centred on its pivot, which the effect moves and turns.
    Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const Vector3& p : WorldPoints(*model)) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    EXPECT_NEAR(hi.x - lo.x, 1.5f, 0.2f);
    for (float middle : {lo.x + hi.x, lo.y + hi.y, lo.z + hi.z}) EXPECT_NEAR(middle, 0, 1e-3f);
    EXPECT_GT(SignedVolume(*model), 0);

    // The stars light themselves: the opening scene's lights may leave them in the dark.
    EXPECT_EQ(stars->material.d3dMaterial.Emissive.r, 1.0f);
    EXPECT_TRUE(stars->material.textures[0]);

    // The plane lies in the xy plane, faces the camera and covers the view at z = 6.
    const datagen::Projection view = datagen::SceneProjection();
    const float distance = datagen::FlyPlaneFullZ - datagen::ClosingCameraZ;
    for (std::uint32_t i = 0; i < plane->GetGeometry()->GetVertexCount(0); ++i) {
        const Vertex& v = plane->GetGeometry()->GetVertices(0)[i];
        EXPECT_EQ(v.position.z, 0);
        EXPECT_GT(std::fabs(v.position.x), view.HalfWidth(distance));
        EXPECT_GT(std::fabs(v.position.y), view.HalfHeight(distance));
        EXPECT_NEAR(v.normal.z, -1, 1e-5f);
        EXPECT_TRUE(v.texCoords[0].x == 0 || v.texCoords[0].x == 1);
    }
}

// The node names `assimp info` prints for meshes: lines like "├╴Heart (mesh 3)".
std::set<std::string> AssimpMeshNodes(const std::string& file) {
    std::set<std::string> names;
    FILE* pipe = popen(("assimp info '" + file + "' 2>&1").c_str(), "r");
    if (!pipe) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        const std::string text = line;
        const std::size_t mesh = text.find(" (mesh");
        const std::size_t start = text.find("\u2574");  // the tree's branch end
        if (mesh != std::string::npos && start != std::string::npos) {
            const std::size_t from = start + std::string("\u2574").size();
            names.insert(text.substr(from, mesh - from));
        }
    }
    pclose(pipe);
    return names;
}

TEST_F(ShowData, AssimpListsTheSameMeshes) {
    ASSERT_EQ(std::system("assimp version > /dev/null 2>&1"), 0) << "assimp-utils is needed (scripts/setup.sh)";
    std::unique_ptr<Scene> opening(LoadScene(InData(content::OpeningSceneFile)));
    ASSERT_TRUE(opening);
    std::set<std::string> ours;
    for (Mesh* mesh : opening->GetMeshes()) ours.insert(mesh->name);
    EXPECT_EQ(AssimpMeshNodes(InData(content::OpeningSceneFile)), ours);
    EXPECT_EQ(AssimpMeshNodes(InData(content::ClosingSceneFile)),
              (std::set<std::string>{content::ModelObject, content::StarfieldObject, content::FlyPlaneObject}));
}

TEST(ShowPictures, DecodeToTheirSizes) {
    struct Case {
        const char* file;
        UINT width, height;
        bool alpha;
    } cases[] = {
        {content::LoadingPictureFile, 1024, 768, false},   // 4:3 like the plane that shows it
        {content::ScrollerPictureFile, 1024, 2048, false},  // tall: a third of it at a time
        {content::ScrollerFalloffFile, 256, 256, false},
        {"star.jpg", 64, 64, false},
        {"stardot.png", 64, 64, true},            // stars blend over the background
        {"sky.jpg", 2048, 1024, false},
        {"patio.jpg", 1024, 1024, false},
        {"envmap.jpg", 256, 256, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(picture::ReadWholeFile(InData(c.file), &bytes));
        picture::DecodedPicture picture;
        ASSERT_TRUE(picture::DecodePicture(bytes.data(), bytes.size(), &picture));
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_EQ(picture.hasAlpha, c.alpha);
    }
}

TEST(ShowPictures, LoadingLineIsInsideThePartTheLoadingPlaneShows) {
    // Rows the plane cuts off at the top and bottom stay the background: no text there.
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(picture::ReadWholeFile(InData(content::LoadingPictureFile), &bytes));
    picture::DecodedPicture picture;
    ASSERT_TRUE(picture::DecodePicture(bytes.data(), bytes.size(), &picture));
    const UINT hidden = static_cast<UINT>(picture.height * (1 - datagen::LoadingVisibleHeight()) / 2);
    ASSERT_GT(hidden, 0u);
    for (UINT y : {UINT{0}, hidden - 1, picture.height - hidden, picture.height - 1})
        for (UINT x = 0; x < picture.width; ++x) {
            const DWORD p = picture.pixels[y * picture.width + x];
            ASSERT_LT(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF), 3u * 120) << x << ", " << y;
        }
}

TEST(ShowDataGenerator, SameBytesOnEveryRun) {
    const std::filesystem::path again = std::filesystem::path(::testing::TempDir()) / "datagen_again";
    std::filesystem::remove_all(again);
    const std::string command =
        std::string("'") + OSTREL_DATAGEN + "' '" + again.string() + "' '" + OSTREL_DEJAVU_FOLDER + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(again)) {
        const std::string name = entry.path().filename().string();
        std::vector<unsigned char> built, rerun;
        ASSERT_TRUE(picture::ReadWholeFile(Data + "/" + name, &built)) << name;
        ASSERT_TRUE(picture::ReadWholeFile(entry.path().string(), &rerun)) << name;
        EXPECT_TRUE(built == rerun) << name;
        ++compared;
    }
    EXPECT_GE(compared, 8);
    std::filesystem::remove_all(again);
}

}  // namespace
