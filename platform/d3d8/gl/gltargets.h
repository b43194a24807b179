// Render targets in GL: the device's own surfaces (back buffers as textures, or multisampled
// renderbuffers; depth-stencil renderbuffers), render-target texture levels as attachments,
// framebuffer objects per colour/depth pair, and read-back / write-back of colour surfaces.
//
// Every framebuffer here holds the image's top row in GL row 0 (see glClipControl in the
// backend), so rows read back in the order Direct3D numbers them.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>

#include "platform/d3d8/model/devicebackend.h"
#include "platform/d3d8/gl/gltextures.h"

namespace gl {

// Reads the bound read framebuffer's colour (width x height from the origin) as ARGB pixels:
// desktop GL packs BGRA words directly, ES reads RGBA bytes that are reordered here.
void ReadArgbPixels(Profile profile, UINT width, UINT height, DWORD* pixels);

// The last two frames read into memory (the presenting thread's copies).
class FrameCopies {
public:
    // Reads level 0 of `texture` (width x height, drawn in `profile`) through `readFramebuffer`,
    // which it leaves without attachment, into the older of the two copies.
    void Take(GLuint readFramebuffer, GLuint texture, Profile profile, int width, int height);
    // The copy taken `framesAgo` takes before the last (0: the last); false when there is none.
    bool Read(unsigned framesAgo, picture::ArgbImage* image) const;
    void Forget() { taken_ = 0; }

private:
    picture::ArgbImage copies_[2];
    unsigned taken_ = 0;
};

struct FramebufferInfo {
    GLuint fbo = 0;
    UINT width = 0, height = 0;
    GLenum internalFormat = 0;  // of the colour image
    bool colorHasAlpha = true;
    bool hasDepth = false;
    bool hasStencil = false;
};

class TargetStore {
public:
    TargetStore(TextureCache& textures, Profile profile) : textures_(textures), profile_(profile) {}
    ~TargetStore();
    TargetStore(const TargetStore&) = delete;
    TargetStore& operator=(const TargetStore&) = delete;

    // The framebuffer drawing into `color` (and `depth`, which may be null); false if GL cannot
    // build it.
    bool Framebuffer(d3d8::ModelSurface& color, d3d8::ModelSurface* depth, FramebufferInfo* info);
    // A colour surface's pixels as ARGB rows (multisampled surfaces resolved first).
    bool ReadColor(d3d8::ModelSurface& color, picture::ArgbImage* image);
    // Replaces a single-sampled colour surface's pixels with ARGB rows.
    // Framebuffer, ReadColor and WriteColor may change the read framebuffer and texture bindings;
    // the draw framebuffer binding is left as it was.
    bool WriteColor(d3d8::ModelSurface& color, const DWORD* argb);
    // A new texture of the size and format of a single-sampled device surface (back buffer), for
    // ExchangeTexture; 0 for multisampled surfaces. The caller owns it.
    GLuint CreateTextureLike(d3d8::ModelSurface& surface);
    // Gives the device surface `texture` (made by CreateTextureLike) and returns the one it had:
    // its framebuffers draw into the new texture from now on. Present turns the finished back
    // buffer into the presented image this way, with no copy that would wait for the drawing.
    GLuint ExchangeTexture(d3d8::ModelSurface& surface, GLuint texture);
    void Destroy(std::uint64_t id);

private:
    struct DeviceSurface {
        GLuint texture = 0;       // single-sampled colour
        GLuint renderbuffer = 0;  // multisampled colour, or depth-stencil
        GLenum depthAttachment = 0;
        const TextureFormat* format = nullptr;
    };
    struct ColorImage {
        GLuint texture = 0;       // texture and level, or
        GLint level = 0;
        GLuint renderbuffer = 0;  // a multisampled renderbuffer
        const TextureFormat* format = nullptr;
    };

    DeviceSurface* Surface(d3d8::ModelSurface& surface);
    bool Color(d3d8::ModelSurface& surface, ColorImage* image);
    GLuint ResolveTexture(UINT width, UINT height, GLenum internalFormat);

    TextureCache& textures_;
    Profile profile_;
    std::unordered_map<std::uint64_t, DeviceSurface> surfaces_;
    // (colour id, colour level, depth id) -> framebuffer.
    std::map<std::tuple<std::uint64_t, UINT, std::uint64_t>, GLuint> framebuffers_;
    GLuint resolveTexture_ = 0, resolveFbo_ = 0;
    UINT resolveWidth_ = 0, resolveHeight_ = 0;
    GLenum resolveFormat_ = 0;
};

}  // namespace gl
