/*
 * Checks the math types Vector3, Quat4, ColorRGBA and Matrix4. The cases cover arithmetic,
 * division and index checks that throw BaseException with message, condition and method text, and
 * normalising zero, infinite and overflowing input. They also cover locale-free parsing from wide
 * text, Euler and axis-angle quaternions, slerp, and building, inverting and decomposing matrices.
 * Matrices use row vectors in a left-handed frame, so a product applies its left factor first and
 * the translation sits in the fourth row. The Near helpers compare each component within an
 * absolute tolerance, and SameRotation accepts q or -q.
 */
#include "framework/MathTypes.h"

#include "framework/Exceptions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace tessera {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Absolute per-component tolerance used by every Near overload unless a case passes its own.
constexpr float kTolerance = 1e-5f;

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected,
                                float tolerance = kTolerance) {
    // A NaN component fails, because any comparison with NaN is false.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult Near(const Quat4& actual, const Quat4& expected, float tolerance = kTolerance) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance && std::fabs(actual.w - expected.w) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ") is not near ("
           << expected.x << ", " << expected.y << ", " << expected.z << ", " << expected.w << ")";
}

// q and -q are the same rotation.
::testing::AssertionResult SameRotation(const Quat4& actual, const Quat4& expected) {
    if (Near(actual, expected) || Near(actual, Quat4(-expected.x, -expected.y, -expected.z, -expected.w))) {
        return ::testing::AssertionSuccess();
    }
    // On failure, Near against the original expected value is returned so its message is reported.
    return Near(actual, expected);
}

::testing::AssertionResult Near(const Matrix4& actual, const Matrix4& expected,
                                float tolerance = kTolerance) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float a = actual.GetRow(r)[c];
            const float e = expected.GetRow(r)[c];
            // Written as !(x <= tol) so that a NaN element counts as a mismatch; the message names
            // the element _rc, counted from 1.
            if (!(std::fabs(a - e) <= tolerance)) {
                return ::testing::AssertionFailure()
                       << "element _" << r + 1 << c + 1 << " is " << a << ", expected " << e;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Axis rotations for row vectors, left-handed.
Matrix4 RotationX(float a) {
    // For row vectors, +y maps to (0,c,s), so a positive angle turns +y toward +z.
    const float c = std::cos(a), s = std::sin(a);
    return Matrix4(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}
Matrix4 RotationY(float a) {
    // +x maps to (c,0,-s), so a quarter turn sends +x to -z, as the Rotate test expects.
    const float c = std::cos(a), s = std::sin(a);
    return Matrix4(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}
Matrix4 RotationZ(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return Matrix4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// Returns the text of a BaseException thrown by the action, or "(nothing thrown)".
std::wstring CaughtText(const std::function<void()>& action) {
    try {
        action();
    } catch (const BaseException& e) {
        return e.GetText();
    }
    return L"(nothing thrown)";
}

// Vector3

TEST(Vector3, DefaultsAndArithmetic) {
    EXPECT_EQ(Vector3(), Vector3(0, 0, 0));
    const Vector3 a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a + b, Vector3(5, -3, 9));
    EXPECT_EQ(a - b, Vector3(-3, 7, -3));
    EXPECT_EQ(-a, Vector3(-1, -2, -3));
    EXPECT_EQ(a * 2.0f, Vector3(2, 4, 6));
    EXPECT_EQ(2.0f * a, Vector3(2, 4, 6));
    Vector3 c = a;
    c += b;
    c -= Vector3(1, 1, 1);
    c *= 0.5f;
    EXPECT_EQ(c, Vector3(2, -2, 4));
    // 1*4 + 2*(-5) + 3*6 = 12.
    EXPECT_FLOAT_EQ(Dot(a, b), 4 - 10 + 18);
    EXPECT_EQ(Cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
    EXPECT_EQ(Cross(a, b), Vector3(2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4));
    EXPECT_FLOAT_EQ(Vector3(3, 4, 12).Length(), 13.0f);
    EXPECT_FLOAT_EQ(Vector3(3, 4, 12).LengthSq(), 169.0f);
    EXPECT_EQ(ComponentMultiply(a, b), Vector3(4, -10, 18));
    // a + 0.25*(b - a) = (1 + 0.75, 2 - 1.75, 3 + 0.75).
    EXPECT_TRUE(Near(Lerp(a, b, 0.25f), Vector3(1.75f, 0.25f, 3.75f)));
}

TEST(Vector3, DivisionByAFloat) {
    Vector3 v(1, 2, 4);
    v /= 4.0f;
    EXPECT_EQ(v, Vector3(0.25f, 0.5f, 1.0f));
    EXPECT_EQ(Vector3(1, 2, 4) / 2.0f, Vector3(0.5f, 1.0f, 2.0f));

    // Only an exact zero divisor is refused; a NaN divisor passes and every component becomes NaN.
    const Vector3 nan = Vector3(1, 2, 3) / std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(nan.x) && std::isnan(nan.y) && std::isnan(nan.z));
    Vector3 nanInPlace(1, 2, 3);
    EXPECT_NO_THROW(nanInPlace /= std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(nanInPlace.x));
}

TEST(Vector3, DivisionByEitherZeroThrowsAndKeepsTheVector) {
    // -0.0f compares equal to 0.0f, so both zeros throw, and a failed /= leaves the vector as it
    // was.
    for (const float zero : {0.0f, -0.0f}) {
        SCOPED_TRACE(std::signbit(zero) ? "-0.0f" : "0.0f");
        Vector3 v(1, 2, 3);
        EXPECT_EQ(CaughtText([&] { v /= zero; }), L"0除算です\r\nif(val == 0.0f)\r\nVector3::operator/=()");
        EXPECT_EQ(v, Vector3(1, 2, 3));
        EXPECT_EQ(CaughtText([&] { (void)(v / zero); }),
                  L"0除算です\r\nif(val == 0.0f)\r\nVector3::operator/()");
    }
}

TEST(Vector3, IndexReachesTheComponentsAndRefusesOthers) {
    Vector3 v(1, 2, 3);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], 3.0f);
    v[2] = 7.0f;
    EXPECT_EQ(v.z, 7.0f);
    const Vector3& constant = v;
    EXPECT_EQ(constant[2], 7.0f);

    const std::wstring expected = L"インデックスが範囲外です\r\nif(i > 2 || i < 0)\r\nVector3::operator[]()";
    // INT_MIN and other negatives hit the i < 0 branch; the mutable and const indexers throw the
    // same text.
    for (const int bad : {3, -1, 100, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(CaughtText([&] { v[bad] = 0.0f; }), expected);
        EXPECT_EQ(CaughtText([&] { (void)constant[bad]; }), expected);
    }
}

TEST(Vector3, Normalize) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vector3 input;
        Vector3 expected;
        bool nan;
    };
    // A zero vector stays zero rather than becoming NaN, a tiny one still becomes a unit vector,
    // and an infinite or overflowing length gives NaN in all three components.
    const std::vector<Case> cases = {
        {Vector3(0, 0, 0), Vector3(0, 0, 0), false},
        {Vector3(3, 0, -4), Vector3(0.6f, 0, -0.8f), false},
        {Vector3(0, 1e-3f, 0), Vector3(0, 1, 0), false},
        {Vector3(inf, 0, 0), Vector3(), true},
        // Finite components whose squared length overflows.
        {Vector3(1e30f, 1e30f, 0), Vector3(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input.x << ", " << c.input.y << ", " << c.input.z);
        Vector3 v = c.input;
        v.Normalize();
        if (c.nan) {
            EXPECT_TRUE(std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z));
        } else {
            EXPECT_TRUE(Near(v, c.expected));
            EXPECT_TRUE(Near(c.input.Normalized(), c.expected));
        }
    }
    // The zero case yields +0, not -0.
    EXPECT_FALSE(std::signbit(Vector3(0, 0, 0).Normalize().x));
}

TEST(Vector3, TransformDirectionAddsTheTranslationRowAndTransformNormalDoesNot) {
    const Matrix4 move = Matrix4().MakeTranslation(Vector3(10, 20, 30));
    Vector3 p(1, 2, 3);
    // TransformDirection adds the fourth row like TransformPoint, while TransformNormal leaves the
    // translation out.
    p.TransformDirection(move);
    EXPECT_EQ(p, Vector3(11, 22, 33));
    EXPECT_EQ(TransformPoint(Vector3(1, 2, 3), move), Vector3(11, 22, 33));
    EXPECT_EQ(TransformNormal(Vector3(1, 2, 3), move), Vector3(1, 2, 3));

    Matrix4 world;
    // (1,0,0) is scaled to (2,0,0), yawed a quarter turn to (0,0,-2), then moved by (0,1,0) to
    // (0,1,-2); the normal skips that last move.
    world.ScaleRotateTranslate(Vector3(2, 2, 2), Quat4::FromEulerAngles(Vector3(0, kPi / 2, 0)),
                               Vector3(0, 1, 0));
    EXPECT_TRUE(Near(TransformPoint(Vector3(1, 0, 0), world), Vector3(0, 1, -2)));
    EXPECT_TRUE(Near(TransformNormal(Vector3(1, 0, 0), world), Vector3(0, 0, -2)));
    // No division by w, even under a projection.
    const Matrix4 projection = Matrix4().PerspectiveFov(kPi / 2, 1.0f, 1.0f, 11.0f);
    EXPECT_TRUE(Near(TransformPoint(Vector3(1, 1, 2), projection), Vector3(1, 1, 2 * 1.1f - 1.1f)));
}

TEST(Vector3, TextConstructorReadsCNumbers) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const wchar_t* text;
        float expected;
    };
    // Parsing behaves like C strtof in the "C" locale. Leading whitespace is skipped, trailing
    // text is ignored, and no number gives 0; "1e" and "2e+" keep the mantissa, a comma ends the
    // number, overflow gives infinity and underflow 0. The full-width space and digit count as
    // neither whitespace nor digits.
    const std::vector<Case> cases = {
        {L"1.5", 1.5f},
        {L"abc", 0.0f},
        {L" -2", -2.0f},
        {L"", 0.0f},
        {L"+3", 3.0f},
        {L"\t\n 4.25e2xyz", 425.0f},
        {L"-.5", -0.5f},
        {L"5.", 5.0f},
        {L".", 0.0f},
        {L"-", 0.0f},
        {L"1,5", 1.0f},
        {L"1e", 1.0f},
        {L"2e+", 2.0f},
        {L"3E-1", 0.3f},
        {L"0.1", 0.1f},
        {L"007", 7.0f},
        {L"1 2", 1.0f},
        {L"1e999", inf},
        {L"-1e999", -inf},
        {L"1e-999", 0.0f},
        {L"0.0000001e-400", 0.0f},
        {L"123456789012", 123456789012.0f},
        {L"\u3000"
         L"1",
         0.0f},
        {L"\uff11", 0.0f},
        {L"0e999999999999", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases.data()));
        // Only x is checked; y and z parse "0".
        const Vector3 v(c.text, L"0", L"0");
        EXPECT_EQ(v.x, c.expected);
    }
    EXPECT_EQ(Vector3(L"1.5", L"abc", L" -2"), Vector3(1.5f, 0.0f, -2.0f));
}

// The stage files always use '.'; a user locale with a decimal comma must not change that.
TEST(Vector3, TextConstructorIgnoresTheProcessLocale) {
    // The name is copied into a string, since a later setlocale call may overwrite the buffer the
    // returned pointer refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* found = nullptr;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8",
                             "de_DE", "fr_FR", "ja_JP.UTF-8"}) {
        // setlocale returns null for a locale that is not installed, so the first one that exists
        // is used.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            found = name;
            break;
        }
    }
    if (found == nullptr) {
        GTEST_SKIP() << "no locale other than C/POSIX is installed";
    }
    const Vector3 v(L"1.5", L"1,5", L"-2.25e1");
    // The locale is restored before the check, so a failure does not leave it changed for later
    // tests.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(v, Vector3(1.5f, 1.0f, -22.5f)) << "under " << found;
}

// Quat4

TEST(Quat4, FromEulerAngles) {
    EXPECT_EQ(Quat4(), Quat4(0, 0, 0, 1));
    EXPECT_TRUE(Near(Quat4::FromEulerAngles(Vector3(0, 0, 0)), Quat4(0, 0, 0, 1)));
    // Half angles: a quarter turn about y puts sin(pi/4) in y and cos(pi/4) in w.
    EXPECT_TRUE(Near(Quat4::FromEulerAngles(Vector3(0, kPi / 2, 0)),
                     Quat4(0, std::sin(kPi / 4), 0, std::cos(kPi / 4))));
    EXPECT_TRUE(Near(Quat4::FromEulerAngles(Vector3(kPi, 0, 0)), Quat4(1, 0, 0, 0)));

    // Roll about Z, then pitch about X, then yaw about Y.
    const std::vector<Vector3> angles = {Vector3(0.3f, 0, 0), Vector3(0, -1.2f, 0), Vector3(0, 0, 2.5f),
                                         Vector3(0.3f, -1.2f, 2.5f), Vector3(-2.0f, 0.7f, -0.4f)};
    for (const Vector3& a : angles) {
        SCOPED_TRACE(testing::Message() << a.x << ", " << a.y << ", " << a.z);
        // With row vectors the leftmost factor acts first, so this is Z, then X, then Y.
        const Matrix4 expected = RotationZ(a.z) * RotationX(a.x) * RotationY(a.y);
        EXPECT_TRUE(Near(Matrix4::FromQuaternion(Quat4::FromEulerAngles(a)), expected));
    }
}

TEST(Quat4, MultiplyAppliesThisThenTheArgument) {
    const Quat4 q = Quat4::FromEulerAngles(Vector3(0.4f, 1.1f, -0.3f));
    const Quat4 r = Quat4::FromEulerAngles(Vector3(-0.9f, 0.2f, 1.7f));
    Quat4 product = q;
    product.Multiply(r);
    EXPECT_TRUE(
        Near(Matrix4::FromQuaternion(product), Matrix4::FromQuaternion(q) * Matrix4::FromQuaternion(r)));

    // The component formula on plain numbers.
    Quat4 a(1, 2, 3, 4);
    a.Multiply(Quat4(5, 6, 7, 8));
    // With (1,2,3,4) and (5,6,7,8) this is (32, 32, 56, -6).
    EXPECT_EQ(a, Quat4(8 * 1 + 5 * 4 + 6 * 3 - 7 * 2, 8 * 2 - 5 * 3 + 6 * 4 + 7 * 1,
                       8 * 3 + 5 * 2 - 6 * 1 + 7 * 4, 8 * 4 - 5 * 1 - 6 * 2 - 7 * 3));
}

TEST(Quat4, NormalizeConjugateAndInverse) {
    Quat4 zero(0, 0, 0, 0);
    // A zero quaternion stays zero instead of becoming NaN; Normalize returns the quaternion so
    // the call can be compared directly.
    EXPECT_EQ(zero.Normalize(), Quat4(0, 0, 0, 0));
    Quat4 q(0, 3, 0, 4);
    EXPECT_TRUE(Near(q.Normalize(), Quat4(0, 0.6f, 0, 0.8f)));
    Quat4 infinite(std::numeric_limits<float>::infinity(), 0, 0, 1);
    infinite.Normalize();
    EXPECT_TRUE(std::isnan(infinite.x) && std::isnan(infinite.y) && std::isnan(infinite.z) &&
                std::isnan(infinite.w));

    const Quat4 r(1, 2, 3, 4);
    EXPECT_EQ(r.Conjugate(), Quat4(-1, -2, -3, 4));
    Quat4 roundTrip = r;
    // r is not unit length (LengthSq 30), yet r times its inverse is the identity, so the
    // conjugate is divided by LengthSq; a zero quaternion's inverse stays zero.
    roundTrip.Multiply(r.Inverse());
    EXPECT_TRUE(Near(roundTrip, Quat4()));
    EXPECT_EQ(Quat4(0, 0, 0, 0).Inverse(), Quat4(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(r.LengthSq(), 30.0f);
}

TEST(Quat4, RotateMatchesTheRotationMatrix) {
    EXPECT_TRUE(
        Near(Quat4::FromEulerAngles(Vector3(0, kPi / 2, 0)).Rotate(Vector3(1, 0, 0)), Vector3(0, 0, -1)));
    // The axis (0,0,2) is not unit length and still gives an exact quarter turn, sending +x to +y.
    EXPECT_TRUE(
        Near(Quat4::FromAxisAngle(Vector3(0, 0, 2), kPi / 2).Rotate(Vector3(1, 0, 0)), Vector3(0, 1, 0)));
    const Quat4 q = Quat4::FromEulerAngles(Vector3(0.5f, -2.0f, 1.0f));
    const Vector3 v(1.5f, -2.0f, 0.25f);
    EXPECT_TRUE(Near(q.Rotate(v), TransformNormal(v, Matrix4::FromQuaternion(q))));
}

TEST(Quat4, Slerp) {
    const Quat4 from;
    const Quat4 to = Quat4::FromEulerAngles(Vector3(0, kPi / 2, 0));
    EXPECT_TRUE(Near(Quat4::Slerp(from, to, 0.0f), from));
    EXPECT_TRUE(Near(Quat4::Slerp(from, to, 1.0f), to));
    EXPECT_TRUE(Near(Quat4::Slerp(from, to, 0.5f), Quat4::FromEulerAngles(Vector3(0, kPi / 4, 0))));
    // The shorter arc, whichever sign the target carries.
    const Quat4 negated(-to.x, -to.y, -to.z, -to.w);
    // -to is the same rotation, and taking the shorter arc brings the midpoint to the eighth turn
    // or its negation.
    EXPECT_TRUE(
        SameRotation(Quat4::Slerp(from, negated, 0.5f), Quat4::FromEulerAngles(Vector3(0, kPi / 4, 0))));
    // Nearly equal rotations blend linearly instead of dividing by a vanishing sine.
    const Quat4 near = Quat4::FromEulerAngles(Vector3(0, 1e-4f, 0));
    const Quat4 mid = Quat4::Slerp(from, near, 0.5f);
    EXPECT_TRUE(std::isfinite(mid.y));
    EXPECT_TRUE(Near(mid, Quat4::FromEulerAngles(Vector3(0, 0.5e-4f, 0))));
}

TEST(Quat4, FacingRotationTurnsPlusZOntoTheDirection) {
    const std::vector<Vector3> directions = {Vector3(0, 0, 1),  Vector3(3, 0, 0),     Vector3(-1, 0.5f, -1),
                                             Vector3(0, -5, 0), Vector3(0.05f, 1, 0), Vector3(0, 0, -2)};
    for (const Vector3& d : directions) {
        SCOPED_TRACE(testing::Message() << d.x << ", " << d.y << ", " << d.z);
        // The 9s show that FacingRotation overwrites q rather than composing with it. The
        // directions include lengths other than one, straight down, nearly straight up and exactly
        // opposite +z.
        Quat4 q(9, 9, 9, 9);
        q.FacingRotation(d);
        EXPECT_NEAR(q.Length(), 1.0f, kTolerance);
        EXPECT_TRUE(Near(q.Rotate(Vector3(0, 0, 1)), d.Normalized()));
    }
}

// ColorRGBA

TEST(ColorRGBA, HoldsFourChannels) {
    ColorRGBA c(0.1f, 0.2f, 0.3f, 0.4f);
    ColorRGBA d;
    EXPECT_EQ(d, ColorRGBA(0, 0, 0, 0));
    d = c;
    EXPECT_EQ(d, c);
    // The colour converts to Float4 lanes in the order the channels were given.
    const Float4 lanes = c;
    EXPECT_EQ(lanes[3], 0.4f);
}

// Matrix4

TEST(Matrix4, DefaultIsTheIdentityAndProductsApplyLeftFirst) {
    const Matrix4 identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(Matrix4(), identity);
    Matrix4 m = Matrix4().MakeTranslation(Vector3(1, 2, 3));
    // The translation sits in _41 to _43, the fourth row.
    EXPECT_EQ(m._41, 1.0f);
    EXPECT_EQ(m._43, 3.0f);
    EXPECT_EQ(m.SetIdentity(), identity);

    const Matrix4 move = Matrix4().MakeTranslation(Vector3(1, 0, 0));
    const Matrix4 scale = Matrix4().MakeScale(Vector3(2, 2, 2));
    // move then scale takes the origin to (1,0,0) and then to (2,0,0); scale then move leaves it
    // at 0 and then moves it to (1,0,0).
    EXPECT_EQ(TransformPoint(Vector3(), move * scale), Vector3(2, 0, 0));
    EXPECT_EQ(TransformPoint(Vector3(), scale * move), Vector3(1, 0, 0));
    Matrix4 accumulated = move;
    accumulated *= scale;
    EXPECT_EQ(accumulated, move * scale);
}

TEST(Matrix4, Transpose) {
    const Matrix4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const Matrix4 t(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16);
    EXPECT_EQ(Matrix4::Transposed(m), t);
    Matrix4 inPlace = m;
    EXPECT_EQ(inPlace.Transpose(), t);
}

TEST(Matrix4, InverseTimesMatrixIsTheIdentity) {
    struct Case {
        const char* name;
        Matrix4 matrix;
        float determinant;
    };
    // Rotations, translations and views have determinant 1, so the scale-rotate-translate case has
    // 2*3*4 = 24; the projection's determinant is not checked.
    const std::vector<Case> cases = {
        {"identity", Matrix4(), 1.0f},
        {"scale rotate translate",
         Matrix4().ScaleRotateTranslate(Vector3(2, 3, 4), Quat4::FromEulerAngles(Vector3(0.3f, 1.0f, -0.7f)),
                                        Vector3(5, -6, 7)),
         24.0f},
        {"view", Matrix4().LookAt(Vector3(3, 4, -5), Vector3(0, 1, 0), Vector3(0, 1, 0)), 1.0f},
        {"projection", Matrix4().PerspectiveFov(1.0f, 16.0f / 9.0f, 0.5f, 100.0f), 0.0f},
        {"general", Matrix4(2, 1, 0, 3, 0, 1, 4, 1, 1, 0, 1, 0, 0, 2, 0, 1), -22.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Float4 det;
        Matrix4 inverse = c.matrix;
        // Inverse writes the determinant into all four lanes of det, as the next checks confirm.
        inverse.Inverse(det);
        EXPECT_TRUE(Near(inverse * c.matrix, Matrix4(), 1e-4f));
        EXPECT_TRUE(Near(c.matrix * inverse, Matrix4(), 1e-4f));
        EXPECT_TRUE(det[0] == det[1] && det[1] == det[2] && det[2] == det[3]);
        if (c.determinant != 0.0f) {
            EXPECT_NEAR(det[0], c.determinant, 1e-3f);
        }
    }
}

TEST(Matrix4, WorldBuildersOrderScaleRotationAndTranslation) {
    const Quat4 yaw = Quat4::FromEulerAngles(Vector3(0, kPi / 2, 0));
    const Vector3 one(1, 1, 1);
    // Translating last keeps the origin at (0,0,-5); rotating after the move turns (0,0,-5) into
    // (-5,0,0).
    EXPECT_TRUE(Near(TransformPoint(Vector3(), Matrix4().ScaleRotateTranslate(one, yaw, Vector3(0, 0, -5))),
                     Vector3(0, 0, -5)));
    EXPECT_TRUE(Near(TransformPoint(Vector3(), Matrix4().ScaleTranslateRotate(one, Vector3(0, 0, -5), yaw)),
                     Vector3(-5, 0, 0)));

    const Vector3 scale(2, 3, 4);
    const Quat4 turn = Quat4::FromEulerAngles(Vector3(0.2f, -0.4f, 0.6f));
    const Vector3 position(1, -2, 3);
    const Matrix4 s = Matrix4().MakeScale(scale);
    const Matrix4 r = Matrix4::FromQuaternion(turn);
    const Matrix4 t = Matrix4().MakeTranslation(position);
    EXPECT_TRUE(Near(Matrix4().ScaleRotateTranslate(scale, turn, position), s * r * t));
    EXPECT_TRUE(Near(Matrix4().ScaleTranslateRotate(scale, position, turn), s * t * r));
    // The quaternion is taken as it is: a doubled one doesn't give the same matrix.
    const Quat4 doubled(turn.x * 2, turn.y * 2, turn.z * 2, turn.w * 2);
    // A non-unit quaternion is used as given and not normalised, so the matrix differs.
    EXPECT_FALSE(Near(Matrix4().ScaleRotateTranslate(scale, doubled, position), s * r * t));
}

TEST(Matrix4, DecomposeRoundTrips) {
    struct Case {
        Vector3 scale;
        Vector3 angles;
        Vector3 position;
    };
    const std::vector<Case> cases = {
        {Vector3(1, 1, 1), Vector3(0, 0, 0), Vector3(0, 0, 0)},
        {Vector3(2, 3, 4), Vector3(0.3f, -1.2f, 2.5f), Vector3(1, 2, 3)},
        {Vector3(0.5f, 0.5f, 0.5f), Vector3(kPi, 0, 0), Vector3(-7, 0, 1)},
        {Vector3(1, 10, 0.1f), Vector3(0, kPi / 2, 0), Vector3(0, -10, 0)},
        {Vector3(5, 1, 1), Vector3(-2.0f, 0.7f, -0.4f), Vector3(100, 200, 300)},
        {Vector3(0.01f, 0.01f, 0.01f), Vector3(1, 1, 1), Vector3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases.data()));
        const Quat4 rotation = Quat4::FromEulerAngles(c.angles);
        const Matrix4 m = Matrix4().ScaleRotateTranslate(c.scale, rotation, c.position);
        Vector3 scale, translation;
        // q starts at zero to show that Decompose writes it; SameRotation allows for a result of
        // -q.
        Quat4 q(0, 0, 0, 0);
        ASSERT_TRUE(m.Decompose(scale, q, translation));
        EXPECT_TRUE(Near(scale, c.scale, 1e-4f));
        EXPECT_TRUE(SameRotation(q, rotation));
        EXPECT_TRUE(Near(translation, c.position, 1e-4f));
        EXPECT_TRUE(Near(m.GetScale(), c.scale, 1e-4f));
        EXPECT_TRUE(SameRotation(m.GetQuaternion(), rotation));
        EXPECT_TRUE(Near(m.GetTranslation(), c.position, 1e-4f));

        Matrix4 unscaled = m;
        unscaled.RemoveScale();
        EXPECT_TRUE(
            Near(unscaled, Matrix4().ScaleRotateTranslate(Vector3(1, 1, 1), rotation, c.position), 1e-4f));
    }
}

TEST(Matrix4, DecomposeMirroredAndFlatMatrices) {
    // A mirror flips the largest axis; scale, rotation and translation still rebuild the matrix.
    const std::vector<Vector3> mirrors = {Vector3(-1, 2, 1), Vector3(1, -3, 2), Vector3(-2, -2, -2)};
    for (const Vector3& mirror : mirrors) {
        SCOPED_TRACE(testing::Message() << mirror.x << ", " << mirror.y << ", " << mirror.z);
        const Matrix4 m = Matrix4().ScaleRotateTranslate(
            mirror, Quat4::FromEulerAngles(Vector3(0.4f, 0.1f, 0)), Vector3(1, 2, 3));
        Vector3 scale, translation;
        Quat4 q;
        ASSERT_TRUE(m.Decompose(scale, q, translation));
        EXPECT_LT(scale.x * scale.y * scale.z, 0.0f);
        EXPECT_TRUE(Near(Matrix4().ScaleRotateTranslate(scale, q, translation), m, 1e-4f));
    }
    EXPECT_TRUE(Near(Matrix4().MakeScale(Vector3(-1, 2, 1)).GetScale(), Vector3(1, -2, 1)));

    // Rows of (nearly) zero length are rebuilt from the others.
    const std::vector<Vector3> flats = {Vector3(0, 1, 1), Vector3(2, 0, 3), Vector3(1, 1, 0),
                                        Vector3(0, 0, 4), Vector3(0, 0, 0), Vector3(5e-5f, 1, 1)};
    // Zero or nearly zero rows still give matching scale magnitudes, a unit quaternion and the
    // (7,0,0) translation taken from _41.
    for (const Vector3& flat : flats) {
        SCOPED_TRACE(testing::Message() << flat.x << ", " << flat.y << ", " << flat.z);
        Matrix4 m = Matrix4().MakeScale(flat);
        m._41 = 7.0f;
        Vector3 scale, translation;
        Quat4 q(0, 0, 0, 0);
        ASSERT_TRUE(m.Decompose(scale, q, translation));
        EXPECT_TRUE(Near(Vector3(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)), flat));
        EXPECT_NEAR(q.Length(), 1.0f, kTolerance);
        EXPECT_EQ(translation, Vector3(7, 0, 0));
    }
    EXPECT_TRUE(SameRotation(Matrix4().MakeScale(Vector3(0, 1, 1)).GetQuaternion(), Quat4()));
}

TEST(Matrix4, ShearedMatrixDoesNotDecompose) {
    // The second row (1,1,0,0) shears the matrix. Decompose fails and leaves every output
    // untouched. The getters then fall back to scale 1, the identity quaternion and zero
    // translation, ignoring the (2,3,4) row, and RemoveScale gives the identity.
    const Matrix4 sheared(1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1);
    Vector3 scale(9, 9, 9), translation(8, 8, 8);
    Quat4 rotation(1, 2, 3, 4);
    EXPECT_FALSE(sheared.Decompose(scale, rotation, translation));
    EXPECT_EQ(scale, Vector3(9, 9, 9));
    EXPECT_EQ(rotation, Quat4(1, 2, 3, 4));
    EXPECT_EQ(translation, Vector3(8, 8, 8));
    EXPECT_EQ(sheared.GetScale(), Vector3(1, 1, 1));
    EXPECT_EQ(sheared.GetQuaternion(), Quat4(0, 0, 0, 1));
    EXPECT_EQ(sheared.GetTranslation(), Vector3(0, 0, 0));
    Matrix4 stripped = sheared;
    EXPECT_EQ(stripped.RemoveScale(), Matrix4());
}

TEST(Matrix4, LookAtAndLookTo) {
    const Vector3 up(0, 1, 0);
    // From -z towards the origin: only a move along z.
    const Matrix4 front = Matrix4().LookAt(Vector3(0, 0, -5), Vector3(), up);
    // From (0,0,-5) looking at the origin with y up, the view only adds 5 to z.
    EXPECT_TRUE(Near(front, Matrix4().MakeTranslation(Vector3(0, 0, 5))));

    struct Case {
        Vector3 eye;
        Vector3 at;
        Vector3 world;
        Vector3 view;
    };
    // From (3,0,0) looking at the origin, the origin lies at depth 3, a point above the eye maps
    // to y=1, and +z maps to x=1. From (1,2,3) looking along +z, (2,2,8) maps to (1,0,5).
    const std::vector<Case> cases = {
        {Vector3(3, 0, 0), Vector3(), Vector3(), Vector3(0, 0, 3)},
        {Vector3(3, 0, 0), Vector3(), Vector3(3, 1, 0), Vector3(0, 1, 0)},
        // Left-handed: looking along -x, +z lies to the right.
        {Vector3(3, 0, 0), Vector3(), Vector3(3, 0, 1), Vector3(1, 0, 0)},
        {Vector3(1, 2, 3), Vector3(1, 2, 13), Vector3(2, 2, 8), Vector3(1, 0, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases.data()));
        const Matrix4 view = Matrix4().LookAt(c.eye, c.at, up);
        EXPECT_TRUE(Near(TransformPoint(c.world, view), c.view));
        // A direction scaled by 3 and an up scaled by 2 give the same matrix, so LookTo normalises
        // both.
        EXPECT_TRUE(Near(view, Matrix4().LookTo(c.eye, (c.at - c.eye) * 3.0f, up * 2.0f)));
    }
}

TEST(Matrix4, Projections) {
    const float fov = kPi / 2;
    const Matrix4 perspective = Matrix4().PerspectiveFov(fov, 16.0f / 9.0f, 1.0f, 101.0f);
    // For 90 degrees the cotangent h is 1; the x scale is h divided by the aspect (9/16), f is
    // far/(far - near) = 1.01, and the fourth row holds -f*near.
    const float h = std::cos(fov / 2) / std::sin(fov / 2);
    const float f = 101.0f / 100.0f;
    EXPECT_TRUE(Near(perspective, Matrix4(h * 9.0f / 16.0f, 0, 0, 0, 0, h, 0, 0, 0, 0, f, 1, 0, 0, -f, 0)));
    // Depth over w runs 0 at the near plane to 1 at the far plane.
    for (const auto& [z, depth] : {std::pair{1.0f, 0.0f}, std::pair{101.0f, 1.0f}}) {
        const Float4 clip = math::Transform4(Float4(0, 0, z, 1), perspective);
        EXPECT_NEAR(clip[2] / clip[3], depth, kTolerance);
    }

    const Matrix4 ortho = Matrix4().Orthographic(20.0f, 10.0f, 2.0f, 52.0f);
    // Width 20 and height 10 give 2/20 = 0.1 and 2/10 = 0.2; depth is 1/(52 - 2) = 0.02, shifted
    // by -2/50 = -0.04.
    EXPECT_TRUE(Near(ortho, Matrix4(0.1f, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, 0.02f, 0, 0, 0, -0.04f, 1)));
    EXPECT_TRUE(Near(TransformPoint(Vector3(10, -5, 2), ortho), Vector3(1, -1, 0)));
    EXPECT_TRUE(Near(TransformPoint(Vector3(-10, 5, 52), ortho), Vector3(-1, 1, 1)));
}

TEST(Matrix4, RoundTripsThroughTheLaneLayout) {
    const Matrix4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const Float4x4 lanes = m;
    // The lanes are row-major: lanes[1][2] is _23, which holds 7.
    EXPECT_EQ(lanes[1][2], 7.0f);
    EXPECT_EQ(lanes[3][0], 13.0f);
    EXPECT_EQ(Matrix4(lanes), m);
    Matrix4 copy;
    // A row is changed before the assignment, so the comparison shows that assignment overwrites
    // every row.
    copy.SetRow(2, Float4(0, 0, 0, 0));
    copy = m;
    EXPECT_EQ(copy, m);
    EXPECT_EQ(copy.GetRow(3)[3], 16.0f);
}

} // namespace
} // namespace tessera
