// Math value types and the random source. The operation order of every formula is kept as
// written: later results (noise fields, packed colours) depend on the exact float rounding.
#include "headers/3deng_dx8/mathtypes.h"

#include <cmath>
#include <cstring>

namespace {

// 255 times this constant rounds to exactly 1.0f, so a full byte channel becomes a full float
// channel.
constexpr float kInv255 = 0.003921569f;  // bits 0x3B808081
constexpr float kRandomStep = 0.0001f;   // bits 0x38D1B717

// Shared by every caller of RandomInt and RandomFloat. Each draw advances it, so an added or
// removed draw shifts all values that later callers receive.
std::uint32_t randomState = 1;

// R(axis, angle): turns the opposite way to the per-axis matrices for the same axis.
Matrix4 AxisRotation(const Vector3& axis, float angle) {
    const float x = axis.x, y = axis.y, z = axis.z;
    // The axis must have unit length and is not normalised here. For axis (0,0,1) the entry [0][1]
    // is -s, where RotationZ has +s, so the same angle turns the other way.
    const float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
    Matrix4 r;
    r.m[0][0] = x * x + c * (1.0f - x * x);
    r.m[0][1] = k * x * y - s * z;
    r.m[0][2] = k * x * z + s * y;
    r.m[1][0] = k * x * y + s * z;
    r.m[1][1] = y * y + c * (1.0f - y * y);
    r.m[1][2] = k * y * z - s * x;
    r.m[2][0] = k * x * z - s * y;
    r.m[2][1] = k * y * z + s * x;
    r.m[2][2] = z * z + c * (1.0f - z * z);
    return r;
}

// Determinant of the 3x3 minor of m that leaves out row `row` and column `col`.
float Minor(const Matrix4& a, int row, int col) {
    // Collects the three kept indices in ascending order; leaving out row 1 gives 0, 2, 3. Both
    // row and col must lie in 0..3, or a fourth index would be written past the end.
    int r[3], c[3];
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != row) r[n++] = i;
    for (int j = 0, n = 0; j < 4; ++j)
        if (j != col) c[n++] = j;
    const auto& m = a.m;
    return m[r[0]][c[0]] * (m[r[1]][c[1]] * m[r[2]][c[2]] - m[r[1]][c[2]] * m[r[2]][c[1]]) -
           m[r[0]][c[1]] * (m[r[1]][c[0]] * m[r[2]][c[2]] - m[r[1]][c[2]] * m[r[2]][c[0]]) +
           m[r[0]][c[2]] * (m[r[1]][c[0]] * m[r[2]][c[1]] - m[r[1]][c[1]] * m[r[2]][c[0]]);
}

float Cofactor(const Matrix4& a, int row, int col) {
    // Signs alternate like a chessboard: (0,0) keeps its minor, (0,1) negates it.
    const float minor = Minor(a, row, col);
    return ((row + col) & 1) ? -minor : minor;
}

}  // namespace

// A NaN fails both comparisons and comes back unchanged. The upper bound is tested first.
float Clamp(float v, float lo, float hi) { return v > hi ? hi : (v < lo ? lo : v); }
int Clamp(int v, int lo, int hi) { return v > hi ? hi : (v < lo ? lo : v); }

float Vector2::Length() const { return std::sqrt(x * x + y * y); }

void Vector3::TransformPoint(const Matrix4& a) {
    const auto& m = a.m;
    // The point counts as having w = 1, so row 3 is added in full. Column 3 is ignored and nothing
    // is divided by w. The locals keep the old x and y alive until all three sums are done.
    const float nx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    const float ny = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    const float nz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    x = nx;
    y = ny;
    z = nz;
}

Vector3 Vector3::Normalized() const {
    // Needs a non-zero vector: for (0,0,0) the reciprocal is infinite and each component becomes
    // NaN.
    const float inv = 1.0f / std::sqrt(x * x + y * y + z * z);
    return {x * inv, y * inv, z * inv};
}

float Vector3::Length() const { return std::sqrt(x * x + y * y + z * z); }

void Vector3::RotateAboutAxis(const Vector3& axis, float angle) {
    Matrix4 r;
    // The axis passes through the origin and must have unit length. A quarter turn of (1,0,0)
    // about (0,0,1) gives (0,-1,0).
    r.SetRotationAxis(axis, angle);
    TransformPoint(r);
}

void Vector4::DivideInPlace(float s) {
    // One reciprocal is shared by the four products, whereas Normalized divides each component.
    // The last bit can differ, so the two forms are not interchangeable.
    const float inv = 1.0f / s;
    x *= inv;
    y *= inv;
    z *= inv;
    w *= inv;
}

Vector4 Vector4::Normalized() const {
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    return {x / len, y / len, z / len, w / len};
}

void Vector4::Transform(const Matrix4& a) {
    const auto& m = a.m;
    // With w = 1 row 3 moves the vector, with w = 0 it has no effect. The resulting w is stored,
    // not divided out.
    const float nx = x * m[0][0] + y * m[1][0] + z * m[2][0] + w * m[3][0];
    const float ny = x * m[0][1] + y * m[1][1] + z * m[2][1] + w * m[3][1];
    const float nz = x * m[0][2] + y * m[1][2] + z * m[2][2] + w * m[3][2];
    const float nw = x * m[0][3] + y * m[1][3] + z * m[2][3] + w * m[3][3];
    Set(nx, ny, nz, nw);
}

Matrix3::Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                 float m22)
    : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}

void Matrix3::SetIdentity() {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

Matrix3 Matrix3::Transposed() const {
    Matrix3 t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t.m[i][j] = m[j][i];
    return t;
}

void Matrix3::Reorthogonalise() {
    // The order matters, as each step reads columns already rebuilt. The old column 0 is discarded
    // and column 2 keeps its direction. Lengths multiply: columns 1 = (0,1,0) and 2 = (0,0,2) give
    // (2,0,0), (0,4,0) and (0,0,8).
    SetColumn(0, Vector3::Cross(GetColumn(1), GetColumn(2)));
    SetColumn(1, Vector3::Cross(GetColumn(2), GetColumn(0)));
    SetColumn(2, Vector3::Cross(GetColumn(0), GetColumn(1)));
}

void Matrix3::FromDirection(const Vector3& dir) {
    SetRow(2, dir);
    // Row 1 holds the up vector only until row 0 is built from it. A dir of (0,0,1) gives the
    // identity; a dir parallel to the y axis makes rows 0 and 1 zero.
    SetRow(1, Vector3(0, 1, 0));
    SetRow(0, Vector3::Cross(GetRow(1), dir));
    SetRow(1, Vector3::Cross(dir, GetRow(0)));
}

Matrix4::Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                 float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
    : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}

Matrix4::Matrix4(const Matrix3& n) {
    SetIdentity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = n.m[i][j];
}

void Matrix4::SetIdentity() {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

Matrix4 Matrix4::Scaled(float s) const {
    // Multiplies all sixteen entries, [3][3] included, which Inverse relies on. Scale is the
    // geometric scaling.
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[i][j] * s;
    return r;
}

Matrix4 Matrix4::Multiply(const Matrix4& b) const {
    // The product is built in a separate matrix, so MultiplyInPlace also works when b is the
    // matrix itself.
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j] + m[i][3] * b.m[3][j];
    return r;
}

void Matrix4::Translate(float x, float y, float z) {
    Matrix4 t;
    t.SetTranslation(x, y, z);
    // Post-multiplying makes the move act after what the matrix already does: scaling by 2 and
    // then translating by (1,0,0) takes (1,0,0) to (3,0,0).
    MultiplyInPlace(t);
}

void Matrix4::Scale(float sx, float sy, float sz) {
    Matrix4 s;
    s.m[0][0] = sx;
    s.m[1][1] = sy;
    s.m[2][2] = sz;
    // An existing translation is scaled too: (1,0,0) in row 3 becomes (2,0,0) after a scale by 2.
    MultiplyInPlace(s);
}

Matrix4 Matrix4::RotationX(float a) {
    const float c = std::cos(a), s = std::sin(a);
    // A positive quarter turn takes +y to +z. RotationY likewise takes +z to +x, and RotationZ
    // takes +x to +y.
    return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
}

Matrix4 Matrix4::RotationY(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
}

Matrix4 Matrix4::RotationZ(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

void Matrix4::RotateXYZ(float ax, float ay, float az) {
    MultiplyInPlace(RotationX(ax));
    MultiplyInPlace(RotationY(ay));
    MultiplyInPlace(RotationZ(az));
}

void Matrix4::RotateAxis(const Vector3& axis, float angle) { MultiplyInPlace(AxisRotation(axis, angle)); }

void Matrix4::SetTranslation(float x, float y, float z) {
    SetIdentity();
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
}

// Replaces the whole matrix, translation included, while RotateAxis appends to it.
void Matrix4::SetRotationAxis(const Vector3& axis, float angle) { *this = AxisRotation(axis, angle); }

void Matrix4::Transpose() {
    // Only pairs above the diagonal are visited. Running j from 0 would swap each pair twice and
    // change nothing.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            const float t = m[i][j];
            m[i][j] = m[j][i];
            m[j][i] = t;
        }
}

float Matrix4::Determinant() const {
    return m[0][0] * Minor(*this, 0, 0) - m[0][1] * Minor(*this, 0, 1) + m[0][2] * Minor(*this, 0, 2) -
           m[0][3] * Minor(*this, 0, 3);
}

Matrix4 Matrix4::Adjugate() const {
    Matrix4 r;
    // The swapped indices on the left transpose the cofactors, which is what turns them into the
    // adjugate.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[j][i] = Cofactor(*this, i, j);
    return r;
}

// The matrix must not be singular, as a zero determinant gives non-finite entries. For
// diag(2,2,2,1) the determinant is 8 and adjugate entry [0][0] is 4, giving 0.5.
Matrix4 Matrix4::Inverse() const { return Adjugate().Scaled(1.0f / Determinant()); }

// Compares bits, not values: 0.0 and -0.0 differ, and identical NaN patterns match. The vector
// types compare by value.
bool Matrix4::operator==(const Matrix4& o) const { return std::memcmp(m, o.m, sizeof m) == 0; }

// g and b copy the clamped r, which works because r is declared, and so initialised, before them.
ColorF::ColorF(float v) : r(Clamp(v, 0.0f, 1.0f)), g(r), b(r), a(1.0f) {}

ColorF::ColorF(float r_, float g_, float b_, float a_)
    : r(Clamp(r_, 0.0f, 1.0f)), g(Clamp(g_, 0.0f, 1.0f)), b(Clamp(b_, 0.0f, 1.0f)), a(Clamp(a_, 0.0f, 1.0f)) {}

ColorF ColorF::FromBytes(int r, int g, int b, int a) {
    ColorF c;
    c.r = static_cast<float>(Clamp(r, 0, 255)) * kInv255;
    c.g = static_cast<float>(Clamp(g, 0, 255)) * kInv255;
    c.b = static_cast<float>(Clamp(b, 0, 255)) * kInv255;
    c.a = static_cast<float>(Clamp(a, 0, 255)) * kInv255;
    return c;
}

ColorF ColorF::FromPacked(PackedColor p) {
    ColorF c;
    c.a = static_cast<float>((p >> 24) & 0xFF) * kInv255;
    c.r = static_cast<float>((p >> 16) & 0xFF) * kInv255;
    c.g = static_cast<float>((p >> 8) & 0xFF) * kInv255;
    c.b = static_cast<float>(p & 0xFF) * kInv255;
    return c;
}

PackedColor ColorF::ToPacked() const {
    // Truncation towards zero, as a float-to-int conversion does; channels are masked, not clamped.
    // The low eight bits of the truncated value are taken as its remainder modulo 256, which
    // needs no integer conversion of values beyond the integer range; a channel that is not a
    // number (or infinite) packs as 0.
    auto channel = [](float c) -> std::uint32_t {
        // Out-of-range channels wrap: 2.0 gives 510 and packs as 254, while -0.5 gives -127 and
        // packs as 129.
        const float whole = std::trunc(c * 255.0f);
        if (!std::isfinite(whole)) return 0;
        const float low = std::fmod(whole, 256.0f);
        return static_cast<std::uint32_t>(low < 0.0f ? low + 256.0f : low);
    };
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// The constructor clamps the products, so brightening saturates at 1. Alpha is not scaled.
ColorF ColorF::Scaled(float s) const { return ColorF(r * s, g * s, b * s, a); }

ColorF LerpColor(const ColorF& c0, const ColorF& c1, float t) {
    // t itself is not limited; values outside 0..1 extrapolate, and the constructor then clamps
    // the channels.
    return ColorF(c0.r + t * (c1.r - c0.r), c0.g + t * (c1.g - c0.g), c0.b + t * (c1.b - c0.b), 1.0f);
}

int RandomInt() {
    // Unsigned arithmetic wraps modulo 2^32, which the generator depends on. From state 1 the new
    // state is 2745024, and its upper bits give 41. Results lie in 0..32767.
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7FFF);
}

// Yields steps from 0 to 0.9999 times max, so max itself is not reached. The first draw after a
// reset, 41, gives about 0.0041 * max.
float RandomFloat(float max) { return static_cast<float>(RandomInt() % 10000) * kRandomStep * max; }

void ResetRandom() { randomState = 1; }
