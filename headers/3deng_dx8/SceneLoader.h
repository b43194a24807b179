// The 3DS loader: whole scenes (meshes, materials, lights, cameras, paths, ambient colour) or one
// named mesh, converted to the engine's coordinates, and the cache file of computed normals. Its
// state is process-wide: one load at a time.
#pragma once

#include <string>

class Engine;
class Mesh;
class Scene;

// The engine whose device and texture manager loaded objects use; loads fail while it is none.
void SetLoaderEngine(Engine* engine);
// Put in front of every texture file name a file names (default empty).
void SetTextureDirectory(const std::string& directory);
// After computing normals, LoadScene writes the normals cache when this is on (default off).
void SetWriteNormalsCache(bool on);

// Replaces the material table with the file's materials.
bool LoadMaterials(const std::string& fileName);
// A new scene owned by the caller, or null.
Scene* LoadScene(const std::string& fileName);
// The first mesh of that name in the file, with computed normals, owned by the caller; or null.
Mesh* LoadMesh(const std::string& fileName, const std::string& objectName);

// Restores every mesh's normals from the cache; false on any mismatch or a truncated file.
bool ReadNormalsCache(const std::string& fileName, Scene& scene);
void WriteNormalsCache(const std::string& fileName, Scene& scene);
