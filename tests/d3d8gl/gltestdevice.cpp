// The render-test harness: device creation, drawing helpers and pixel comparison.
#include "tests/d3d8gl/gltestdevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/d3d8/model/caps.h"
#include "platform/d3d8/gl/gldevice.h"
#include "platform/d3d8/model/modeldevice.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak checker of GCC 12's AddressSanitizer records bogus dynamic-TLS ranges from the
// __tls_get_addr calls of Mesa's TLS-descriptor code (glibc 2.36) and then crashes scanning
// them at exit ("Tracer caught signal 11"), depending only on memory layout. Not intercepting
// __tls_get_addr avoids the bogus ranges; the environment's ASAN_OPTIONS still apply on top.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

namespace gltest {

// Splits 0xAARRGGBB into floats from 0 to 1; an alpha byte of 0x66 becomes 102 / 255 = 0.4.
Rgba ToRgba(DWORD c) {
    return {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
}

// The reverse of ToRgba. Values outside 0 to 1 are clamped before rounding to the nearest step, so
// expected colours may be passed in unclamped: -0.3 gives 0 and 0.44 gives 112.
DWORD ToArgb(const Rgba& c) {
    auto channel = [](float v) { return static_cast<DWORD>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (channel(c.a) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

D3DMATRIX Identity() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// Direct3D multiplies row vectors from the left, so the offset belongs in the last row.
D3DMATRIX Translation(float x, float y, float z) {
    D3DMATRIX m = Identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// Left-handed projection: the 1 in m[2][3] copies view depth into w, and after the divide zNear
// maps to 0 and zFar to 1. fovY is in radians, and zNear and zFar must differ.
D3DMATRIX PerspectiveFov(float fovY, float aspect, float zNear, float zFar) {
    D3DMATRIX m{};
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    m.m[0][0] = yScale / aspect;
    m.m[1][1] = yScale;
    m.m[2][2] = zFar / (zFar - zNear);
    m.m[2][3] = 1.0f;
    m.m[3][2] = -zNear * zFar / (zFar - zNear);
    return m;
}

// Equals PerspectiveFov at 90 degrees and aspect 1, where the scale 1 / tan(45 degrees) is 1.
// Writing the 1 directly avoids rounding from tan, so a point lands at exactly x / z and y / z.
D3DMATRIX Perspective90(float zNear, float zFar) {
    D3DMATRIX m{};
    m.m[0][0] = 1.0f;
    m.m[1][1] = 1.0f;
    m.m[2][2] = zFar / (zFar - zNear);
    m.m[2][3] = 1.0f;
    m.m[3][2] = -zNear * zFar / (zFar - zNear);
    return m;
}

void DeviceTest::SetUp() {
    MakeDevice(D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE);
}

// Only the result of Present is returned; that of the clear is not.
HRESULT PresentColour(IDirect3DDevice8* device, D3DCOLOR colour) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
    return device->Present(nullptr, nullptr, nullptr, nullptr);
}

D3DPRESENT_PARAMETERS TestPresentParameters(UINT width, UINT height, D3DFORMAT format,
                                            D3DMULTISAMPLE_TYPE multiSample, HWND window) {
    D3DPRESENT_PARAMETERS p = d3d8::WindowedPresentParameters(width, height);
    p.BackBufferFormat = format;
    p.MultiSampleType = multiSample;
    p.hDeviceWindow = window;
    // Direct3D does not allow a lockable back buffer together with multisampling.
    p.Flags = multiSample == D3DMULTISAMPLE_NONE ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0;
    return p;
}

void DeviceTest::MakeDevice(D3DFORMAT backBufferFormat, D3DMULTISAMPLE_TYPE multiSample) {
    // SetUp has normally made a device already. Replacing it also releases the fixture's textures,
    // so pointers from earlier MakeTexture calls are no longer valid.
    if (device != nullptr) TearDown();
    D3DPRESENT_PARAMETERS p = TestPresentParameters(kSize, kSize, backBufferFormat, multiSample);
    const HRESULT hr = CreateGLDevice(nullptr, 0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p,
                                      &device);
    ASSERT_EQ(hr, D3D_OK);
    ASSERT_NE(device, nullptr);
}

void DeviceTest::TearDown() {
    // Textures go first because each holds a reference to the device, which would keep the count
    // below from reaching 0.
    for (IDirect3DTexture8* texture : textures) texture->Release();
    textures.clear();
    if (device != nullptr) {
        // Also catches a test that forgot to release something holding the device.
        EXPECT_EQ(device->Release(), 0u);
        device = nullptr;
    }
}

picture::ArgbImage DeviceTest::ReadTarget() {
    picture::ArgbImage image;
    IDirect3DSurface8* target = nullptr;
    EXPECT_EQ(device->GetRenderTarget(&target), D3D_OK);
    EXPECT_EQ(d3d8::AsModel(device)->ReadSurface(target, &image), D3D_OK);
    // GetRenderTarget added a reference; keeping it would upset the count checked in TearDown.
    target->Release();
    return image;
}

// Reads back the whole target for a single pixel, so a test that looks at several should call
// ReadTarget once and use PixelNear.
DWORD DeviceTest::Pixel(UINT x, UINT y) {
    const picture::ArgbImage image = ReadTarget();
    return image.pixels.at(std::size_t{y} * image.width + x);
}

// Takes corners in screen pixels; the strip order is top left, top right, bottom left, bottom
// right. The vertex shader setting stays changed after the call.
void DeviceTest::DrawScreenQuad(float x0, float y0, float x1, float y1, D3DCOLOR colour, float z) {
    // Clockwise on screen: drawn with the default cull mode.
    const ScreenVertex quad[4] = {
        {x0, y0, z, 1.0f, colour, 0.0f, 0.0f},
        {x1, y0, z, 1.0f, colour, 1.0f, 0.0f},
        {x0, y1, z, 1.0f, colour, 0.0f, 1.0f},
        {x1, y1, z, 1.0f, colour, 1.0f, 1.0f},
    };
    ASSERT_EQ(device->SetVertexShader(kScreenFvf), D3D_OK);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
}

// Calls fill for each texel of each level, with x and y counted within that level. The fixture
// keeps the reference and releases it in TearDown, so callers must not release the texture.
IDirect3DTexture8* DeviceTest::MakeTexture(UINT width, UINT height, UINT levels,
                                           DWORD (*fill)(UINT x, UINT y, UINT level)) {
    IDirect3DTexture8* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(width, height, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    if (texture == nullptr) return nullptr;
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(level, &desc);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < desc.Height; ++y) {
            // The pitch is in bytes, so the row address is worked out on a byte pointer before the
            // cast.
            auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < desc.Width; ++x) row[x] = fill(x, y, level);
        }
        texture->UnlockRect(level);
    }
    textures.push_back(texture);
    return texture;
}

IDirect3DTexture8* DeviceTest::MakeSolidTexture(D3DCOLOR colour) {
    // fill is a plain function pointer and its lambda cannot capture, so the colour travels
    // through this static. MakeTexture finishes filling before it returns, so a later call can
    // overwrite it.
    static D3DCOLOR solid;
    solid = colour;
    return MakeTexture(4, 4, 1, [](UINT, UINT, UINT) { return solid; });
}

bool OnEsProfile() {
    const char* profile = std::getenv("OSTREL_GL");
    // An unset variable counts as not being on the ES profile.
    return profile != nullptr && std::string(profile) == "es3";
}

::testing::AssertionResult ColourNear(DWORD actual, DWORD expected, int tolerance) {
    // Compares the four bytes one by one, alpha included, so the tolerance holds per channel and
    // no difference carries into a neighbour.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[96];
            std::snprintf(text, sizeof(text), "0x%08X, expected 0x%08X (+-%d)", actual, expected, tolerance);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PixelNear(const picture::ArgbImage& image, UINT x, UINT y, DWORD expected, int tolerance) {
    // Pixels are stored row by row; at() throws if the index lies past the end of the image.
    const DWORD actual = image.pixels.at(std::size_t{y} * image.width + x);
    ::testing::AssertionResult result = ColourNear(actual, expected, tolerance);
    if (!result) result << " at (" << x << ", " << y << ")";
    return result;
}

}  // namespace gltest
