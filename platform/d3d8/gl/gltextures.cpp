// Texture upload from the model's CPU copies, render-target texture storage and samplers.
#include "platform/d3d8/gl/gltextures.h"

#include <algorithm>
#include <bit>

#include "platform/d3d8/gl/glcheck.h"
#include "platform/d3d8/model/pixelformat.h"

namespace gl {

TextureCache::~TextureCache() {
    for (auto& entry : textures_) glDeleteTextures(1, &entry.second.name);
}

GLTexture* TextureCache::Create(d3d8::ModelTexture& texture) {
    const TextureFormat* format = FindTextureFormat(texture.Format());
    if (format == nullptr) return nullptr;
    GLTexture made;
    made.format = format;
    made.width = texture.Width();
    made.height = texture.Height();
    made.levels = texture.LevelCount();
    made.levelVersions.assign(made.levels, 0);
    GL_CHECK(glCreateTextures(GL_TEXTURE_2D, 1, &made.name));
    GL_CHECK(glTextureStorage2D(made.name, static_cast<GLsizei>(made.levels), format->internalFormat,
                                static_cast<GLsizei>(made.width), static_cast<GLsizei>(made.height)));
    GL_CHECK(glTextureParameteri(made.name, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(made.levels) - 1));
    GL_CHECK(glTextureParameteriv(made.name, GL_TEXTURE_SWIZZLE_RGBA, format->swizzle));
    if (texture.IsRenderTarget()) {
        // Render targets start transparent black, so no result depends on leftover memory.
        const GLuint zero = 0;
        for (UINT level = 0; level < made.levels; ++level) {
            GL_CHECK(glClearTexImage(made.name, static_cast<GLint>(level), GL_BGRA, GL_UNSIGNED_BYTE, &zero));
        }
    }
    return &textures_.emplace(texture.Id(), made).first->second;
}

const GLTexture* TextureCache::Prepare(d3d8::ModelTexture& texture) {
    auto found = textures_.find(texture.Id());
    GLTexture* gl = found != textures_.end() ? &found->second : Create(texture);
    if (gl == nullptr) return nullptr;
    for (UINT level = 0; level < gl->levels; ++level) {
        d3d8::ModelSurface* surface = texture.Level(level);
        if (!surface->HasCpuStorage() || surface->Version() == gl->levelVersions[level]) continue;
        const UINT bytesPerPixel = d3d8::BytesPerPixel(texture.Format());
        GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
        GL_CHECK(glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(surface->Pitch() / bytesPerPixel)));
        GL_CHECK(glTextureSubImage2D(gl->name, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(surface->Width()),
                                     static_cast<GLsizei>(surface->Height()), gl->format->uploadFormat,
                                     gl->format->uploadType, surface->Bytes()));
        GL_CHECK(glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
        gl->levelVersions[level] = surface->Version();
    }
    return gl;
}

void TextureCache::Destroy(std::uint64_t id) {
    auto found = textures_.find(id);
    if (found == textures_.end()) return;
    glDeleteTextures(1, &found->second.name);
    textures_.erase(found);
}

void UploadArgbLevel(GLuint texture, UINT level, UINT width, UINT height, const DWORD* argb) {
    GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 4));
    GL_CHECK(glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
    GL_CHECK(glTextureSubImage2D(texture, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(width),
                                 static_cast<GLsizei>(height), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb));
}

SamplerCache::SamplerCache() {
    anisotropy_ = epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
                  epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
}

SamplerCache::~SamplerCache() {
    for (auto& entry : samplers_) glDeleteSamplers(1, &entry.second);
}

GLuint SamplerCache::Get(const std::array<DWORD, D3D8_TEXTURESTAGESTATE_COUNT>& s) {
    const Key key = {s[D3DTSS_MAGFILTER],     s[D3DTSS_MINFILTER],     s[D3DTSS_MIPFILTER],
                     s[D3DTSS_ADDRESSU],      s[D3DTSS_ADDRESSV],      s[D3DTSS_BORDERCOLOR],
                     s[D3DTSS_MIPMAPLODBIAS], s[D3DTSS_MAXMIPLEVEL],   s[D3DTSS_MAXANISOTROPY]};
    auto found = samplers_.find(key);
    if (found != samplers_.end()) return found->second;
    GLuint sampler = 0;
    GL_CHECK(glCreateSamplers(1, &sampler));
    GL_CHECK(glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(MagFilter(key[0]))));
    GL_CHECK(glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(MinFilter(key[1], key[2]))));
    GL_CHECK(glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(key[3]))));
    GL_CHECK(glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(key[4]))));
    const DWORD border = key[5];
    const float borderColor[4] = {static_cast<float>((border >> 16) & 0xFF) / 255.0f,
                                  static_cast<float>((border >> 8) & 0xFF) / 255.0f,
                                  static_cast<float>(border & 0xFF) / 255.0f,
                                  static_cast<float>(border >> 24) / 255.0f};
    GL_CHECK(glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColor));
    GL_CHECK(glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, std::bit_cast<float>(key[6])));
    // MAXMIPLEVEL names the most detailed level a stage may use.
    GL_CHECK(glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(key[7])));
    const bool anisotropic = key[0] == D3DTEXF_ANISOTROPIC || key[1] == D3DTEXF_ANISOTROPIC;
    if (anisotropy_ && anisotropic) {
        GL_CHECK(glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                     static_cast<float>(std::clamp<DWORD>(key[8], 1, 16))));
    }
    samplers_.emplace(key, sampler);
    return sampler;
}

}  // namespace gl
