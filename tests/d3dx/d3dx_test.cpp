// D3DX stand-in: pictures of every PNG colour type and JPEG become textures with the right
// pixels, format and box-filtered mip chain; broken files fail cleanly and leave no texture.
#include <png.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "picturewriter.h"
#include "platform/d3d8/comptr.h"
#include "platform/d3d8/record/recordingdevice.h"
#include "platform/d3dx/d3dx8.h"

namespace {

using namespace d3d8;

// Each test gets a fresh recording device. It writes an encoded picture to a temporary file, loads
// it through the D3DX call and reads texture levels back as ARGB pixels. The device also logs its
// calls, so tests of refused files can count the textures created since SetUp.
class D3dxTest : public testing::Test {
protected:
    void SetUp() override {
        D3DPRESENT_PARAMETERS p = WindowedPresentParameters(64, 64, false);
        ASSERT_EQ(CreateRecordingDevice(&p, &device), D3D_OK);
    }
    // The test body's locals are gone by now, so a count above 0 means that something still holds
    // a reference to the device.
    void TearDown() override { EXPECT_EQ(device->Release(), 0u); }

    // Loads a file, checks the result code and hands the texture to the caller as an owning
    // pointer. It comes back empty when a failure is expected, so such callers can ignore it.
    ComPtr<IDirect3DTexture8> Load(const std::string& path, HRESULT expected = D3D_OK) {
        // A non-null starting value: the null check below then passes only if the failing call
        // itself cleared the pointer.
        IDirect3DTexture8* texture = reinterpret_cast<IDirect3DTexture8*>(1);
        EXPECT_EQ(D3DXCreateTextureFromFileA(device, path.c_str(), &texture), expected) << path;
        if (FAILED(expected)) {
            EXPECT_EQ(texture, nullptr);
        }
        return ComPtr<IDirect3DTexture8>(SUCCEEDED(expected) ? texture : nullptr);
    }

    // Reads one level back as 8-bit ARGB whatever the texture's format, so a 16-bit texture shows
    // its stored values widened to 8 bits.
    picture::ArgbImage Level(IDirect3DTexture8* texture, UINT level) {
        IDirect3DSurface8* surface = nullptr;
        texture->GetSurfaceLevel(level, &surface);
        // GetSurfaceLevel hands out a reference, which has to be given up again for the device to
        // reach a count of 0 in TearDown.
        ComPtr<IDirect3DSurface8> owned(surface);
        picture::ArgbImage image;
        EXPECT_EQ(device->ReadSurface(surface, &image), D3D_OK);
        return image;
    }

    D3DFORMAT Format(IDirect3DTexture8* texture) {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        return desc.Format;
    }

    RecordingDevice* device = nullptr;
};

// 2 x 2 pictures of each PNG colour type and the ARGB pixels they must give.
struct PngCase {
    const char* name;
    // Samples are given as the file stores them: rows from the top, each starting on a new byte
    // when a pixel takes less than one.
    PngPicture picture;
    D3DFORMAT format;
    // 0xAARRGGBB, row by row from the top; formats without alpha read back with 0xFF there.
    std::vector<DWORD> pixels;
};

// Alpha in the file, as a channel or as tRNS, calls for A8R8G8B8, anything else for X8R8G8B8.
// Transparent pixels keep their colour, as in 0x00FF0000. Packed samples start at the high bits:
// 1-bit rows 0x40 and 0x80 are black, white and white, black; 4-bit rows 0x01 and 0x20 are palette
// entries 0, 1 and 2, 0. In the 16-bit case red 0x00FF is 255 / 257 = 0.99 and becomes 1, where
// taking the high byte alone would give 0.
std::vector<PngCase> PngCases() {
    return {
        {"rgb", Png(2, 2, PNG_COLOR_TYPE_RGB, 8, false, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}),
         D3DFMT_X8R8G8B8, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF0A141E}},
        {"rgba", Png(2, 2, PNG_COLOR_TYPE_RGBA, 8, false, {255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255, 1, 2, 3, 4}),
         D3DFMT_A8R8G8B8, {0x00FF0000, 0x8000FF00, 0xFF0000FF, 0x04010203}},
        {"grey", Png(2, 2, PNG_COLOR_TYPE_GRAY, 8, false, {0, 64, 128, 255}),
         D3DFMT_X8R8G8B8, {0xFF000000, 0xFF404040, 0xFF808080, 0xFFFFFFFF}},
        {"grey-alpha", Png(2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {0, 255, 64, 0, 128, 7, 255, 200}),
         D3DFMT_A8R8G8B8, {0xFF000000, 0x00404040, 0x07808080, 0xC8FFFFFF}},
        {"grey 1 bit", Png(2, 2, PNG_COLOR_TYPE_GRAY, 1, false, {0x40, 0x80}),
         D3DFMT_X8R8G8B8, {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}},
        {"palette", Png(2, 2, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1, 2, 1}, {255, 0, 0, 0, 255, 0, 9, 8, 7}),
         D3DFMT_X8R8G8B8, {0xFFFF0000, 0xFF00FF00, 0xFF090807, 0xFF00FF00}},
        // tRNS covers entries 0 and 1 only; entry 2 stays opaque.
        {"palette with tRNS",
         Png(2, 2, PNG_COLOR_TYPE_PALETTE, 4, false, {0x01, 0x20}, {255, 0, 0, 0, 255, 0, 9, 8, 7}, {0, 100}),
         D3DFMT_A8R8G8B8, {0x00FF0000, 0x6400FF00, 0xFF090807, 0x00FF0000}},
        // 16-bit samples scale to 8 bits with rounding.
        {"rgba 16 bit",
         Png(2, 1, PNG_COLOR_TYPE_RGBA, 16, false, {0xFF, 0xFF, 0, 0, 0x80, 0x80, 0xFF, 0xFF, 0, 0xFF, 0x12, 0x34, 0, 0, 0x80, 0x80}),
         D3DFMT_A8R8G8B8, {0xFFFF0080, 0x80011200}},
        {"interlaced rgb", Png(2, 2, PNG_COLOR_TYPE_RGB, 8, true, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}),
         D3DFMT_X8R8G8B8, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF0A141E}},
    };
}

TEST_F(D3dxTest, PngColourTypes) {
    for (const PngCase& c : PngCases()) {
        SCOPED_TRACE(c.name);
        auto texture = Load(WriteTempFile(std::string(c.name) + ".png", EncodePng(c.picture)));
        ASSERT_TRUE(texture);
        EXPECT_EQ(Format(texture.get()), c.format);
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        // The call takes no pool argument, so the managed pool is the loader's own choice.
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        const picture::ArgbImage top = Level(texture.get(), 0);
        EXPECT_EQ(top.width, static_cast<UINT>(c.picture.width));
        EXPECT_EQ(top.pixels, c.pixels);
    }
}

TEST_F(D3dxTest, JpegColourAndGrey) {
    // Flat 8 x 8 blocks survive quality-100 4:4:4 coding within a step or two.
    std::vector<std::uint8_t> rgb(16 * 8 * 3), grey(16 * 8);
    // The colour changes at x = 8, on the edge between two JPEG blocks, so each block is flat; a
    // change inside a block would spread coding errors over it.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = &rgb[(y * 16 + x) * 3];
            p[0] = x < 8 ? 200 : 20;
            p[1] = x < 8 ? 40 : 160;
            p[2] = x < 8 ? 90 : 240;
            grey[y * 16 + x] = x < 8 ? 30 : 220;
        }
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"colour.jpg", EncodeJpeg(16, 8, 3, rgb)}, {"grey.jpg", EncodeJpeg(16, 8, 1, grey)}};
    const DWORD expected[2][2] = {{0xFFC8285A, 0xFF14A0F0}, {0xFF1E1E1E, 0xFFDCDCDC}};
    for (int f = 0; f < 2; ++f) {
        auto texture = Load(WriteTempFile(files[f].first, files[f].second));
        ASSERT_TRUE(texture);
        EXPECT_EQ(Format(texture.get()), D3DFMT_X8R8G8B8);
        const picture::ArgbImage top = Level(texture.get(), 0);
        for (int half = 0; half < 2; ++half) {
            // Row 3, column 3 or 12: a pixel inside the left or the right block.
            const DWORD got = top.pixels[3 * 16 + (half ? 12 : 3)];
            const DWORD want = expected[f][half];
            // JPEG carries no alpha, so this must be exactly opaque, while the colours below may
            // be off by 2.
            EXPECT_EQ(got >> 24, 0xFFu);
            for (int shift = 0; shift < 24; shift += 8)
                EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 2)
                    << files[f].first << " half " << half << " shift " << shift;
        }
    }
}

TEST_F(D3dxTest, TexturesKeepTheirSizeWithABoxFilteredChain) {
    // 300 x 200 keeps its size (no rounding up to 512 x 256): 9 levels down to 1 x 1.
    std::vector<std::uint8_t> rgb(300 * 200 * 3, 128);
    auto big = Load(WriteTempFile("big.jpg", EncodeJpeg(300, 200, 3, rgb, 90)));
    ASSERT_TRUE(big);
    ASSERT_EQ(big->GetLevelCount(), 9u);
    // Each side halves rounding down and stops at 1: 75 becomes 37, 25 becomes 12, and the height
    // stays 1 while the width goes from 2 to 1.
    const UINT sizes[9][2] = {{300, 200}, {150, 100}, {75, 50}, {37, 25}, {18, 12}, {9, 6}, {4, 3}, {2, 1}, {1, 1}};
    for (UINT level = 0; level < 9; ++level) {
        D3DSURFACE_DESC desc{};
        big->GetLevelDesc(level, &desc);
        EXPECT_EQ(desc.Width, sizes[level][0]) << level;
        EXPECT_EQ(desc.Height, sizes[level][1]) << level;
    }

    // A 4 x 2 RGBA picture: level 1 averages 2 x 2 blocks rounding (sum + 2) / 4, level 2
    // averages the 2 x 1 pair rounding (sum + 1) / 2. Alpha 1,2,2,2 -> 2 (truncation gives 1).
    const PngPicture picture = Png(4, 2, PNG_COLOR_TYPE_RGBA, 8, false,
                             {10, 0, 0, 1, 20, 0, 0, 2, 0, 255, 0, 255, 0, 0, 0, 0,
                              30, 0, 0, 2, 41, 0, 0, 2, 0, 255, 0, 255, 0, 0, 0, 0});
    auto small = Load(WriteTempFile("mips.png", EncodePng(picture)));
    ASSERT_TRUE(small);
    ASSERT_EQ(small->GetLevelCount(), 3u);
    const picture::ArgbImage level1 = Level(small.get(), 1);
    ASSERT_EQ(level1.pixels.size(), 2u);
    EXPECT_EQ(level1.pixels[0], 0x02190000u);  // red (10 + 20 + 30 + 41 + 2) / 4 = 25
    EXPECT_EQ(level1.pixels[1], 0x80008000u);  // half of each: 510 / 4 = 127.5 rounds to 128
    // From the two level 1 pixels: alpha (2 + 128 + 1) / 2 = 65, red (25 + 0 + 1) / 2 = 13, green
    // (0 + 128 + 1) / 2 = 64.
    EXPECT_EQ(Level(small.get(), 2).pixels, std::vector<DWORD>{0x410D4000u});
}

TEST_F(D3dxTest, FilterTextureRebuildsLevelsBelowTheSource) {
    IDirect3DTexture8* raw = nullptr;
    // A level count of 0 asks for the full chain, here levels 0 and 1.
    ASSERT_EQ(device->CreateTexture(2, 2, 0, 0, D3DFMT_R5G6B5, D3DPOOL_DEFAULT, &raw), D3D_OK);
    ComPtr<IDirect3DTexture8> texture(raw);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    const WORD texels[4] = {0xF800, 0xF800, 0x001F, 0x001F};  // red, red / blue, blue
    // Copied row by row, since Pitch may be larger than the 4 bytes of a row.
    for (int y = 0; y < 2; ++y) std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, texels + 2 * y, 4);
    texture->UnlockRect(0);
    ASSERT_EQ(D3DXFilterTexture(texture.get(), nullptr, 0, D3DX_FILTER_BOX), D3D_OK);
    // Red is (255 + 255 + 0 + 0 + 2) / 4 = 128, kept as 16 of 31 in 5 bits and widened back to
    // 132, 0x84; blue likewise.
    EXPECT_EQ(Level(texture.get(), 1).pixels, std::vector<DWORD>{0xFF840084u});  // 0x80 each, stored as 5 bits

    // Level 1 holds the purple box result at this point, so reading red shows that it was rebuilt
    // from level 0.
    ASSERT_EQ(D3DXFilterTexture(texture.get(), nullptr, 0, D3DX_FILTER_POINT), D3D_OK);
    EXPECT_EQ(Level(texture.get(), 1).pixels, std::vector<DWORD>{0xFFFF0000u});
    EXPECT_EQ(D3DXFilterTexture(texture.get(), nullptr, D3DX_DEFAULT, D3DX_DEFAULT), D3D_OK);
    // The source level must exist: this texture ends at level 1.
    EXPECT_EQ(D3DXFilterTexture(texture.get(), nullptr, 2, D3DX_FILTER_BOX), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXFilterTexture(texture.get(), nullptr, 0, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXFilterTexture(texture.get(), nullptr, 0, 6), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXFilterTexture(nullptr, nullptr, 0, D3DX_FILTER_BOX), D3DERR_INVALIDCALL);
}

// The length must not exceed the size of the bytes, or the end iterator lies outside them.
std::vector<std::uint8_t> Prefix(const std::vector<std::uint8_t>& bytes, std::size_t length) {
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

TEST_F(D3dxTest, BrokenFilesFailCleanly) {
    std::vector<std::uint8_t> rgb(32 * 32 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7);
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(32, 32, 3, rgb, 90);
    const std::vector<std::uint8_t> png = EncodePng(Png(32, 32, PNG_COLOR_TYPE_RGB, 8, false, rgb));

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> broken = {
        {"empty", {}},
        {"not a picture", {'h', 'e', 'l', 'l', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
    };
    // The cuts leave the signature alone (8), part of the IHDR chunk (20), all of it and nothing
    // more (33), half the file, everything but the 12-byte IEND chunk, and everything but the last
    // checksum byte. A file with complete image data but a damaged end is thus refused too.
    for (std::size_t length : {std::size_t{8}, std::size_t{20}, std::size_t{33}, png.size() / 2, png.size() - 12,
                               png.size() - 1})
        broken.emplace_back("png cut at " + std::to_string(length), Prefix(png, length));
    // Cutting the last 2 bytes removes only the end-of-image marker.
    for (std::size_t length : {std::size_t{3}, std::size_t{100}, jpeg.size() / 2, jpeg.size() - 2})
        broken.emplace_back("jpeg cut at " + std::to_string(length), Prefix(jpeg, length));

    std::vector<std::uint8_t> badCrc = png;
    // IHDR data starts at byte 16 with the width, so this turns 32 into 288 while the stored
    // checksum still belongs to 32.
    badCrc[18] ^= 0x01;  // inside the IHDR data
    broken.emplace_back("png with a bad IHDR checksum", badCrc);
    std::vector<std::uint8_t> badIdat = png;
    badIdat[png.size() / 2] ^= 0xFF;  // inside the compressed data
    broken.emplace_back("png with damaged image data", badIdat);

    for (const auto& [name, bytes] : broken) {
        SCOPED_TRACE(name);
        Load(WriteTempFile("broken.bin", bytes), D3DXERR_INVALIDDATA);
    }
    Load("/nonexistent/picture.png", D3DXERR_INVALIDDATA);
    Load(std::filesystem::temp_directory_path().string(), D3DXERR_INVALIDDATA);
    // No load in this test may succeed, so the count covers all the files above.
    EXPECT_EQ(device->Log().Count(Call::CreateTexture), 0u) << "a broken file must not leave a texture";
    IDirect3DTexture8* texture = nullptr;
    // Null arguments give a different code from unreadable files.
    EXPECT_EQ(D3DXCreateTextureFromFileA(device, nullptr, &texture), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextureFromFileA(nullptr, "x.png", &texture), D3DERR_INVALIDCALL);
}

// A PNG header claiming width x height, with a correct checksum and no image data.
std::vector<std::uint8_t> PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores its integers with the high byte first.
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    // 8 bits per sample, colour type 2 (RGB), then the standard compression and filter methods and
    // no interlacing.
    bytes.insert(bytes.end(), {8, 2, 0, 0, 0});
    // A chunk's checksum covers its type and data but not its length: 4 + 13 bytes from offset 12.
    const std::uint32_t crc = PngCrc(bytes.data() + 12, 17);
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
    return bytes;
}

TEST_F(D3dxTest, AbsurdSizesAreRefusedBeforeDecoding) {
    Load(WriteTempFile("huge.png", PngHeaderOnly(1000000, 1000000)), D3DXERR_INVALIDDATA);
    // Needs little memory for its pixels, unlike the square above, yet must be refused as well.
    Load(WriteTempFile("wide.png", PngHeaderOnly(16385, 1)), D3DXERR_INVALIDDATA);
    // A small JPEG whose frame header is patched to 60000 x 60000.
    std::vector<std::uint8_t> jpeg = EncodeJpeg(8, 8, 1, std::vector<std::uint8_t>(64, 100));
    // Looks for the baseline frame header, FF C0. Two length bytes and the precision follow, then
    // height at i + 5 and width at i + 7, high byte first; 0xEA60 is 60000. The loop bound keeps i
    // + 8 inside the file, and JPEG has no checksum to correct afterwards.
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = jpeg[i + 7] = 0xEA;
            jpeg[i + 6] = jpeg[i + 8] = 0x60;
            break;
        }
    }
    Load(WriteTempFile("huge.jpg", jpeg), D3DXERR_INVALIDDATA);
    EXPECT_EQ(device->Log().Count(Call::CreateTexture), 0u);
}

}  // namespace
