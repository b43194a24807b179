// Device creation on the GL backend: picks the window (or none), makes the context, reports the
// limits to the device model and builds the model device around the backend.
#include "platform/d3d8/gl/gldevice.h"

#include <cstdlib>
#include <optional>

#include "platform/d3d8/gl/glbackend.h"
#include "platform/d3d8/gl/glcontext.h"
#include "platform/d3d8/model/modeldevice.h"
#include "platform/d3d8/model/failure.h"
#include "platform/win32/windowsystem.h"

namespace {

// The SDL window to present into, or null for an offscreen device. A window the display has taken
// away (it closes at the program's next message) gets an offscreen device, so that start-up goes
// on to that message instead of failing on a context for a window that is gone.
SDL_Window* PresentWindow(HWND focusWindow, const D3DPRESENT_PARAMETERS& parameters) {
    const HWND window = parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : focusWindow;
    if (window == nullptr || !HasRealDisplay()) return nullptr;
    SDL_Window* sdlWindow = GetSdlWindow(window);
    return sdlWindow != nullptr && !IsSdlWindowLost(sdlWindow) ? sdlWindow : nullptr;
}

}  // namespace

bool ChooseGLProfile(const char* name) {
    gl::Profile profile;
    if (!gl::ParseProfile(name, &profile)) return false;
    // Context::Create asks for the profile once and stores it, so contexts that already exist keep
    // theirs.
    setenv("OSTREL_GL", gl::ProfileName(profile), 1);
    return true;
}

bool QueryGLDeviceLimits(D3DDEVTYPE type, d3d8::DeviceLimits* limits) {
    if (limits == nullptr) return false;
    // A context costs tens of milliseconds; the answer changes only with the profile.
    static std::optional<d3d8::DeviceLimits> known[2][2];
    const int profile = gl::ProfileFromEnvironment() == gl::Profile::Es3 ? 1 : 0;
    std::optional<d3d8::DeviceLimits>& slot = known[profile][type == D3DDEVTYPE_REF ? 1 : 0];
    if (!slot) {
        std::unique_ptr<gl::Context> context = gl::Context::Create(nullptr, type == D3DDEVTYPE_REF);
        if (context == nullptr) return false;
        slot = context->Limits();
    }
    *limits = *slot;
    return true;
}

HRESULT CreateGLDevice(IDirect3D8* owner, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) {
    if (parameters == nullptr || device == nullptr) return d3d8::Refuse(d3d8::Failure::NullPointer);
    *device = nullptr;
    if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) return d3d8::Refuse(d3d8::Failure::DeviceType);
    std::unique_ptr<gl::Context> context =
        gl::Context::Create(PresentWindow(focusWindow, *parameters), type == D3DDEVTYPE_REF);
    if (context == nullptr) return D3DERR_NOTAVAILABLE;
    d3d8::DeviceCreation creation;
    creation.owner = owner;
    creation.creation = {adapter, type, focusWindow, behaviorFlags};
    if (owner != nullptr) owner->GetAdapterDisplayMode(adapter, &creation.displayMode);
    creation.limits = context->Limits();
    auto backend = std::make_unique<gl::Backend>(std::move(context));
    return d3d8::CreateModelDevice(creation, parameters, std::move(backend), device);
}
