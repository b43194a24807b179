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

// The presenting of one device. What it keeps differs by build: natively a thread with its own
// context and a queue of one frame (glpresenter.cpp); in the browser nothing but the frame
// copies, since the one context presents on the calling thread (glpresenter_web.cpp).
// A frame handed to the presenter: level 0 of `texture` (width x height, row 0 at the top), for a
// drawable of drawableWidth x drawableHeight, drawn once `drawn` is signalled; shown with swaps
// that wait for `interval` vertical retraces (0, none).
struct PresentedFrame {
    GLuint texture = 0;
    GLsync drawn = nullptr;
    int width = 0, height = 0;
    int drawableWidth = 0, drawableHeight = 0;
    int interval = 0;
};

class Presenter {
public:
    // The two jobs, on a context that shares its objects with the device's (drawing in `profile`)
    // and is current on no thread; natively the presenting thread makes it current on the window
    // for its lifetime.
    // Shows each frame in `window` and swaps with `interval` until a frame asks for another; shows
    // the last frame again when the window system exposes the window.
    static std::unique_ptr<Presenter> ShowingInWindow(SDL_Window* window, void* context, Profile profile, int interval);
    // Shows nothing: reads frames into memory when asked (KeepCopies); `hiddenWindow` is one of
    // its own for the context.
    static std::unique_ptr<Presenter> ReadingBack(SDL_Window* hiddenWindow, void* context, Profile profile);
    // Shows the frame handed over last, then ends.
    virtual ~Presenter() = default;

    // Shows `frame` (flipped, as the window's 4:3 picture, see CopyImageIntoWindow); takes its
    // fence. Returns at once, after waiting for the frame before to be shown if it has not been.
    virtual void Show(const PresentedFrame& frame) = 0;
    // Returns once every frame handed over is in the window; its texture is read no more.
    virtual void WaitUntilShown() = 0;
    // WaitUntilShown, and the last frame's texture is the caller's to change: it is not shown
    // again (an exposed window waits for the next frame).
    virtual void TakeBackShownImage() = 0;
    // The swap interval the window's context reports once it is set.
    virtual int SwapInterval() = 0;
    // From the next frame handed over, reads each frame into memory (or stops doing so).
    virtual void KeepCopies(bool on) = 0;
    // Once every frame handed over is shown: the copy of the frame handed over `framesAgo` frames
    // before the last one (0: the last); false when none was read.
    virtual bool ReadCopy(unsigned framesAgo, picture::ArgbImage* image) = 0;
};

}  // namespace gl
