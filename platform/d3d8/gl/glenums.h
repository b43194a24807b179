// Direct3D 8 enumerations to their OpenGL equivalents: blend factors and ops, comparison
// functions, stencil ops, texture addressing and filtering, primitive types, pixel formats.
#pragma once

#include <epoxy/gl.h>

#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/gl/glprofile.h"

namespace gl {

// Each returns the GL value of a valid Direct3D value and a harmless default otherwise
// (the device model rejects invalid values before they get here).
GLenum BlendFactor(DWORD blend);
GLenum BlendEquation(DWORD blendOp);
GLenum CompareFunc(DWORD cmp);
GLenum StencilOp(DWORD op);
// ES has neither border clamping nor mirror-once: both clamp to the edge there.
GLenum AddressMode(DWORD address, Profile profile);
GLenum MagFilter(DWORD magFilter);
GLenum MinFilter(DWORD minFilter, DWORD mipFilter);
GLenum PrimitiveMode(D3DPRIMITIVETYPE type);
GLenum PolygonMode(DWORD fillMode);

// How a Direct3D texture format is stored in GL and read from the model's CPU bytes.
//
// Desktop GL reads the bytes as they are (BGRA orders and *_REV packed types) and swizzles at
// sampling. ES 3.0 (as WebGL2) has neither BGRA nor texture swizzles: there every texel goes
// through ARGB (d3d8::RowToArgb) and is uploaded as RGBA bytes into esInternalFormat, with
// luminance replicated and a missing alpha written as 1.
struct TextureFormat {
    D3DFORMAT format;
    GLenum internalFormat;
    GLenum uploadFormat;  // format/type of the CPU bytes for glTexSubImage2D (desktop)
    GLenum uploadType;
    GLint swizzle[4];     // GL_TEXTURE_SWIZZLE_RGBA, giving formats without alpha an alpha of 1
    bool hasAlpha;        // colour writes to alpha are kept off for formats without alpha
    GLenum esInternalFormat;

    GLenum Internal(Profile profile) const { return profile == Profile::Es3 ? esInternalFormat : internalFormat; }
};

// The GL storage of a texture or render-target format; null for formats GL cannot hold here.
const TextureFormat* FindTextureFormat(D3DFORMAT format);

// The GL storage of a depth-stencil format and its attachment point; false if unknown.
bool DepthFormat(D3DFORMAT format, Profile profile, GLenum* internalFormat, GLenum* attachment);

}  // namespace gl
