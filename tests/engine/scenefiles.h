// Scene files for the loader tests: a main chunk around an editor chunk, saved under a name of
// the test's own in the working directory.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "tools/datagen/chunkwriter.h"

struct FileVertex {
    float x, y, z;
};
struct FileFace {
    std::uint16_t a, b, c;
};

// A triangle-mesh object (Chunk_Edit_Object / Chunk_Obj_TriMesh) in the file's coordinates; no faces at all (not even
// an empty face chunk) when withFaces is false, which makes it a path.
inline void WriteMeshObject(ChunkWriter& w, const std::string& name, const std::vector<FileVertex>& vertices,
                            const std::vector<FileFace>& faces, bool withFaces = true,
                            const std::string& material = "", const std::vector<std::pair<float, float>>& uv = {}) {
    w.Begin(Chunk_Edit_Object).String(name).Begin(Chunk_Obj_TriMesh);
    w.Begin(Chunk_Tri_Vertices).Word(std::uint16_t(vertices.size()));
    for (const FileVertex& v : vertices) w.Floats({v.x, v.y, v.z});
    w.End();
    if (!uv.empty()) {
        w.Begin(Chunk_Tri_TexCoords).Word(std::uint16_t(uv.size()));
        for (auto [u, v] : uv) w.Floats({u, v});
        w.End();
    }
    if (withFaces) {
        w.Begin(Chunk_Tri_Faces).Word(std::uint16_t(faces.size()));
        for (const FileFace& f : faces) w.Word(f.a).Word(f.b).Word(f.c).Word(7);
        if (!material.empty()) {
            w.Begin(Chunk_Tri_FaceMaterial).String(material).Word(std::uint16_t(faces.size()));
            for (std::size_t i = 0; i < faces.size(); ++i) w.Word(std::uint16_t(i));
            w.End();
        }
        w.End();
    }
    w.End().End();
}

// A closed UV sphere of (rings - 1) * segments + 2 vertices and 2 * segments * (rings - 1)
// triangles, centred on (cx, cy, cz).
inline void SphereGeometry(int rings, int segments, float radius, float cx, float cy, float cz,
                           std::vector<FileVertex>& vertices, std::vector<FileFace>& faces) {
    vertices.clear();
    faces.clear();
    vertices.push_back({cx, cy, cz + radius});
    for (int i = 1; i < rings; ++i) {
        const float theta = 3.14159265f * float(i) / float(rings);
        for (int j = 0; j < segments; ++j) {
            const float phi = 2 * 3.14159265f * float(j) / float(segments);
            vertices.push_back({cx + radius * std::sin(theta) * std::cos(phi), cy + radius * std::sin(theta) * std::sin(phi),
                                cz + radius * std::cos(theta)});
        }
    }
    vertices.push_back({cx, cy, cz - radius});
    const auto ring = [&](int i, int j) { return std::uint16_t(1 + (i - 1) * segments + (j % segments)); };
    const auto bottom = std::uint16_t(vertices.size() - 1);
    for (int j = 0; j < segments; ++j) faces.push_back({0, ring(1, j), ring(1, j + 1)});
    for (int i = 1; i + 1 < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            faces.push_back({ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
            faces.push_back({ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
        }
    }
    for (int j = 0; j < segments; ++j) faces.push_back({ring(rings - 1, j), bottom, ring(rings - 1, j + 1)});
}

inline ChunkWriter SceneFile(const std::function<void(ChunkWriter&)>& editor) {
    ChunkWriter w;
    w.Begin(Chunk_Main).Begin(Chunk_Version).Dword(3).End();  // version chunk, skipped
    w.Begin(Chunk_Edit);
    editor(w);
    w.End();
    w.Begin(Chunk_Keyframer).Begin(Chunk_Kf_Header).Word(5).End().End();  // keyframer, never read
    w.End();
    return w;
}

inline std::string Saved(const ChunkWriter& w, const std::string& name) {
    w.Save(name);
    return name;
}

// A unit square (two triangles) in the file's x-y plane.
inline void WriteSquare(ChunkWriter& w, const std::string& name, const std::string& material = "") {
    WriteMeshObject(w, name, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}, true, material);
}

inline void WriteMaterial(ChunkWriter& w, const std::string& name, std::uint16_t transparency = 0) {
    w.Begin(Chunk_Edit_Material).Begin(Chunk_Mat_Name).String(name).End();
    w.Begin(Chunk_Mat_Diffuse).Color24(200, 100, 50).End();
    if (transparency) w.Begin(Chunk_Mat_Transparency).PercentInt(transparency).End();
    w.End();
}
