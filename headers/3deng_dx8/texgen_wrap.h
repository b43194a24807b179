// Upload of generated images: every slice of a ColorImage becomes a white device texture that
// carries the image in its alpha channel, with a box-filtered mip chain. Also the show's animated
// noise texture, made once and shared by the effects.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "headers/3deng_dx8/colorimage.h"
#include "platform/d3d8/d3d8.h"

class Engine;

// One default-pool texture per slice (the image's blue channel becomes the alpha); each texture
// comes with one reference that the caller owns. Returns the slice count.
std::uint32_t UploadFrames(const ColorImage& image, Engine& engine, std::vector<IDirect3DTexture8*>& textures);

// An animated texture: one device texture per frame. It holds one reference to each frame (a
// frame may be null) and gives them back when it goes.
class AnimatedTexture {
public:
    explicit AnimatedTexture(std::vector<IDirect3DTexture8*> frames_) : frames(std::move(frames_)) {}
    ~AnimatedTexture();
    AnimatedTexture(const AnimatedTexture&) = delete;
    AnimatedTexture& operator=(const AnimatedTexture&) = delete;

    std::uint32_t FrameCount() const { return static_cast<std::uint32_t>(frames.size()); }
    // Frame `index` counted round the length; null for a texture without frames.
    IDirect3DTexture8* Frame(std::uint32_t index) const;

private:
    std::vector<IDirect3DTexture8*> frames;
};

// The show's animated noise texture is made while the heart scene is built and used by both
// effects. Every user holds a share; the frames are released with the last share, whichever
// user goes last.
using SharedTexture = std::shared_ptr<const AnimatedTexture>;

// Makes the 200-frame noise texture (the image of MakeShowNoiseImage, uploaded) the show's; the
// caller holds the first share.
SharedTexture MakeShowNoiseTexture(Engine& engine);
// Makes these frames (one reference each, taken over) the show's noise texture; the caller holds
// the first share.
SharedTexture PublishShowNoiseTexture(std::vector<IDirect3DTexture8*> frames);
// A share of the show's noise texture; null when none was made or every share has gone.
SharedTexture ShowNoiseTexture();
