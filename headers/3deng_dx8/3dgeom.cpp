// Mesh geometry: copies, lazy device uploads, smoothed normals and shadow volumes.
#include "headers/3deng_dx8/3dgeom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

// Keeps mesh data in system memory and mirrors it into device buffers. Copy 0 is the master:
// SetGeometry and ComputeNormals change it and then call Replicate, which overwrites the other
// copies and uploads. A stale flag per copy lets the buffer getters upload on demand.
// BuildShadowVolume reads copy 0, including the triangle normals left by ComputeNormals, and
// returns a separate geometry that has no engine.
constexpr float OneThird = 0.33333334f;  // bits 0x3EAAAAAB

bool ValidTriangle(const Triangle& t, std::uint32_t vertexCount) {
    return t.a < vertexCount && t.b < vertexCount && t.c < vertexCount;
}

// Takes the pointer by reference so that the owner's field becomes null, which is what makes the
// upload code create a new buffer.
template <typename Buffer>
void ReleaseBuffer(Buffer*& buffer) {
    if (buffer) buffer->Release();
    buffer = nullptr;
}

}  // namespace

// Counts, sums, then fills. For triangles (0,1,2) and (2,1,3) over 4 vertices the counts give
// offsets 0,1,3,5,6 and the flat list 0,0,1,0,1,1, so vertex 1 owns entries 1 and 2: triangles 0
// and 1.
VertexTriangleLists BuildVertexTriangleLists(const Triangle* triangles, std::uint32_t triangleCount,
                                             std::uint32_t vertexCount) {
    VertexTriangleLists lists;
    lists.offsets.assign(std::size_t(vertexCount) + 1, 0);
    // Calls f(vertex, triangle) once per distinct in-range vertex of each triangle.
    auto forEachIncidence = [&](auto&& f) {
        for (std::uint32_t j = 0; j < triangleCount; ++j) {
            const Triangle& t = triangles[j];
            if (!ValidTriangle(t, vertexCount)) continue;
            f(t.a, j);
            if (t.b != t.a) f(t.b, j);
            if (t.c != t.a && t.c != t.b) f(t.c, j);
        }
    };
    // Counting one slot higher lets the running sum below turn each entry into the start of its
    // vertex's range.
    forEachIncidence([&](std::uint32_t v, std::uint32_t) { ++lists.offsets[v + 1]; });
    for (std::uint32_t i = 0; i < vertexCount; ++i) lists.offsets[i + 1] += lists.offsets[i];
    lists.triangles.resize(lists.offsets[vertexCount]);
    // Triangles are visited in ascending order, so every list comes out ascending.
    std::vector<std::uint32_t> fill(lists.offsets.begin(), lists.offsets.end() - 1);
    // The fill cursor starts at the vertex's offset and advances with each entry; the offsets
    // themselves must stay intact for the readers.
    forEachIncidence([&](std::uint32_t v, std::uint32_t j) { lists.triangles[fill[v]++] = j; });
    return lists;
}

// The engine is borrowed, not owned, and may be null, in which case the geometry lives in system
// memory only. A copy count of 0 is accepted.
MeshGeometry::MeshGeometry(std::uint8_t copyCount_, Engine* engine_)
    : engine(engine_), copyCount(copyCount_), copies(copyCount_) {}

MeshGeometry::~MeshGeometry() {
    for (Copy& c : copies) {
        ReleaseBuffer(c.vertexBuffer);
        ReleaseBuffer(c.indexBuffer);
    }
}

void MeshGeometry::MarkAllStale() {
    for (Copy& c : copies) c.uploaded = false;
}

// The source arrays must not lie inside copy 0, because its vectors are reset before the data is
// copied in.
void MeshGeometry::SetGeometry(const Vertex* vertices, const Triangle* triangles, std::uint32_t vertexCount,
                               std::uint32_t triangleCount) {
    if (copies.empty()) return;
    MarkAllStale();
    // The adjacency describes the old triangles; without this reset ComputeNormals would reuse it
    // for the new ones.
    for (Copy& c : copies) c.adjBuilt = false;
    Copy& master = copies[0];
    master.vertices.assign(vertexCount, Vertex());
    master.triangles.assign(triangleCount, Triangle());
    if (vertices) std::copy(vertices, vertices + vertexCount, master.vertices.begin());
    if (triangles) std::copy(triangles, triangles + triangleCount, master.triangles.begin());
    master.vertexCount = vertexCount;
    master.triangleCount = triangleCount;
    Replicate();
}

void MeshGeometry::ComputeNormals() {
    if (copies.empty()) return;
    // Replicate uploads copy 0 only if it is stale, so without this the new normals would not
    // reach its buffer.
    MarkAllStale();
    Copy& master = copies[0];
    const std::uint32_t n = master.vertexCount;
    Vertex* v = master.vertices.data();
    for (Triangle& t : master.triangles) {
        // A triangle naming a vertex that does not exist gets no normal and touches nothing.
        if (!ValidTriangle(t, n)) {
            t.normal = Vector3();
            continue;
        }
        const Vector3& pa = v[t.a].position;
        // Left unnormalised so that larger triangles weigh more in the vertex sums. Edges (2,0,0)
        // and (0,2,0) give (0,0,4), twice the area of 2.
        t.normal = Vector3::Cross(v[t.b].position - pa, v[t.c].position - pa);
    }
    // The lists depend on indices alone, so they survive vertex edits and are rebuilt only after
    // SetGeometry.
    if (!master.adjBuilt)
        master.adjTriangles = BuildVertexTriangleLists(master.triangles.data(), master.triangleCount, n);
    const VertexTriangleLists& adj = master.adjTriangles;
    for (std::uint32_t i = 0; i < n; ++i) {
        Vector3 sum;
        const std::uint32_t* list = adj.Begin(i);
        const std::uint32_t count = adj.Count(i);
        for (std::uint32_t k = 0; k < count; ++k) sum = sum + master.triangles[list[k]].normal;
        // A vertex that no triangle uses keeps a zero normal rather than 0 / 0.
        if (count == 0) {
            v[i].normal = Vector3();
            continue;
        }
        const float inv = 1.0f / std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
        v[i].normal = sum * inv;
    }
    master.adjBuilt = true;
    Replicate();
}

// The copies go stale when the pointer is handed out, not when it is written through. If a buffer
// is fetched in between, that copy counts as uploaded again and later writes need a fresh call.
// Call Replicate or ComputeNormals afterwards to bring the other copies up to date.
Vertex* MeshGeometry::EditVertices() {
    if (copies.empty()) return nullptr;
    MarkAllStale();
    return copies[0].vertices.empty() ? nullptr : copies[0].vertices.data();
}

// Unlike EditVertices this marks nothing stale, so a change made through the pointer does not by
// itself cause an upload.
Vertex* MeshGeometry::GetVertices(std::uint8_t copy) {
    if (copy >= copyCount || copies[copy].vertices.empty()) return nullptr;
    return copies[copy].vertices.data();
}

Triangle* MeshGeometry::GetTriangles(std::uint8_t copy) {
    if (copy >= copyCount || copies[copy].triangles.empty()) return nullptr;
    return copies[copy].triangles.data();
}

// A bad copy number yields the BadCopy marker, a very large value that must be tested for before
// it is used as a loop bound.
std::uint32_t MeshGeometry::GetVertexCount(std::uint8_t copy) const {
    return copy < copyCount ? copies[copy].vertexCount : BadCopy;
}

std::uint32_t MeshGeometry::GetTriangleCount(std::uint8_t copy) const {
    return copy < copyCount ? copies[copy].triangleCount : BadCopy;
}

// A failed upload leaves the copy stale, so the next request tries again.
IDirect3DVertexBuffer8* MeshGeometry::GetVertexBuffer(std::uint8_t copy) {
    if (copy >= copyCount) return nullptr;
    if (!copies[copy].uploaded) Upload(copy);
    return copies[copy].vertexBuffer;
}

IDirect3DIndexBuffer8* MeshGeometry::GetIndexBuffer(std::uint8_t copy) {
    if (copy >= copyCount) return nullptr;
    if (!copies[copy].uploaded) Upload(copy);
    return copies[copy].indexBuffer;
}

// Adjacency is not replicated; it exists for copy 0 alone.
void MeshGeometry::Replicate() {
    if (copies.empty()) return;
    const Copy& master = copies[0];
    for (std::uint8_t k = 1; k < copyCount; ++k) {
        Copy& c = copies[k];
        c.vertexCount = master.vertexCount;
        c.triangleCount = master.triangleCount;
        c.vertices = master.vertices;
        c.triangles = master.triangles;
        // Uploaded whatever the flag says, since the contents were just overwritten and Replicate
        // can be called without the copies having been marked stale.
        Upload(k);
    }
    if (!copies[0].uploaded) Upload(0);
}

bool MeshGeometry::Upload(std::uint8_t copy) {
    if (!engine || !engine->device || copy >= copyCount) return false;
    Copy& c = copies[copy];
    if (!UploadVertices(c) || !UploadIndices(c)) return false;
    // Set only once both buffers are filled, so a failure in either one causes both to be uploaded
    // again.
    c.uploaded = true;
    return true;
}

bool MeshGeometry::UploadVertices(Copy& c) {
    if (c.vertexBuffer) {
        D3DVERTEXBUFFER_DESC desc{};
        c.vertexBuffer->GetDesc(&desc);
        // A buffer is reused only when its vertex count matches exactly; a smaller mesh also gets
        // a new one.
        if (desc.Size / VertexStride != c.vertexCount) ReleaseBuffer(c.vertexBuffer);
    }
    if (!c.vertexBuffer &&
        engine->device->CreateVertexBuffer(c.vertexCount * VertexStride, 0, VertexFormat, D3DPOOL_DEFAULT,
                                           &c.vertexBuffer) != D3D_OK) {
        c.vertexBuffer = nullptr;
        return false;
    }
    BYTE* data = nullptr;
    if (!Engine::LockVertexBuffer(c.vertexBuffer, &data)) return false;
    // The bytes are copied raw, so the memory layout of Vertex must agree with VertexStride and
    // VertexFormat. An empty vector may have a null data pointer, hence the test.
    if (c.vertexCount) std::memcpy(data, c.vertices.data(), std::size_t(c.vertexCount) * VertexStride);
    Engine::UnlockBuffer(c.vertexBuffer);
    return true;
}

bool MeshGeometry::UploadIndices(Copy& c) {
    if (c.indexBuffer) {
        D3DINDEXBUFFER_DESC desc{};
        c.indexBuffer->GetDesc(&desc);
        // Each triangle takes three 16-bit indices: 10 triangles make 60 bytes, or 30 indices.
        if (desc.Size / 2 != c.triangleCount * 3) ReleaseBuffer(c.indexBuffer);
    }
    if (!c.indexBuffer &&
        engine->device->CreateIndexBuffer(c.triangleCount * 6, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &c.indexBuffer) !=
            D3D_OK) {
        c.indexBuffer = nullptr;
        return false;
    }
    BYTE* data = nullptr;
    if (!Engine::LockIndexBuffer(c.indexBuffer, &data)) return false;
    auto* out = reinterpret_cast<std::uint16_t*>(data);
    // Copied index by index because each Triangle record also carries its normal, which does not
    // belong in the buffer.
    for (const Triangle& t : c.triangles) {
        *out++ = t.a;
        *out++ = t.b;
        *out++ = t.c;
    }
    Engine::UnlockBuffer(c.indexBuffer);
    return true;
}

namespace {

// The silhouette: edges used by an odd number of away-facing triangles, in the order the
// front-to-back toggling of the edge list leaves them. The position index keeps each toggle O(1)
// while giving the same order as a linear search.
class EdgeToggler {
public:
    explicit EdgeToggler(std::size_t capacity) { edges.reserve(capacity); }

    // Adds an edge that is absent and removes one that is present. The key puts the smaller index
    // first, so (5,3) and (3,5) are the same edge, as when neighbouring triangles run along it in
    // opposite directions. The edge itself keeps the direction in which it was added.
    void Toggle(std::uint16_t x, std::uint16_t y) {
        const std::uint32_t key = x < y ? (std::uint32_t(x) << 16 | y) : (std::uint32_t(y) << 16 | x);
        auto found = position.find(key);
        if (found == position.end()) {
            position.emplace(key, edges.size());
            edges.push_back({x, y});
            return;
        }
        // Copied out because erasing the entry invalidates the iterator.
        const std::size_t k = found->second;
        position.erase(found);
        // The last edge moves into the gap and its recorded position is corrected. When the
        // removed edge is itself the last, popping it is enough.
        if (k + 1 != edges.size()) {
            edges[k] = edges.back();
            position[KeyOf(edges[k])] = k;
        }
        edges.pop_back();
    }

    const std::vector<Edge>& Edges() const { return edges; }

private:
    static std::uint32_t KeyOf(const Edge& e) {
        return e.x < e.y ? (std::uint32_t(e.x) << 16 | e.y) : (std::uint32_t(e.y) << 16 | e.x);
    }

    std::vector<Edge> edges;
    std::unordered_map<std::uint32_t, std::size_t> position;
};

}  // namespace

MeshGeometry* BuildShadowVolume(MeshGeometry& geometry, const ShadowLight& light, const Matrix4& world) {
    const Matrix4 inv = world.Inverse();
    // Moving the light into mesh space once avoids transforming every vertex into world space.
    Vector3 lightInMesh = light.position;
    lightInMesh.TransformPoint(inv);
    auto lightVector = [&](const Vector3& x) { return light.directional ? light.direction : x - lightInMesh; };

    const std::uint32_t vertexCount = geometry.GetVertexCount(0);
    const std::uint32_t triangleCount = geometry.GetTriangleCount(0);
    const Vertex* v = geometry.GetVertices(0);
    const Triangle* triangles = geometry.GetTriangles(0);

    // Three edges per triangle is the upper limit, so the edge list does not reallocate.
    EdgeToggler toggler(std::size_t(triangleCount) * 3);
    for (std::uint32_t i = 0; i < triangleCount; ++i) {
        const Triangle& t = triangles[i];
        if (!ValidTriangle(t, vertexCount)) continue;
        const Vector3 centre = (v[t.a].position + v[t.b].position + v[t.c].position) * OneThird;
        // The light vector points away from a point light, so a product of zero or more means the
        // triangle faces away or is edge-on. With the light at (0,0,10), a centre at the origin
        // and normal (0,0,4), the product is -40 and the triangle is skipped.
        if (Vector3::Dot(lightVector(centre), t.normal) >= 0) {
            // An edge shared by two away-facing triangles is toggled twice and cancels out, which
            // leaves the outline between them and the lit side.
            toggler.Toggle(t.a, t.b);
            toggler.Toggle(t.b, t.c);
            toggler.Toggle(t.c, t.a);
        }
    }

    std::vector<Vertex> out;
    out.reserve(toggler.Edges().size() * 6);
    for (const Edge& e : toggler.Edges()) {
        const Vector3& px = v[e.x].position;
        const Vector3& py = v[e.y].position;
        // The light vector is not normalised, so with a point light the extrusion grows with
        // distance: a vertex 2 units away is moved by 200000.
        const Vertex xFar(px + lightVector(px) * MeshGeometry::ShadowExtrusion, 0, 0, 0x00FFFFFF);
        const Vertex yFar(py + lightVector(py) * MeshGeometry::ShadowExtrusion, 0, 0, 0x00FFFFFF);
        // Two triangles, x-y-yFar and x-yFar-xFar, form the side wall that stretches from the edge
        // to its extruded counterpart.
        out.insert(out.end(), {v[e.x], v[e.y], yFar, v[e.x], yFar, xFar});
    }
    auto* volume = new MeshGeometry(1, nullptr);
    // SetGeometry copies the vertices, so the local vector may go out of scope. With no silhouette
    // edges the result is an empty geometry, not null.
    volume->SetGeometry(out.data(), nullptr, static_cast<std::uint32_t>(out.size()), 0);
    return volume;
}
