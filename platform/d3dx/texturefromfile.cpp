// D3DXCreateTextureFromFileA and D3DXFilterTexture on the device stand-in's interfaces.
#include <memory>

#include "platform/d3d8/pixelformat.h"
#include "platform/d3dx/boxfilter.h"
#include "platform/d3dx/d3dx8.h"
#include "platform/picture/imagedecode.h"

namespace {


// Unpacks one level into tightly packed ARGB rows, whatever the texture's own format. If the
// description or the lock fails, `out` is left as it was.
HRESULT ReadLevel(IDirect3DTexture8* texture, UINT level, picture::ArgbImage* out) {
    D3DSURFACE_DESC desc{};
    HRESULT hr = texture->GetLevelDesc(level, &desc);
    if (FAILED(hr)) return hr;
    D3DLOCKED_RECT locked{};
    hr = texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(hr)) return hr;
    out->width = desc.Width;
    out->height = desc.Height;
    out->pixels.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
    // Source rows are stepped by Pitch, in bytes, because a locked row may be longer than its
    // texels need; destination rows are stepped by Width, in pixels.
    for (UINT y = 0; y < desc.Height; ++y)
        d3d8::RowToArgb(desc.Format, static_cast<const BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                        out->pixels.data() + static_cast<std::size_t>(y) * desc.Width, desc.Width);
    return texture->UnlockRect(level);
}

// The reverse of ReadLevel: packs ARGB rows into the level's own format, which may lose precision.
HRESULT WriteLevel(IDirect3DTexture8* texture, UINT level, const picture::ArgbImage& in) {
    D3DSURFACE_DESC desc{};
    HRESULT hr = texture->GetLevelDesc(level, &desc);
    if (FAILED(hr)) return hr;
    // The row loop trusts the level's size for both sides, so a picture of another size is refused
    // here, before there is a lock to undo.
    if (desc.Width != in.width || desc.Height != in.height) return D3DERR_INVALIDCALL;
    D3DLOCKED_RECT locked{};
    hr = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    for (UINT y = 0; y < desc.Height; ++y)
        d3d8::RowFromArgb(desc.Format, in.pixels.data() + static_cast<std::size_t>(y) * desc.Width,
                          static_cast<BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch, desc.Width);
    return texture->UnlockRect(level);
}

// Sets `halving` only when it returns true; callers must not read it otherwise.
bool HalvingFilterFor(DWORD filter, d3dx::HalvingFilter* halving) {
    // This has to come before the mask below: D3DX_DEFAULT has all bits set, and its low half,
    // 0xFFFF, would match no case and be refused.
    if (filter == D3DX_DEFAULT) filter = D3DX_FILTER_BOX;
    // Mirror and dither flags change nothing for exact halving of whole blocks.
    switch (filter & 0xFFFF) {
        case D3DX_FILTER_NONE: *halving = d3dx::HalvingFilter::None; return true;
        case D3DX_FILTER_POINT: *halving = d3dx::HalvingFilter::Point; return true;
        case D3DX_FILTER_LINEAR:
        case D3DX_FILTER_TRIANGLE:
        case D3DX_FILTER_BOX: *halving = d3dx::HalvingFilter::Box; return true;
        default: return false;
    }
}

}  // namespace

HRESULT D3DXFilterTexture(IDirect3DBaseTexture8* baseTexture, const PALETTEENTRY* palette, UINT srcLevel,
                          DWORD filter) {
    // The cast gives null both for a null argument and for a texture of another kind, so the one
    // test below covers both.
    auto* texture = dynamic_cast<IDirect3DTexture8*>(baseTexture);
    d3dx::HalvingFilter halving;
    if (texture == nullptr || !HalvingFilterFor(filter, &halving)) return D3DERR_INVALIDCALL;
    if (srcLevel == D3DX_DEFAULT) srcLevel = 0;
    const UINT levels = texture->GetLevelCount();
    if (srcLevel >= levels) return D3DERR_INVALIDCALL;
    picture::ArgbImage current;
    HRESULT hr = ReadLevel(texture, srcLevel, &current);
    // With srcLevel 1 of 4 levels, levels 2 and 3 are rewritten while 0 and 1 stay. When srcLevel
    // is the last level, the loop does not run and the result is that of the first read. A failure
    // stops the chain, leaving the levels already written in place.
    for (UINT level = srcLevel + 1; SUCCEEDED(hr) && level < levels; ++level) {
        picture::ArgbImage next = d3dx::HalveLevel(current, halving);
        hr = WriteLevel(texture, level, next);
        // Each level is made from the one above as stored, which matters for 16-bit formats.
        if (SUCCEEDED(hr)) hr = ReadLevel(texture, level, &current);
    }
    return hr;
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice8* device, const char* path, IDirect3DTexture8** texture) {
    if (device == nullptr || path == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    std::vector<unsigned char> bytes;
    picture::DecodedPicture decoded;
    if (!picture::ReadWholeFile(path, &bytes) || !picture::DecodePicture(bytes.data(), bytes.size(), &decoded))
        return D3DXERR_INVALIDDATA;
    const D3DFORMAT format = decoded.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    IDirect3DTexture8* made = nullptr;
    // A level count of 0 asks for the whole chain down to 1x1, which the filter call below then
    // fills from level 0.
    HRESULT hr = device->CreateTexture(decoded.width, decoded.height, 0, 0, format, D3DPOOL_MANAGED, &made);
    if (FAILED(hr)) return hr;
    // The pixels are moved, not copied, so `decoded` no longer holds them after this line.
    hr = WriteLevel(made, 0, picture::ArgbImage{decoded.width, decoded.height, std::move(decoded.pixels)});
    if (SUCCEEDED(hr)) hr = D3DXFilterTexture(made, nullptr, 0, D3DX_FILTER_BOX);
    // The caller gets the texture only once all its levels are filled. Until then this function
    // owns the reference and must release it on failure, with `*texture` still null.
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    *texture = made;
    return D3D_OK;
}
