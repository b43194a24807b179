// What a program that goes on after losing its X connection must put back: Xlib expects the
// process to exit once the I/O error handler returns, and leaves the display's locks as for that.
#include <X11/Xlibint.h>

// Called by Xlib instead of exit() once the I/O error handler has returned (the exit handler of
// XSetIOErrorExitHandler); every later request on the connection then fails at once. _XIOError
// took the display's user lock for the exit it expected and released the internal lock its caller
// still counts on: both are put back as the caller expects, or the next call on this display from
// any other thread (the presenting thread's swap, the program's event reading) waits for ever.
void ContinueAfterXIOError(Display* display, void*) {
    XUnlockDisplay(display);
    LockDisplay(display);
}
