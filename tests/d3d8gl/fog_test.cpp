// Vertex fog against its formula: the factor is computed at each vertex from the camera-space
// depth through FOGVERTEXMODE's formula, clamped to [0, 1], and interpolated across the
// triangle like a colour, also where the near plane clips the triangle. Checked on a floor of
// 0.5-unit cells that starts behind the camera, where perspective and clipping show most.
#include <algorithm>
#include <bit>
#include <cmath>

#include "tests/d3d8gl/gltestdevice.h"

namespace gltest {
namespace {

// XYZ | DIFFUSE.
struct ColourVertex {
    float x, y, z;
    D3DCOLOR diffuse;
};

constexpr float kCell = 0.5f;
// Rows of vertices at -0.75, -0.25, 0.25 ... 2.75, 3.25: the row of cells from 2.75 to 3.25
// straddles a fog start of 3, where clamping each vertex's factor before interpolation shows.
constexpr float kFirstZ = -0.75f;
constexpr int kColumns = 32, kRows = 64; // cells across (x from -8 to 8) and along z
// The row of cells from -0.25 to 0.25 is clipped. Seen from 0.05 above the floor, what is left
// of it fills screen rows 39 to 63; from 1 above, rows 40 to 45 show the cells around 3.
constexpr float kHeights[] = {0.05f, 1.0f};
constexpr float kNear = 0.05f, kFar = 100.0f;

struct FogCase {
    const char* name;
    DWORD mode;
    float start, end, density;
};

class FogFloorTest : public DeviceTest, public ::testing::WithParamInterface<FogCase> {
protected:
    // The formula at camera-space depth d, unclamped.
    static double Formula(const FogCase& c, double d) {
        switch (c.mode) {
            case D3DFOG_LINEAR: return (c.end - d) / (c.end - c.start);
            case D3DFOG_EXP: return std::exp(-c.density * d);
            default: return std::exp(-(c.density * d) * (c.density * d));
        }
    }

    // The factor at a floor point of depth z: the clamped factors of the vertex rows around it,
    // interpolated along z (every vertex of a row has the same depth, so within either
    // triangle of a cell the interpolation reduces to this).
    static double ExpectedFactor(const FogCase& c, double z) {
        const double row = std::floor((z - kFirstZ) / kCell);
        const double z0 = kFirstZ + row * kCell, z1 = z0 + kCell;
        const double f0 = std::clamp(Formula(c, z0), 0.0, 1.0), f1 = std::clamp(Formula(c, z1), 0.0, 1.0);
        const double t = (z - z0) / kCell;
        return f0 + (f1 - f0) * t;
    }

    void DrawFloor(float height) {
        std::vector<ColourVertex> vertices;
        for (int j = 0; j <= kRows; ++j) {
            for (int i = 0; i <= kColumns; ++i) {
                vertices.push_back({-8.0f + i * kCell, -height, kFirstZ + j * kCell, 0xFFFF0000});
            }
        }
        std::vector<WORD> indices;
        for (int j = 0; j < kRows; ++j) {
            for (int i = 0; i < kColumns; ++i) {
                const WORD a = static_cast<WORD>(j * (kColumns + 1) + i), b = a + 1;
                const WORD c = static_cast<WORD>(a + kColumns + 1), d = c + 1;
                indices.insert(indices.end(), {a, b, c, b, d, c});
            }
        }
        device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()),
                                                 static_cast<UINT>(indices.size() / 3), indices.data(),
                                                 D3DFMT_INDEX16, vertices.data(), sizeof(ColourVertex)),
                  D3D_OK);
    }
};

TEST_P(FogFloorTest, EachPixelHasTheInterpolatedVertexFactors) {
    const FogCase& c = GetParam();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, c.mode);
    device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(c.start));
    device->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(c.end));
    device->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(c.density));
    const D3DMATRIX projection = Perspective90(kNear, kFar);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    for (const float height : kHeights) {
        SCOPED_TRACE(height);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        DrawFloor(height);
        const picture::ArgbImage image = ReadTarget();
        int wrong = 0;
        for (UINT row = 33; row < kSize; ++row) {
            // The floor depth seen at the row's sample point (Direct3D samples at integer y).
            const double z = height / (row / 32.0 - 1.0);
            if (z > kFirstZ + kRows * kCell) continue;
            const double f = ExpectedFactor(c, z);
            const DWORD expected = ToArgb({static_cast<float>(f), 0.0f, static_cast<float>(1.0 - f), 1.0f});
            for (UINT column = 0; column < kSize; ++column) {
                // Past the floor's sides (x = -8 and 8): the background.
                if (std::abs((column / 32.0 - 1.0) * z) > kColumns * kCell / 2) continue;
                const ::testing::AssertionResult result = PixelNear(image, column, row, expected, 1);
                if (!result && ++wrong <= 4) ADD_FAILURE() << result.message() << " depth " << z;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Formulas, FogFloorTest,
                         ::testing::Values(FogCase{"Linear", D3DFOG_LINEAR, 3.0f, 15.0f, 1.0f},
                                           FogCase{"Exp", D3DFOG_EXP, 0.0f, 1.0f, 1.0f},
                                           FogCase{"Exp2", D3DFOG_EXP2, 0.0f, 1.0f, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gltest
