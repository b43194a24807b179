/*
 * Pins down the arithmetic and sign conventions of the colour, matrix and random helpers with
 * hand-computed values. Points are row vectors, so translation sits in row 3 and a step added
 * later acts later. Exact comparison is used where the result must match to the bit, and a
 * tolerance where sines, cosines or an inverse bring rounding in. The random generator has one
 * shared state, which its test resets before and after use.
 */
#include "headers/3deng_dx8/mathtypes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

void ExpectMatrixNear(const Matrix4& a, const Matrix4& b, float eps = 1e-6f) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << "element " << i << "," << j;
}

// A channel is multiplied by 255 and cut to an integer, with alpha in the top byte: 0.5 gives
// 127.5 and then 7F, 0.999 gives 254.745 and then FE.
TEST(ColorF, PackingTruncatesAndMasks) {
    struct Case {
        ColorF colour;
        PackedColor packed;
    } cases[] = {
        {ColorF(1, 1, 1, 1), 0xFFFFFFFF},
        {ColorF(0.5f, 0.5f, 0.5f, 1), 0xFF7F7F7F},  // truncation, not rounding
        {ColorF(0.999f, 0, 0, 0), 0x00FE0000},
        {ColorF(0, 0, 0, 0), 0x00000000},
    };
    for (const auto& c : cases) EXPECT_EQ(c.colour.ToPacked(), c.packed);
}

TEST(ColorF, PackingOutOfRangeChannelsIsDefined) {
    // Fields set directly, as a 3DS file's colours or a scaled colour can leave them: the low
    // eight bits of the truncated value; huge values (multiples of 256) and NaN pack as 0.
    auto packed = [](float r, float g, float b, float a) {
        // Assigning the fields bypasses the clamp in the four-value constructor.
        ColorF c;
        c.r = r, c.g = g, c.b = b, c.a = a;
        return c.ToPacked();
    };
    // In hex 382 is 17E, -127 ends in 81 and 510 is 1FE; keeping the low byte of each leaves 7E,
    // 81 and FE.
    EXPECT_EQ(packed(1.5f, -0.5f, 2.0f, 1.0f), 0xFF7E81FEu);  // 382, -127, 510 masked
    EXPECT_EQ(packed(NAN, 0.5f, NAN, NAN), 0x00007F00u);
    EXPECT_EQ(packed(1e30f, -1e30f, INFINITY, -INFINITY), 0x00000000u);
}

TEST(ColorF, ConstructorsClamp) {
    const ColorF white(2.0f);
    EXPECT_EQ(white.ToPacked(), 0xFFFFFFFFu);
    const ColorF mixed(-1, 0.5f, 3, 0.2f);
    EXPECT_EQ(mixed.r, 0.0f);
    EXPECT_EQ(mixed.g, 0.5f);
    EXPECT_EQ(mixed.b, 1.0f);
    EXPECT_EQ(mixed.a, 0.2f);
    // 300 / 255 is above 1, so the byte route clamps as well.
    EXPECT_EQ(ColorF::FromBytes(150, 177, 255, 300).a, 1.0f);
    // Comparing bits demands the float nearest to 1 / 255; a neighbouring value would fail.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ColorF::FromBytes(1, 0, 0, 0).r), 0x3B808081u);
}

TEST(ColorF, FromPackedAndLerp) {
    const ColorF black = ColorF::FromPacked(0xFF000000);
    EXPECT_EQ(black.r, 0.0f);
    EXPECT_EQ(black.g, 0.0f);
    EXPECT_EQ(black.b, 0.0f);
    EXPECT_EQ(black.a, 1.0f);
    const ColorF mid = LerpColor(ColorF(0, 0, 0, 0.5f), ColorF(1, 1, 1, 0.5f), 0.5f);
    // Alpha is not interpolated: two inputs of 0.5 still give 1.
    EXPECT_EQ(mid.a, 1.0f);
    EXPECT_EQ(mid.r, 0.5f);
    // Scaling leaves alpha alone, 0.25 * 255 = 63.75 and then 3F. The channels reach 2 and are
    // clamped to 1; unclamped they would pack as FE.
    EXPECT_EQ(ColorF(0.5f, 0.5f, 0.5f, 0.25f).Scaled(4).ToPacked(), 0x3FFFFFFFu);
}

TEST(Matrix4, RotationConventions) {
    const float theta = 0.7f;
    Matrix4 xyz;
    xyz.RotateXYZ(0, 0, theta);
    ExpectMatrixNear(xyz, Matrix4::RotationZ(theta));
    // RotateAxis turns the opposite way to RotateXYZ for the same angle, hence the minus sign
    // below.
    Matrix4 axis;
    axis.RotateAxis(Vector3(0, 0, 1), theta);
    ExpectMatrixNear(axis, Matrix4::RotationZ(-theta));

    // Post-multiplication: the step added last is applied last.
    Matrix4 m;
    m.RotateXYZ(0, 0, 1.5707963f);
    m.Translate(10, 0, 0);
    // The turn takes (1, 0, 0) to (0, 1, 0) and the move then gives (10, 1, 0). In the reverse
    // order the result would be (0, 11, 0).
    Vector3 p(1, 0, 0);
    p.TransformPoint(m);
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);

    Vector3 q(1, 0, 0);
    q.RotateAboutAxis(Vector3(0, 0, 1), 1.5707963f);
    EXPECT_NEAR(q.y, -1.0f, 1e-6f);
}

TEST(Matrix4, TransformAndInverse) {
    Matrix4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    Vector3 origin;
    origin.TransformPoint(m);
    // The origin picks out row 3, and the result is not divided by the fourth component, 16.
    EXPECT_EQ(origin, Vector3(13, 14, 15));

    Matrix4 t;
    t.Translate(1, 2, 3);
    EXPECT_EQ(t.Inverse().GetRow(3), Vector4(-1, -2, -3, 1));

    Matrix4 r;
    r.RotateXYZ(0.3f, -1.1f, 2.0f);
    r.Scale(2, 3, 4);
    r.Translate(5, -6, 7);
    ExpectMatrixNear(r.Multiply(r.Inverse()), Matrix4(), 1e-5f);
    // Rotation and translation leave the determinant at the product of the scales, 2 * 3 * 4.
    EXPECT_NEAR(r.Determinant(), 24.0f, 1e-4f);

    Matrix4 tr(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    tr.Transpose();
    EXPECT_EQ(tr.GetRow(0), Vector4(1, 5, 9, 13));
    EXPECT_FALSE(std::isfinite(Matrix4(tr).Inverse().m[0][0]));  // singular: not guarded
}

TEST(Matrix3, FrameBuilders) {
    Matrix3 f;
    // The direction becomes row 2 of the frame, so +z yields the identity.
    f.FromDirection(Vector3(0, 0, 1));
    EXPECT_EQ(f.GetRow(0), Vector3(1, 0, 0));
    EXPECT_EQ(f.GetRow(1), Vector3(0, 1, 0));
    EXPECT_EQ(f.GetRow(2), Vector3(0, 0, 1));

    Matrix3 skew(5, 0, 0, 0, 1, 0, 0, 0, 1);
    // The axis of length 5 comes back at unit length.
    skew.Reorthogonalise();
    EXPECT_EQ(skew.GetColumn(0), Vector3(1, 0, 0));
    const Matrix4 widened(Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_EQ(widened.GetRow(1), Vector4(4, 5, 6, 0));
    EXPECT_EQ(widened.GetRow(3), Vector4(0, 0, 0, 1));
}

TEST(Random, SequenceFromTheStartState) {
    // The expected numbers hold only from the start state, whatever ran earlier in the process.
    ResetRandom();
    EXPECT_EQ(RandomInt(), 41);
    EXPECT_EQ(RandomInt(), 18467);
    EXPECT_EQ(RandomInt(), 6334);
    ResetRandom();
    // 41 mod 10000 = 41 -> 41 * 0.0001 * 2
    EXPECT_EQ(RandomFloat(2.0f), 41.0f * 0.0001f * 2.0f);
    // Leaves the shared generator at its start for whatever runs next.
    ResetRandom();
}

}  // namespace
