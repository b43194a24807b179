// The Direct3D object: mode lists, Check* answers, caps, refused device types and the
// back-buffer-count write-back, on given displays and limits; then the real object headless.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/d3d8/comptr.h"
#include "platform/d3d8/direct3d/direct3d.h"
#include "platform/d3d8/record/recordingdevice.h"

namespace {

using namespace d3d8;

// Builds one adapter for the tests. Leaving `own` empty gives a display that reports no modes
// itself, so its list has only what BuildModeList adds. A refresh of 0 stands for an unknown rate.
DisplayInfo Display(UINT width, UINT height, UINT refresh, std::vector<DisplaySize> own = {}) {
    DisplayInfo d;
    d.name = "Test display";
    d.desktop = {width, height, refresh};
    d.modes = std::move(own);
    return d;
}

// Matches all four fields exactly, so a size listed at another rate counts as missing. The table
// below depends on that: 640x480 has to be found at 75 Hz but not at 60 Hz.
bool HasMode(const std::vector<D3DDISPLAYMODE>& modes, UINT w, UINT h, UINT refresh, D3DFORMAT format) {
    return std::any_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& m) {
        return m.Width == w && m.Height == h && m.RefreshRate == refresh && m.Format == format;
    });
}

TEST(ModeList, OwnModesPlusStandardModesUpToTheDisplaySize) {
    const auto modes = BuildModeList(Display(1280, 1024, 75, {{1280, 1024, 75}, {1280, 1024, 60}, {720, 400, 70}}));
    struct Case {
        UINT w, h, refresh;
        bool present;
    } cases[] = {
        {1280, 1024, 75, true}, {1280, 1024, 60, true},  // the display's own modes keep their rates
        {720, 400, 70, true},   {640, 480, 75, true},    // standard modes take the desktop's rate
        {1024, 768, 75, true},  {1280, 960, 75, true},   {1280, 720, 75, true},
        {1600, 1200, 75, false},                         // larger than the display
        {1920, 1080, 75, false}, {640, 480, 60, false},
    };
    for (const Case& c : cases)
        for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
            EXPECT_EQ(HasMode(modes, c.w, c.h, c.refresh, format), c.present) << c.w << "x" << c.h << "@" << c.refresh;
    // Only the two formats, no duplicates, in a stable order.
    for (const D3DDISPLAYMODE& m : modes) EXPECT_TRUE(m.Format == D3DFMT_X8R8G8B8 || m.Format == D3DFMT_R5G6B5);
    // Sorted by width, then height. Equal sizes may sit side by side because each appears once per
    // format, and 1280x1024 also at two rates.
    for (std::size_t i = 1; i < modes.size(); ++i)
        EXPECT_TRUE(modes[i - 1].Width < modes[i].Width ||
                    (modes[i - 1].Width == modes[i].Width && modes[i - 1].Height <= modes[i].Height));
    // 640x480 is not among the display's own modes, so it comes in once, at 75 Hz, for each of the
    // two formats. A third entry would mean a duplicate or a stray rate.
    EXPECT_EQ(std::count_if(modes.begin(), modes.end(),
                            [](const auto& m) { return m.Width == 640 && m.Height == 480; }),
              2);
    // An unknown refresh rate is reported as 60.
    EXPECT_TRUE(HasMode(BuildModeList(Display(800, 600, 0)), 800, 600, 60, D3DFMT_R5G6B5));
}

// Holds a Direct3D8 over two invented displays, with the device limits and device creation
// supplied by lambdas. Tests steer the limits through refAvailable and read limitQueries to see
// how often they were asked for.
class Direct3DTest : public testing::Test {
protected:
    void SetUp() override {
        // Captures the fixture rather than copies of its fields, so a test can change refAvailable
        // after SetUp and the next query sees it. The limits are filled in even when the answer is
        // false; later tests expect them back as at most 4 samples, a point size of 63 and
        // textures of 8192.
        auto limits = [this](D3DDEVTYPE type, DeviceLimits* out) {
            ++limitQueries;
            *out = {4, 63.0f, 8192};
            return type == D3DDEVTYPE_HAL || refAvailable;
        };
        auto factory = [](IDirect3D8* owner, UINT adapter, D3DDEVTYPE type, HWND window, DWORD flags,
                          D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) {
            DeviceCreation creation;
            creation.owner = owner;
            creation.creation = {adapter, type, window, flags};
            // CreateRecordingDevice fills a RecordingDevice pointer, so the result goes through
            // this local to become an IDirect3DDevice8. It starts null, so a failure that leaves
            // it alone gives the caller null too.
            RecordingDevice* made = nullptr;
            const HRESULT hr = CreateRecordingDevice(parameters, &made, creation);
            *device = made;
            return hr;
        };
        // Adapter 0 is 1024x768 at 60 Hz, adapter 1 is 1920x1080 with an unknown rate. The new
        // object starts with the one reference that TearDown gives back.
        d3d = new Direct3D8({Display(1024, 768, 60), Display(1920, 1080, 0)}, limits, factory);
    }
    // The count has to reach zero, so a reference that a test forgets to release fails that test.
    // Devices held in a local ComPtr are gone by now, since the test body has ended.
    void TearDown() override { EXPECT_EQ(d3d->Release(), 0u); }

    D3DPRESENT_PARAMETERS FullScreen(UINT w, UINT h) {
        D3DPRESENT_PARAMETERS p = WindowedPresentParameters(w, h, true);
        p.Windowed = FALSE;
        return p;
    }

    Direct3D8* d3d = nullptr;
    // Has to be cleared before the first question about REF, because the answer for a device type
    // is kept.
    bool refAvailable = true;
    int limitQueries = 0;
};

TEST_F(Direct3DTest, AdaptersAndModes) {
    ASSERT_EQ(d3d->GetAdapterCount(), 2u);
    D3DADAPTER_IDENTIFIER8 id{};
    ASSERT_EQ(d3d->GetAdapterIdentifier(1, D3DENUM_NO_WHQL_LEVEL, &id), D3D_OK);
    EXPECT_STREQ(id.Description, "Test display");
    EXPECT_EQ(d3d->GetAdapterIdentifier(2, 0, &id), D3DERR_INVALIDCALL);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(1, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1920u);
    // SetUp gave this display a rate of 0; the default of 60 has to apply to the current mode as
    // well as to the mode list.
    EXPECT_EQ(mode.RefreshRate, 60u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    const UINT count = d3d->GetAdapterModeCount(0);
    ASSERT_GT(count, 0u);
    // The list ascends by width, so the last entry is as wide as the desktop; the next index,
    // equal to the count, is refused.
    ASSERT_EQ(d3d->EnumAdapterModes(0, count - 1, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(d3d->EnumAdapterModes(0, count, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->GetAdapterModeCount(5), 0u);
    EXPECT_NE(d3d->GetAdapterMonitor(0), d3d->GetAdapterMonitor(1));
}

TEST_F(Direct3DTest, CheckAnswers) {
    // The calls run while this array is being filled, top to bottom, and the loop afterwards only
    // compares. A bad adapter or an undefined sample type is an invalid call, whereas a
    // well-formed question with a negative answer is "not available".
    struct Case {
        const char* what;
        HRESULT result, expected;
    } cases[] = {
        {"HAL X8R8G8B8", d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE), D3D_OK},
        {"REF R5G6B5", d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3D_OK},
        {"HAL X1R5G5B5", d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, FALSE), D3D_OK},
        {"alpha back buffer", d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, FALSE), D3D_OK},
        {"windowed 16-bit on a 32-bit desktop",
         d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, TRUE), D3DERR_NOTAVAILABLE},
        {"mismatched back buffer",
         d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, FALSE), D3DERR_NOTAVAILABLE},
        {"SW device", d3d->CheckDeviceType(0, D3DDEVTYPE_SW, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE),
         D3DERR_NOTAVAILABLE},
        {"adapter 2", d3d->CheckDeviceType(2, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE),
         D3DERR_INVALIDCALL},
        {"D24S8", d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                         D3DFMT_D24S8), D3D_OK},
        {"D32", d3d->CheckDeviceFormat(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                       D3DFMT_D32), D3D_OK},
        {"D16", d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                       D3DFMT_D16), D3D_OK},
        {"D24X8", d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                         D3DFMT_D24X8), D3D_OK},
        {"D15S1", d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                         D3DFMT_D15S1), D3DERR_NOTAVAILABLE},
        {"D24X4S4", d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                           D3DRTYPE_SURFACE, D3DFMT_D24X4S4), D3DERR_NOTAVAILABLE},
        {"texture A8R8G8B8", d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                                    D3DFMT_A8R8G8B8), D3D_OK},
        {"render-target A4R4G4B4", d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                                          D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4), D3DERR_NOTAVAILABLE},
        {"depth format on SW", d3d->CheckDeviceFormat(0, D3DDEVTYPE_SW, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                                      D3DRTYPE_SURFACE, D3DFMT_D16), D3DERR_NOTAVAILABLE},
        {"no multisampling", d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                                             D3DMULTISAMPLE_NONE), D3D_OK},
        {"4 samples (the limit)", d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE,
                                                                  D3DMULTISAMPLE_4_SAMPLES), D3D_OK},
        {"5 samples", d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE,
                                                      D3DMULTISAMPLE_5_SAMPLES), D3DERR_NOTAVAILABLE},
        {"16 samples", d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, FALSE,
                                                       D3DMULTISAMPLE_16_SAMPLES), D3DERR_NOTAVAILABLE},
        {"1 sample", d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE,
                                                     static_cast<D3DMULTISAMPLE_TYPE>(1)), D3DERR_INVALIDCALL},
        {"depth match", d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D16),
         D3D_OK},
        {"depth mismatch", d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_D16, D3DFMT_D16),
         D3DERR_NOTAVAILABLE},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
    // Many rows ask about HAL and a few about REF, yet each type costs one query. The SW rows must
    // be turned down without a query, or the count would pass 2.
    EXPECT_EQ(limitQueries, 2) << "each device type's limits are asked once";
}

TEST_F(Direct3DTest, CapsFollowTheLimits) {
    D3DCAPS8 caps{};
    ASSERT_EQ(d3d->GetDeviceCaps(1, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(caps.AdapterOrdinal, 1u);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_EQ(caps.MaxActiveLights, 8u);
    EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
    EXPECT_EQ(caps.MaxSimultaneousTextures, 8u);
    EXPECT_EQ(caps.MaxPointSize, 63.0f);
    EXPECT_EQ(caps.MaxTextureWidth, 8192u);
    EXPECT_EQ(caps.MaxTextureHeight, 8192u);
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_SW, &caps), D3DERR_NOTAVAILABLE);
}

TEST_F(Direct3DTest, ReferenceDeviceUnavailableWithoutItsImplementation) {
    // The limits lambda now answers false for REF alone. HAL is asked afterwards to show that one
    // refused type does not spoil another.
    refAvailable = false;
    D3DCAPS8 caps{};
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
}

TEST_F(Direct3DTest, CreateDevice) {
    D3DPRESENT_PARAMETERS p = FullScreen(800, 600);
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device), D3D_OK);
    // Takes over the reference CreateDevice handed out, so the device is released on every way out
    // of the test and before TearDown counts.
    ComPtr<IDirect3DDevice8> owned(device);
    IDirect3D8* owner = nullptr;
    ASSERT_EQ(device->GetDirect3D(&owner), D3D_OK);
    EXPECT_EQ(owner, d3d);
    // GetDirect3D added a reference for its caller; keeping it would leave the count above zero in
    // TearDown.
    owner->Release();
    D3DDEVICE_CREATION_PARAMETERS creation{};
    device->GetCreationParameters(&creation);
    EXPECT_EQ(creation.BehaviorFlags, D3DCREATE_HARDWARE_VERTEXPROCESSING);

    // Each row breaks one rule. The flags have to name exactly one kind of vertex processing, so
    // both 0 and two kinds together are refused; 1600x1200 is larger than adapter 0's desktop; 61
    // Hz matches no mode of a 60 Hz display. An SW device is an invalid call here, though
    // CheckDeviceType calls it not available.
    struct Case {
        const char* what;
        D3DDEVTYPE type;
        DWORD flags;
        D3DPRESENT_PARAMETERS parameters;
    } refused[] = {
        {"SW device", D3DDEVTYPE_SW, D3DCREATE_SOFTWARE_VERTEXPROCESSING, FullScreen(800, 600)},
        {"device type 7", static_cast<D3DDEVTYPE>(7), D3DCREATE_SOFTWARE_VERTEXPROCESSING, FullScreen(800, 600)},
        {"no vertex processing", D3DDEVTYPE_HAL, 0, FullScreen(800, 600)},
        {"two kinds of vertex processing", D3DDEVTYPE_HAL,
         D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING, FullScreen(800, 600)},
        {"full screen mode the display lacks", D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
         FullScreen(1600, 1200)},
        {"full screen at 61 Hz", D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
         [this] { auto q = FullScreen(800, 600); q.FullScreen_RefreshRateInHz = 61; return q; }()},
    };
    for (Case& c : refused) {
        IDirect3DDevice8* none = nullptr;
        EXPECT_EQ(d3d->CreateDevice(0, c.type, nullptr, c.flags, &c.parameters, &none), D3DERR_INVALIDCALL) << c.what;
        EXPECT_EQ(none, nullptr) << c.what;
    }
}

TEST_F(Direct3DTest, TooManyBackBuffersProposesTheCountThatCanBeGiven) {
    D3DPRESENT_PARAMETERS p = FullScreen(640, 480);
    // Four has to stay above kMaxBackBuffers, or the first call would succeed and the test would
    // prove nothing.
    p.BackBufferCount = 4;
    IDirect3DDevice8* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
              D3DERR_INVALIDCALL);
    // A failing call still writes to the caller's block. The same block then goes into the second
    // call as it stands, and that one has to succeed.
    EXPECT_EQ(p.BackBufferCount, kMaxBackBuffers);
    // The retry the engine makes when the flip chain is negotiable.
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device), D3D_OK);
    EXPECT_EQ(device->Release(), 0u);
}

TEST(Direct3DCreate8, OnlyVersion220) {
    // The version has to match exactly: a lower number and one just above D3D_SDK_VERSION both
    // give null.
    EXPECT_EQ(Direct3DCreate8(120), nullptr);
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION + 1), nullptr);
}

TEST(Direct3DCreate8, RealObjectOnThisMachine) {
    // What the machine has is not known here, so the checks below are lower bounds or compare with
    // the desktop mode read from it.
    ComPtr<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
    ASSERT_TRUE(d3d);
    ASSERT_GE(d3d->GetAdapterCount(), 1u);
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    std::vector<D3DDISPLAYMODE> modes(d3d->GetAdapterModeCount(0));
    for (UINT i = 0; i < modes.size(); ++i) ASSERT_EQ(d3d->EnumAdapterModes(0, i, &modes[i]), D3D_OK);
    EXPECT_TRUE(HasMode(modes, 640, 480, desktop.RefreshRate, D3DFMT_X8R8G8B8));
    EXPECT_TRUE(HasMode(modes, 640, 480, desktop.RefreshRate, D3DFMT_R5G6B5));
    D3DCAPS8 caps{};
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_GE(caps.MaxPointSize, 1.0f);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_NONE), D3D_OK);

    D3DPRESENT_PARAMETERS p = WindowedPresentParameters(64, 48, true);
    // A windowed back buffer has to agree with the desktop, as CheckAnswers shows for 16-bit on a
    // 32-bit desktop, so the format is taken from the desktop and not assumed.
    p.BackBufferFormat = desktop.Format;
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device), D3D_OK);
    // Declared after d3d, so it is destroyed first and the device is released while the test still
    // holds the Direct3D object.
    ComPtr<IDirect3DDevice8> owned(device);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

}  // namespace
