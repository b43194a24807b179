// The loader's material pass: every material entry of a 3DS file into the material table, with
// colours, percentages and texture maps looked up in the engine's texture manager.
#include <optional>

#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/SceneLoader.h"
#include "headers/3deng_dx8/sceneloader_chunks.h"
#include "headers/3deng_dx8/textureman.h"

namespace {

// One texture map as read from its chunk. Only the kind and the amount go on to the material; the
// file name serves to find the texture.
struct MapRecord {
    std::string fileName;
    int kind = 0;
    float amount = 0;
    int amountPercent = 0;
};

// ReadMaterialChunk sends only these six ids here, so -1 is not reached. Another map id needs a
// case in both switches.
int MapKindOf(std::uint16_t id) {
    switch (id) {
    case Chunk_Mat_TextureMap: return Map_Texture;
    case Chunk_Mat_TextureMap2: return Map_Texture2;
    case Chunk_Mat_OpacityMap: return Map_Opacity;
    case Chunk_Mat_SelfIlluminationMap: return Map_SelfIllumination;
    case Chunk_Mat_BumpMap: return Map_Bump;
    case Chunk_Mat_ReflectionMap: return Map_Reflection;
    default: return -1;
    }
}

// None when the map holds no file name as its second sub-chunk: the map chunk is then passed
// over whole.
std::optional<MapRecord> ReadMap(ChunkFile& file, const ChunkHeader& header) {
    MapRecord map;
    map.kind = MapKindOf(header.id);
    // The reads follow the order in the file: first the percentage, then the sub-chunk with the
    // file name. Sub-chunks after the name are left unread; ReadMaterial's loop then meets them as
    // if they belonged to the material itself.
    const Percent amount = ReadPercent(file);
    map.amount = amount.fraction;
    map.amountPercent = amount.integer;
    const ChunkHeader name = ReadChunkHeader(file);
    if (Loader().endOfFile) return std::nullopt;
    if (name.id != Chunk_Map_FileName) {
        SkipRestOfChunk(file, header);
        return std::nullopt;
    }
    map.fileName = ReadString(file);
    return map;
}

// A texture name from the file is looked up only inside the texture directory.
IDirect3DTexture8* MapTexture(const MapRecord& map) {
    LoaderState& state = Loader();
    if (!state.engine || !state.engine->textureManager || !IsContainedName(map.fileName.c_str())) return nullptr;
    // The directory and the name are joined without a separator, so the directory must bring its
    // own. GetTexture adds no reference for the caller: the pointer belongs to the manager's
    // cache, which releases it when the manager is destroyed.
    return state.engine->textureManager->GetTexture((state.textureDirectory + map.fileName).c_str());
}

void ReadMaterialMap(ChunkFile& file, const ChunkHeader& header, Material& material) {
    const std::optional<MapRecord> map = ReadMap(file, header);
    if (!map) return;
    // The texture is null when there is no engine, the name is refused or the file cannot be
    // loaded; the rest of the material is still read.
    material.SetMapTexture(MapTexture(*map), map->kind);
    // Only bump and reflection maps use their amount. For the other kinds the percentage is read
    // just to get past it.
    if (header.id == Chunk_Mat_BumpMap) material.bumpAmount = map->amount;
    if (header.id == Chunk_Mat_ReflectionMap) material.reflectionAmount = map->amount;
}

D3DCOLORVALUE ToColorValue(const ColorF& c) { return {c.r, c.g, c.b, c.a}; }

void ReadMaterialChunk(ChunkFile& file, const ChunkHeader& sub, Material& material) {
    D3DMATERIAL8& d3d = material.d3dMaterial;
    switch (sub.id) {
    // ReadFaceMaterial finds a mesh's material by this name, and the first match in the table
    // wins.
    case Chunk_Mat_Name: material.name = ReadString(file); break;
    case Chunk_Mat_Ambient: d3d.Ambient = ToColorValue(ReadColor(file)); break;
    case Chunk_Mat_Diffuse: d3d.Diffuse = ToColorValue(ReadColor(file)); break;
    case Chunk_Mat_Specular: d3d.Specular = ToColorValue(ReadColor(file)); break;
    case Chunk_Mat_Shininess: {
        const Percent p = ReadPercent(file);
        d3d.Power = float(p.integer);
        if (p.integer > 0) material.specularEnabled = true;
        break;
    }
    case Chunk_Mat_ShininessStrength: {
        // Scales the specular colour read so far (3DS files store 0xA030 first).
        const Percent p = ReadPercent(file);
        // A red of 0.8 with a strength fraction of 0.5 becomes 0.4; alpha is not scaled. A
        // specular colour read after this point would replace the scaled one.
        d3d.Specular.r *= p.fraction;
        d3d.Specular.g *= p.fraction;
        d3d.Specular.b *= p.fraction;
        break;
    }
    // The file gives transparency, the material holds opacity: a fraction of 0.25 becomes 0.75.
    case Chunk_Mat_Transparency: material.opacity = 1.0f - ReadPercent(file).fraction; break;
    case Chunk_Mat_SelfIllumination: {
        const ColorF grey(ReadPercent(file).fraction);
        d3d.Emissive = ToColorValue(grey);
        break;
    }
    case Chunk_Mat_TextureMap:
    case Chunk_Mat_TextureMap2:
    case Chunk_Mat_OpacityMap:
    case Chunk_Mat_SelfIlluminationMap:
    case Chunk_Mat_BumpMap:
    case Chunk_Mat_ReflectionMap: ReadMaterialMap(file, sub, material); break;
    default: SkipChunk(file, sub); break;
    }
}

Material ReadMaterial(ChunkFile& file, const ChunkHeader& header) {
    LoaderState& state = Loader();
    Material material;
    file.Enter(header);
    // A chunk's length includes its own 6-byte header, which has already been read. With a length
    // of 40, the loop below has 34 bytes of sub-chunks to go through.
    state.positionCounter = 6;
    while (state.positionCounter < header.length && !state.endOfFile) {
        const ChunkHeader sub = ReadChunkHeader(file);
        // A header cut off by the end of the data must not be acted on. What was read before it is
        // still returned, so a truncated material keeps its earlier values.
        if (state.endOfFile) break;
        ReadMaterialChunk(file, sub, material);
    }
    return material;
}

}  // namespace

// Must run before the objects are read, since meshes copy their materials out of the table. Every
// failure returns before the table is touched, so the previous one then stays in place.
bool LoadMaterials(const std::string& fileName) {
    LoaderState& state = Loader();
    ChunkFile file;
    if (!file.Open(fileName)) return false;
    // The loader state is shared, so a flag left over from an earlier read would end this pass at
    // once.
    state.endOfFile = false;
    const ChunkHeader main = ReadChunkHeader(file);
    if (state.endOfFile || main.id != Chunk_Main) return false;
    file.Enter(main);
    if (!FindChunk(file, Chunk_Edit)) return false;
    std::vector<Material> materials;
    for (;;) {
        const ChunkHeader header = ReadChunkHeader(file);
        // This is the loop's only way out, so running out of data here is the normal finish and
        // not an error.
        if (state.endOfFile) break;
        if (header.id == Chunk_Edit_Material)
            materials.push_back(ReadMaterial(file, header));
        else
            SkipChunk(file, header);
    }
    state.materialTable = std::move(materials);
    return true;
}
