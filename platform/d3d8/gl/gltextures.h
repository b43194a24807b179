// GL copies of the model's textures (uploaded from the CPU copies when a level's version
// changes; render-target textures live only here) and the sampler objects for stage states.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/d3d8/gl/glenums.h"
#include "platform/d3d8/model/resources.h"

namespace gl {

struct GLTexture {
    GLuint name = 0;
    const TextureFormat* format = nullptr;
    UINT width = 0, height = 0, levels = 0;
    std::vector<std::uint64_t> levelVersions;  // CPU version each level was uploaded at
};

class TextureCache {
public:
    explicit TextureCache(Profile profile) : profile_(profile) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL texture for the model's texture with every changed level uploaded; null when GL
    // cannot hold its format.
    const GLTexture* Prepare(d3d8::ModelTexture& texture);
    void Destroy(std::uint64_t id);

private:
    GLTexture* Create(d3d8::ModelTexture& texture);
    void UploadLevel(const GLTexture& gl, UINT level, d3d8::ModelSurface& surface);
    Profile profile_;
    std::unordered_map<std::uint64_t, GLTexture> textures_;
    std::vector<DWORD> argb_;  // ES upload scratch
};

// Uploads one level from ARGB pixels (row 0 at the top, tightly packed). Binds the texture on
// the active unit.
void UploadArgbLevel(Profile profile, const GLTexture& texture, UINT level, UINT width, UINT height, const DWORD* argb);

// Sampler objects keyed by the sampler part of a stage's states.
class SamplerCache {
public:
    explicit SamplerCache(Profile profile);
    ~SamplerCache();
    SamplerCache(const SamplerCache&) = delete;
    SamplerCache& operator=(const SamplerCache&) = delete;

    GLuint Get(const std::array<DWORD, D3D8_TEXTURESTAGESTATE_COUNT>& stageStates);

private:
    using Key = std::array<DWORD, 9>;
    std::map<Key, GLuint> samplers_;
    Profile profile_;
    bool anisotropy_ = false;
};

}  // namespace gl
