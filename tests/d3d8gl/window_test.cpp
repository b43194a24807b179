// GL devices on a real X server (run under xvfb-run): what Present puts into the window, read
// back through X, is the presented picture the right way up; presents wait for the display as
// the device was created to.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <iterator>

#include "platform/d3d8/gl/gldevice.h"
#include "platform/d3d8/model/modeldevice.h"
#include "platform/win32/windows.h"
#include "platform/win32/windowsystem.h"
#include "tests/d3d8gl/gltestdevice.h"
#include "platform/picture/letterbox.h"
#include "tests/x11readback.h"

namespace gltest {
namespace {

// A 64 x 48 window on the X display and a device presenting into it.
void MakeWindowedDevice(HWND* window, IDirect3DDevice8** device) {
    ASSERT_TRUE(HasRealDisplay()) << "needs an X server (xvfb-run)";
    *window = OpenToolWindow("test", 64, 48);
    ASSERT_NE(*window, nullptr);
    D3DPRESENT_PARAMETERS p = TestPresentParameters(64, 48, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, *window);
    ASSERT_EQ(CreateGLDevice(nullptr, 0, D3DDEVTYPE_HAL, *window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, device),
              D3D_OK);
}

TEST(WindowedDeviceTest, PresentShowsThePictureUprightInTheWindow) {
    HWND window = nullptr;
    IDirect3DDevice8* device = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeWindowedDevice(&window, &device));
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    const ScreenVertex quad[4] = {{0, 0, 0.5f, 1, 0xFFFF0000, 0, 0},
                                  {16, 0, 0.5f, 1, 0xFFFF0000, 0, 0},
                                  {0, 8, 0.5f, 1, 0xFFFF0000, 0, 0},
                                  {16, 8, 0.5f, 1, 0xFFFF0000, 0, 0}};
    device->SetVertexShader(kScreenFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    picture::ArgbImage presented;
    ASSERT_EQ(d3d8::AsModel(device)->ReadPresented(&presented), D3D_OK);
    const std::vector<DWORD> shown = ReadWindow(window, 64, 48);
    ASSERT_EQ(shown.size(), presented.pixels.size());
    // Red block at the top left, green elsewhere, in the window as in the read-back.
    EXPECT_EQ(shown[0], 0xFF0000u);
    EXPECT_EQ(shown[7 * 64 + 15], 0xFF0000u);
    EXPECT_EQ(shown[8 * 64 + 15], 0x00FF00u);
    EXPECT_EQ(shown[47 * 64 + 63], 0x00FF00u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        ASSERT_EQ(shown[i], presented.pixels[i] & 0xFFFFFF) << "pixel " << i;
    }
    EXPECT_EQ(device->Release(), 0u);
    DestroyWindow(window);
}

// Frames are shown by a thread of the device's own while the program goes on: after each Present,
// reading the presented picture waits until the window shows that frame, not an older one. The
// same thread keeps the copies of the last two frames when asked.
TEST(WindowedDeviceTest, EachFrameReachesTheWindowInTurn) {
    HWND window = nullptr;
    IDirect3DDevice8* device = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeWindowedDevice(&window, &device));
    d3d8::ModelDevice* model = d3d8::AsModel(device);
    ASSERT_EQ(model->KeepPresentedCopies(true), D3D_OK);
    picture::ArgbImage presented, copy;
    DWORD before = 0;
    for (const DWORD colour : {0xFF204060u, 0xFF608020u, 0xFFA0C0E0u, 0xFF0000FFu, 0xFFFF8000u}) {
        ASSERT_EQ(PresentColour(device, colour), D3D_OK);
        ASSERT_EQ(model->ReadPresentedCopy(0, &copy), D3D_OK);
        EXPECT_EQ(copy.pixels.back(), colour);
        EXPECT_EQ(model->ReadPresentedCopy(1, &copy) == D3D_OK ? copy.pixels.front() : 0u, before);
        before = colour;
        ASSERT_EQ(model->ReadPresented(&presented), D3D_OK);
        EXPECT_EQ(presented.pixels[0], colour);
        const std::vector<DWORD> shown = ReadWindow(window, 64, 48);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), colour & 0xFFFFFF);
        EXPECT_EQ(shown.back(), colour & 0xFFFFFF);
    }
    EXPECT_EQ(device->Release(), 0u);
    DestroyWindow(window);
}

// The program keeps its device to the end while its window is destroyed: the thread that shows
// frames stops with the window, and the device goes on presenting (to no window) without fault.
TEST(WindowedDeviceTest, DeviceOutlivesItsWindow) {
    HWND window = nullptr;
    IDirect3DDevice8* device = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeWindowedDevice(&window, &device));
    for (const DWORD colour : {0xFF204060u, 0xFF608020u}) {
        ASSERT_EQ(PresentColour(device, colour), D3D_OK);
    }
    const auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator());
    };
    const auto threadsBefore = threads();
    EXPECT_TRUE(DestroyWindow(window));
    // The presenting thread has ended: none draws into a window that is gone, or is still
    // swapping while the process exits.
    EXPECT_EQ(threads(), threadsBefore - 1);
    EXPECT_EQ(d3d8::AsModel(device)->Backend().DisplayWaits(), 0);
    for (const DWORD colour : {0xFFA0C0E0u, 0xFF0000FFu}) {
        EXPECT_EQ(PresentColour(device, colour), D3D_OK);
    }
    picture::ArgbImage presented;
    ASSERT_EQ(d3d8::AsModel(device)->ReadPresented(&presented), D3D_OK);
    EXPECT_EQ(presented.pixels[0], 0xFF0000FFu);
    EXPECT_EQ(device->Release(), 0u);
}

// A full-screen device covers the display at the display's own size, without a mode change: the
// back buffer keeps its size and reports it as the display mode, and the window shows its picture
// as 4:3 between black bars (1280x1024 under xvfb-run: 1280x960 with 32 rows above and below).
// Released, the device gives the window back its own size.
TEST(WindowedDeviceTest, FullScreenDeviceCoversTheDisplayWithThePictureBetweenBars) {
    ASSERT_TRUE(HasRealDisplay()) << "needs an X server (xvfb-run)";
    const HWND window = OpenToolWindow("test", 64, 48);
    ASSERT_NE(window, nullptr);
    D3DPRESENT_PARAMETERS p = TestPresentParameters(64, 48, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, window);
    p.Windowed = FALSE;
    p.FullScreen_RefreshRateInHz = 60;
    p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(CreateGLDevice(nullptr, 0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
              D3D_OK);
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    int width = 0, height = 0;
    SDL_GetWindowSize(GetSdlWindow(window), &width, &height);
    EXPECT_EQ(width, display.w);
    EXPECT_EQ(height, display.h);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(device->GetDisplayMode(&mode), D3D_OK);
    EXPECT_EQ(mode.Width, 64u);
    EXPECT_EQ(mode.Height, 48u);
    EXPECT_EQ(mode.RefreshRate, 60u);

    ASSERT_EQ(PresentColour(device, 0xFF2080C0u), D3D_OK);
    picture::ArgbImage presented;
    ASSERT_EQ(d3d8::AsModel(device)->ReadPresented(&presented), D3D_OK);
    EXPECT_EQ(presented.width, 64u);
    const picture::PictureRect shown = picture::Letterbox(display.w, display.h);
    const std::vector<DWORD> screen = ReadWindow(window, display.w, display.h);
    ASSERT_EQ(screen.size(), std::size_t(display.w) * display.h);
    const auto at = [&](int x, int y) { return screen[std::size_t(y) * display.w + x]; };
    const struct {
        const char* where;
        int x, y;
        DWORD colour;
    } samples[] = {
        {"picture's top-left", shown.x, shown.y, 0x2080C0},
        {"picture's bottom-right", shown.x + shown.width - 1, shown.y + shown.height - 1, 0x2080C0},
        {"centre", display.w / 2, display.h / 2, 0x2080C0},
        {"bar above", display.w / 2, shown.y - 1, 0},
        {"bar below", display.w / 2, shown.y + shown.height, 0},
        {"screen's top-left", 0, 0, shown.y > 0 || shown.x > 0 ? 0u : 0x2080C0u},
    };
    for (const auto& sample : samples) EXPECT_EQ(at(sample.x, sample.y), sample.colour) << sample.where;

    EXPECT_EQ(device->Release(), 0u);
    SDL_GetWindowSize(GetSdlWindow(window), &width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    DestroyWindow(window);
}

// Full-screen devices wait for the display as their presentation interval says; windowed ones
// never do. Xvfb's GLX offers no swap control, its EGL does: the test reads back, through EGL,
// the interval each device asked for.
TEST(WindowedDeviceTest, PresentsWaitForTheDisplayAsTheDeviceWasCreatedTo) {
    ASSERT_TRUE(HasRealDisplay()) << "needs an X server (xvfb-run)";
    const HWND window = OpenToolWindow("test", 64, 48);
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* name;
        BOOL windowed;
        UINT interval;
        int swapInterval;
    };
    const Case cases[] = {
        {"windowed", TRUE, D3DPRESENT_INTERVAL_DEFAULT, 0},
        {"full screen with vsync", FALSE, D3DPRESENT_INTERVAL_ONE, 1},
        {"full screen without vsync", FALSE, D3DPRESENT_INTERVAL_IMMEDIATE, 0},
        {"full screen, default interval", FALSE, D3DPRESENT_INTERVAL_DEFAULT, 1},
        {"full screen, every second retrace", FALSE, D3DPRESENT_INTERVAL_TWO, 2},
        {"windowed after a full-screen device", TRUE, D3DPRESENT_INTERVAL_DEFAULT, 0},
    };
    for (const Case& c : cases) {
        D3DPRESENT_PARAMETERS p = TestPresentParameters(64, 48, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, window);
        p.Windowed = c.windowed;
        p.FullScreen_PresentationInterval = c.interval;
        IDirect3DDevice8* device = nullptr;
        ASSERT_EQ(CreateGLDevice(nullptr, 0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
                  D3D_OK)
            << c.name;
        EXPECT_EQ(d3d8::AsModel(device)->Backend().DisplayWaits(), c.swapInterval) << c.name;
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK) << c.name;
        EXPECT_EQ(device->Release(), 0u) << c.name;
    }
    DestroyWindow(window);
}

}  // namespace
}  // namespace gltest

// Before SDL starts: the swap interval test reads intervals back through EGL.
static const bool kEglOnX11 = setenv("SDL_VIDEO_X11_FORCE_EGL", "1", 1) == 0;
