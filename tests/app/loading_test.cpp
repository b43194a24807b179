// The loading picture on a real X server (xvfb-run): from its Present at start-up to the first show
// frame the window shows it whole, at the configured size, even when the window system clears the
// window while the show is being built and nobody reads window messages. Each case runs in a child
// process of its own, since the program's state is process-wide.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "app/program.h"
#include "headers/3deng_dx8/3dengine.h"
#include "platform/d3d8/model/modeldevice.h"
#include "platform/picture/jpegwrite.h"
#include "tests/app/showfolder.h"
#include "tests/x11readback.h"

namespace {

// A picture whose every part differs: red grows to the right, green downwards, a blue block in
// the top-left quarter, so that a picture cut off, moved or stretched reads otherwise.
void WriteLoadingPicture() {
    constexpr int width = 256, height = 192;
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgb.push_back(static_cast<std::uint8_t>(x));
            rgb.push_back(static_cast<std::uint8_t>(y * 255 / height));
            rgb.push_back(x < width / 2 && y < height / 2 ? 200 : 0);
        }
    }
    std::vector<std::uint8_t> jpeg;
    if (!picture::EncodeJpeg(width, height, 3, rgb.data(), 95, &jpeg)) std::abort();
    std::ofstream(content::DataPath(content::LoadingPictureFile), std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
}

// What another client does to the window: paints it black and has the server expose it.
void PaintOverAndExpose(HWND window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_GetWindowWMInfo(GetSdlWindow(window), &info);
    Display* other = XOpenDisplay(nullptr);
    if (other == nullptr) return;
    GC gc = XCreateGC(other, info.info.x11.window, 0, nullptr);
    XSetForeground(other, gc, BlackPixel(other, DefaultScreen(other)));
    XFillRectangle(other, info.info.x11.window, gc, 0, 0, 4096, 4096);
    XClearArea(other, info.info.x11.window, 0, 0, 0, 0, True);
    XFreeGC(other, gc);
    XSync(other, False);
    XCloseDisplay(other);
}

// The window shows the presented picture exactly, waiting up to `seconds` for it to.
bool WindowShows(HWND window, const picture::ArgbImage& presented, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const std::vector<DWORD> shown = ReadWindow(window, static_cast<int>(presented.width),
                                                    static_cast<int>(presented.height));
        bool same = shown.size() == presented.pixels.size();
        for (std::size_t i = 0; same && i < shown.size(); ++i) same = shown[i] == (presented.pixels[i] & 0xFFFFFF);
        if (same || std::chrono::steady_clock::now() > until) return same;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(LoadingPicture, StandsInTheWindowUntilTheFirstShowFrame) {
    const auto run = [] {
        ShowFolder(SmallWindow, nullptr);
        WriteLoadingPicture();
        const HWND window = OpenProgramWindow();
        // The loading picture is presented, then the show is built: the first show frame comes
        // only once RenderFrame runs.
        if (!PrepareShow()) std::exit(Check(false, "start-up"));
        picture::ArgbImage presented;
        int status = Check(d3d8::AsModel(ProgramEngine()->device)->ReadPresented(&presented) == D3D_OK, "read back");
        status |= Check(presented.width == 320 && presented.height == 240, "the configured size");
        // The picture is the loading picture: blue in the top-left quarter, none at the bottom right.
        const DWORD topLeft = presented.pixels[60 * 320 + 100], bottomRight = presented.pixels[180 * 320 + 220];
        status |= Check((topLeft & 0xFF) > 100 && (bottomRight & 0xFF) < 50, "the loading picture presented");
        status |= Check(WindowShows(window, presented, 0.5), "the window shows the loading picture");
        PaintOverAndExpose(window);
        status |= Check(WindowShows(window, presented, 3.0), "the window shows it again once exposed");
        std::exit(status);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
