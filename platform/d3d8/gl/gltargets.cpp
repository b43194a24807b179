// Framebuffers, device surfaces and colour read-back for the GL backend.
#include "platform/d3d8/gl/gltargets.h"

#include "platform/d3d8/gl/glcheck.h"
#include "platform/d3d8/model/pixelformat.h"

namespace gl {

namespace {

GLsizei Samples(const d3d8::ModelSurface& surface) {
    return surface.MultiSample() >= D3DMULTISAMPLE_2_SAMPLES ? static_cast<GLsizei>(surface.MultiSample()) : 0;
}

}  // namespace

TargetStore::~TargetStore() {
    for (auto& entry : framebuffers_) glDeleteFramebuffers(1, &entry.second);
    for (auto& entry : surfaces_) {
        glDeleteTextures(1, &entry.second.texture);
        glDeleteRenderbuffers(1, &entry.second.renderbuffer);
    }
    glDeleteFramebuffers(1, &resolveFbo_);
    glDeleteTextures(1, &resolveTexture_);
}

TargetStore::DeviceSurface* TargetStore::Surface(d3d8::ModelSurface& surface) {
    auto found = surfaces_.find(surface.SurfaceId());
    if (found != surfaces_.end()) return &found->second;
    DeviceSurface made;
    const auto width = static_cast<GLsizei>(surface.Width());
    const auto height = static_cast<GLsizei>(surface.Height());
    const GLsizei samples = Samples(surface);
    if (surface.Kind() == d3d8::SurfaceKind::DepthStencil) {
        GLenum internalFormat = 0;
        if (!DepthFormat(surface.Format(), &internalFormat, &made.depthAttachment)) return nullptr;
        GL_CHECK(glCreateRenderbuffers(1, &made.renderbuffer));
        GL_CHECK(glNamedRenderbufferStorageMultisample(made.renderbuffer, samples, internalFormat, width, height));
    } else {
        made.format = FindTextureFormat(surface.Format());
        if (made.format == nullptr) return nullptr;
        if (samples > 0) {
            GL_CHECK(glCreateRenderbuffers(1, &made.renderbuffer));
            GL_CHECK(glNamedRenderbufferStorageMultisample(made.renderbuffer, samples, made.format->internalFormat,
                                                           width, height));
        } else {
            GL_CHECK(glCreateTextures(GL_TEXTURE_2D, 1, &made.texture));
            GL_CHECK(glTextureStorage2D(made.texture, 1, made.format->internalFormat, width, height));
        }
    }
    return &surfaces_.emplace(surface.SurfaceId(), made).first->second;
}

bool TargetStore::Color(d3d8::ModelSurface& surface, ColorImage* image) {
    if (surface.Kind() == d3d8::SurfaceKind::TextureLevel) {
        const GLTexture* texture = textures_.Prepare(*surface.Container());
        if (texture == nullptr) return false;
        image->texture = texture->name;
        image->level = static_cast<GLint>(surface.Level());
        image->format = texture->format;
        return true;
    }
    if (surface.Kind() != d3d8::SurfaceKind::BackBuffer) return false;
    const DeviceSurface* own = Surface(surface);
    if (own == nullptr) return false;
    image->texture = own->texture;
    image->renderbuffer = own->renderbuffer;
    image->format = own->format;
    return true;
}

bool TargetStore::Framebuffer(d3d8::ModelSurface& color, d3d8::ModelSurface* depth, FramebufferInfo* info) {
    ColorImage image;
    if (!Color(color, &image)) return false;
    const DeviceSurface* depthSurface = depth ? Surface(*depth) : nullptr;
    if (depth != nullptr && depthSurface == nullptr) return false;
    const auto key = std::make_tuple(color.SurfaceId(), color.Level(), depth ? depth->SurfaceId() : 0);
    auto found = framebuffers_.find(key);
    if (found == framebuffers_.end()) {
        GLuint fbo = 0;
        GL_CHECK(glCreateFramebuffers(1, &fbo));
        if (image.renderbuffer != 0) {
            GL_CHECK(glNamedFramebufferRenderbuffer(fbo, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, image.renderbuffer));
        } else {
            GL_CHECK(glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, image.texture, image.level));
        }
        if (depthSurface != nullptr) {
            GL_CHECK(glNamedFramebufferRenderbuffer(fbo, depthSurface->depthAttachment, GL_RENDERBUFFER,
                                                    depthSurface->renderbuffer));
        }
        if (glCheckNamedFramebufferStatus(fbo, GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glDeleteFramebuffers(1, &fbo);
            return false;
        }
        found = framebuffers_.emplace(key, fbo).first;
    }
    info->fbo = found->second;
    info->width = color.Width();
    info->height = color.Height();
    info->colorHasAlpha = image.format->hasAlpha;
    info->hasDepth = depth != nullptr;
    info->hasStencil = depth != nullptr && d3d8::HasStencil(depth->Format());
    return true;
}

GLuint TargetStore::ResolveTexture(UINT width, UINT height) {
    if (resolveTexture_ == 0 || resolveWidth_ != width || resolveHeight_ != height) {
        glDeleteFramebuffers(1, &resolveFbo_);
        glDeleteTextures(1, &resolveTexture_);
        GL_CHECK(glCreateTextures(GL_TEXTURE_2D, 1, &resolveTexture_));
        GL_CHECK(glTextureStorage2D(resolveTexture_, 1, GL_RGBA8, static_cast<GLsizei>(width),
                                    static_cast<GLsizei>(height)));
        GL_CHECK(glCreateFramebuffers(1, &resolveFbo_));
        GL_CHECK(glNamedFramebufferTexture(resolveFbo_, GL_COLOR_ATTACHMENT0, resolveTexture_, 0));
        resolveWidth_ = width;
        resolveHeight_ = height;
    }
    return resolveFbo_;
}

bool TargetStore::ReadColor(d3d8::ModelSurface& color, picture::ArgbImage* out) {
    ColorImage image;
    if (!Color(color, &image)) return false;
    const UINT width = color.Width(), height = color.Height();
    GLuint texture = image.texture;
    GLint level = image.level;
    if (image.renderbuffer != 0) {
        FramebufferInfo source;
        if (!Framebuffer(color, nullptr, &source)) return false;
        const GLuint resolve = ResolveTexture(width, height);
        const auto w = static_cast<GLint>(width), h = static_cast<GLint>(height);
        GL_CHECK(glBlitNamedFramebuffer(source.fbo, resolve, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST));
        texture = resolveTexture_;
        level = 0;
    }
    out->width = width;
    out->height = height;
    out->pixels.assign(static_cast<std::size_t>(width) * height, 0);
    GL_CHECK(glPixelStorei(GL_PACK_ALIGNMENT, 4));
    GL_CHECK(glGetTextureImage(texture, level, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                               static_cast<GLsizei>(out->pixels.size() * sizeof(DWORD)), out->pixels.data()));
    if (!image.format->hasAlpha) {
        // Formats without alpha read as opaque.
        for (DWORD& pixel : out->pixels) pixel |= 0xFF000000u;
    }
    return true;
}

bool TargetStore::WriteColor(d3d8::ModelSurface& color, const DWORD* argb) {
    ColorImage image;
    if (!Color(color, &image) || image.renderbuffer != 0) return false;
    UploadArgbLevel(image.texture, static_cast<UINT>(image.level), color.Width(), color.Height(), argb);
    return true;
}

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
