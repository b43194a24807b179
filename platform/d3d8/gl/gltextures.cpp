// Texture upload from the model's CPU copies, render-target texture storage and samplers.
#include "platform/d3d8/gl/gltextures.h"

#include <algorithm>
#include <bit>

#include "platform/d3d8/gl/glcheck.h"
#include "platform/d3d8/pixelformat.h"

namespace gl {

namespace {

// ARGB pixels (0xAARRGGBB) to the RGBA bytes ES uploads, in place; RGB565 storage takes RGB
// bytes (its only byte upload), packed 3 to a pixel.
void ArgbToEsBytes(GLenum internalFormat, DWORD* pixels, std::size_t count) {
    // Output is written over the input, which works because each word is read before its bytes are
    // written and at most 4 bytes go out per 4 read. 0x80112233 becomes 11 22 33 80, or 11 22 33
    // for RGB565.
    auto* bytes = reinterpret_cast<BYTE*>(pixels);
    const bool rgb = internalFormat == GL_RGB565;
    BYTE* out = bytes;
    for (std::size_t i = 0; i < count; ++i) {
        const DWORD c = pixels[i];
        *out++ = static_cast<BYTE>(c >> 16);
        *out++ = static_cast<BYTE>(c >> 8);
        *out++ = static_cast<BYTE>(c);
        if (!rgb) *out++ = static_cast<BYTE>(c >> 24);
    }
}

// Uploads to the texture currently bound, and leaves the caller's pixels converted, so they can't
// be used as ARGB afterwards.
void EsUpload(GLenum internalFormat, UINT level, UINT width, UINT height, DWORD* argb) {
    ArgbToEsBytes(internalFormat, argb, std::size_t{width} * height);
    const bool rgb = internalFormat == GL_RGB565;
    // RGB rows are packed without padding: a row 5 pixels wide takes 15 bytes, where an alignment
    // of 4 would make GL step 16.
    GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    GL_CHECK(glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
    GL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(width),
                             static_cast<GLsizei>(height), rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, argb));
}

}  // namespace

TextureCache::~TextureCache() {
    for (auto& entry : textures_) glDeleteTextures(1, &entry.second.name);
}

// Makes the GL texture with storage for all its levels and leaves it bound, which Prepare relies
// on. An unknown format returns null before anything is created.
GLTexture* TextureCache::Create(d3d8::ModelTexture& texture) {
    const TextureFormat* format = FindTextureFormat(texture.Format());
    if (format == nullptr) return nullptr;
    GLTexture made;
    made.format = format;
    made.width = texture.Width();
    made.height = texture.Height();
    made.levels = texture.LevelCount();
    // Version 0 means nothing uploaded yet; Prepare sends a level once its surface's version
    // differs from this.
    made.levelVersions.assign(made.levels, 0);
    GL_CHECK(glGenTextures(1, &made.name));
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, made.name));
    GL_CHECK(glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(made.levels), format->Internal(profile_),
                            static_cast<GLsizei>(made.width), static_cast<GLsizei>(made.height)));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(made.levels) - 1));
    // ES 3 has no GL_TEXTURE_SWIZZLE_RGBA. There UploadLevel converts the rows to ARGB first, so
    // the channels are already in place.
    if (profile_ == Profile::Desktop) {
        GL_CHECK(glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, format->swizzle));
    }
    if (texture.IsRenderTarget()) {
        // Render targets start transparent black (alpha 1 where the format has none, which ES
        // stores), so no result depends on leftover memory.
        const DWORD start = format->hasAlpha ? 0u : 0xFF000000u;
        for (UINT level = 0; level < made.levels; ++level) {
            // Sizes halve per level but stop at 1: level 3 of a 256 x 4 texture is 32 x 1.
            const UINT w = std::max<UINT>(made.width >> level, 1), h = std::max<UINT>(made.height >> level, 1);
            argb_.assign(std::size_t{w} * h, start);
            UploadArgbLevel(profile_, made, level, w, h, argb_.data());
        }
    }
    return &textures_.emplace(texture.Id(), made).first->second;
}

// Expects the texture to be bound already. Source rows lie Pitch() bytes apart, which may be more
// than the pixels need.
void TextureCache::UploadLevel(const GLTexture& gl, UINT level, d3d8::ModelSurface& surface) {
    const UINT width = surface.Width(), height = surface.Height();
    if (profile_ == Profile::Es3) {
        // argb_ is scratch memory shared by uploads; the rows are written into it without gaps, as
        // EsUpload expects.
        argb_.resize(std::size_t{width} * height);
        for (UINT y = 0; y < height; ++y) {
            d3d8::RowToArgb(gl.format->format, surface.Bytes() + std::size_t{y} * surface.Pitch(),
                            &argb_[std::size_t{y} * width], width);
        }
        EsUpload(gl.format->esInternalFormat, level, width, height, argb_.data());
        return;
    }
    const UINT bytesPerPixel = d3d8::BytesPerPixel(gl.format->format);
    GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    // GL counts the row length in pixels, not bytes: a pitch of 128 with 4 bytes per pixel gives
    // 32, whatever the width of the level.
    GL_CHECK(glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(surface.Pitch() / bytesPerPixel)));
    GL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(width),
                             static_cast<GLsizei>(height), gl.format->uploadFormat, gl.format->uploadType,
                             surface.Bytes()));
    // Back to the default, so this surface's stride does not carry over into a later upload.
    GL_CHECK(glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
}

// Call before a texture is sampled or attached: it creates the texture on first use, then sends
// just the levels whose CPU copy changed. The pointer is good until Destroy is called for this id.
const GLTexture* TextureCache::Prepare(d3d8::ModelTexture& texture) {
    auto found = textures_.find(texture.Id());
    GLTexture* gl = found != textures_.end() ? &found->second : Create(texture);
    if (gl == nullptr) return nullptr;
    // A texture just made by Create is still bound; one found in the cache is bound only when a
    // level needs uploading.
    bool bound = found == textures_.end();
    for (UINT level = 0; level < gl->levels; ++level) {
        d3d8::ModelSurface* surface = texture.Level(level);
        // Levels without CPU storage have nothing to send, so whatever GL holds for them is kept.
        if (!surface->HasCpuStorage() || surface->Version() == gl->levelVersions[level]) continue;
        if (!bound) GL_CHECK(glBindTexture(GL_TEXTURE_2D, gl->name));
        bound = true;
        UploadLevel(*gl, level, *surface);
        gl->levelVersions[level] = surface->Version();
    }
    return gl;
}

// A texture that was never prepared has no entry, and its id is ignored.
void TextureCache::Destroy(std::uint64_t id) {
    auto found = textures_.find(id);
    if (found == textures_.end()) return;
    glDeleteTextures(1, &found->second.name);
    textures_.erase(found);
}

void UploadArgbLevel(Profile profile, const GLTexture& texture, UINT level, UINT width, UINT height,
                     const DWORD* argb) {
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, texture.name));
    if (profile == Profile::Es3) {
        // EsUpload converts in place, so it gets a copy and the caller's pixels stay as they were.
        std::vector<DWORD> copy(argb, argb + std::size_t{width} * height);
        if (!texture.format->hasAlpha) {
            // ES stores the alpha of formats without one: keep it 1.
            for (DWORD& pixel : copy) pixel |= 0xFF000000u;
        }
        EsUpload(texture.format->esInternalFormat, level, width, height, copy.data());
        return;
    }
    GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 4));
    GL_CHECK(glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
    // GL_BGRA with the reversed packed type reads 0xAARRGGBB words directly, so no conversion is
    // needed.
    GL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(width),
                             static_cast<GLsizei>(height), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb));
}

SamplerCache::SamplerCache(Profile profile) : profile_(profile) {
    // Either extension offers the same sampler parameter. The query needs a current GL context.
    anisotropy_ = epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
                  epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
}

SamplerCache::~SamplerCache() {
    for (auto& entry : samplers_) glDeleteSamplers(1, &entry.second);
}

// Stages with the same nine states share one sampler object, which the cache owns until it is
// destroyed.
GLuint SamplerCache::Get(const std::array<DWORD, D3D8_TEXTURESTAGESTATE_COUNT>& s) {
    // The code below picks states by position: 0 to 2 are the mag, min and mip filters, 3 and 4
    // the address modes, 5 the border colour, 6 the LOD bias, 7 the most detailed level, 8 the
    // anisotropy.
    const Key key = {s[D3DTSS_MAGFILTER],     s[D3DTSS_MINFILTER],     s[D3DTSS_MIPFILTER],
                     s[D3DTSS_ADDRESSU],      s[D3DTSS_ADDRESSV],      s[D3DTSS_BORDERCOLOR],
                     s[D3DTSS_MIPMAPLODBIAS], s[D3DTSS_MAXMIPLEVEL],   s[D3DTSS_MAXANISOTROPY]};
    auto found = samplers_.find(key);
    if (found != samplers_.end()) return found->second;
    GLuint sampler = 0;
    GL_CHECK(glGenSamplers(1, &sampler));
    GL_CHECK(glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(MagFilter(key[0]))));
    // GL has a single setting for minifying within and between levels, so both Direct3D filters go
    // into it.
    GL_CHECK(glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(MinFilter(key[1], key[2]))));
    GL_CHECK(glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(key[3], profile_))));
    GL_CHECK(glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(key[4], profile_))));
    if (profile_ == Profile::Desktop) {
        // ES has neither a border colour nor a sampler's LOD bias (see the README).
        const DWORD border = key[5];
        // The colour is 0xAARRGGBB and GL wants RGBA floats: 0x80FF0000 becomes 1, 0, 0 and about
        // 0.5 alpha.
        const float borderColor[4] = {static_cast<float>((border >> 16) & 0xFF) / 255.0f,
                                      static_cast<float>((border >> 8) & 0xFF) / 255.0f,
                                      static_cast<float>(border & 0xFF) / 255.0f,
                                      static_cast<float>(border >> 24) / 255.0f};
        GL_CHECK(glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColor));
        // The state holds the bits of a float, not a number to convert: 0xBF800000 is a bias of
        // -1.0.
        GL_CHECK(glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, std::bit_cast<float>(key[6])));
    }
    // MAXMIPLEVEL names the most detailed level a stage may use.
    GL_CHECK(glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(key[7])));
    const bool anisotropic = key[0] == D3DTEXF_ANISOTROPIC || key[1] == D3DTEXF_ANISOTROPIC;
    if (anisotropy_ && anisotropic) {
        // GL rejects values below 1, so a state of 0 becomes 1; requests above 16 are cut to 16.
        GL_CHECK(glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                     static_cast<float>(std::clamp<DWORD>(key[8], 1, 16))));
    }
    samplers_.emplace(key, sampler);
    return sampler;
}

}  // namespace gl
