// A small 3DS chunk writer for tests, fuzz seeds and benchmarks: nested chunks whose lengths are
// patched when they close, little-endian numbers, and helpers for the pieces scenes are made of.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

class ChunkWriter {
public:
    ChunkWriter& Begin(std::uint16_t id) {
        open.push_back(bytes.size());
        Word(id);
        Dword(0);
        return *this;
    }
    ChunkWriter& End() {
        const std::size_t start = open.back();
        open.pop_back();
        Patch(start + 2, static_cast<std::uint32_t>(bytes.size() - start));
        return *this;
    }
    // A chunk with no data and no sub-chunks.
    ChunkWriter& Empty(std::uint16_t id) { return Begin(id).End(); }

    ChunkWriter& Byte(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    ChunkWriter& Word(std::uint16_t v) { return Byte(std::uint8_t(v)).Byte(std::uint8_t(v >> 8)); }
    ChunkWriter& Dword(std::uint32_t v) { return Word(std::uint16_t(v)).Word(std::uint16_t(v >> 16)); }
    ChunkWriter& Float(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return Dword(bits);
    }
    ChunkWriter& Floats(std::initializer_list<float> fs) {
        for (float f : fs) Float(f);
        return *this;
    }
    ChunkWriter& String(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return Byte(0);
    }
    // Overwrites the 32-bit value at `at` (for hand-made broken lengths).
    void Patch(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(v >> (8 * i));
    }

    // Colour and percentage sub-chunks.
    ChunkWriter& Color24(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint16_t id = 0x0011) {
        return Begin(id).Byte(r).Byte(g).Byte(b).End();
    }
    ChunkWriter& ColorFloat(float r, float g, float b, std::uint16_t id = 0x0010) {
        return Begin(id).Floats({r, g, b}).End();
    }
    ChunkWriter& PercentInt(std::uint16_t v) { return Begin(0x0030).Word(v).End(); }
    ChunkWriter& PercentFloat(float v) { return Begin(0x0031).Float(v).End(); }

    // A texture map chunk: amount, then the file name.
    ChunkWriter& Map(std::uint16_t id, std::uint16_t percent, const std::string& file) {
        return Begin(id).PercentInt(percent).Begin(0xA300).String(file).End().End();
    }

    void Save(const std::string& path) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::vector<std::uint8_t> bytes;

private:
    std::vector<std::size_t> open;
};

struct FileVertex {
    float x, y, z;
};
struct FileFace {
    std::uint16_t a, b, c;
};

// A triangle-mesh object (0x4000 / 0x4100) in the file's coordinates; no faces at all (not even
// an empty face chunk) when withFaces is false, which makes it a path.
inline void WriteMeshObject(ChunkWriter& w, const std::string& name, const std::vector<FileVertex>& vertices,
                            const std::vector<FileFace>& faces, bool withFaces = true,
                            const std::string& material = "", const std::vector<std::pair<float, float>>& uv = {}) {
    w.Begin(0x4000).String(name).Begin(0x4100);
    w.Begin(0x4110).Word(std::uint16_t(vertices.size()));
    for (const FileVertex& v : vertices) w.Floats({v.x, v.y, v.z});
    w.End();
    if (!uv.empty()) {
        w.Begin(0x4140).Word(std::uint16_t(uv.size()));
        for (auto [u, v] : uv) w.Floats({u, v});
        w.End();
    }
    if (withFaces) {
        w.Begin(0x4120).Word(std::uint16_t(faces.size()));
        for (const FileFace& f : faces) w.Word(f.a).Word(f.b).Word(f.c).Word(7);
        if (!material.empty()) {
            w.Begin(0x4130).String(material).Word(std::uint16_t(faces.size()));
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
