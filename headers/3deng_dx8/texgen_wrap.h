// Upload of generated images: every slice of a ColorImage becomes a white device texture that
// carries the image in its alpha channel, with a box-filtered mip chain. Also the show's animated
// noise texture, made once and shared by the effects.
#pragma once

#include <cstdint>
#include <vector>

#include "headers/3deng_dx8/colorimage.h"
#include "platform/d3d8/d3d8.h"

class Engine;

// One default-pool texture per slice (the image's blue channel becomes the alpha); each texture
// comes with one reference that the caller owns. Returns the slice count.
std::uint32_t UploadFrames(const ColorImage& image, Engine& engine, std::vector<IDirect3DTexture8*>& textures);

// The show's animated noise texture: written once while the heart scene is built, read by both
// effects.
struct AnimatedTexture {
    std::uint32_t frameCount = 0;
    std::vector<IDirect3DTexture8*> frames;
};
extern AnimatedTexture NoiseTexture;

// Builds the 200-frame noise texture into NoiseTexture (the image of MakeShowNoiseImage, uploaded).
void MakeShowNoiseTexture(Engine& engine);
// Releases the frames and leaves NoiseTexture empty; for the owner of the texture when it goes
// (the show keeps it until the process ends).
void ReleaseShowNoiseTexture();
// Frame `index` of the noise texture, counted round its length; null while it has no frames.
IDirect3DTexture8* NoiseTextureFrame(std::uint32_t index);
