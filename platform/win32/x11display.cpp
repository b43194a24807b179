// The X server beneath SDL's x11 driver, for what SDL does not report:
// - a window exposed while the program's thread reads no events (start-up builds the show without
//   a message loop): a connection of our own, read by a thread of its own, tells who asked;
// - a window destroyed by another client, and the connection to the server lost (the server
//   ended, or our client killed): the window is noted as lost, and the message queue posts it
//   WM_CLOSE, so the program ends as by the close box instead of by Xlib's exit(1).
// Xlib's error handlers are process-wide and SDL loads the same libX11 this file links, so the
// handlers set here are the ones SDL's connection reaches.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <signal.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/win32/windowstate.h"
#include "platform/win32/windowsystem.h"

// X11's headers define macros (None, Bool, Status) that clash with names above: last.
#include <X11/Xlib.h>

// x11iolock.cpp, apart: Xlib's internal header there clashes with the Windows types.
void ContinueAfterXIOError(Display* display, void*);

namespace windowsystem {
namespace {

// Everything the watching thread shares with the program's thread. Never destroyed: the thread
// runs until the process ends, past the destruction of static objects.
// Xlib is never called with the mutex held: it may call the error handlers, which take it.
struct X11Watch {
    std::mutex mutex;
    Display* sdlDisplay = nullptr;
    Display* own = nullptr;                    // set before the watching thread starts
    std::map<::Window, SDL_Window*> windows;   // the X windows behind window records
    std::set<SDL_Window*> lost;                // not yet taken by TakeLostX11Windows
    std::set<::Window> goneIds;                // X windows found gone: their errors are expected
    std::map<int, std::pair<SDL_Window*, std::function<void()>>> exposedHandlers;
    int nextToken = 1;
    std::string lostReason;                    // the first loss, said once
    bool reasonSaid = false;
    std::atomic<bool> connectionLost{false};
};

X11Watch& Watch() {
    static X11Watch* watch = new X11Watch;
    return *watch;
}

XErrorHandler previousErrorHandler = nullptr;

constexpr const char* kConnectionLost = "the connection to the X server was lost";
constexpr const char* kWindowDestroyed = "the window was destroyed by another client";

// Under the watch's mutex.
void NoteLost(X11Watch& watch, ::Window id, SDL_Window* sdl, const char* reason) {
    if (watch.lostReason.empty()) watch.lostReason = reason;
    watch.lost.insert(sdl);
    watch.goneIds.insert(id);
}

void NoteAllLost(const char* reason) {
    X11Watch& watch = Watch();
    watch.connectionLost = true;
    std::lock_guard<std::mutex> lock(watch.mutex);
    for (const auto& [id, sdl] : watch.windows) NoteLost(watch, id, sdl, reason);
    if (watch.lostReason.empty()) watch.lostReason = reason;
}

// Asks the server, on the watch's own connection, which watched windows still exist; notes the
// others as lost. True when any is gone.
bool NoteWindowsGone() {
    X11Watch& watch = Watch();
    if (watch.own == nullptr) return false;
    std::map<::Window, SDL_Window*> windows;
    {
        std::lock_guard<std::mutex> lock(watch.mutex);
        windows = watch.windows;
    }
    bool any = false;
    for (const auto& [id, sdl] : windows) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(watch.own, id, &attributes) != 0) continue;
        std::lock_guard<std::mutex> lock(watch.mutex);
        NoteLost(watch, id, sdl, kWindowDestroyed);
        any = true;
    }
    return any;
}

// A request about one of our windows that no longer exists fails with BadWindow or BadDrawable
// (the GL swap's GLXBadDrawable carries the window's id as well): the window is gone. Other errors
// are SDL's to judge, as before.
int OnXError(Display* display, XErrorEvent* error) {
    X11Watch& watch = Watch();
    if (display == watch.own) return 0;  // a window the watch selected is already gone
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable ||
                      error->error_code >= FirstExtensionError;
    if (gone) {
        std::lock_guard<std::mutex> lock(watch.mutex);
        auto found = watch.windows.find(error->resourceid);
        if (found != watch.windows.end()) {
            NoteLost(watch, found->first, found->second, kWindowDestroyed);
            return 0;
        }
        // SDL's own closing of a window that was already gone.
        if (watch.goneIds.count(error->resourceid) != 0) return 0;
    }
    // Requests that name a gone window beside another (SDL's coordinate translation at a
    // configure event) report the other; asked on our own connection, the window shows as gone.
    if (gone && NoteWindowsGone()) return 0;
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

int OnXIOError(Display*) {
    NoteAllLost(kConnectionLost);
    return 0;
}

void CallExposed(::Window id) {
    X11Watch& watch = Watch();
    std::lock_guard<std::mutex> lock(watch.mutex);
    auto found = watch.windows.find(id);
    if (found == watch.windows.end()) return;
    for (const auto& [token, entry] : watch.exposedHandlers) {
        if (entry.first == found->second) entry.second();
    }
}

void WatchEvents(Display* own) {
    pollfd connection{ConnectionNumber(own), POLLIN, 0};
    while (!Watch().connectionLost) {
        poll(&connection, 1, 100);
        while (!Watch().connectionLost && XPending(own) > 0) {
            XEvent event;
            XNextEvent(own, &event);
            if (event.type == Expose && event.xexpose.count == 0) {
                CallExposed(event.xexpose.window);
            } else if (event.type == DestroyNotify) {
                // A server that shuts down, or that closes our client's connection, destroys the
                // client's windows first: a round trip on the program's connection tells those
                // apart from a window destroyed by another client.
                X11Watch& watch = Watch();
                XSync(watch.sdlDisplay, False);
                std::lock_guard<std::mutex> lock(watch.mutex);
                auto found = watch.windows.find(event.xdestroywindow.window);
                if (found != watch.windows.end()) {
                    NoteLost(watch, found->first, found->second, kWindowDestroyed);
                }
            }
        }
    }
}

// Once, at the first window on an X display: the handlers, and the watching connection.
void StartWatching(Display* sdlDisplay) {
    X11Watch& watch = Watch();
    if (watch.sdlDisplay != nullptr) return;
    watch.sdlDisplay = sdlDisplay;
    // A write into a connection the server has closed raises SIGPIPE, which would end the process
    // before Xlib reports the loss.
    struct sigaction pipe {};
    if (sigaction(SIGPIPE, nullptr, &pipe) == 0 && pipe.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
    previousErrorHandler = XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
    XSetIOErrorExitHandler(sdlDisplay, ContinueAfterXIOError, nullptr);
    XInitThreads();
    Display* own = XOpenDisplay(DisplayString(sdlDisplay));
    if (own == nullptr) return;
    XSetIOErrorExitHandler(own, ContinueAfterXIOError, nullptr);
    watch.own = own;
    std::thread(WatchEvents, own).detach();
}

// The X window behind an SDL window on SDL's x11 driver; false on other drivers.
struct X11Window {
    Display* display;
    ::Window window;
};

bool X11WindowOf(SDL_Window* sdl, X11Window& x11) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    x11 = {info.info.x11.display, info.info.x11.window};
    return true;
}

void WaitForSize(const X11Window& x11, int width, int height, Uint32 milliseconds) {
    const Uint32 start = SDL_GetTicks();
    XWindowAttributes attributes{};
    while (!Watch().connectionLost && XGetWindowAttributes(x11.display, x11.window, &attributes) &&
           (attributes.width != width || attributes.height != height) && SDL_GetTicks() - start < milliseconds) {
        SDL_Delay(5);
    }
}

}  // namespace

void WatchX11Window(SDL_Window* sdl) {
    X11Window x11;
    if (!X11WindowOf(sdl, x11)) return;
    StartWatching(x11.display);
    X11Watch& watch = Watch();
    {
        std::lock_guard<std::mutex> lock(watch.mutex);
        watch.windows[x11.window] = sdl;
    }
    // Outside the lock: Xlib may call the error handlers from here.
    if (watch.own != nullptr && !watch.connectionLost) {
        XSelectInput(watch.own, x11.window, ExposureMask | StructureNotifyMask);
        XFlush(watch.own);
    }
}

bool ForgetX11Window(SDL_Window* sdl) {
    X11Watch& watch = Watch();
    std::lock_guard<std::mutex> lock(watch.mutex);
    bool lost = watch.connectionLost;
    for (const auto& [id, watched] : watch.windows) {
        if (watched == sdl && watch.goneIds.count(id) != 0) lost = true;
    }
    std::erase_if(watch.windows, [sdl](const auto& entry) { return entry.second == sdl; });
    watch.lost.erase(sdl);
    return lost;
}

std::vector<SDL_Window*> TakeLostX11Windows() {
    X11Watch& watch = Watch();
    std::lock_guard<std::mutex> lock(watch.mutex);
    std::vector<SDL_Window*> taken(watch.lost.begin(), watch.lost.end());
    watch.lost.clear();
    if (!taken.empty() && !watch.reasonSaid) {
        watch.reasonSaid = true;
        std::fprintf(stderr, "%s: the show ends\n", watch.lostReason.c_str());
        std::fflush(stderr);
    }
    return taken;
}

bool X11ConnectionLost() { return Watch().connectionLost; }

void PlaceX11WindowUnlessDone(SDL_Window* sdl, int x, int y, int width, int height) {
    X11Window x11;
    if (!X11WindowOf(sdl, x11)) return;
    WaitForSize(x11, width, height, 200);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x11.display, x11.window, &attributes) ||
        (attributes.width == width && attributes.height == height)) {
        return;
    }
    XMoveResizeWindow(x11.display, x11.window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XRaiseWindow(x11.display, x11.window);
    WaitForSize(x11, width, height, 200);
    // SDL learns the new size from the server's configure event; the GL drawable follows SDL.
    SDL_PumpEvents();
}

void WaitForX11WindowSize(SDL_Window* sdl, int width, int height, Uint32 milliseconds) {
    X11Window x11;
    if (X11WindowOf(sdl, x11)) WaitForSize(x11, width, height, milliseconds);
}

}  // namespace windowsystem

bool IsSdlWindowLost(SDL_Window* sdlWindow) {
    using namespace windowsystem;
    X11Watch& watch = Watch();
    if (watch.connectionLost) return true;
    NoteWindowsGone();
    std::lock_guard<std::mutex> lock(watch.mutex);
    for (const auto& [id, sdl] : watch.windows) {
        if (sdl == sdlWindow) return watch.goneIds.count(id) != 0;
    }
    return false;
}

int WhenSdlWindowExposed(SDL_Window* sdlWindow, std::function<void()> handler) {
    windowsystem::X11Watch& watch = windowsystem::Watch();
    std::lock_guard<std::mutex> lock(watch.mutex);
    const int token = watch.nextToken++;
    watch.exposedHandlers.emplace(token, std::make_pair(sdlWindow, std::move(handler)));
    return token;
}

void ForgetSdlWindowExposed(int token) {
    windowsystem::X11Watch& watch = windowsystem::Watch();
    std::lock_guard<std::mutex> lock(watch.mutex);
    watch.exposedHandlers.erase(token);
}
