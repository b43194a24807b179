// Adapter enumeration, the format tables, mode choice and CreateEngine's decisions, against a
// scripted Direct3D object. Device-level results of creation are in engine_creation_test.cpp.
#include <gtest/gtest.h>

#include <functional>

#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/textureman.h"
#include "platform/d3d8/model/modeldevice.h"
#include "recorded_engine.h"

namespace {

D3DDISPLAYMODE Mode(UINT w, UINT h, UINT hz, D3DFORMAT f) { return {w, h, hz, f}; }

// A 16-bit-first adapter: 800x600 at 60 and 85 Hz in 5-6-5, 5-5-5 and X8R8G8B8, one 640x480 mode.
std::vector<D3DDISPLAYMODE> StandardModes() {
    // The order and the gaps matter to the tests below. 5-6-5 comes before 5-5-5, which decides
    // ties; the top rate is 85 Hz at 16 bits but 75 Hz at 32 bits; and no 16-bit mode runs at 75
    // Hz, no mode is 24 bits deep and none has alpha, so asking for those must fail.
    return {Mode(640, 480, 60, D3DFMT_R5G6B5),   Mode(800, 600, 60, D3DFMT_R5G6B5),
            Mode(800, 600, 60, D3DFMT_X1R5G5B5), Mode(800, 600, 85, D3DFMT_R5G6B5),
            Mode(800, 600, 85, D3DFMT_X1R5G5B5), Mode(800, 600, 60, D3DFMT_X8R8G8B8),
            Mode(800, 600, 75, D3DFMT_X8R8G8B8)};
}

// Fields not set here keep the defaults of EngineConfig. The case tables rely on that, for
// instance on a depth buffer request of 32 bits unless a case changes it.
EngineConfig FullScreen800(int bpp, int refresh) {
    EngineConfig c;
    c.width = 800;
    c.height = 600;
    c.bitsPerPixel = bpp;
    c.refreshRate = refresh;
    c.deviceType = D3DDEVTYPE_HAL;
    c.fullscreen = true;
    c.backBufferCount = 1;
    return c;
}

// "engine", "none: <reason>" or the reason of the exception thrown.
std::string Create(ScriptedDirect3D& d3d, EngineConfig& config, UINT adapter = 0) {
    // CreateEngine reports failure in two ways, a null engine with a reason kept in the factory or
    // an exception, and the "none: " prefix keeps them apart in the expected strings. The config
    // is passed by reference, so callers can inspect what CreateEngine wrote back to it.
    EngineFactory factory(&d3d);
    try {
        Engine* engine = factory.CreateEngine(nullptr, adapter, config);
        if (!engine) return "none: " + factory.NoEngineReason();
        // The engine goes first, while the factory that made it is still alive; the factory is
        // destroyed when this function returns.
        delete engine;
        return "engine";
    } catch (const EngineInitException& e) {
        return e.reason;
    }
}

// The three numbers of a description are total bits, colour bits and alpha bits, so A8R8G8B8 is
// {32, 24, 8} and A1R5G5B5 is {16, 15, 1}.
TEST(EngineFormats, Tables) {
    struct Row {
        D3DFORMAT format;
        PixelFormatInfo info;
        D3DFORMAT display;
    } rows[] = {
        {D3DFMT_R8G8B8, {24, 24, 0}, D3DFMT_R8G8B8},       {D3DFMT_A8R8G8B8, {32, 24, 8}, D3DFMT_X8R8G8B8},
        {D3DFMT_X8R8G8B8, {32, 24, 0}, D3DFMT_X8R8G8B8},   {D3DFMT_R5G6B5, {16, 16, 0}, D3DFMT_R5G6B5},
        {D3DFMT_X1R5G5B5, {16, 15, 0}, D3DFMT_X1R5G5B5},   {D3DFMT_A1R5G5B5, {16, 15, 1}, D3DFMT_X1R5G5B5},
        {D3DFMT_P8, {8, 8, 0}, D3DFMT_P8},                 {D3DFMT_A4R4G4B4, {0, 0, 0}, D3DFMT_UNKNOWN},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        EXPECT_EQ(DescribeFormat(r.format), r.info);
        // With true the result is the format of a display mode, which has no alpha: {32, 24, 8}
        // gives X8R8G8B8. With false the alpha bits count and the description leads back to the
        // format it came from.
        EXPECT_EQ(FormatFromDescription(r.info, true), r.display);
        // A4R4G4B4 is not in the tables and is described as all zeros, so there is no way back
        // from its description to the format.
        if (r.display != D3DFMT_UNKNOWN) {
            EXPECT_EQ(FormatFromDescription(r.info, false), r.format);
        }
    }
    // 5-6-5 uses its 16 bits for colour and leaves none for alpha, so this combination must match
    // nothing instead of falling back to a near format.
    EXPECT_EQ(FormatFromDescription({16, 16, 1}, false), D3DFMT_UNKNOWN);

    // Direct3D 8 has no format with 32 depth bits and stencil, so a 32-bit request with stencil
    // gets D24S8, the same as a 24-bit one. At 16 bits, stencil costs one bit of depth.
    struct Depth {
        int bits;
        D3DFORMAT stencil, plain;
    } depths[] = {{16, D3DFMT_D15S1, D3DFMT_D16},
                  {24, D3DFMT_D24S8, D3DFMT_D24X8},
                  {32, D3DFMT_D24S8, D3DFMT_D32},
                  {8, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN}};
    for (const Depth& d : depths) {
        EXPECT_EQ(DepthFormatFor(d.bits, true), d.stencil) << d.bits;
        EXPECT_EQ(DepthFormatFor(d.bits, false), d.plain) << d.bits;
    }
}

TEST(EngineFactory, MissingRuntimeIsReported) {
    try {
        EngineFactory factory(nullptr);
        // Reached only if the constructor accepts a null Direct3D object; the exception has to
        // come from construction itself, before any method is called.
        FAIL() << "no exception";
    } catch (const EngineInitException& e) {
        EXPECT_EQ(e.reason, "DirectX 8.1 is required to run this program");
    }
}

TEST(EngineFactory, EnumerationKeepsUsableModesInOrder) {
    ScriptedDirect3D d3d;
    d3d.adapters = {AdapterWithModes(StandardModes()), AdapterWithModes({Mode(1024, 768, 60, D3DFMT_X8R8G8B8)})};
    // Two of the seven standard modes are 5-5-5, so five must remain, in the order in which the
    // adapter listed them. PickBestMode keeps the first of equal modes, which makes that order
    // significant.
    d3d.adapters[0].unusableModeFormats = {D3DFMT_X1R5G5B5};
    {
        // The inner block ends the factory's life before the reference count is read; checked
        // inside the block, the factory would still hold its reference.
        EngineFactory factory(&d3d);
        ASSERT_EQ(factory.AdapterCount(), 2u);
        const ModeList expected = {{640, 480, 60, {16, 16, 0}},
                                   {800, 600, 60, {16, 16, 0}},
                                   {800, 600, 85, {16, 16, 0}},
                                   {800, 600, 60, {32, 24, 0}},
                                   {800, 600, 75, {32, 24, 0}}};
        EXPECT_EQ(*factory.GetModeList(0), expected);
        EXPECT_EQ(factory.GetModeList(1)->size(), 1u);
        EXPECT_EQ(factory.GetModeList(2), nullptr);
        EXPECT_EQ(factory.Adapter(1).description, "scripted adapter 1");
    }
    EXPECT_EQ(d3d.refs, 0u) << "the factory gives back its reference";
}

// The cases fix the ranking. Width comes before height; alpha beats a higher refresh rate (60 Hz
// with alpha wins over 75 Hz without); total bits beat refresh (32 bits at 75 Hz over 16 bits at
// 85 Hz); and refresh beats colour bits (5-5-5 at 85 Hz over 5-6-5 at 60 Hz). Modes that differ in
// colour bits alone count as equal, and the first one stays.
TEST(EngineFactory, FilterAndPickBestMode) {
    const ModeList all = {{800, 600, 60, {16, 16, 0}}, {800, 600, 60, {16, 15, 0}}, {800, 600, 85, {16, 15, 0}},
                          {800, 600, 75, {32, 24, 0}}, {800, 600, 60, {32, 24, 8}}, {640, 480, 60, {32, 24, 0}}};
    struct Case {
        const char* what;
        std::function<void(ModeList&)> filter;
        DisplayModeInfo best;
    } cases[] = {
        {"alpha before depth", [](ModeList& m) { EngineFactory::FilterModes(m, ModeCriterion::Resolution, 800, 600); },
         {800, 600, 60, {32, 24, 8}}},
        {"deepest format",
         [](ModeList& m) {
             EngineFactory::FilterModes(m, ModeCriterion::Resolution, 800, 600);
             EngineFactory::FilterModes(m, ModeCriterion::Alpha, 0);
             // The Alpha value is a minimum, so filtering with 0 keeps the five 800x600 modes, and
             // index 4 is the one with alpha. It is removed by hand so that bit depth decides; if
             // the filter had dropped it already, this index would be past the last element.
             m.erase(m.begin() + 4);
         },
         {800, 600, 75, {32, 24, 0}}},
        {"highest refresh", [](ModeList& m) { EngineFactory::FilterModes(m, ModeCriterion::BitsPerPixel, 16); },
         {800, 600, 85, {16, 15, 0}}},
        {"first of equals",
         [](ModeList& m) {
             EngineFactory::FilterModes(m, ModeCriterion::BitsPerPixel, 16);
             EngineFactory::FilterModes(m, ModeCriterion::Refresh, 60);
         },
         {800, 600, 60, {16, 16, 0}}},
        {"alpha wanted", [](ModeList& m) { EngineFactory::FilterModes(m, ModeCriterion::Alpha, 1); },
         {800, 600, 60, {32, 24, 8}}},
        {"nothing left", [](ModeList& m) { EngineFactory::FilterModes(m, ModeCriterion::Resolution, 800, 480); }, {}},
        {"widest, then tallest", [](ModeList& m) { m = {{640, 900, 60, {}}, {800, 480, 60, {}}, {800, 600, 60, {}}}; },
         {800, 600, 60, {}}},
    };
    for (const Case& c : cases) {
        // The filters change the list they are given, so each case starts from its own copy.
        ModeList modes = all;
        c.filter(modes);
        EXPECT_EQ(EngineFactory::PickBestMode(&modes), c.best) << c.what;
    }
    // A null list gives the same zeroed mode as an empty one, so the result of GetModeList for a
    // bad adapter index can be passed straight in.
    EXPECT_EQ(EngineFactory::PickBestMode(nullptr), DisplayModeInfo{});
}

// The mode and presentation parameters chosen for a configuration. Devices are refused here, so
// each case ends with "Could not create Direct3D device" after showing what it asked for.
TEST(CreateEngine, ModeAndPresentation) {
    // A case without its own mode list uses StandardModes. Relaxing a setting frees just that
    // setting: with bits per pixel relaxed the choice stays at 60 Hz, and only with refresh
    // relaxed as well does it move to 75 Hz. Windowed mode asks for refresh 0 and the default
    // interval even with vsync on, since Direct3D 8 accepts nothing else for a window.
    struct Case {
        const char* what;
        std::function<void(EngineConfig&)> configure;
        D3DFORMAT backBuffer;
        UINT refresh, interval;
        std::vector<D3DDISPLAYMODE> modes = StandardModes();
    } cases[] = {
        {"5-6-5 enumerated first", [](EngineConfig&) {}, D3DFMT_R5G6B5, 60, D3DPRESENT_INTERVAL_IMMEDIATE},
        {"5-5-5 enumerated first", [](EngineConfig&) {}, D3DFMT_X1R5G5B5, 60, D3DPRESENT_INTERVAL_IMMEDIATE,
         {Mode(800, 600, 60, D3DFMT_X1R5G5B5), Mode(800, 600, 60, D3DFMT_R5G6B5)}},
        {"vsync", [](EngineConfig& c) { c.vsync = true; }, D3DFMT_R5G6B5, 60, D3DPRESENT_INTERVAL_ONE},
        {"highest refresh", [](EngineConfig& c) { c.dontCare = DontCareRefresh; }, D3DFMT_R5G6B5, 85,
         D3DPRESENT_INTERVAL_IMMEDIATE},
        {"deepest format", [](EngineConfig& c) { c.dontCare = DontCareBitsPerPixel; }, D3DFMT_X8R8G8B8, 60,
         D3DPRESENT_INTERVAL_IMMEDIATE},
        {"deepest, fastest", [](EngineConfig& c) { c.dontCare = DontCareBitsPerPixel | DontCareRefresh; },
         D3DFMT_X8R8G8B8, 75, D3DPRESENT_INTERVAL_IMMEDIATE},
        {"windowed takes the desktop", [](EngineConfig& c) { c.fullscreen = false, c.vsync = true; },
         D3DFMT_A8R8G8B8, 0, D3DPRESENT_INTERVAL_DEFAULT},
        {"alpha relaxed", [](EngineConfig& c) { c.requireAlpha = true, c.dontCare = DontCareAlpha; }, D3DFMT_R5G6B5,
         60, D3DPRESENT_INTERVAL_IMMEDIATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDirect3D d3d;
        d3d.adapters = {AdapterWithModes(c.modes)};
        // Used by the windowed case, where the back buffer takes the desktop's format. It differs
        // from the formats in the mode lists, so a full-screen case that picked it up by mistake
        // would fail.
        d3d.adapters[0].desktopFormat = D3DFMT_A8R8G8B8;
        d3d.refuseDevices = true;
        EngineConfig config = FullScreen800(16, 60);
        c.configure(config);
        EXPECT_EQ(Create(d3d, config), "Could not create Direct3D device");
        // Exactly one request is expected, because a plain refusal must not be retried. The
        // assertion also guards the access to the first element below.
        ASSERT_EQ(d3d.creations.size(), 1u);
        const D3DPRESENT_PARAMETERS& p = d3d.creations[0];
        EXPECT_EQ(p.BackBufferFormat, c.backBuffer);
        EXPECT_EQ(p.FullScreen_RefreshRateInHz, c.refresh);
        EXPECT_EQ(p.FullScreen_PresentationInterval, c.interval);
        EXPECT_EQ(p.Windowed, !config.fullscreen);
        EXPECT_EQ(p.BackBufferWidth, 800u);
        EXPECT_EQ(p.BackBufferHeight, 600u);
        EXPECT_EQ(p.BackBufferCount, 1u);
        EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
        EXPECT_EQ(p.EnableAutoDepthStencil, TRUE);
        // The default request of 32 depth bits with stencil ends up as D24S8, the first format
        // tried.
        EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D24S8);
        EXPECT_EQ(p.MultiSampleType, D3DMULTISAMPLE_NONE);
        EXPECT_EQ(p.Flags, 0u);
    }
}

// Each way CreateEngine refuses, with what it asked the Direct3D object before.
TEST(CreateEngine, RefusalsAndFallbacks) {
    // The numbers after "depth" in the logs are D3DFORMAT values: 75 is D24S8, 77 D24X8, 71 D32,
    // 73 D15S1 and 80 D16. In depthFormats the first number of a pair is the device type the
    // format works with, so the reference device case needs type 2 in both the adapter and the
    // configuration.
    struct Case {
        const char* what;
        std::function<void(ScriptedAdapter&, EngineConfig&)> setUp;
        // A depth format that cannot be had gives a null engine ("none: ") if no fallback was
        // allowed or 16 bits were already requested. If the fallback to 16 bits was tried and
        // failed too, the same reason arrives as an exception, without the prefix.
        std::string outcome;
        // The order of the queries is part of the contract. A relaxed 32-bit depth request tries
        // 75, 71, 73, 80: stencil before plain, first at the requested depth, then at 16 bits.
        // Best-quality antialiasing counts down from 16 samples and stops at the first supported
        // count, so 4 is taken although 2 would work; low quality asks for 2 samples alone.
        std::vector<std::string> log = {};  // empty: not checked
        // What a device was asked for, if one was
        D3DFORMAT depth = D3DFMT_D24S8;
        // Stays at none when antialiasing was refused but relaxed: creation then goes ahead
        // without multisampling.
        D3DMULTISAMPLE_TYPE samples = D3DMULTISAMPLE_NONE;
    } cases[] = {
        // Display modes
        {"no such resolution", [](auto&, auto& c) { c.width = 1024; }, "Requested video mode parameters not available"},
        {"no such depth", [](auto&, auto& c) { c.bitsPerPixel = 24; }, "Requested video mode parameters not available"},
        {"no such refresh", [](auto&, auto& c) { c.refreshRate = 75; }, "Requested video mode parameters not available"},
        {"alpha wanted", [](auto&, auto& c) { c.requireAlpha = true; }, "Requested video mode parameters not available"},
        {"unusable formats",
         [](auto& a, auto&) { a.unusableModeFormats = {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}; },
         "Requested video mode parameters not available"},
        // Hardware transform and lighting
        {"no hardware TnL", [](auto& a, auto& c) { a.devCaps = 0, c.hardwareVertexProcessing = true; },
         "none: Hardware transform and lighting not available"},
        // Depth-stencil formats: 32 bits (the default) is D24S8, then D32, then 16 bits if allowed
        {"D32", [](auto& a, auto&) { a.depthFormats = {{1, D3DFMT_D32}}; }, "Could not create Direct3D device",
         {"depth 75", "depth 71", "create type 1 buffers 1"}, D3DFMT_D32},
        {"24 bits", [](auto& a, auto& c) { a.depthFormats = {{1, D3DFMT_D24X8}}, c.zBufferDepth = 24; },
         "Could not create Direct3D device", {"depth 75", "depth 77", "create type 1 buffers 1"}, D3DFMT_D24X8},
        {"no fallback", [](auto& a, auto&) { a.depthFormats = {{1, D3DFMT_D16}}; },
         "none: Requested ZBuffer depth not available", {"depth 75", "depth 71"}},
        {"fallback to D16",
         [](auto& a, auto& c) { a.depthFormats = {{1, D3DFMT_D16}}, c.dontCare = DontCareZBufferDepth; },
         "Could not create Direct3D device",
         {"depth 75", "depth 71", "depth 73", "depth 80", "create type 1 buffers 1"}, D3DFMT_D16},
        {"16 already", [](auto& a, auto& c) { a.depthFormats = {}, c.zBufferDepth = 16, c.dontCare = DontCareZBufferDepth; },
         "none: Requested ZBuffer depth not available", {"depth 73", "depth 80"}},
        {"fallback refused", [](auto& a, auto& c) { a.depthFormats = {}, c.dontCare = DontCareZBufferDepth; },
         "Requested ZBuffer depth not available", {"depth 75", "depth 71", "depth 73", "depth 80"}},
        {"reference device", [](auto& a, auto& c) { a.depthFormats = {{2, D3DFMT_D32}}, c.deviceType = 2; },
         "Could not create Direct3D device", {"depth 75", "depth 71", "create type 2 buffers 1"}, D3DFMT_D32},
        // Multisampling
        {"low quality refused", [](auto&, auto& c) { c.antialiasing = true; },
         "Requested Antialiasing mode not available", {"depth 75", "samples 2 windowed 0"}},
        {"low quality", [](auto& a, auto& c) { a.sampleCounts = {{1, 2}, {1, 4}}, c.antialiasing = true; },
         "Could not create Direct3D device", {"depth 75", "samples 2 windowed 0", "create type 1 buffers 1"},
         D3DFMT_D24S8, D3DMULTISAMPLE_2_SAMPLES},
        {"best quality", [](auto& a, auto& c) { a.sampleCounts = {{1, 2}, {1, 4}}, c.antialiasing = c.antialiasingBestQuality = true; },
         "Could not create Direct3D device",
         {"depth 75", "samples 16 windowed 0", "samples 15 windowed 0", "samples 14 windowed 0",
          "samples 13 windowed 0", "samples 12 windowed 0", "samples 11 windowed 0", "samples 10 windowed 0",
          "samples 9 windowed 0", "samples 8 windowed 0", "samples 7 windowed 0", "samples 6 windowed 0",
          "samples 5 windowed 0", "samples 4 windowed 0", "create type 1 buffers 1"},
         D3DFMT_D24S8, D3DMULTISAMPLE_4_SAMPLES},
        {"low quality relaxed", [](auto&, auto& c) { c.antialiasing = true, c.dontCare = DontCareAntialiasing; },
         "Could not create Direct3D device", {"depth 75", "samples 2 windowed 0", "create type 1 buffers 1"}},
        {"best quality refused", [](auto&, auto& c) { c.antialiasing = c.antialiasingBestQuality = true, c.fullscreen = false; },
         "Requested Antialiasing mode not available",
         {"depth 75", "samples 16 windowed 1", "samples 15 windowed 1", "samples 14 windowed 1",
          "samples 13 windowed 1", "samples 12 windowed 1", "samples 11 windowed 1", "samples 10 windowed 1",
          "samples 9 windowed 1", "samples 8 windowed 1", "samples 7 windowed 1", "samples 6 windowed 1",
          "samples 5 windowed 1", "samples 4 windowed 1", "samples 3 windowed 1", "samples 2 windowed 1",
          "samples 1 windowed 1"}},
        // Flip chain: the runtime answers three buffers with the two it can give
        {"flip chain refused", [](auto&, auto& c) { c.backBufferCount = 3; }, "Could not create Direct3D device",
         {"depth 75", "create type 1 buffers 3"}},
        {"flip chain relaxed", [](auto&, auto& c) { c.backBufferCount = 3, c.dontCare = DontCareFlipChain; },
         "Could not create Direct3D device", {"depth 75", "create type 1 buffers 3", "create type 1 buffers 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDirect3D d3d;
        d3d.adapters = {AdapterWithModes(StandardModes())};
        // Affects just the two flip chain cases, as the others ask for one back buffer. With the
        // setting relaxed, the request for 3 is followed by a second one for 2.
        d3d.maxBackBuffers = 2;
        EngineConfig config = FullScreen800(16, 60);
        c.setUp(d3d.adapters[0], config);
        EXPECT_EQ(Create(d3d, config), c.outcome);
        // The whole log is compared, so an extra or repeated query fails a case just as a missing
        // one does.
        if (!c.log.empty()) {
            EXPECT_EQ(d3d.log, c.log);
        }
        // Cases refused before a device is requested leave this list empty. Where there were
        // several attempts, the last one carries the final settings.
        if (!d3d.creations.empty()) {
            EXPECT_EQ(d3d.creations.back().AutoDepthStencilFormat, c.depth);
            EXPECT_EQ(d3d.creations.back().MultiSampleType, c.samples);
        }
    }
}

// With transform and lighting relaxed, the adapter decides and not the request: hardware
// processing is dropped when the capability is absent, and switched on when it is present even
// though the configuration said false.
TEST(CreateEngine, RelaxedSettingsAreWrittenBack) {
    struct Case {
        DWORD devCaps;
        bool requested;
        DWORD behaviour;
    } cases[] = {
        {0, true, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {D3DDEVCAPS_HWTRANSFORMANDLIGHT, false, D3DCREATE_HARDWARE_VERTEXPROCESSING},
    };
    for (const Case& c : cases) {
        ScriptedDirect3D d3d;
        d3d.adapters = {AdapterWithModes(StandardModes())};
        d3d.adapters[0].devCaps = c.devCaps;
        // Leaves D16 as the one usable depth format, so the default request of 32 bits has to fall
        // back and the value written back must be 16.
        d3d.adapters[0].depthFormats = {{1, D3DFMT_D16}};
        d3d.refuseDevices = true;
        EngineConfig config = FullScreen800(16, 60);
        config.hardwareVertexProcessing = c.requested;
        config.dontCare = DontCareTnL | DontCareZBufferDepth;
        // The outcome is not checked because the device is refused on purpose; the settings must
        // have been written back to the configuration by then all the same.
        Create(d3d, config);
        EXPECT_EQ(d3d.lastBehaviour, c.behaviour);
        EXPECT_EQ(config.hardwareVertexProcessing, c.behaviour == D3DCREATE_HARDWARE_VERTEXPROCESSING);
        EXPECT_EQ(config.zBufferDepth, 16);
    }
}

// With one adapter, index 1 is the first invalid one. It gives a null engine rather than an
// exception, and the empty log shows that no depth, multisample or device request was made for it.
TEST(CreateEngine, AdapterOutOfRangeGivesNone) {
    ScriptedDirect3D d3d;
    d3d.adapters = {AdapterWithModes(StandardModes())};
    EngineConfig config = FullScreen800(16, 60);
    EXPECT_EQ(Create(d3d, config, 1), "none: Requested display adapter not available");
    EXPECT_TRUE(d3d.log.empty());
}

// What a successful creation leaves in the engine.
TEST(CreateEngine, CompletesTheEngine) {
    RecordedEngine r;
    ASSERT_NE(r.engine, nullptr);
    const Engine& e = *r.engine;
    // The engine holds the created device itself.
    EXPECT_EQ(e.device, r.device);
    IDirect3DSurface8* surface = nullptr;
    r.device->GetRenderTarget(&surface);
    EXPECT_EQ(e.savedRenderTarget, surface);
    // GetRenderTarget adds a reference for the caller, which has to be given back here; the
    // pointer serves for the comparison alone. The depth-stencil surface below follows the same
    // rule.
    surface->Release();
    r.device->GetDepthStencilSurface(&surface);
    EXPECT_EQ(e.savedDepthStencil, surface);
    surface->Release();
    // The engine's own copy and the caller's configuration must agree on the settled depth.
    EXPECT_EQ(e.config.zBufferDepth, 32) << "the copy is taken after the depth was settled";
    EXPECT_EQ(r.settings.zBufferDepth, 32);
    EXPECT_EQ(e.config.width, 256);
    EXPECT_EQ(e.backBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(e.depthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(e.multiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(e.textureStageCount, 0);
    ASSERT_NE(e.textureManager, nullptr);
    EXPECT_EQ(e.textureManager->engine, r.engine);
    EXPECT_EQ(r.direct3d.lastBehaviour, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
}

// The first request, for 3 buffers, fails and the second, for 2, succeeds, hence two recorded
// creations and a device that reports 2. The scripted limit is passed to the constructor because
// the engine is created there.
TEST(CreateEngine, TakesTheFlipChainTheRuntimeOffers) {
    EngineConfig config = Windowed256();
    config.backBufferCount = 3;
    config.dontCare = DontCareFlipChain;
    RecordedEngine r(config, [](ScriptedDirect3D& d3d) { d3d.maxBackBuffers = 2; });
    ASSERT_NE(r.engine, nullptr);
    EXPECT_EQ(r.device->PresentParameters().BackBufferCount, 2u);
    EXPECT_EQ(r.direct3d.creations.size(), 2u);
}

}  // namespace
