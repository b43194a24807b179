// Value types shared by the engine and the show: vectors, matrices, colours and the one random
// source. Direct3D conventions: row vectors on the left (p' = p * M), row-major matrices with the
// translation in row 3, composition by post-multiplication, radians.
#pragma once

#include <cstdint>

using PackedColor = std::uint32_t;  // 0xAARRGGBB, the D3DCOLOR layout

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);

struct Matrix4;

struct Vector2 {
    float x = 0, y = 0;

    Vector2() = default;
    Vector2(float x_, float y_) : x(x_), y(y_) {}

    static Vector2 Subtract(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
    float Length() const;
    float LengthSq() const { return x * x + y * y; }
    // Index 0 gives x; any other index gives y.
    float operator[](int i) const { return i == 0 ? x : y; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    void Set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }
    void Clear() { x = y = z = 0; }
    static Vector3 Subtract(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    void AddInPlace(float dx, float dy, float dz) { x += dx; y += dy; z += dz; }
    void TransformPoint(const Matrix4& m);
    Vector3 Normalized() const;
    void RotateAboutAxis(const Vector3& axis, float angle);

    float Length() const;
    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    bool operator==(const Vector3& o) const = default;
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    Vector4() = default;
    Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    void Set(float x_, float y_, float z_, float w_) { x = x_; y = y_; z = z_; w = w_; }
    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    void DivideInPlace(float s);
    Vector3 ToVector3() const { return {x, y, z}; }
    Vector4 Normalized() const;
    void Transform(const Matrix4& m);
    bool operator==(const Vector4& o) const = default;
};

struct Matrix3 {
    float m[3][3];

    Matrix3() { SetIdentity(); }
    Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);

    void SetIdentity();
    Matrix3 Transposed() const;
    void SetColumn(int i, const Vector3& v) { m[0][i] = v.x; m[1][i] = v.y; m[2][i] = v.z; }
    Vector3 GetColumn(int i) const { return {m[0][i], m[1][i], m[2][i]}; }
    void SetRow(int i, const Vector3& v) { m[i][0] = v.x; m[i][1] = v.y; m[i][2] = v.z; }
    Vector3 GetRow(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
    // Rebuilds the columns from columns 1 and 2 by cross products; nothing is normalised.
    void Reorthogonalise();
    // Rows: 2 = dir, 0 = (0,1,0) x dir, 1 = dir x row 0; nothing is normalised.
    void FromDirection(const Vector3& dir);
};

struct Matrix4 {
    float m[4][4];

    Matrix4() { SetIdentity(); }
    Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
            float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33);
    explicit Matrix4(const Matrix3& n);

    void SetIdentity();
    Matrix4 Scaled(float s) const;
    Matrix4 Multiply(const Matrix4& b) const;
    void MultiplyInPlace(const Matrix4& b) { *this = Multiply(b); }
    void Translate(float x, float y, float z);
    void Scale(float sx, float sy, float sz);
    // this = this * Rx(ax) * Ry(ay) * Rz(az)
    void RotateXYZ(float ax, float ay, float az);
    void RotateAxis(const Vector3& axis, float angle);
    void SetTranslation(float x, float y, float z);
    void SetRotationAxis(const Vector3& axis, float angle);
    void SetRow(int i, const Vector4& v) { m[i][0] = v.x; m[i][1] = v.y; m[i][2] = v.z; m[i][3] = v.w; }
    Vector4 GetRow(int i) const { return {m[i][0], m[i][1], m[i][2], m[i][3]}; }
    void Transpose();
    float Determinant() const;
    Matrix4 Adjugate() const;
    Matrix4 Inverse() const;

    static Matrix4 RotationX(float a);
    static Matrix4 RotationY(float a);
    static Matrix4 RotationZ(float a);

    bool operator==(const Matrix4& o) const;
};

struct ColorF {
    float r = 0, g = 0, b = 0, a = 0;

    ColorF() = default;
    // Grey level v (clamped), opaque.
    explicit ColorF(float v);
    // Each channel clamped to 0..1.
    ColorF(float r_, float g_, float b_, float a_);

    static ColorF FromBytes(int r, int g, int b, int a);
    static ColorF FromPacked(PackedColor c);
    // Truncates each channel (c * 255) to 8 bits: no clamping, no rounding.
    PackedColor ToPacked() const;
    ColorF Scaled(float s) const;
};

// Opaque blend of two colours (alphas ignored).
ColorF LerpColor(const ColorF& c0, const ColorF& c1, float t);

// The process-wide linear congruential generator (state starts at 1, never reseeded).
int RandomInt();
// (RandomInt() mod 10000) * 0.0001 * max.
float RandomFloat(float max);
// Puts the generator back to its start state; for tests and tools that need a fresh sequence.
void ResetRandom();
