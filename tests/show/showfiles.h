// Small scene files with the names the two effects look up, written under data/ in the working
// directory, the test's own fresh folder. Coordinates are the file's (z up); the loader swaps y and z.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scenefiles.h"
#include "show/contentnames.h"
#include "tools/datagen/chunkwriter.h"

inline void WritePath(ChunkWriter& w, const std::string& name, const std::vector<FileVertex>& points) {
    WriteMeshObject(w, name, points, {}, false);
}

inline void WriteCamera(ChunkWriter& w, const std::string& name, FileVertex position, FileVertex target) {
    w.Begin(Chunk_Edit_Object).String(name).Begin(Chunk_Obj_Camera);
    w.Floats({position.x, position.y, position.z, target.x, target.y, target.z, 0.0f, 35.0f});
    w.End().End();
}

// The opening scene: a camera and every object and path the heart-scene effect asks for, or with
// `complete` false only the camera and a table.
inline void WriteHeartSceneFile(bool complete) {
    std::filesystem::create_directories(content::DataFolder);
    const ChunkWriter w = SceneFile([&](ChunkWriter& w) {
        w.Begin(Chunk_Edit_Material).Begin(Chunk_Mat_Name).String("noise").End();
        w.Color24(255, 255, 255, Chunk_Mat_Diffuse);
        w.Map(Chunk_Mat_TextureMap, 100, "none.png").End();
        WriteSquare(w, "Table");
        WriteCamera(w, "Camera01", {0, -20, 5}, {0, 0, 2});
        if (!complete) return;
        std::vector<FileVertex> vertices;
        std::vector<FileFace> faces;
        SphereGeometry(6, 8, 1.0f, 0, 0, 2, vertices, faces);
        WriteMeshObject(w, content::SphereObject, vertices, faces, true, "noise");
        SphereGeometry(4, 6, 1.0f, 3, 0, 2, vertices, faces);
        WriteMeshObject(w, content::HeartObject, vertices, faces);
        WriteSquare(w, content::TextObject);
        WritePath(w, content::FlightPath, {{0, -20, 5}, {20, 0, 5}, {0, 20, 5}, {-20, 0, 5}});
        WritePath(w, content::FlightTargetPath, {{0, 0, 2}, {0, 0, 3}});
        WritePath(w, content::RisePath, {{-20, 0, 5}, {-10, 0, 30}, {0, 0, 60}});
        WritePath(w, content::RiseTargetPath, {{0, 0, 2}, {0, 0, 100}});
        for (int slot = 0; slot < content::FireworkPathCount; ++slot) {
            const float x = float(slot * 10 - 15);
            WritePath(w, content::FireworkPath(slot), {{x, 10, 0}, {x, 10, 50}, {x, 10, 100}});
        }
    });
    w.Save(content::DataPath(content::OpeningSceneFile));
}

// The closing scene: the model, the starfield and the plane the fly planes copy.
inline void WriteStarfieldSceneFile() {
    std::filesystem::create_directories(content::DataFolder);
    const ChunkWriter w = SceneFile([](ChunkWriter& w) {
        std::vector<FileVertex> vertices;
        std::vector<FileFace> faces;
        SphereGeometry(4, 6, 0.7f, 0, 0, 0, vertices, faces);
        WriteMeshObject(w, content::ModelObject, vertices, faces);
        SphereGeometry(3, 4, 0.1f, 5, 30, 2, vertices, faces);
        WriteMeshObject(w, content::StarfieldObject, vertices, faces);
        WriteMeshObject(w, content::FlyPlaneObject, {{-4, 0, -3}, {4, 0, -3}, {4, 0, 3}, {-4, 0, 3}},
                        {{0, 1, 2}, {0, 2, 3}}, true, "", {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    });
    w.Save(content::DataPath(content::ClosingSceneFile));
}
