// Shows presented frames in the window, natively from a thread of its own, the way a GPU's display
// queue does: Present hands over the frame's image with a fence and returns while the frame is still
// being drawn; this thread waits for the fence, copies the image into the window and swaps. The
// device's thread never waits for the copy into the window or for the swap, which on Mesa's
// software rasteriser (and its window system) would wait until the frame is drawn. Asked to, the
// same thread reads each frame into memory as well (a capture reading every frame back): reading
// pixels waits for the drawing just as the swap does.
#pragma once

#include <epoxy/gl.h>

#include "platform/d3d8/gl/glprofile.h"
#include "platform/d3d8/gl/gltargets.h"

#include <memory>

struct SDL_Window;

namespace gl {

// Copies level 0 of `texture` (width x height, row 0 at the top) into the current context's
// default framebuffer, drawableWidth x drawableHeight, flipped (the window's row 0 is its bottom)
// and stretched, through `readFramebuffer`, which it leaves without attachment.
void CopyImageIntoWindow(GLuint readFramebuffer, GLuint texture, int width, int height, int drawableWidth,
                         int drawableHeight);

// The presenting of one device. What it keeps differs by build: natively a thread with its own
// context and a queue of one frame (glpresenter.cpp); in the browser nothing but the frame
// copies, since the one context presents on the calling thread (glpresenter_web.cpp).
class Presenter {
public:
    // `context` shares its objects with the device's context (drawing in `profile`) and is current
    // on no thread; natively the presenting thread makes it current on `window` for its lifetime.
    // With `showsInWindow` it shows each frame there and swaps with `swapInterval` (the vertical
    // retraces each swap waits for; 0, never); without, `window` is a hidden one of its own and
    // the presenter only reads frames into memory.
    static std::unique_ptr<Presenter> Create(SDL_Window* window, void* context, Profile profile, int swapInterval,
                                             bool showsInWindow);
    // Shows the frame handed over last, then ends.
    virtual ~Presenter() = default;

    // Shows level 0 of `texture` (width x height, row 0 at the top) flipped and stretched over a
    // drawable of drawableWidth x drawableHeight once `drawn` is signalled; takes the fence.
    // Returns at once, after waiting for the frame before to be shown if it has not been yet.
    virtual void Show(GLuint texture, GLsync drawn, int width, int height, int drawableWidth, int drawableHeight) = 0;
    // Returns once every frame handed over is in the window (and its texture free to change).
    virtual void WaitUntilShown() = 0;
    // The swap interval the window's context reports once it is set.
    virtual int SwapInterval() = 0;
    // From the next frame handed over, reads each frame into memory (or stops doing so).
    virtual void KeepCopies(bool on) = 0;
    // Once every frame handed over is shown: the copy of the frame handed over `framesAgo` frames
    // before the last one (0: the last); false when none was read.
    virtual bool ReadCopy(unsigned framesAgo, picture::ArgbImage* image) = 0;
};

}  // namespace gl
