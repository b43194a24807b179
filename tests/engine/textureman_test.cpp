// The texture manager on the recorder: stock texture pixels and how they reach the device, the
// name cache, file loading with retries, names that would leave the data folder.
#include <gtest/gtest.h>

#include <png.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "d3dx/picturewriter.h"
#include "headers/3deng_dx8/engineassert.h"
#include "headers/3deng_dx8/textureman.h"
#include "recorded_engine.h"

namespace {

using Calls = std::vector<std::string>;

// A failed lock returns a marker value instead of stopping, so it shows up as a wrong texel in the
// caller's comparison.
DWORD Texel(IDirect3DTexture8* texture, UINT level, UINT x, UINT y) {
    D3DLOCKED_RECT locked{};
    if (texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK) return 0xDEADBEEF;
    const DWORD value = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch)[x];
    texture->UnlockRect(level);
    return value;
}

TEST(StockTextures, Pixels) {
    RecordedEngine r;
    ASSERT_NE(r.engine, nullptr);
    // The points lie on both sides of the pattern edges. On the chessboard (127, 127) and (129,
    // 129) are white but (128, 128) is black; the grid is white at 0 and 255 and black right
    // beside them, at 1 and 254.
    struct Case {
        const char* name;
        UINT x, y;
        DWORD argb;
    } cases[] = {
        {"STOCKTEX_BLOB", 128, 128, 0xFFFFFFFF},        {"STOCKTEX_BLOB", 138, 128, 0xFFFFFFFF},
        {"STOCKTEX_BLOB", 148, 128, 0x3F3F3F3F},        {"STOCKTEX_BLOB", 0, 0, 0x00000000},
        {"STOCKTEX_BLOFM", 128, 128, 0xFFFFFFFF},       {"STOCKTEX_BLOFM", 128, 0, 0x4C4C4C4C},
        {"STOCKTEX_BLOFM", 0, 0, 0x26262626},           {"STOCKTEX_CHESSBOARD", 128, 5, 0xFF000000},
        {"STOCKTEX_CHESSBOARD", 5, 128, 0xFF000000},    {"STOCKTEX_CHESSBOARD", 200, 5, 0xFF000000},
        {"STOCKTEX_CHESSBOARD", 5, 5, 0xFFFFFFFF},      {"STOCKTEX_CHESSBOARD", 200, 200, 0xFFFFFFFF},
        {"STOCKTEX_CHESSBOARD", 127, 127, 0xFFFFFFFF},  {"STOCKTEX_CHESSBOARD", 128, 128, 0xFF000000},
        {"STOCKTEX_CHESSBOARD", 129, 129, 0xFFFFFFFF},  {"STOCKTEX_GRID", 0, 77, 0xFFFFFFFF},
        {"STOCKTEX_GRID", 255, 255, 0xFFFFFFFF},        {"STOCKTEX_GRID", 77, 0, 0xFFFFFFFF},
        {"STOCKTEX_GRID", 1, 1, 0xFF000000},            {"STOCKTEX_GRID", 254, 128, 0xFF000000},
    };
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = r.engine->textureManager->GetTexture(c.name);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(Texel(texture, 0, c.x, c.y), c.argb) << c.name << " at " << c.x << ", " << c.y;
    }
    // The mip levels are box-filtered from level 0 after the copy: three white texels and one black.
    IDirect3DTexture8* grid = r.engine->textureManager->GetTexture("STOCKTEX_GRID");
    // A full chain from 256 down to 1 has nine levels.
    EXPECT_EQ(grid->GetLevelCount(), 9u);
    // Three texels of 255 and one of 0 average to 191, which is 0xBF. Alpha stays 0xFF because all
    // four are opaque.
    EXPECT_EQ(Texel(grid, 1, 0, 0), 0xFFBFBFBFu);
}

TEST(StockTextures, DrawnInSystemMemoryAndCopied) {
    RecordedEngine r;
    ASSERT_NE(r.engine, nullptr);
    // The calls expected for one stock texture, in order. Drawing goes to a system-memory texture
    // (pool 2), and the unlock has to come before UpdateTexture copies it into the default pool
    // (pool 0). Format 21 is D3DFMT_A8R8G8B8, and a level count of 0 asks for the full chain.
    const Calls oneStock = {"CreateTexture(256, 256, 0, 0, 21, 2, ptr)",  // staging, full chain
                            "GetSurfaceLevel(0)",
                            "LockRect(0)",
                            "UnlockRect()",
                            "CreateTexture(256, 256, 0, 0, 21, 0, ptr)",  // default pool
                            "UpdateTexture(ptr, ptr)"};
    Calls expected;
    for (int i = 0; i < 4; ++i) expected.insert(expected.end(), oneStock.begin(), oneStock.end());
    // The staging surface's locks; the box filter's locks of texture levels are left out.
    using d3d8::Call;
    EXPECT_EQ(Describe(r.Log(), {Call::CreateTexture, Call::TextureGetSurfaceLevel, Call::SurfaceLockRect,
                                 Call::SurfaceUnlockRect, Call::UpdateTexture}),
              expected);

    // In the cache in creation order, all in one bucket.
    const auto& bucket = r.engine->textureManager->table.buckets[HashName("STOCKTEX_", 101)];
    // The order inside a bucket matters because a lookup returns the oldest match.
    std::vector<std::string> names;
    for (const auto& entry : bucket) names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"STOCKTEX_BLOB", "STOCKTEX_CHESSBOARD", "STOCKTEX_GRID", "STOCKTEX_BLOFM"}));
}

// A recorder-backed device whose system-memory textures come with level 0 already locked, so
// that the stock textures' lock fails.
class PreLockingDevice : public d3d8::ModelDevice {
public:
    using ModelDevice::ModelDevice;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override {
        const HRESULT hr = ModelDevice::CreateTexture(width, height, levels, usage, format, pool, texture);
        D3DLOCKED_RECT locked;
        // The lock is left in place on purpose: a level cannot be locked twice, so the manager's
        // own lock of the same surface fails. Default-pool textures are untouched, and the result
        // is checked first because a failed creation leaves no texture to lock.
        if (hr == D3D_OK && pool == D3DPOOL_SYSTEMMEM) (*texture)->LockRect(0, &locked, nullptr, 0);
        return hr;
    }
};

// Global because the assertion handler is a plain function and has no object to write to. A test
// clears it before use.
std::vector<std::string> reports;
void RecordReport(const char* expression, const char* file, int line) {
    reports.push_back(std::string(expression) + " @ " + file);
}

TEST(StockTextures, FailedLockIsReportedAndTheTextureLeftOut) {
    ScriptedDirect3D d3d;
    d3d.adapters = {RecorderAdapter()};
    d3d.makeDevice = [](const D3DPRESENT_PARAMETERS& p) -> IDirect3DDevice8* {
        // Works on a copy, since the parameters arrive const and the check takes a pointer it may
        // write through. Returning null for rejected parameters makes ScriptedDirect3D refuse the
        // device.
        D3DPRESENT_PARAMETERS parameters = p;
        d3d8::DeviceCreation creation;
        if (d3d8::CheckPresentParameters(&parameters, creation) != D3D_OK) return nullptr;
        auto* device = new PreLockingDevice(creation, parameters, std::make_unique<d3d8::RecorderBackend>());
        device->Backend().Initialise(*device);
        return device;
    };
    reports.clear();
    // Must be in place before CreateEngine, which draws the stock textures. The earlier handler is
    // put back before the checks, so a failing one cannot leave the recorder installed for other
    // tests.
    const AssertionHandler previous = SetAssertionHandler(RecordReport);
    EngineFactory factory(&d3d);
    EngineConfig config = Windowed256();
    std::unique_ptr<Engine> engine(factory.CreateEngine(nullptr, 0, config));
    SetAssertionHandler(previous);

    ASSERT_NE(engine, nullptr);
    const std::string report = "surf->LockRect(&d3dlock, 0, 0) == D3D_OK @ headers/3deng_dx8/textureman.cpp";
    // One report for each of the four stock textures: the first failure stops neither the others
    // nor the engine.
    EXPECT_EQ(reports, std::vector<std::string>(4, report));
    EXPECT_EQ(engine->textureManager->GetTexture("STOCKTEX_GRID"), nullptr);
}

TEST(TextureNames, HashAndContainment) {
    struct Hash {
        const char* name;
        std::uint32_t bucket;
    } hashes[] = {
        {"data/star.jpg", 10}, {"STOCKTEX_BLOB", 44}, {"ab", 94}, {"", 0},
        {"\xE9" "ab", 71},                 // bytes count as signed: -23 + 97 + 98
        {"\xFF\xFF", 4294967294u % 101},  // a negative sum is read as an unsigned word
    };
    // The expected buckets fit a sum over the first three characters only. For "data/star.jpg"
    // that is 100 + 97 + 116 = 313, and 313 % 101 = 10; for "STO" it is 246, which gives 44. Names
    // with the same beginning therefore share a bucket, as the stock textures do.
    for (const Hash& h : hashes) EXPECT_EQ(HashName(h.name, 101), h.bucket) << h.name;

    struct Name {
        const char* name;
        bool contained;
    } names[] = {
        {"data/star.jpg", true},  {"..star.jpg", true},     {"data/a..b/c", true},       {"star.jpg..", true},
        {"../star.jpg", false},   {"data/../../x", false},  {"data/..", false},          {"..", false},
        {"/etc/passwd", false},   {"\\data\\x.jpg", false}, {"data\\..\\..\\x", false},
    };
    // Two dots count only as a whole path component, so "..star.jpg" and "a..b" pass. Such a
    // component is refused wherever it stands, even in "data/..", which leads no higher than the
    // starting folder. A leading slash is refused too, and backslashes separate like slashes.
    for (const Name& n : names) EXPECT_EQ(IsContainedName(n.name), n.contained) << n.name;
}

// Each test runs in a fresh folder holding data/star.png.
class TextureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(r.engine, nullptr);
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-textures-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer it is given, so it needs writable
        // memory, and the final name can be taken from pattern only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::filesystem::create_directory(folder / "data");
        const std::vector<std::uint8_t> picture = EncodePng(Png(2, 2, PNG_COLOR_TYPE_GRAY, 8, false, {10, 20, 30, 40}));
        std::ofstream(folder / "data/star.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
        // Texture names are relative to the working directory, which belongs to the whole process;
        // the old one is kept so that TearDown can restore it.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        // The engine member made its stock textures before SetUp ran. Clearing the log lets Loads
        // start from 0.
        r.Log().Clear();
    }
    void TearDown() override {
        // Leaves the folder before deleting it.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    // Loading a file creates one texture, while a cache hit or a failed load creates none, so
    // creations stand for loads.
    size_t Loads() { return r.Log().Count(d3d8::Call::CreateTexture); }

    RecordedEngine r;
    std::filesystem::path folder, previous;
};

TEST_F(TextureFiles, LoadedOnceAndCaseSensitive) {
    TextureManager& manager = *r.engine->textureManager;
    IDirect3DTexture8* first = manager.GetTexture("data/star.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager.GetTexture("data/star.png"), first);
    EXPECT_EQ(Loads(), 1u);
    EXPECT_EQ(manager.GetTexture("data/STAR.png"), nullptr) << "another name: the file system is asked";
}

TEST_F(TextureFiles, MissingFileIsTriedAgain) {
    TextureManager& manager = *r.engine->textureManager;
    // A failure is not remembered. Once the file appears, the same name succeeds, and the count of
    // 1 shows that the two earlier tries created nothing.
    EXPECT_EQ(manager.GetTexture("data/late.png"), nullptr);
    EXPECT_EQ(manager.GetTexture("data/late.png"), nullptr);
    std::filesystem::copy_file("data/star.png", "data/late.png");
    EXPECT_NE(manager.GetTexture("data/late.png"), nullptr);
    EXPECT_EQ(Loads(), 1u);
}

TEST_F(TextureFiles, StockNamesNeverReachTheFileSystem) {
    // Puts a real file under a stock name; the lookup must still return the cached texture and
    // create nothing.
    std::filesystem::copy_file("data/star.png", "STOCKTEX_BLOB");
    const auto& bucket = r.engine->textureManager->table.buckets[44];
    EXPECT_EQ(r.engine->textureManager->GetTexture("STOCKTEX_BLOB"), bucket.front().texture);
    EXPECT_EQ(Loads(), 0u);
}

TEST_F(TextureFiles, NamesLeavingTheFolderAreNotOpened) {
    // From inside data, all three names below lead to the existing star.png, so a null result
    // means that the name was refused and not that the file was missing.
    std::filesystem::current_path("data");
    TextureManager& manager = *r.engine->textureManager;
    for (const std::string& name : {std::string("../data/star.png"), (folder / "data/star.png").string(),
                                    std::string("./../data/star.png")})
        EXPECT_EQ(manager.GetTexture(name.c_str()), nullptr) << name;
    EXPECT_NE(manager.GetTexture("star.png"), nullptr);
    EXPECT_EQ(Loads(), 1u);
}

TEST_F(TextureFiles, AddedTexturesAndEmptyOnes) {
    TextureManager& manager = *r.engine->textureManager;
    // Without mip levels one level is requested, with them 0, meaning the full chain. The last
    // argument selects system memory, pool 2, instead of pool 0.
    IDirect3DTexture8* a = manager.CreateDeviceTexture(8, 8, 0, false, false);
    IDirect3DTexture8* b = manager.CreateDeviceTexture(16, 16, D3DUSAGE_RENDERTARGET, true, false);
    IDirect3DTexture8* c = manager.CreateDeviceTexture(4, 4, 0, true, true);
    EXPECT_EQ(Describe(r.Log(), {d3d8::Call::CreateTexture}),
              Calls({"CreateTexture(8, 8, 1, 0, 21, 0, ptr)", "CreateTexture(16, 16, 0, 1, 21, 0, ptr)",
                     "CreateTexture(4, 4, 0, 0, 21, 2, ptr)"}));
    EXPECT_EQ(manager.GetTexture("not_a_file_"), nullptr);
    // A texture added with a null name is then found under "not_a_file_", a name that gave nothing
    // just before.
    manager.AddTexture(a, nullptr);
    manager.AddTexture(b, "data/star.png");
    manager.AddTexture(c, "data/star.png");
    EXPECT_EQ(manager.GetTexture("not_a_file_"), a);
    EXPECT_EQ(manager.GetTexture("data/star.png"), b) << "the older entry of a name is found first";
    // Just the three creations above: the added entry answers for data/star.png, so the file on
    // disk is not loaded.
    EXPECT_EQ(Loads(), 3u);
}

TEST(TextureManager, WithoutEngine) {
    // With a null engine the constructor makes no stock textures, and lookups and creations return
    // null.
    TextureManager manager(nullptr);
    EXPECT_EQ(manager.GetTexture("STOCKTEX_BLOB"), nullptr);
    EXPECT_EQ(manager.CreateDeviceTexture(8, 8, 0, false, false), nullptr);
    for (const auto& bucket : manager.table.buckets) EXPECT_TRUE(bucket.empty());
}

}  // namespace
