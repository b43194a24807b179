// Who is told before a window goes: code that draws into it from a thread of its own (the GL
// device's presenting thread) stops first. Both window systems call TellSdlWindowGoing from
// DestroyWindow.
#include <functional>
#include <map>

#include "platform/win32/windowqueue.h"
#include "platform/win32/windowsystem.h"

namespace windowsystem {
namespace {

struct WindowGoingHandler {
    SDL_Window* sdlWindow;
    std::function<void()> handler;
};
std::map<int, WindowGoingHandler> windowGoingHandlers;
int nextGoingToken = 1;

}  // namespace

void TellSdlWindowGoing(SDL_Window* sdlWindow) {
    // A copy: a handler may forget itself, or others, while it runs.
    const auto handlers = windowGoingHandlers;
    for (const auto& [token, going] : handlers) {
        if (going.sdlWindow == sdlWindow && windowGoingHandlers.count(token) != 0) going.handler();
    }
}

}  // namespace windowsystem

int WhenSdlWindowGoes(SDL_Window* sdlWindow, std::function<void()> handler) {
    using namespace windowsystem;
    const int token = nextGoingToken++;
    windowGoingHandlers.emplace(token, WindowGoingHandler{sdlWindow, std::move(handler)});
    return token;
}

void ForgetSdlWindowGoing(int token) { windowsystem::windowGoingHandlers.erase(token); }
