// Small scene files with the names the two effects look up, written under data/ in the test's
// working directory. Coordinates are the file's (z up); the loader swaps y and z.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/datagen/chunkwriter.h"
#include "engine/scenefiles.h"

inline void WritePath(ChunkWriter& w, const std::string& name, const std::vector<FileVertex>& points) {
    WriteMeshObject(w, name, points, {}, false);
}

inline void WriteCamera(ChunkWriter& w, const std::string& name, FileVertex position, FileVertex target) {
    w.Begin(0x4000).String(name).Begin(0x4700);
    w.Floats({position.x, position.y, position.z, target.x, target.y, target.z, 0.0f, 35.0f});
    w.End().End();
}

// The opening scene: a camera and every object and path the heart-scene effect asks for, or with
// `complete` false only the camera and a table.
inline void WriteHeartSceneFile(bool complete) {
    std::filesystem::create_directories("data");
    const ChunkWriter w = SceneFile([&](ChunkWriter& w) {
        w.Begin(0xAFFF).Begin(0xA000).String("noise").End().Color24(255, 255, 255, 0xA020);
        w.Map(0xA200, 100, "none.png").End();
        WriteSquare(w, "Table");
        WriteCamera(w, "Camera01", {0, -20, 5}, {0, 0, 2});
        if (!complete) return;
        std::vector<FileVertex> vertices;
        std::vector<FileFace> faces;
        SphereGeometry(6, 8, 1.0f, 0, 0, 2, vertices, faces);
        WriteMeshObject(w, "Sphere", vertices, faces, true, "noise");
        SphereGeometry(4, 6, 1.0f, 3, 0, 2, vertices, faces);
        WriteMeshObject(w, "Heart", vertices, faces);
        WriteSquare(w, "Text");
        WritePath(w, "Path01", {{0, -20, 5}, {20, 0, 5}, {0, 20, 5}, {-20, 0, 5}});
        WritePath(w, "TargPath", {{0, 0, 2}, {0, 0, 3}});
        WritePath(w, "CPath2", {{-20, 0, 5}, {-10, 0, 30}, {0, 0, 60}});
        WritePath(w, "CTarg2", {{0, 0, 2}, {0, 0, 100}});
        for (int i = 1; i <= 4; ++i) {
            const float x = float(i * 10 - 25);
            WritePath(w, "PPath0" + std::to_string(i), {{x, 10, 0}, {x, 10, 50}, {x, 10, 100}});
        }
    });
    w.Save("data/tourta.3ds");
}

// The closing scene: "Lorvana", "Starfield" and "Plane01".
inline void WriteStarfieldSceneFile() {
    std::filesystem::create_directories("data");
    const ChunkWriter w = SceneFile([](ChunkWriter& w) {
        std::vector<FileVertex> vertices;
        std::vector<FileFace> faces;
        SphereGeometry(4, 6, 0.7f, 0, 0, 0, vertices, faces);
        WriteMeshObject(w, "Lorvana", vertices, faces);
        SphereGeometry(3, 4, 0.1f, 5, 30, 2, vertices, faces);
        WriteMeshObject(w, "Starfield", vertices, faces);
        WriteMeshObject(w, "Plane01", {{-4, 0, -3}, {4, 0, -3}, {4, 0, 3}, {-4, 0, 3}}, {{0, 1, 2}, {0, 2, 3}}, true, "",
                        {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    });
    w.Save("data/lorvana.3ds");
}
