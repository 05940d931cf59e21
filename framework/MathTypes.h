#pragma once
// The value types of geometry and colour. Plain unaligned floats; every non-trivial operation
// loads them into the 4-lane layer of MathCore.h and stores the result back.
// Conventions: row vectors (p' = p * M, so in A * B the transform A applies first), left-handed,
// radians, projections with depth 0..1.
// Naming: methods named as verbs (Normalize, Multiply, LookAt, ScaleRotateTranslate, ...) change
// the object in place and return it; the static From... functions and Transposed/Slerp make new values.

#include "framework/MathCore.h"

#include <string>

namespace tessera {

// Half a turn, in radians.
constexpr float kPi = 3.141592654f;

class Matrix4;

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Each text read as a C decimal number, whatever the process locale ("abc" gives 0).
    Vector3(const std::wstring& x_, const std::wstring& y_, const std::wstring& z_);
    // The first three lanes.
    explicit Vector3(const Float4& v) : x(v[0]), y(v[1]), z(v[2]) {}
    Vector3(const Vector3& other) = default;
    Vector3& operator=(const Vector3& other);

    // Lane 3 is 0.
    operator Float4() const { return Float4(x, y, z, 0.0f); }

    Vector3& operator+=(const Vector3& v);
    Vector3& operator-=(const Vector3& v);
    Vector3& operator*=(float s);
    // Throws BaseException on a zero divisor of either sign; NaN passes through.
    Vector3& operator/=(float val);
    Vector3 operator/(float val) const;
    // 0, 1, 2 give x, y, z; anything else throws BaseException.
    float& operator[](int i);
    float operator[](int i) const;

    float Length() const;
    float LengthSq() const;
    // A zero vector stays zero; an infinite squared length gives NaN.
    Vector3& Normalize();
    Vector3 Normalized() const;
    // As a point: rows 1..3 weighted by x, y, z plus the translation row; no division by w.
    Vector3& TransformDirection(const Matrix4& m);
    // As a direction: the translation row is left out.
    Vector3& TransformNormal(const Matrix4& m);
};

Vector3 operator+(const Vector3& a, const Vector3& b);
Vector3 operator-(const Vector3& a, const Vector3& b);
Vector3 operator-(const Vector3& v);
Vector3 operator*(const Vector3& v, float s);
Vector3 operator*(float s, const Vector3& v);
bool operator==(const Vector3& a, const Vector3& b);
float Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);
// (a.x * b.x, a.y * b.y, a.z * b.z), e.g. a scale times a factor.
Vector3 ComponentMultiply(const Vector3& a, const Vector3& b);
// a + (b - a) * t.
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector3 TransformPoint(const Vector3& v, const Matrix4& m);
Vector3 TransformNormal(const Vector3& v, const Matrix4& m);

struct Quat4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    Quat4() = default;
    Quat4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit Quat4(const Float4& v) : x(v[0]), y(v[1]), z(v[2]), w(v[3]) {}
    Quat4(const Quat4& other) = default;
    Quat4& operator=(const Quat4& other);

    operator Float4() const { return Float4(x, y, z, w); }

    // angles.x pitch about X, angles.y yaw about Y, angles.z roll about Z; applied roll, pitch, yaw.
    [[nodiscard]] static Quat4 FromEulerAngles(const Vector3& angles);
    // The axis need not be unit length.
    [[nodiscard]] static Quat4 FromAxisAngle(const Vector3& axis, float angle);
    // Spherical interpolation along the shorter arc; not normalised.
    [[nodiscard]] static Quat4 Slerp(const Quat4& from, const Quat4& to, float t);

    // Zero stays zero; an infinite squared length gives NaN.
    Quat4& Normalize();
    // This becomes the rotation this followed by r.
    Quat4& Multiply(const Quat4& r);
    // The rotation that turns +z onto the direction (used to face billboards to the camera).
    Quat4& FacingRotation(const Vector3& direction);

    Quat4 Conjugate() const;
    // The conjugate over the squared length; a zero quaternion gives zero.
    Quat4 Inverse() const;
    float Length() const;
    float LengthSq() const;
    // The vector turned by this rotation (the same as by its rotation matrix, for a unit quaternion).
    Vector3 Rotate(const Vector3& v) const;
};

bool operator==(const Quat4& a, const Quat4& b);
float Dot(const Quat4& a, const Quat4& b);

struct ColorRGBA {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    ColorRGBA() = default;
    ColorRGBA(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    explicit ColorRGBA(const Float4& v) : r(v[0]), g(v[1]), b(v[2]), a(v[3]) {}
    ColorRGBA(const ColorRGBA& other) = default;
    ColorRGBA& operator=(const ColorRGBA& other);

    operator Float4() const { return Float4(r, g, b, a); }
};

bool operator==(const ColorRGBA& a, const ColorRGBA& b);

// Element _rc is row r, column c; the fourth row holds the translation. Default: the identity.
class Matrix4 {
public:
    float _11 = 1.0f, _12 = 0.0f, _13 = 0.0f, _14 = 0.0f;
    float _21 = 0.0f, _22 = 1.0f, _23 = 0.0f, _24 = 0.0f;
    float _31 = 0.0f, _32 = 0.0f, _33 = 1.0f, _34 = 0.0f;
    float _41 = 0.0f, _42 = 0.0f, _43 = 0.0f, _44 = 1.0f;

    Matrix4() = default;
    Matrix4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
            float m32, float m33, float m34, float m41, float m42, float m43, float m44);
    explicit Matrix4(const Float4x4& m);
    Matrix4(const Matrix4& other) = default;
    Matrix4& operator=(const Matrix4& other);

    operator Float4x4() const;

    // Row 0..3 as four lanes.
    Float4 GetRow(int row) const;
    void SetRow(int row, const Float4& value);

    Matrix4& SetIdentity();
    // This times m: this applies first, then m.
    Matrix4& operator*=(const Matrix4& m);

    Matrix4& Transpose();
    [[nodiscard]] static Matrix4 Transposed(const Matrix4& source);
    // The determinant goes to all four lanes; a singular matrix yields infinities/NaN.
    Matrix4& Inverse(Float4& determinant);
    Matrix4& Inverse();

    // scale * rotation * translation: the usual world matrix. The quaternion is used unnormalised.
    Matrix4& ScaleRotateTranslate(const Vector3& scale, const Quat4& rotation, const Vector3& position);
    // scale * translation * rotation: position is an arm that the rotation swings about the origin.
    Matrix4& ScaleTranslateRotate(const Vector3& scale, const Vector3& position, const Quat4& rotation);
    Matrix4& MakeTranslation(const Vector3& position);
    Matrix4& MakeScale(const Vector3& scale);
    [[nodiscard]] static Matrix4 FromQuaternion(const Quat4& rotation);

    // On success writes all three and returns true; a sheared matrix leaves them untouched.
    bool Decompose(Vector3& scale, Quat4& rotation, Vector3& translation) const;
    // The decomposed parts, or (1, 1, 1), the identity and (0, 0, 0) when the matrix doesn't decompose.
    Vector3 GetScale() const;
    Quat4 GetQuaternion() const;
    Vector3 GetTranslation() const;
    // Rebuilt from rotation and translation alone; a matrix that doesn't decompose becomes the identity.
    Matrix4& RemoveScale();

    // Left-handed view matrix from eye towards at.
    Matrix4& LookAt(const Vector3& eye, const Vector3& at, const Vector3& up);
    // Left-handed view matrix from eye along direction.
    Matrix4& LookTo(const Vector3& eye, const Vector3& direction, const Vector3& up);
    Matrix4& PerspectiveFov(float fovY, float aspect, float nearZ, float farZ);
    Matrix4& Orthographic(float width, float height, float nearZ, float farZ);
};

Matrix4 operator*(const Matrix4& a, const Matrix4& b);
bool operator==(const Matrix4& a, const Matrix4& b);

} // namespace tessera
