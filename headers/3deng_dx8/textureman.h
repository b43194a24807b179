// The engine's owner of named device textures: files loaded once by name, the four stock
// textures drawn at start, and creation of empty 32-bit device textures.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "platform/d3d8/d3d8.h"

class Engine;

// Sum of the first three characters (as signed bytes) modulo n.
std::uint32_t HashName(const char* name, std::uint32_t n);

struct TextureEntry {
    std::string name;
    IDirect3DTexture8* texture;  // the one reference the creation returned
};

// A fixed-size hash table with separate chaining; entries are only ever appended.
struct TextureTable {
    explicit TextureTable(std::uint32_t bucketCount_) : bucketCount(bucketCount_), buckets(bucketCount_) {}

    std::uint32_t bucketCount;
    std::vector<std::list<TextureEntry>> buckets;
    std::uint32_t (*hash)(const char* name, std::uint32_t n) = nullptr;
};

class TextureManager {
public:
    explicit TextureManager(Engine* engine);
    ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // The texture filed under `name`, loading the file of that name on first request. Null when
    // the file cannot be loaded (tried again next time) or the name would leave the data folder.
    // The pointer is borrowed: callers never release it.
    IDirect3DTexture8* GetTexture(const char* name);
    // Files `texture` (taking over its reference) under `name`; null files it as "not_a_file_".
    void AddTexture(IDirect3DTexture8* texture, const char* name);
    // An empty A8R8G8B8 texture (full mip chain when mipmapped, system memory when staging), not
    // filed in the cache; null on failure.
    IDirect3DTexture8* CreateDeviceTexture(UINT width, UINT height, DWORD usage, bool mipmapped, bool staging);

    Engine* engine;
    TextureTable table;

private:
    IDirect3DTexture8* Find(const char* name);
    void CreateStockTextures();
};

// True for a relative name none of whose components is "..": a name that cannot reach outside
// the folder it is looked up in.
bool IsContainedName(const char* name);
