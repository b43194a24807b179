// Framebuffers, device surfaces and colour read-back for the GL backend.
#include "platform/d3d8/gl/gltargets.h"

#include <cstring>

#include "platform/d3d8/gl/glcheck.h"
#include "platform/d3d8/pixelformat.h"

namespace gl {

namespace {

// Direct3D's multisample values from 2 upward equal their sample count, so the cast is direct:
// D3DMULTISAMPLE_4_SAMPLES gives 4. Lower values give 0, which the callers take as single-sampled.
GLsizei Samples(const d3d8::ModelSurface& surface) {
    return surface.MultiSample() >= D3DMULTISAMPLE_2_SAMPLES ? static_cast<GLsizei>(surface.MultiSample()) : 0;
}

// With samples at 0 the multisample call allocates ordinary single-sampled storage, so plain depth
// buffers come through here too. The new renderbuffer stays bound, and the caller owns the name.
GLuint MakeRenderbuffer(GLsizei samples, GLenum internalFormat, GLsizei width, GLsizei height) {
    GLuint renderbuffer = 0;
    GL_CHECK(glGenRenderbuffers(1, &renderbuffer));
    GL_CHECK(glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer));
    GL_CHECK(glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height));
    return renderbuffer;
}

// The format and type glReadPixels packs in for ReadArgbPixels.
void ArgbReadFormat(Profile profile, GLenum* format, GLenum* type) {
    // ES always offers RGBA bytes for normalised colour buffers, and nothing with BGRA.
    *format = profile == Profile::Es3 ? GL_RGBA : GL_BGRA;
    *type = profile == Profile::Es3 ? GL_UNSIGNED_BYTE : GL_UNSIGNED_INT_8_8_8_8_REV;
}

// RGBA bytes as read by ES to ARGB words, in place.
void RgbaBytesToArgb(DWORD* pixels, std::size_t count) {
    // Each word is copied out before it is overwritten, and memcpy takes the bytes in memory order
    // whatever the byte order of the machine. Bytes 11 22 33 44 (hex, R G B A) become 0x44112233.
    for (std::size_t i = 0; i < count; ++i) {
        BYTE rgba[4];
        std::memcpy(rgba, &pixels[i], 4);
        pixels[i] = (DWORD{rgba[3]} << 24) | (DWORD{rgba[0]} << 16) | (DWORD{rgba[1]} << 8) | rgba[2];
    }
}

}  // namespace

// The caller must bind a single-sampled read framebuffer first and supply room for width * height
// words. Pixels are 4 bytes each, so a pack alignment of 4 adds no padding between rows.
void ReadArgbPixels(Profile profile, UINT width, UINT height, DWORD* pixels) {
    GLenum format = 0, type = 0;
    ArgbReadFormat(profile, &format, &type);
    GL_CHECK(glPixelStorei(GL_PACK_ALIGNMENT, 4));
    GL_CHECK(glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), format, type, pixels));
    if (profile == Profile::Es3) RgbaBytesToArgb(pixels, std::size_t{width} * height);
}

void FrameCopies::Take(GLuint readFramebuffer, GLuint texture, Profile profile, int width, int height) {
    // The takes alternate between the two slots: with taken_ at 2, the third take overwrites
    // copies_[0], the older one, and copies_[1] still holds the frame before.
    picture::ArgbImage& copy = copies_[taken_ % 2];
    copy.width = static_cast<UINT>(width);
    copy.height = static_cast<UINT>(height);
    copy.pixels.resize(std::size_t{copy.width} * copy.height);
    GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer));
    GL_CHECK(glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0));
    ReadArgbPixels(profile, copy.width, copy.height, copy.pixels.data());
    // Detached again so that the framebuffer does not hold on to a texture its owner may exchange
    // or delete.
    GL_CHECK(glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0));
    // Counted only once the pixels are in place, since Read derives the newest slot from this
    // number.
    ++taken_;
}

bool FrameCopies::Read(unsigned framesAgo, picture::ArgbImage* image) const {
    // Just two copies exist, and after a single take only framesAgo 0 is available. With taken_ at
    // 3, framesAgo 0 reads slot (3 - 1 - 0) % 2 = 0 and framesAgo 1 reads slot 1.
    if (framesAgo > 1 || framesAgo >= taken_) return false;
    *image = copies_[(taken_ - 1 - framesAgo) % 2];
    return true;
}

// The GL context must be current here. A surface owns either a texture or a renderbuffer, and the
// resolve objects may not have been made; GL ignores the zero names in these deletes.
TargetStore::~TargetStore() {
    for (auto& entry : framebuffers_) glDeleteFramebuffers(1, &entry.second);
    for (auto& entry : surfaces_) {
        glDeleteTextures(1, &entry.second.texture);
        glDeleteRenderbuffers(1, &entry.second.renderbuffer);
    }
    glDeleteFramebuffers(1, &resolveFbo_);
    glDeleteTextures(1, &resolveTexture_);
}

// Finds or makes the GL storage of a surface the device owns. The returned pointer stays valid
// while other surfaces are added, because unordered_map does not move its elements, but it ends
// when Destroy erases the entry.
TargetStore::DeviceSurface* TargetStore::Surface(d3d8::ModelSurface& surface) {
    auto found = surfaces_.find(surface.SurfaceId());
    if (found != surfaces_.end()) return &found->second;
    DeviceSurface made;
    const auto width = static_cast<GLsizei>(surface.Width());
    const auto height = static_cast<GLsizei>(surface.Height());
    const GLsizei samples = Samples(surface);
    if (surface.Kind() == d3d8::SurfaceKind::DepthStencil) {
        GLenum internalFormat = 0;
        // Formats are looked up before any GL object is created, so an unsupported one returns
        // null with nothing to clean up and nothing cached.
        if (!DepthFormat(surface.Format(), profile_, &internalFormat, &made.depthAttachment)) return nullptr;
        made.renderbuffer = MakeRenderbuffer(samples, internalFormat, width, height);
    } else {
        made.format = FindTextureFormat(surface.Format());
        if (made.format == nullptr) return nullptr;
        // Multisampled colour goes into a renderbuffer and can't be sampled or uploaded to; the
        // other methods recognise it by a nonzero renderbuffer name.
        if (samples > 0) {
            made.renderbuffer = MakeRenderbuffer(samples, made.format->Internal(profile_), width, height);
        } else {
            GL_CHECK(glGenTextures(1, &made.texture));
            GL_CHECK(glBindTexture(GL_TEXTURE_2D, made.texture));
            GL_CHECK(glTexStorage2D(GL_TEXTURE_2D, 1, made.format->Internal(profile_), width, height));
        }
    }
    return &surfaces_.emplace(surface.SurfaceId(), made).first->second;
}

// Resolves a surface to something that can be attached as colour. A texture level goes through the
// texture cache, whose Prepare also uploads newer CPU contents, so the image is current before it
// is drawn to or read.
bool TargetStore::Color(d3d8::ModelSurface& surface, ColorImage* image) {
    if (surface.Kind() == d3d8::SurfaceKind::TextureLevel) {
        const GLTexture* texture = textures_.Prepare(*surface.Container());
        if (texture == nullptr) return false;
        image->texture = texture->name;
        image->level = static_cast<GLint>(surface.Level());
        image->format = texture->format;
        return true;
    }
    // Of the device's own surfaces just back buffers count as colour; other kinds are refused.
    if (surface.Kind() != d3d8::SurfaceKind::BackBuffer) return false;
    const DeviceSurface* own = Surface(surface);
    if (own == nullptr) return false;
    image->texture = own->texture;
    image->renderbuffer = own->renderbuffer;
    image->format = own->format;
    return true;
}

// Color runs even when the framebuffer is already cached, because it brings a texture level up to
// date and supplies the format for info. On failure info is left untouched.
bool TargetStore::Framebuffer(d3d8::ModelSurface& color, d3d8::ModelSurface* depth, FramebufferInfo* info) {
    ColorImage image;
    if (!Color(color, &image)) return false;
    const DeviceSurface* depthSurface = depth ? Surface(*depth) : nullptr;
    if (depth != nullptr && depthSurface == nullptr) return false;
    // A depth id of 0 stands for no depth surface, so the same colour image with and without depth
    // gets two separate framebuffers.
    const auto key = std::make_tuple(color.SurfaceId(), color.Level(), depth ? depth->SurfaceId() : 0);
    auto found = framebuffers_.find(key);
    if (found == framebuffers_.end()) {
        // Built on the read binding, which nothing keeps between calls, so the draw binding stays.
        GLuint fbo = 0;
        GL_CHECK(glGenFramebuffers(1, &fbo));
        GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo));
        if (image.renderbuffer != 0) {
            GL_CHECK(glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                               image.renderbuffer));
        } else {
            GL_CHECK(glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image.texture,
                                            image.level));
        }
        if (depthSurface != nullptr) {
            GL_CHECK(glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, depthSurface->depthAttachment, GL_RENDERBUFFER,
                                               depthSurface->renderbuffer));
        }
        // An incomplete framebuffer is deleted and not cached, so a later call with the same
        // surfaces tries again.
        if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glDeleteFramebuffers(1, &fbo);
            return false;
        }
        found = framebuffers_.emplace(key, fbo).first;
    }
    info->fbo = found->second;
    info->width = color.Width();
    info->height = color.Height();
    info->internalFormat = image.format->Internal(profile_);
    info->colorHasAlpha = image.format->hasAlpha;
    info->hasDepth = depth != nullptr;
    info->hasStencil = depth != nullptr && d3d8::HasStencil(depth->Format());
    return true;
}

// Returns the framebuffer, not the texture. One resolve target is kept and reused while size and
// format match; glTexStorage2D storage can't be resized, so a change means new objects. The first
// call deletes zero names, which GL ignores.
GLuint TargetStore::ResolveTexture(UINT width, UINT height, GLenum internalFormat) {
    // ES resolves a multisampled image only into the same format.
    if (resolveTexture_ == 0 || resolveWidth_ != width || resolveHeight_ != height || resolveFormat_ != internalFormat) {
        glDeleteFramebuffers(1, &resolveFbo_);
        glDeleteTextures(1, &resolveTexture_);
        GL_CHECK(glGenTextures(1, &resolveTexture_));
        GL_CHECK(glBindTexture(GL_TEXTURE_2D, resolveTexture_));
        GL_CHECK(glTexStorage2D(GL_TEXTURE_2D, 1, internalFormat, static_cast<GLsizei>(width),
                                static_cast<GLsizei>(height)));
        GL_CHECK(glGenFramebuffers(1, &resolveFbo_));
        GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_));
        GL_CHECK(glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture_, 0));
        resolveWidth_ = width;
        resolveHeight_ = height;
        resolveFormat_ = internalFormat;
    }
    return resolveFbo_;
}

// Reads through a framebuffer without depth, made or found by Framebuffer.
bool TargetStore::ReadColor(d3d8::ModelSurface& color, picture::ArgbImage* out) {
    ColorImage image;
    if (!Color(color, &image)) return false;
    const UINT width = color.Width(), height = color.Height();
    FramebufferInfo source;
    if (!Framebuffer(color, nullptr, &source)) return false;
    GLuint readFbo = source.fbo;
    // glReadPixels can't read a multisampled framebuffer, so the samples are first blitted into
    // the single-sampled resolve target. The source and destination rectangles are equal, as a
    // multisample resolve requires.
    if (image.renderbuffer != 0) {
        const GLuint resolve = ResolveTexture(width, height, image.format->Internal(profile_));
        // The blit needs the draw binding, which this class promises to leave alone, so it is
        // saved here and put back right after.
        GLint drawBinding = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
        const auto w = static_cast<GLint>(width), h = static_cast<GLint>(height);
        GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, source.fbo));
        GL_CHECK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve));
        GL_CHECK(glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST));
        GL_CHECK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBinding)));
        readFbo = resolve;
    }
    out->width = width;
    out->height = height;
    out->pixels.assign(static_cast<std::size_t>(width) * height, 0);
    GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo));
    ReadArgbPixels(profile_, width, height, out->pixels.data());
    if (!image.format->hasAlpha) {
        // Formats without alpha read as opaque.
        for (DWORD& pixel : out->pixels) pixel |= 0xFF000000u;
    }
    return true;
}

// Takes width * height tightly packed words. Renderbuffers have no upload path, so multisampled
// surfaces return false. The temporary GLTexture carries only the name and format, the two fields
// UploadArgbLevel reads.
bool TargetStore::WriteColor(d3d8::ModelSurface& color, const DWORD* argb) {
    ColorImage image;
    if (!Color(color, &image) || image.renderbuffer != 0) return false;
    GLTexture texture;
    texture.name = image.texture;
    texture.format = image.format;
    UploadArgbLevel(profile_, texture, static_cast<UINT>(image.level), color.Width(), color.Height(), argb);
    return true;
}

GLuint TargetStore::CreateTextureLike(d3d8::ModelSurface& surface) {
    const DeviceSurface* own = Surface(surface);
    // A multisampled surface has a renderbuffer and no texture, hence 0.
    if (own == nullptr || own->texture == 0) return 0;
    GLuint texture = 0;
    GL_CHECK(glGenTextures(1, &texture));
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, texture));
    GL_CHECK(glTexStorage2D(GL_TEXTURE_2D, 1, own->format->Internal(profile_), static_cast<GLsizei>(surface.Width()),
                            static_cast<GLsizei>(surface.Height())));
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    return texture;
}

// The surface must be a single-sampled back buffer. Ownership crosses over: the store now deletes
// the texture passed in, and the caller becomes responsible for the one returned.
GLuint TargetStore::ExchangeTexture(d3d8::ModelSurface& surface, GLuint texture) {
    DeviceSurface* own = Surface(surface);
    const GLuint previous = own->texture;
    own->texture = texture;
    GLint bound = 0;
    GL_CHECK(glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound));
    // Cached framebuffers hold the old texture as their attachment and would go on drawing into
    // it, so each one with this colour surface is re-pointed. Depth attachments stay, and the
    // equal size and format keep them complete.
    for (const auto& [key, fbo] : framebuffers_) {
        if (std::get<0>(key) != surface.SurfaceId()) continue;
        GL_CHECK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo));
        GL_CHECK(glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0));
    }
    GL_CHECK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(bound)));
    return previous;
}

// Framebuffers go along with the surface, whether it was their colour or their depth. With
// framebuffers for colour 5 with depth 7 and colour 5 with depth 8, destroying 5 drops both,
// destroying 7 only the first. An id without entries does nothing.
void TargetStore::Destroy(std::uint64_t id) {
    for (auto it = framebuffers_.begin(); it != framebuffers_.end();) {
        if (std::get<0>(it->first) == id || std::get<2>(it->first) == id) {
            glDeleteFramebuffers(1, &it->second);
            it = framebuffers_.erase(it);
        } else {
            ++it;
        }
    }
    auto found = surfaces_.find(id);
    if (found != surfaces_.end()) {
        glDeleteTextures(1, &found->second.texture);
        glDeleteRenderbuffers(1, &found->second.renderbuffer);
        surfaces_.erase(found);
    }
}

}  // namespace gl
