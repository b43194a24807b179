// The browser's clock: performance.now() (milliseconds with a fraction) in the same nanosecond
// ticks as natively. Sleep returns at once: the page's thread must not block (the browser would
// freeze and the music, mixed on this thread, would stop); the message loop already gives the
// thread back to the browser between frames, which is what the program's Sleep is there for.
#include <emscripten.h>

#include <cmath>

#include "platform/win32/systemclock.h"

namespace systemclock {

LONGLONG Count() { return std::llround(emscripten_get_now() * 1'000'000.0); }

void Sleep(DWORD) {}

}  // namespace systemclock
