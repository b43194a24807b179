// The browser's clock, in the same nanosecond ticks as natively. While the music plays it follows
// the sound that is heard (the audio output's own position, Module.audioOutput.heardSeconds), so
// the picture shows what is heard and whatever stops the sound (a frozen tab, a page that stalls
// longer than the music mixed ahead) stops the clock with it; before the music and without it, it
// follows performance.now(). It never goes back.
// Sleep returns at once: the page's thread must not block (the browser would freeze); the
// message loop already gives the thread back to the browser between frames, which is what the
// program's Sleep is there for.
#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/win32/systemclock.h"

namespace systemclock {
namespace {

EM_JS(double, HeardMusicSeconds, (), {
    return Module.audioOutput ? Module.audioOutput.heardSeconds() : -1;
});

struct Reading {
    LONGLONG count = 0;  // the last count handed out
    double nowMs = 0;  // performance.now() then
    bool followingMusic = false;
    LONGLONG musicStart = 0;  // the count at which the music's time 0 stands
};

Reading last;

}  // namespace

LONGLONG Count() {
    const double nowMs = emscripten_get_now();
    const double heard = HeardMusicSeconds();
    LONGLONG count;
    if (heard >= 0) {
        // The music's time 0 is where the clock stood when the music began to lead it.
        if (!last.followingMusic) last.musicStart = last.count + std::llround((nowMs - last.nowMs) * 1'000'000.0);
        last.followingMusic = true;
        count = last.musicStart + std::llround(heard * 1'000'000'000.0);
    } else {
        last.followingMusic = false;
        count = last.count + std::llround((nowMs - last.nowMs) * 1'000'000.0);
    }
    last.count = std::max(count, last.count);
    last.nowMs = nowMs;
    return last.count;
}

void Sleep(DWORD) {}

}  // namespace systemclock
