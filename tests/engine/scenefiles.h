// Scene files for the loader tests: a main chunk around an editor chunk, saved under a name of
// the test's own in the working directory.
#pragma once

#include <functional>
#include <string>

#include "engine/chunkwriter.h"

inline ChunkWriter SceneFile(const std::function<void(ChunkWriter&)>& editor) {
    ChunkWriter w;
    w.Begin(0x4D4D).Begin(0x0002).Dword(3).End();  // version chunk, skipped
    w.Begin(0x3D3D);
    editor(w);
    w.End();
    w.Begin(0xB000).Begin(0xB00A).Word(5).End().End();  // keyframer, never read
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
    w.Begin(0xAFFF).Begin(0xA000).String(name).End();
    w.Begin(0xA020).Color24(200, 100, 50).End();
    if (transparency) w.Begin(0xA050).PercentInt(transparency).End();
    w.End();
}
