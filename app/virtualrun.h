// The program's own start-up and frames on a virtual clock, offscreen: frame n is drawn at show
// time n / fps exactly, however long it takes to draw, and Sleep does not wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <set>
#include <utility>
#include <string>

#include "platform/d3d8/model/devicebackend.h"
#include "platform/win32/perfcounter.h"

class Engine;
namespace d3d8 {
class ModelDevice;
}

// The file name of the picture of show time `seconds`: "show-044.500.png".
std::string PictureName(double seconds);

class VirtualRun {
public:
    VirtualRun(int fps, int width, int height);
    ~VirtualRun();
    VirtualRun(const VirtualRun&) = delete;
    VirtualRun& operator=(const VirtualRun&) = delete;

    // Start-up as the program does it, the window's size from the configuration unless given.
    // False when the program could not start (its message was shown).
    bool Start();
    // Draws frame n; false once the show has ended (the program asked to close instead). With
    // `pixels` false the frame runs in full but writes no pixel.
    bool RenderFrame(std::int64_t n, bool pixels = true);
    // What the last frame presented, top row first.
    bool ReadFrame(picture::ArgbImage& image);
    // From now on each frame is also copied without waiting for it; ReadFrameCopy(1) then reads
    // the frame before the last one while the last one may still be drawing.
    bool KeepFrameCopies();
    bool ReadFrameCopy(unsigned framesAgo, picture::ArgbImage& image);
    // Seconds from `start` until the last frame was drawn in full: the frame is waited for by
    // reading it back, and a second read-back's time, the read-back's own cost, taken off.
    double SyncedRenderSeconds(std::chrono::steady_clock::time_point start);
    std::pair<int, int> FrameSize() const;
    // Ends the show through the program's own shutdown.
    void Finish();

    Engine* GetEngine() const { return engine; }
    // The frame that shows time `seconds`: the nearest whole frame.
    std::int64_t FrameAt(double seconds) const;
    double TimeOf(std::int64_t n) const { return double(n) / fps; }
    std::int64_t FrameCount() const;  // frames before the show's end

private:
    // Null until the program has started (or when it could not).
    d3d8::ModelDevice* Model() const;

    int fps;
    int width, height;
    LONGLONG frequency = 0;
    VirtualCounter counter;
    PerformanceCounterSource* previous = nullptr;
    Engine* engine = nullptr;
    bool finished = false;
    bool drawingPixels = true;
    picture::ArgbImage readBack;
};

// Stills of chosen frames: frames 0 up to the last of them, the frames in between without their
// pixel work (the show's state never depends on it). Driven a frame at a time, so that the page
// can give its thread back to the browser between slices of frames.
class StillsLoop {
public:
    StillsLoop(VirtualRun& run, std::set<std::int64_t> stills);

    bool Done() const { return next > last; }
    std::int64_t NextFrame() const { return next; }
    bool NextIsStill() const { return stills.count(next) > 0; }
    std::int64_t LastFrame() const { return last; }
    // Draws the next frame, in full when it is a still; false when the show ended before it.
    bool DrawNext();

private:
    VirtualRun& run;
    std::set<std::int64_t> stills;
    std::int64_t next = 0, last;
};
