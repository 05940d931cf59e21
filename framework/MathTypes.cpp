/*
 * Implements the vector, quaternion, colour and matrix value types by converting each object to
 * the four-lane Float4 or Float4x4 form, calling a function of the math namespace and converting
 * the result back, overwriting *this in the in-place methods. Matrix4 moves between its sixteen
 * named fields and four-lane rows through GetRow and SetRow. Decompose feeds GetScale,
 * GetQuaternion, GetTranslation and RemoveScale, which start from identity values so that a failed
 * decomposition returns them. Division by zero and a bad Vector3 index throw BaseException, while
 * other degenerate inputs come through as zeros, infinities or NaN.
 */
#include "framework/MathTypes.h"

#include "framework/Exceptions.h"
#include "framework/Utilities.h"

#include <string>

namespace tessera {

namespace {

// All three texts of the Vector3 string constructor pass through this one cast to float.
float ReadComponent(const std::wstring& text) {
    return static_cast<float>(ReadLeadingNumber(text));
}

} // namespace

// Vector3

Vector3::Vector3(const std::wstring& x_, const std::wstring& y_, const std::wstring& z_)
    : x(ReadComponent(x_)), y(ReadComponent(y_)), z(ReadComponent(z_)) {}

Vector3& Vector3::operator=(const Vector3& other) {
    if (this != &other) {
        x = other.x;
        y = other.y;
        z = other.z;
    }
    return *this;
}

Vector3& Vector3::operator+=(const Vector3& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

Vector3& Vector3::operator-=(const Vector3& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

Vector3& Vector3::operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

// 0.0f == -0.0f, so both zeros throw, and a NaN divisor fails the comparison and goes on. The
// reciprocal is multiplied in: 4 gives 0.25, so (2, 4, 6) becomes (0.5, 1, 1.5).
Vector3& Vector3::operator/=(float val) {
    if (val == 0.0f) {
        throw BaseException(L"0除算です", L"if(val == 0.0f)", L"Vector3::operator/=()");
    }
    const float r = 1.0f / val;
    x *= r;
    y *= r;
    z *= r;
    return *this;
}

// This check comes first, so a zero divisor is reported as coming from operator/ and not from the
// operator/= call below.
Vector3 Vector3::operator/(float val) const {
    if (val == 0.0f) {
        throw BaseException(L"0除算です", L"if(val == 0.0f)", L"Vector3::operator/()");
    }
    Vector3 result(*this);
    result /= val;
    return result;
}

float& Vector3::operator[](int i) {
    switch (i) {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    // Negative indexes land here as well as those above 2.
    default:
        throw BaseException(L"インデックスが範囲外です", L"if(i > 2 || i < 0)", L"Vector3::operator[]()");
    }
}

float Vector3::operator[](int i) const {
    // Casting away const only reuses the index switch; the reference is read, never written.
    return const_cast<Vector3&>(*this)[i];
}

float Vector3::Length() const {
    return math::Length3(*this);
}

float Vector3::LengthSq() const {
    return math::Dot3(*this, *this);
}

// The Float4 form carries 0 in lane 3, so the length covers x, y and z alone: (3, 0, 4) has length
// 5 and becomes (0.6, 0, 0.8).
Vector3& Vector3::Normalize() {
    *this = Vector3(math::Normalize3(*this));
    return *this;
}

Vector3 Vector3::Normalized() const {
    Vector3 result(*this);
    return result.Normalize();
}

Vector3& Vector3::TransformDirection(const Matrix4& m) {
    *this = Vector3(math::TransformPoint3(*this, m));
    return *this;
}

Vector3& Vector3::TransformNormal(const Matrix4& m) {
    *this = Vector3(math::TransformNormal3(*this, m));
    return *this;
}

Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 operator-(const Vector3& v) {
    return {-v.x, -v.y, -v.z};
}

Vector3 operator*(const Vector3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}

Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

bool operator==(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

float Dot(const Vector3& a, const Vector3& b) {
    return math::Dot3(a, b);
}

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3(math::Cross3(a, b));
}

Vector3 ComponentMultiply(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    // t outside 0..1 extrapolates: a = (0, 0, 0), b = (2, 4, 6) and t = 0.5 give (1, 2, 3), while
    // t = 2 gives (4, 8, 12).
    return a + (b - a) * t;
}

Vector3 TransformPoint(const Vector3& v, const Matrix4& m) {
    Vector3 result(v);
    return result.TransformDirection(m);
}

Vector3 TransformNormal(const Vector3& v, const Matrix4& m) {
    Vector3 result(v);
    return result.TransformNormal(m);
}

// Quat4

Quat4& Quat4::operator=(const Quat4& other) {
    if (this != &other) {
        x = other.x;
        y = other.y;
        z = other.z;
        w = other.w;
    }
    return *this;
}

Quat4 Quat4::FromEulerAngles(const Vector3& angles) {
    return Quat4(math::QuaternionFromEuler(angles));
}

Quat4 Quat4::FromAxisAngle(const Vector3& axis, float angle) {
    // Half the angle goes into the quaternion. An axis of (0, 2, 0) with angle kPi gives (0, 1, 0,
    // about 0). A zero axis normalises to zero, leaving (0, 0, 0, cos(angle / 2)).
    float s = 0.0f, c = 0.0f;
    math::ScalarSinCos(angle * 0.5f, s, c);
    const Vector3 unit = axis.Normalized();
    return {unit.x * s, unit.y * s, unit.z * s, c};
}

Quat4 Quat4::Slerp(const Quat4& from, const Quat4& to, float t) {
    return Quat4(math::SlerpQuaternion(from, to, t));
}

Quat4& Quat4::Normalize() {
    *this = Quat4(math::Normalize4(*this));
    return *this;
}

Quat4& Quat4::Multiply(const Quat4& r) {
    *this = Quat4(math::QuaternionMultiply(*this, r));
    return *this;
}

Quat4& Quat4::FacingRotation(const Vector3& direction) {
    // Looking almost straight up or down, +y no longer fixes the roll; +z does.
    Vector3 up(0.0f, 1.0f, 0.0f);
    // The horizontal length is measured before normalising, so it depends on the length of the
    // argument as well as its tilt.
    if (std::sqrt(direction.x * direction.x + direction.z * direction.z) < 0.1f) {
        up = Vector3(0.0f, 0.0f, 1.0f);
    }
    const Vector3 dir = direction.Normalized();
    Matrix4 view;
    // The view matrix maps the world into a frame whose +z is dir. Its inverse maps +z back onto
    // dir, and the zero eye leaves no translation.
    view.LookAt(Vector3(), dir, up).Inverse();
    *this = view.GetQuaternion();
    // GetQuaternion gives the identity when the matrix fails to decompose.
    return Normalize();
}

Quat4 Quat4::Conjugate() const {
    return {-x, -y, -z, w};
}

Quat4 Quat4::Inverse() const {
    const float lengthSq = LengthSq();
    if (lengthSq == 0.0f) {
        // With a zero length the conjugate would be divided by zero.
        return Quat4(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // (0, 0, 0, 2) has squared length 4 and gives (0, 0, 0, 0.5).
    return {-x / lengthSq, -y / lengthSq, -z / lengthSq, w / lengthSq};
}

float Quat4::Length() const {
    return std::sqrt(LengthSq());
}

float Quat4::LengthSq() const {
    return math::Dot4(*this, *this);
}

Vector3 Quat4::Rotate(const Vector3& v) const {
    // conj(q), then v as a pure quaternion, then q: the sandwich q v q* in the usual notation.
    const Float4 turned = math::QuaternionMultiply(math::QuaternionMultiply(Conjugate(), Float4(v)), *this);
    return Vector3(turned);
}

bool operator==(const Quat4& a, const Quat4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

float Dot(const Quat4& a, const Quat4& b) {
    return math::Dot4(a, b);
}

// ColorRGBA

ColorRGBA& ColorRGBA::operator=(const ColorRGBA& other) {
    if (this != &other) {
        r = other.r;
        g = other.g;
        b = other.b;
        a = other.a;
    }
    return *this;
}

bool operator==(const ColorRGBA& x, const ColorRGBA& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// Matrix4

Matrix4::Matrix4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                 float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    : _11(m11), _12(m12), _13(m13), _14(m14), _21(m21), _22(m22), _23(m23), _24(m24), _31(m31), _32(m32),
      _33(m33), _34(m34), _41(m41), _42(m42), _43(m43), _44(m44) {}

Matrix4::Matrix4(const Float4x4& m) {
    for (int r = 0; r < 4; ++r) {
        // Each row goes through SetRow, so the fields keep their row-major order.
        SetRow(r, m[r]);
    }
}

Matrix4& Matrix4::operator=(const Matrix4& other) {
    if (this != &other) {
        for (int r = 0; r < 4; ++r) {
            SetRow(r, other.GetRow(r));
        }
    }
    return *this;
}

Matrix4::operator Float4x4() const {
    return {GetRow(0), GetRow(1), GetRow(2), GetRow(3)};
}

Float4 Matrix4::GetRow(int row) const {
    switch (row) {
    case 0:
        return {_11, _12, _13, _14};
    case 1:
        return {_21, _22, _23, _24};
    case 2:
        return {_31, _32, _33, _34};
    // Any index other than 0..2 reads row 3.
    default:
        return {_41, _42, _43, _44};
    }
}

void Matrix4::SetRow(int row, const Float4& value) {
    // The targets start at row 3, so any row other than 0..2 writes row 3.
    float* target[4] = {&_41, &_42, &_43, &_44};
    if (row == 0) {
        target[0] = &_11, target[1] = &_12, target[2] = &_13, target[3] = &_14;
    } else if (row == 1) {
        target[0] = &_21, target[1] = &_22, target[2] = &_23, target[3] = &_24;
    } else if (row == 2) {
        target[0] = &_31, target[1] = &_32, target[2] = &_33, target[3] = &_34;
    }
    for (int c = 0; c < 4; ++c) {
        *target[c] = value[c];
    }
}

Matrix4& Matrix4::SetIdentity() {
    *this = Matrix4();
    return *this;
}

Matrix4& Matrix4::operator*=(const Matrix4& m) {
    *this = Matrix4(math::Multiply(*this, m));
    return *this;
}

Matrix4& Matrix4::Transpose() {
    *this = Matrix4(math::Transpose(*this));
    return *this;
}

Matrix4 Matrix4::Transposed(const Matrix4& source) {
    return Matrix4(math::Transpose(source));
}

Matrix4& Matrix4::Inverse(Float4& determinant) {
    *this = Matrix4(math::Inverse(*this, determinant));
    return *this;
}

Matrix4& Matrix4::Inverse() {
    // The determinant is discarded, and singularity cannot be told from the return.
    Float4 unused;
    return Inverse(unused);
}

Matrix4& Matrix4::ScaleRotateTranslate(const Vector3& scale, const Quat4& rotation, const Vector3& position) {
    // Scale (2, 2, 2), the identity rotation and position (1, 0, 0) take the point (1, 0, 0) to
    // (3, 0, 0): scaled first, then moved.
    const Float4x4 sr = math::Multiply(math::ScaleMatrix(scale), math::RotationFromQuaternion(rotation));
    *this = Matrix4(math::Multiply(sr, math::TranslationMatrix(position)));
    return *this;
}

Matrix4& Matrix4::ScaleTranslateRotate(const Vector3& scale, const Vector3& position, const Quat4& rotation) {
    // Translating before rotating swings the position about the origin. The scale is applied
    // before the translation, so it does not stretch the position.
    const Float4x4 st = math::Multiply(math::ScaleMatrix(scale), math::TranslationMatrix(position));
    *this = Matrix4(math::Multiply(st, math::RotationFromQuaternion(rotation)));
    return *this;
}

Matrix4& Matrix4::MakeTranslation(const Vector3& position) {
    *this = Matrix4(math::TranslationMatrix(position));
    return *this;
}

Matrix4& Matrix4::MakeScale(const Vector3& scale) {
    *this = Matrix4(math::ScaleMatrix(scale));
    return *this;
}

Matrix4 Matrix4::FromQuaternion(const Quat4& rotation) {
    return Matrix4(math::RotationFromQuaternion(rotation));
}

bool Matrix4::Decompose(Vector3& scale, Quat4& rotation, Vector3& translation) const {
    // Temporaries keep the outputs untouched on failure. Lane 3 of the translation holds _44 and
    // is dropped.
    Float4 s, q, t;
    if (!math::Decompose(*this, s, q, t)) {
        return false;
    }
    scale = Vector3(s);
    rotation = Quat4(q);
    translation = Vector3(t);
    return true;
}

Vector3 Matrix4::GetScale() const {
    Vector3 scale(1.0f, 1.0f, 1.0f);
    Quat4 rotation;
    Vector3 translation;
    // Every getter runs the whole decomposition, so reading all three parts decomposes three
    // times.
    Decompose(scale, rotation, translation);
    return scale;
}

Quat4 Matrix4::GetQuaternion() const {
    Vector3 scale(1.0f, 1.0f, 1.0f);
    Quat4 rotation;
    Vector3 translation;
    Decompose(scale, rotation, translation);
    return rotation;
}

Vector3 Matrix4::GetTranslation() const {
    Vector3 scale(1.0f, 1.0f, 1.0f);
    Quat4 rotation;
    Vector3 translation;
    Decompose(scale, rotation, translation);
    return translation;
}

Matrix4& Matrix4::RemoveScale() {
    Vector3 scale(1.0f, 1.0f, 1.0f);
    Quat4 rotation;
    Vector3 translation;
    // Decompose moves any mirroring into a negative scale, leaving a rotation with determinant +1,
    // so dropping the scale drops the mirroring too.
    Decompose(scale, rotation, translation);
    return ScaleRotateTranslate(Vector3(1.0f, 1.0f, 1.0f), rotation, translation);
}

Matrix4& Matrix4::LookAt(const Vector3& eye, const Vector3& at, const Vector3& up) {
    // When at equals eye the direction is zero, every axis normalises to zero and the upper 3 x 3
    // block is all zeros.
    return LookTo(eye, at - eye, up);
}

Matrix4& Matrix4::LookTo(const Vector3& eye, const Vector3& direction, const Vector3& up) {
    *this = Matrix4(math::ViewLookingTo(eye, direction, up));
    return *this;
}

Matrix4& Matrix4::PerspectiveFov(float fovY, float aspect, float nearZ, float farZ) {
    *this = Matrix4(math::PerspectiveProjection(fovY, aspect, nearZ, farZ));
    return *this;
}

Matrix4& Matrix4::Orthographic(float width, float height, float nearZ, float farZ) {
    *this = Matrix4(math::OrthographicProjection(width, height, nearZ, farZ));
    return *this;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    return Matrix4(math::Multiply(a, b));
}

bool operator==(const Matrix4& a, const Matrix4& b) {
    for (int r = 0; r < 4; ++r) {
        const Float4 ra = a.GetRow(r);
        const Float4 rb = b.GetRow(r);
        for (int c = 0; c < 4; ++c) {
            // The comparison is exact, so a NaN element never matches and 0 equals -0.
            if (ra[c] != rb[c]) {
                return false;
            }
        }
    }
    return true;
}

} // namespace tessera
