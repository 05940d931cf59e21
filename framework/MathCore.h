#pragma once
// The small scalar layer under the math types: a 4-lane value, a 4 x 4 matrix of four such rows, and
// the vector, quaternion and matrix functions the types load their floats into. Row vectors
// (p' = p * M), left-handed coordinates, radians, depth 0..1.

#include <cmath>
#include <limits>

namespace tessera {

struct Float4 {
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    constexpr Float4() = default;
    constexpr Float4(float x, float y, float z, float w) : v{x, y, z, w} {}

    constexpr float& operator[](int i) { return v[i]; }
    constexpr float operator[](int i) const { return v[i]; }
};

struct Float4x4 {
    Float4 r[4] = {Float4(1.0f, 0.0f, 0.0f, 0.0f), Float4(0.0f, 1.0f, 0.0f, 0.0f),
                   Float4(0.0f, 0.0f, 1.0f, 0.0f), Float4(0.0f, 0.0f, 0.0f, 1.0f)};

    constexpr Float4x4() = default;
    constexpr Float4x4(const Float4& r0, const Float4& r1, const Float4& r2, const Float4& r3)
        : r{r0, r1, r2, r3} {}

    constexpr Float4& operator[](int i) { return r[i]; }
    constexpr const Float4& operator[](int i) const { return r[i]; }
};

namespace math {

inline void ScalarSinCos(float angle, float& sine, float& cosine) {
    sine = std::sin(angle);
    cosine = std::cos(angle);
}

// Lane-wise arithmetic.

inline Float4 Add(const Float4& a, const Float4& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}

inline Float4 Subtract(const Float4& a, const Float4& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]};
}

inline Float4 Scale(const Float4& a, float s) {
    return {a[0] * s, a[1] * s, a[2] * s, a[3] * s};
}

inline Float4 Negate(const Float4& a) {
    return {-a[0], -a[1], -a[2], -a[3]};
}

inline float Dot3(const Float4& a, const Float4& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline float Dot4(const Float4& a, const Float4& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

inline Float4 Cross3(const Float4& a, const Float4& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0], 0.0f};
}

inline float Length3(const Float4& a) {
    return std::sqrt(Dot3(a, a));
}

// Divides by the length over the first n lanes (the others are divided too, as a register would
// be). A zero length gives zero; an infinite squared length gives NaN everywhere.
inline Float4 NormalizeLanes(const Float4& a, float lengthSq) {
    if (std::isinf(lengthSq)) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, nan, nan};
    }
    const float length = std::sqrt(lengthSq);
    if (length == 0.0f) {
        return {};
    }
    return {a[0] / length, a[1] / length, a[2] / length, a[3] / length};
}

inline Float4 Normalize3(const Float4& a) {
    return NormalizeLanes(a, Dot3(a, a));
}
inline Float4 Normalize4(const Float4& a) {
    return NormalizeLanes(a, Dot4(a, a));
}

// Matrices.

// x * row0 + y * row1 + z * row2 + w * row3.
inline Float4 Transform4(const Float4& p, const Float4x4& m) {
    Float4 out;
    for (int c = 0; c < 4; ++c) {
        out[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + p[3] * m[3][c];
    }
    return out;
}

// A point: the translation row counts with weight 1; no division by w.
inline Float4 TransformPoint3(const Float4& p, const Float4x4& m) {
    return Transform4(Float4(p[0], p[1], p[2], 1.0f), m);
}

// A direction or normal: the translation row is left out.
inline Float4 TransformNormal3(const Float4& p, const Float4x4& m) {
    return Transform4(Float4(p[0], p[1], p[2], 0.0f), m);
}

// a then b.
inline Float4x4 Multiply(const Float4x4& a, const Float4x4& b) {
    return {Transform4(a[0], b), Transform4(a[1], b), Transform4(a[2], b), Transform4(a[3], b)};
}

inline Float4x4 Transpose(const Float4x4& m) {
    Float4x4 t;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            t[r][c] = m[c][r];
        }
    }
    return t;
}

// Cofactor inverse. The determinant goes to every lane of det; a singular matrix gives
// infinities and NaNs rather than a failure.
inline Float4x4 Inverse(const Float4x4& m, Float4& det) {
    const float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const float s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const float s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const float s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const float c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const float c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const float c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    const float d = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    det = Float4(d, d, d, d);
    const float k = 1.0f / d;

    Float4x4 inv;
    inv[0] = Float4(m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3, -m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3,
                    m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3, -m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3);
    inv[1] = Float4(-m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1, m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1,
                    -m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1, m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1);
    inv[2] = Float4(m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0, -m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0,
                    m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0, -m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0);
    inv[3] = Float4(-m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0, m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0,
                    -m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0, m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0);
    for (int r = 0; r < 4; ++r) {
        inv[r] = Scale(inv[r], k);
    }
    return inv;
}

inline Float4x4 ScaleMatrix(const Float4& s) {
    return {Float4(s[0], 0.0f, 0.0f, 0.0f), Float4(0.0f, s[1], 0.0f, 0.0f), Float4(0.0f, 0.0f, s[2], 0.0f),
            Float4(0.0f, 0.0f, 0.0f, 1.0f)};
}

inline Float4x4 TranslationMatrix(const Float4& t) {
    Float4x4 m;
    m[3] = Float4(t[0], t[1], t[2], 1.0f);
    return m;
}

// The rotation of a quaternion (x, y, z, w), used as given (not normalised first).
inline Float4x4 RotationFromQuaternion(const Float4& q) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float xx = 2.0f * x * x, yy = 2.0f * y * y, zz = 2.0f * z * z;
    const float xy = 2.0f * x * y, xz = 2.0f * x * z, yz = 2.0f * y * z;
    const float xw = 2.0f * x * w, yw = 2.0f * y * w, zw = 2.0f * z * w;
    return {Float4(1.0f - yy - zz, xy + zw, xz - yw, 0.0f), Float4(xy - zw, 1.0f - xx - zz, yz + xw, 0.0f),
            Float4(xz + yw, yz - xw, 1.0f - xx - yy, 0.0f), Float4(0.0f, 0.0f, 0.0f, 1.0f)};
}

// The quaternion of the upper 3 x 3 rotation of m. The largest of |x|, |y|, |z|, |w| is taken
// from the diagonal first, which keeps the square root well away from zero; that component
// comes out positive.
inline Float4 QuaternionFromRotation(const Float4x4& m) {
    const float m00 = m[0][0], m01 = m[0][1], m02 = m[0][2];
    const float m10 = m[1][0], m11 = m[1][1], m12 = m[1][2];
    const float m20 = m[2][0], m21 = m[2][1], m22 = m[2][2];
    if (m22 <= 0.0f) {
        // x^2 + y^2 >= z^2 + w^2
        if (m11 - m00 <= 0.0f) {
            const float fourXX = 1.0f - m22 - (m11 - m00);
            const float k = 0.5f / std::sqrt(fourXX);
            return {fourXX * k, (m01 + m10) * k, (m02 + m20) * k, (m12 - m21) * k};
        }
        const float fourYY = 1.0f - m22 + (m11 - m00);
        const float k = 0.5f / std::sqrt(fourYY);
        return {(m01 + m10) * k, fourYY * k, (m12 + m21) * k, (m20 - m02) * k};
    }
    // z^2 + w^2 >= x^2 + y^2
    if (m11 + m00 <= 0.0f) {
        const float fourZZ = 1.0f + m22 - (m11 + m00);
        const float k = 0.5f / std::sqrt(fourZZ);
        return {(m02 + m20) * k, (m12 + m21) * k, fourZZ * k, (m01 - m10) * k};
    }
    const float fourWW = 1.0f + m22 + (m11 + m00);
    const float k = 0.5f / std::sqrt(fourWW);
    return {(m12 - m21) * k, (m20 - m02) * k, (m01 - m10) * k, fourWW * k};
}

// The rotation q followed by the rotation r.
inline Float4 QuaternionMultiply(const Float4& q, const Float4& r) {
    return {r[3] * q[0] + r[0] * q[3] + r[1] * q[2] - r[2] * q[1],
            r[3] * q[1] - r[0] * q[2] + r[1] * q[3] + r[2] * q[0],
            r[3] * q[2] + r[0] * q[1] - r[1] * q[0] + r[2] * q[3],
            r[3] * q[3] - r[0] * q[0] - r[1] * q[1] - r[2] * q[2]};
}

// Roll about Z, then pitch about X, then yaw about Y; angles (pitch, yaw, roll) in lanes 0..2.
inline Float4 QuaternionFromEuler(const Float4& angles) {
    float sx = 0.0f, cx = 0.0f, sy = 0.0f, cy = 0.0f, sz = 0.0f, cz = 0.0f;
    ScalarSinCos(angles[0] * 0.5f, sx, cx);
    ScalarSinCos(angles[1] * 0.5f, sy, cy);
    ScalarSinCos(angles[2] * 0.5f, sz, cz);
    return {sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
}

// Spherical interpolation along the shorter arc; nearly equal rotations fall back to a linear
// blend, where the sine ratio would lose its precision. The result is not normalised.
inline Float4 SlerpQuaternion(const Float4& q0, const Float4& q1, float t) {
    float cosOmega = Dot4(q0, q1);
    float sign = 1.0f;
    if (cosOmega < 0.0f) {
        cosOmega = -cosOmega;
        sign = -1.0f;
    }
    float w0 = 1.0f - t;
    float w1 = t;
    if (cosOmega < 1.0f - 1e-5f) {
        const float sinOmega = std::sqrt(1.0f - cosOmega * cosOmega);
        const float omega = std::atan2(sinOmega, cosOmega);
        w0 = std::sin(w0 * omega) / sinOmega;
        w1 = std::sin(w1 * omega) / sinOmega;
    }
    return Add(Scale(q0, w0), Scale(q1, sign * w1));
}

// View matrix from eye looking along dir.
inline Float4x4 ViewLookingTo(const Float4& eye, const Float4& dir, const Float4& up) {
    const Float4 zAxis = Normalize3(dir);
    const Float4 xAxis = Normalize3(Cross3(up, zAxis));
    const Float4 yAxis = Cross3(zAxis, xAxis);
    return {Float4(xAxis[0], yAxis[0], zAxis[0], 0.0f), Float4(xAxis[1], yAxis[1], zAxis[1], 0.0f),
            Float4(xAxis[2], yAxis[2], zAxis[2], 0.0f),
            Float4(-Dot3(xAxis, eye), -Dot3(yAxis, eye), -Dot3(zAxis, eye), 1.0f)};
}

inline Float4x4 PerspectiveProjection(float fovY, float aspect, float nearZ, float farZ) {
    float s = 0.0f, c = 0.0f;
    ScalarSinCos(fovY * 0.5f, s, c);
    const float h = c / s;
    const float w = h / aspect;
    const float f = farZ / (farZ - nearZ);
    return {Float4(w, 0.0f, 0.0f, 0.0f), Float4(0.0f, h, 0.0f, 0.0f), Float4(0.0f, 0.0f, f, 1.0f),
            Float4(0.0f, 0.0f, -f * nearZ, 0.0f)};
}

inline Float4x4 OrthographicProjection(float width, float height, float nearZ, float farZ) {
    const float f = 1.0f / (farZ - nearZ);
    return {Float4(2.0f / width, 0.0f, 0.0f, 0.0f), Float4(0.0f, 2.0f / height, 0.0f, 0.0f),
            Float4(0.0f, 0.0f, f, 0.0f), Float4(0.0f, 0.0f, -f * nearZ, 1.0f)};
}

// Indexes of three values from largest to smallest; a bubble sort, so equal values keep their
// index order.
inline void RankDescending(const float values[3], int& a, int& b, int& c) {
    a = 0;
    b = 1;
    c = 2;
    if (values[a] < values[b]) {
        const int t = a;
        a = b;
        b = t;
    }
    if (values[b] < values[c]) {
        const int t = b;
        b = c;
        c = t;
    }
    if (values[a] < values[b]) {
        const int t = a;
        a = b;
        b = t;
    }
}

// Splits an affine matrix into scale (row lengths), rotation and translation (row 3). Degenerate
// rows are rebuilt from the others so a flattened object still yields a rotation; a mirrored
// matrix flips its largest axis. Fails when the rows are not orthogonal enough (shear). The
// outputs are written only on success.
inline bool Decompose(const Float4x4& m, Float4& scale, Float4& rotation, Float4& translation) {
    constexpr float kEpsilon = 1e-4f;
    const Float4 axes[3] = {Float4(1.0f, 0.0f, 0.0f, 0.0f), Float4(0.0f, 1.0f, 0.0f, 0.0f),
                            Float4(0.0f, 0.0f, 1.0f, 0.0f)};
    Float4 rows[3];
    float s[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        rows[i] = Float4(m[i][0], m[i][1], m[i][2], 0.0f);
        s[i] = Length3(rows[i]);
    }
    int a = 0, b = 1, c = 2;
    RankDescending(s, a, b, c);

    if (s[a] < kEpsilon) {
        rows[a] = axes[a];
    }
    rows[a] = Normalize3(rows[a]);
    if (s[b] < kEpsilon) {
        const float absA[3] = {std::fabs(rows[a][0]), std::fabs(rows[a][1]), std::fabs(rows[a][2])};
        int aa = 0, bb = 1, cc = 2;
        RankDescending(absA, aa, bb, cc);
        rows[b] = Cross3(rows[a], axes[cc]);
    }
    rows[b] = Normalize3(rows[b]);
    if (s[c] < kEpsilon) {
        rows[c] = Cross3(rows[a], rows[b]);
    }
    rows[c] = Normalize3(rows[c]);

    float det = Dot3(rows[0], Cross3(rows[1], rows[2]));
    if (det < 0.0f) {
        s[a] = -s[a];
        rows[a] = Negate(rows[a]);
        det = -det;
    }
    det -= 1.0f;
    det *= det;
    if (kEpsilon < det) {
        return false;
    }
    rotation = QuaternionFromRotation(Float4x4(rows[0], rows[1], rows[2], Float4(0.0f, 0.0f, 0.0f, 1.0f)));
    scale = Float4(s[0], s[1], s[2], 0.0f);
    translation = m[3];
    return true;
}

} // namespace math
} // namespace tessera
