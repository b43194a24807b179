#include "headers/3deng_dx8/3dgeom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "engine/quadratic_normals.h"

namespace {

Vertex At(float x, float y, float z) { return Vertex(Vector3(x, y, z), 0, 0, 0x00FFFFFF); }

Triangle Tri(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    Triangle t;
    t.a = a, t.b = b, t.c = c;
    return t;
}

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A unit cube's 6 faces as quads of corner indices 0..7 (corner bits: x = 1, y = 2, z = 4),
// wound so that (b - a) x (c - a) points outwards, with the outward normals.
struct CubeFace {
    int corners[4];
    Vector3 normal;
};
const CubeFace CubeFaces[6] = {
    {{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}}, {{0, 4, 6, 2}, {-1, 0, 0}},
    {{1, 3, 7, 5}, {1, 0, 0}},  {{0, 1, 5, 4}, {0, -1, 0}}, {{2, 6, 7, 3}, {0, 1, 0}},
};

Vector3 Corner(int c) { return {float(c & 1), float((c >> 1) & 1), float((c >> 2) & 1)}; }

void BuildCube(MeshGeometry& g, bool shared) {
    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    if (shared)
        for (int c = 0; c < 8; ++c) vertices.push_back(At(Corner(c).x, Corner(c).y, Corner(c).z));
    for (const CubeFace& f : CubeFaces) {
        std::uint16_t idx[4];
        for (int k = 0; k < 4; ++k) {
            if (shared) {
                idx[k] = std::uint16_t(f.corners[k]);
            } else {
                idx[k] = std::uint16_t(vertices.size());
                const Vector3 p = Corner(f.corners[k]);
                vertices.push_back(At(p.x, p.y, p.z));
            }
        }
        triangles.push_back(Tri(idx[0], idx[1], idx[2]));
        triangles.push_back(Tri(idx[0], idx[2], idx[3]));
    }
    g.SetGeometry(vertices.data(), triangles.data(), std::uint32_t(vertices.size()), std::uint32_t(triangles.size()));
}

TEST(MeshGeometry, CubeNormalsFlatOrSmoothed) {
    MeshGeometry flat(1, nullptr);
    BuildCube(flat, false);
    flat.ComputeNormals();
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k) ExpectNear(flat.GetVertices(0)[f * 4 + k].normal, CubeFaces[f].normal);

    // Shared corners: each corner touches 3 faces. Corner 0 (origin) is in one or two triangles of
    // each face depending on the split, so the weights differ per face: the expected normal is the
    // normalised area-weighted sum.
    MeshGeometry smooth(1, nullptr);
    BuildCube(smooth, true);
    smooth.ComputeNormals();
    for (int c = 0; c < 8; ++c) {
        Vector3 sum;
        for (const CubeFace& f : CubeFaces) {
            int uses = 0;
            const int* q = f.corners;
            uses += (q[0] == c || q[1] == c || q[2] == c);
            uses += (q[0] == c || q[2] == c || q[3] == c);
            sum = sum + f.normal * float(uses);
        }
        ExpectNear(smooth.GetVertices(0)[c].normal, sum.Normalized());
    }
}

TEST(MeshGeometry, LargerTrianglesWeighMore) {
    // Two triangles share vertex 0: one in the z = 0 plane, one twice as large in the x = 0 plane.
    const Vertex v[5] = {At(0, 0, 0), At(1, 0, 0), At(0, 1, 0), At(0, 2, 0), At(0, 0, 1)};
    const Triangle t[2] = {Tri(0, 1, 2), Tri(0, 3, 4)};
    MeshGeometry g(1, nullptr);
    g.SetGeometry(v, t, 5, 2);
    g.ComputeNormals();
    ExpectNear(g.GetTriangles(0)[0].normal, {0, 0, 1});
    ExpectNear(g.GetTriangles(0)[1].normal, {2, 0, 0});
    ExpectNear(g.GetVertices(0)[0].normal, Vector3(2, 0, 1).Normalized());
}

TEST(MeshGeometry, CopiesAndMissingData) {
    MeshGeometry g(3, nullptr);
    g.SetGeometry(nullptr, nullptr, 4, 1);
    // Default records where no data is given.
    for (std::uint8_t copy = 0; copy < 3; ++copy) {
        ASSERT_EQ(g.GetVertexCount(copy), 4u);
        EXPECT_EQ(g.GetVertices(copy)[3].diffuse, 0x00FFFFFFu);
        EXPECT_EQ(g.GetVertices(copy)[3].position, Vector3(0, 0, 0));
        EXPECT_EQ(g.GetTriangles(copy)[0].c, 0);
    }
    // Out-of-range copies, and no engine: no buffers, but the arrays work.
    EXPECT_EQ(g.GetVertexCount(5), 0xDEADBEEFu);
    EXPECT_EQ(g.GetTriangleCount(3), 0xDEADBEEFu);
    EXPECT_EQ(g.GetVertices(5), nullptr);
    EXPECT_EQ(g.GetTriangles(5), nullptr);
    EXPECT_FALSE(g.Upload(0));
    EXPECT_EQ(g.GetVertexBuffer(0), nullptr);
    EXPECT_EQ(g.GetIndexBuffer(0), nullptr);
    EXPECT_EQ(g.GetVertexBuffer(9), nullptr);

    // Edits go to copy 0 only, until the next Replicate.
    g.EditVertices()[0].position = Vector3(1, 2, 3);
    EXPECT_EQ(g.GetVertices(1)[0].position, Vector3(0, 0, 0));
    g.Replicate();
    EXPECT_EQ(g.GetVertices(2)[0].position, Vector3(1, 2, 3));
}

// Random meshes with repeated indices inside triangles and unused vertices.
void RandomMesh(std::mt19937& rng, std::uint32_t n, std::uint32_t t, std::vector<Vertex>& v, std::vector<Triangle>& tris) {
    std::uniform_real_distribution<float> coord(-10, 10);
    std::uniform_int_distribution<std::uint32_t> index(0, n - 2);  // the last vertex stays unused
    v.clear();
    tris.clear();
    for (std::uint32_t i = 0; i < n; ++i) v.push_back(At(coord(rng), coord(rng), coord(rng)));
    for (std::uint32_t j = 0; j < t; ++j) {
        Triangle tri = Tri(std::uint16_t(index(rng)), std::uint16_t(index(rng)), std::uint16_t(index(rng)));
        if (j % 7 == 0) tri.c = tri.a;
        tris.push_back(tri);
    }
}

TEST(MeshGeometry, LinearAdjacencyMatchesTheQuadraticScan) {
    std::mt19937 rng(1234);
    for (auto [n, t] : {std::pair{3u, 1u}, {50u, 200u}, {400u, 300u}, {1000u, 5000u}}) {
        std::vector<Vertex> v;
        std::vector<Triangle> tris;
        RandomMesh(rng, n, t, v, tris);
        MeshGeometry g(1, nullptr);
        g.SetGeometry(v.data(), tris.data(), n, t);
        g.ComputeNormals();
        const QuadraticResult reference = QuadraticNormals(v, tris);
        const VertexTriangleLists* adj = g.GetAdjacency();
        ASSERT_NE(adj, nullptr);
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::vector<std::uint32_t> list(adj->Begin(i), adj->Begin(i) + adj->Count(i));
            ASSERT_EQ(list, reference.lists[i]) << "vertex " << i;
            ASSERT_TRUE(SameBits(g.GetVertices(0)[i].normal, reference.normals[i])) << "vertex " << i;
        }
        // A second run after moving vertices walks the stored lists and still agrees.
        Vertex* edit = g.EditVertices();
        for (std::uint32_t i = 0; i < n; ++i) edit[i].position = edit[i].position * 1.5f, v[i].position = edit[i].position;
        g.ComputeNormals();
        const QuadraticResult moved = QuadraticNormals(v, tris);
        for (std::uint32_t i = 0; i < n; ++i) ASSERT_TRUE(SameBits(g.GetVertices(0)[i].normal, moved.normals[i]));
    }
}

TEST(MeshGeometry, IndicesPastTheVerticesAreNeverFollowed) {
    const Vertex v[3] = {At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)};
    const Triangle t[2] = {Tri(0, 1, 2), Tri(0, 1, 900)};
    MeshGeometry g(1, nullptr);
    g.SetGeometry(v, t, 3, 2);
    g.ComputeNormals();
    ExpectNear(g.GetVertices(0)[0].normal, {0, 0, 1});
    EXPECT_EQ(g.GetAdjacency()->Count(0), 1u);
    ShadowLight light;
    light.directional = true;
    light.direction = Vector3(0, 0, 1);
    std::unique_ptr<MeshGeometry> volume(BuildShadowVolume(g, light, Matrix4()));
    EXPECT_EQ(volume->GetVertexCount(0), 18u);
}

// The set of undirected edges in a volume (every 6 vertices: x, y, y', x, y', x').
std::vector<std::pair<Vector3, Vector3>> VolumeEdges(MeshGeometry& volume) {
    std::vector<std::pair<Vector3, Vector3>> edges;
    const Vertex* v = volume.GetVertices(0);
    for (std::uint32_t i = 0; i < volume.GetVertexCount(0); i += 6) edges.push_back({v[i].position, v[i + 1].position});
    return edges;
}

TEST(ShadowVolume, SilhouetteOfAClosedCube) {
    MeshGeometry cube(1, nullptr);
    BuildCube(cube, true);
    cube.ComputeNormals();

    struct Case {
        const char* what;
        ShadowLight light;
        Matrix4 world;
        std::size_t edges;
    };
    ShadowLight fromAbove{false, Vector3(0.5f, 50, 0.5f), {}};
    ShadowLight directional{true, {}, Vector3(0, -1, 0)};
    Matrix4 lifted;
    lifted.Translate(0, -100, 0);  // the mesh far below: the light is above it in mesh space too
    const Case cases[] = {
        // Lit from straight above, the away-facing faces are the bottom and the four sides; the
        // silhouette is the top square's four edges.
        {"point light above", fromAbove, Matrix4(), 4},
        {"directional light downwards", directional, Matrix4(), 4},
        {"point light above a moved mesh", fromAbove, lifted, 4},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MeshGeometry> volume(BuildShadowVolume(cube, c.light, c.world));
        ASSERT_EQ(volume->GetVertexCount(0), 6 * c.edges) << c.what;
        EXPECT_EQ(volume->GetTriangleCount(0), 0u);
        for (auto [x, y] : VolumeEdges(*volume)) {
            EXPECT_EQ(x.y, 1.0f) << c.what;  // top edges only
            EXPECT_EQ(y.y, 1.0f) << c.what;
        }
        // Six vertices per edge: x, y, y', x, y', x', the far ones pushed away from the light.
        const Vertex* v = volume->GetVertices(0);
        EXPECT_EQ(v[3].position, v[0].position);
        EXPECT_EQ(v[4].position, v[2].position);
        EXPECT_LT(v[2].position.y, -1000.0f) << c.what;
        EXPECT_LT(v[5].position.y, -1000.0f) << c.what;
        EXPECT_EQ(v[5].diffuse, 0x00FFFFFFu);
    }
}

TEST(ShadowVolume, AllFacingTheLightGivesNothing) {
    // A single triangle facing +z (normal (0, 0, 1)) lit from behind its back faces away...
    const Vertex v[3] = {At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)};
    const Triangle t[1] = {Tri(0, 1, 2)};
    MeshGeometry g(1, nullptr);
    g.SetGeometry(v, t, 3, 1);
    g.ComputeNormals();
    ShadowLight front{false, Vector3(0.2f, 0.2f, 10), {}};
    std::unique_ptr<MeshGeometry> none(BuildShadowVolume(g, front, Matrix4()));
    EXPECT_EQ(none->GetVertexCount(0), 0u);
    // ...and lit from the other side its three edges form the silhouette.
    ShadowLight behind{false, Vector3(0.2f, 0.2f, -10), {}};
    std::unique_ptr<MeshGeometry> three(BuildShadowVolume(g, behind, Matrix4()));
    EXPECT_EQ(three->GetVertexCount(0), 18u);
}

}  // namespace
