// Mesh geometry: vertices and triangles in system memory, mirrored into device vertex and index
// buffers that are uploaded lazily; area-weighted smoothed normals and stencil shadow volumes.
// Depends on the render interface (Vertex, Engine) and the math types.
#pragma once

#include <cstdint>
#include <vector>

#include "headers/3deng_dx8/mathtypes.h"
#include "headers/3deng_dx8/3dengine.h"

struct Triangle {
    std::uint16_t a = 0, b = 0, c = 0;
    // (b - a) x (c - a), not normalised: its length is twice the triangle's area.
    Vector3 normal;
};

struct Edge {
    std::uint16_t x, y;
};

// The light source as the shadow builder needs it.
struct ShadowLight {
    bool directional = false;
    Vector3 position;
    Vector3 direction;
};

// For each vertex, the ascending indices of the triangles that use it (a triangle naming a vertex
// twice is listed once), as one flat list with per-vertex offsets. A triangle with an index at or
// above the vertex count is not listed anywhere.
struct VertexTriangleLists {
    std::vector<std::uint32_t> offsets;    // vertexCount + 1 entries
    std::vector<std::uint32_t> triangles;  // triangles of vertex i: [offsets[i], offsets[i + 1])

    std::uint32_t Count(std::uint32_t vertex) const { return offsets[vertex + 1] - offsets[vertex]; }
    const std::uint32_t* Begin(std::uint32_t vertex) const { return triangles.data() + offsets[vertex]; }
};

// Built in time linear in vertices plus triangles.
VertexTriangleLists BuildVertexTriangleLists(const Triangle* triangles, std::uint32_t triangleCount,
                                             std::uint32_t vertexCount);

class MeshGeometry {
public:
    static constexpr float ShadowExtrusion = 100000.0f;
    static constexpr std::uint32_t BadCopy = 0xDEADBEEF;

    MeshGeometry(std::uint8_t copyCount, Engine* engine);
    ~MeshGeometry();
    MeshGeometry(const MeshGeometry&) = delete;
    MeshGeometry& operator=(const MeshGeometry&) = delete;

    // Replaces copy 0 (default records where the data is none), then Replicate.
    void SetGeometry(const Vertex* vertices, const Triangle* triangles, std::uint32_t vertexCount,
                     std::uint32_t triangleCount);
    // Face normals, adjacency and vertex normals of copy 0, then Replicate.
    void ComputeNormals();
    // Copy 0's vertices for writing; every copy goes stale, copies 1.. are not refreshed.
    Vertex* EditVertices();

    Vertex* GetVertices(std::uint8_t copy);
    Triangle* GetTriangles(std::uint8_t copy);
    std::uint32_t GetVertexCount(std::uint8_t copy) const;
    std::uint32_t GetTriangleCount(std::uint8_t copy) const;
    std::uint8_t GetCopyCount() const { return copyCount; }
    const VertexTriangleLists* GetAdjacency() const { return copies[0].adjBuilt ? &copies[0].adjTriangles : nullptr; }

    // Upload first if the copy is stale; none if the copy has no buffer.
    IDirect3DVertexBuffer8* GetVertexBuffer(std::uint8_t copy);
    IDirect3DIndexBuffer8* GetIndexBuffer(std::uint8_t copy);
    bool Upload(std::uint8_t copy);
    void Replicate();

private:
    struct Copy {
        std::vector<Vertex> vertices;
        std::vector<Triangle> triangles;
        IDirect3DVertexBuffer8* vertexBuffer = nullptr;
        IDirect3DIndexBuffer8* indexBuffer = nullptr;
        VertexTriangleLists adjTriangles;
        bool adjBuilt = false;
        bool uploaded = false;
        std::uint32_t vertexCount = 0;
        std::uint32_t triangleCount = 0;
    };

    bool UploadVertices(Copy& c);
    bool UploadIndices(Copy& c);
    void MarkAllStale();

    Engine* engine;
    std::uint8_t copyCount;
    std::vector<Copy> copies;
};

// Silhouette edges of copy 0 of the geometry as seen from the light, extruded away from it: a new
// engine-less geometry of 6 vertices per edge and no triangles, owned by the caller. The
// geometry's triangle normals must have been computed.
MeshGeometry* BuildShadowVolume(MeshGeometry& geometry, const ShadowLight& light, const Matrix4& world);
