/*
 * Tests Camera's defaults, its view and projection building and the object it can borrow a
 * position from, the SafeUpVector helper, and LookAtCamera's follow, zoom and orbit. The
 * LookAtCamera tests run in a headless game: each frame steps the game with a pad state and then
 * calls Update. That way the camera reads the input and frame length that were just stepped.
 */
#include "render/Camera.h"

#include "framework/GameObject.h"
#include "render/Light.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace tessera {
namespace {

using platform::PadButton::DpadDown;
using platform::PadButton::DpadUp;

// Compares each component within a tolerance, because rotations and lerps leave small float
// errors.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// True only when all sixteen entries are finite; used on look-at matrices whose view direction
// lines up with the up vector.
bool AllFinite(const Matrix4& m) {
    const float values[16] = {m._11, m._12, m._13, m._14, m._21, m._22, m._23, m._24,
                              m._31, m._32, m._33, m._34, m._41, m._42, m._43, m._44};
    for (float v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// Wraps Matrix4::LookAt, which returns the matrix, so an expected view fits in one expression.
Matrix4 LookAt(const Vector3& eye, const Vector3& at, const Vector3& up) {
    Matrix4 m;
    return m.LookAt(eye, at, up);
}

// Creates a GameObject whose Transform sits at position, for a camera to follow or borrow.
std::shared_ptr<GameObject> ObjectAt(const Vector3& position) {
    auto object = CreateObject<GameObject>(nullptr);
    object->GetComponent<Transform>()->SetPosition(position);
    return object;
}

// Angle in radians above the horizontal plane, height over horizontal length: (0, 0.95, -1) gives
// atan2(0.95, 1), about 0.76 rad or 43.5 degrees.
float Elevation(const Vector3& arm) {
    return std::atan2(arm.y, std::hypot(arm.x, arm.z));
}

class CameraTest : public testing::HeadlessGameTest {};

TEST_F(CameraTest, DefaultsAndIdentityBeforeTheFirstUpdate) {
    Camera camera;
    EXPECT_EQ(camera.GetEye(), Vector3(0, 10, -20));
    EXPECT_EQ(camera.GetAt(), Vector3(0, 0, 0));
    EXPECT_EQ(camera.GetUp(), Vector3(0, 1, 0));
    EXPECT_TRUE(camera.IsPerspective());
    EXPECT_FLOAT_EQ(camera.GetFovY(), 0.7853982f);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.7777778f);
    EXPECT_EQ(camera.GetWidth(), 960.0f);
    EXPECT_EQ(camera.GetHeight(), 540.0f);
    EXPECT_EQ(camera.GetNear(), 0.5f);
    EXPECT_EQ(camera.GetFar(), 1000.0f);
    EXPECT_EQ(camera.GetViewport().width, 960.0f);
    EXPECT_EQ(camera.GetViewport().maxDepth, 1.0f);
    EXPECT_FALSE(camera.GetCameraObject());
    // Both matrices stay identity until Update builds them.
    EXPECT_EQ(camera.GetViewMatrix(), Matrix4());
    EXPECT_EQ(camera.GetProjMatrix(), Matrix4());
    LookAtCamera lookAt;
    EXPECT_EQ(lookAt.GetViewMatrix(), Matrix4());
    EXPECT_EQ(lookAt.GetToTargetLerp(), 1.0f);
    EXPECT_FALSE(lookAt.GetTargetObject());
}

TEST_F(CameraTest, UpdateBuildsPerspectiveOrOrthographicProjections) {
    Camera camera;
    camera.Update();
    EXPECT_EQ(camera.GetViewMatrix(), LookAt({0, 10, -20}, {0, 0, 0}, {0, 1, 0}));
    Matrix4 perspective;
    perspective.PerspectiveFov(0.7853982f, 960.0f / 540.0f, 0.5f, 1000.0f);
    EXPECT_EQ(camera.GetProjMatrix(), perspective);

    // With perspective off the field of view is ignored and the scale comes from the viewport,
    // 2/960 by 2/540. Depth is scaled by 1/(far - near) = 1/999.5 and offset by -near/999.5, so a
    // point at near 0.5 maps to depth 0.
    camera.SetPerspective(false);
    camera.SetFovY(1.0f);
    camera.Update();
    const Matrix4& ortho = camera.GetProjMatrix();
    EXPECT_FLOAT_EQ(ortho._11, 2.0f / 960.0f);
    EXPECT_FLOAT_EQ(ortho._22, 2.0f / 540.0f);
    EXPECT_FLOAT_EQ(ortho._33, 1.0f / 999.5f);
    EXPECT_FLOAT_EQ(ortho._43, -0.5f / 999.5f);
    EXPECT_EQ(ortho._44, 1.0f);
    EXPECT_EQ(ortho._34, 0.0f);
}

TEST_F(CameraTest, CameraObjectLendsItsPositionUntilItExpires) {
    Camera camera;
    auto object = ObjectAt({3, 4, 5});
    camera.SetCameraObject(object);
    camera.Update();
    EXPECT_EQ(camera.GetViewMatrix(), LookAt({3, 4, 5}, {0, 0, 0}, {0, 1, 0}));
    // The borrowed position is used only while building the view; the camera's own eye is left as
    // it was.
    EXPECT_EQ(camera.GetEye(), Vector3(0, 10, -20));

    // The camera does not keep the object alive: once the last owner lets go, GetCameraObject is
    // empty and Update falls back to the stored eye.
    object.reset();
    EXPECT_FALSE(camera.GetCameraObject());
    camera.Update();
    EXPECT_EQ(camera.GetViewMatrix(), LookAt({0, 10, -20}, {0, 0, 0}, {0, 1, 0}));
}

TEST_F(CameraTest, ViewportSetsWidthHeightAndAspect) {
    Camera camera;
    gpu::Viewport viewport;
    viewport.width = 960.0f;
    viewport.height = 540.0f;
    // SetViewport replaces the aspect set just before it with width over height, 960/540.
    camera.SetAspect(1.0f);
    camera.SetViewport(viewport);
    EXPECT_EQ(camera.GetWidth(), 960.0f);
    EXPECT_EQ(camera.GetHeight(), 540.0f);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.7777778f);
}

TEST_F(CameraTest, LookingStraightDownStaysFinite) {
    Camera camera;
    // The eye sits straight above the point looked at, so the view direction is parallel to the
    // default up (0, 1, 0).
    camera.SetEye({0, 10, 0});
    camera.Update();
    const Matrix4& view = camera.GetViewMatrix();
    ASSERT_TRUE(AllFinite(view));
    // The eye lands at the origin of view space, the point looked at straight ahead.
    ExpectNear(TransformPoint({0, 10, 0}, view), {0, 0, 0});
    ExpectNear(TransformPoint({0, 0, 0}, view), {0, 0, 10});
}

TEST(SafeUpVector, KeepsTheUpUnlessParallel) {
    const struct {
        Vector3 direction;
        Vector3 up;
        Vector3 expected;
    } cases[] = {
        {{0.5773503f, -0.5773503f, 0.5773503f}, {0, 1, 0}, {0, 1, 0}},
        {{0, -1, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 3, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, -2}, {0, 0, 1}, {1, 0, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 0, 1}},
    };
    // SafeUpVector keeps the given up unless the direction is parallel to it, pointing either way
    // and at any length. In that case it picks another axis: (0, 0, 1) for a vertical direction
    // against y up, and (1, 0, 0) for a direction along z against z up.
    for (const auto& c : cases) {
        EXPECT_EQ(SafeUpVector(c.direction, c.up), c.expected);
    }
    // The shadow caster's look-at from a light straight overhead.
    Light light;
    // A light above the origin points straight down, and the look-at below passes only the
    // direction to SafeUpVector.
    light.SetDirectionFromPosition({0, 10, 0});
    const Vector3 at(1, 0, 2);
    const Vector3 direction = light.GetDirection();
    EXPECT_TRUE(AllFinite(LookAt(at - direction * 20.0f, at, SafeUpVector(direction))));
}

// Frames of measured length, one update each.
class LookAtCameraTest : public testing::HeadlessGameTest {
protected:
    testing::HeadlessOptions GameOptions() const override { return {.variableStep = true}; }
    void SetUp() override {
        HeadlessGameTest::SetUp();
        m_Camera = CreateObject<LookAtCamera>();
    }
    // Each frame steps the game with the pad before updating the camera, so Update sees that
    // frame's input and elapsed time.
    void Run(int frames, double seconds, const testing::PadInput& pad) {
        for (int i = 0; i < frames; ++i) {
            m_Game->StepSeconds(seconds, pad);
            m_Camera->Update();
        }
    }
    static testing::PadInput Pad(std::uint16_t buttons = 0, std::int16_t rx = 0, std::int16_t ry = 0) {
        return {.buttons = buttons, .rightX = rx, .rightY = ry};
    }

    std::shared_ptr<LookAtCamera> m_Camera;
};

TEST_F(LookAtCameraTest, DisconnectedPadFreezesEyeAndAt) {
    auto target = ObjectAt({5, 0, 5});
    m_Camera->SetTargetObject(target);
    m_Camera->SetAt({1, 2, 3});
    m_Camera->SetEye({1, 4, -3});
    // The target moves every frame, yet with the pad disconnected the camera neither follows it
    // nor turns.
    for (int i = 0; i < 3; ++i) {
        target->GetComponent<Transform>()->SetPosition({5.0f + i, 0, 5});
        Run(1, 1.0 / 60, {.connected = false});
    }
    EXPECT_EQ(m_Camera->GetAt(), Vector3(1, 2, 3));
    EXPECT_EQ(m_Camera->GetEye(), Vector3(1, 4, -3));
    // The matrices are still rebuilt.
    EXPECT_EQ(m_Camera->GetViewMatrix(), LookAt({1, 4, -3}, {1, 2, 3}, {0, 1, 0}));
}

// With no target the point looked at jumps straight to the origin despite the 0.1 follow factor.
// The eye keeps its offset: (2, 5, -7) minus (2, 0, 3) is (0, 5, -10).
TEST_F(LookAtCameraTest, WithoutATargetThePointJumpsToTheOrigin) {
    m_Camera->SetToTargetLerp(0.1f);
    m_Camera->SetAt({2, 0, 3});
    m_Camera->SetEye({2, 5, -7});
    Run(1, 1.0 / 60, Pad());
    ExpectNear(m_Camera->GetAt(), {0, 0, 0});
    ExpectNear(m_Camera->GetEye(), {0, 5, -10});
}

// The factor is clamped to 0..1, and each frame the point looked at closes that share of the gap
// to the target at x 10. So 0.2 gives 2 after one frame and 2 + 0.2 * 8 = 3.6 after two, -1 and 0
// stay at 0, and 2 reaches 10. The eye moves along, keeping its offset.
TEST_F(LookAtCameraTest, FollowFactorIsClampedAndClosesItsShareEachFrame) {
    const struct {
        float factor;
        int frames;
        Vector3 at;
    } cases[] = {
        {-1.0f, 1, {0, 0, 0}}, {0.0f, 1, {0, 0, 0}},    {2.0f, 1, {10, 0, 0}},
        {0.2f, 1, {2, 0, 0}},  {0.2f, 2, {3.6f, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        auto target = ObjectAt({10, 0, 0});
        m_Camera->SetTargetObject(target);
        m_Camera->SetToTargetLerp(c.factor);
        m_Camera->SetAt({0, 0, 0});
        m_Camera->SetEye({0, 3, -10});
        Run(c.frames, 1.0 / 60, Pad());
        ExpectNear(m_Camera->GetAt(), c.at);
        ExpectNear(m_Camera->GetEye() - m_Camera->GetAt(), {0, 3, -10});
    }
}

TEST_F(LookAtCameraTest, ZoomStopsAtItsLimits) {
    auto target = ObjectAt({0, 1, 0});
    m_Camera->SetTargetObject(target);
    m_Camera->SetAt({0, 1, 0});

    // 0.002 s frames: steps of 0.02. Closer: 1.05, 1.03, 1.01, then 0.99 is undone.
    m_Camera->SetEye({0, 1, -1.05f});
    Run(5, 0.002, Pad(DpadUp));
    const float nearDistance = (m_Camera->GetAt() - m_Camera->GetEye()).Length();
    EXPECT_NEAR(nearDistance, 1.01f, 1e-4f);
    EXPECT_GT(nearDistance, 1.0f);

    // Away, with far 20: at most 2.
    m_Camera->SetFar(20.0f);
    m_Camera->SetEye({0, 1, -1.97f});
    Run(5, 0.002, Pad(DpadDown));
    const float farDistance = (m_Camera->GetAt() - m_Camera->GetEye()).Length();
    EXPECT_NEAR(farDistance, 1.99f, 1e-4f);
    EXPECT_LT(farDistance, 2.0f);
}

// Full right stick for 0.1 s turns the eye 0.1 rad about the target's vertical axis, keeping its
// height of 2 and horizontal distance of 5.
TEST_F(LookAtCameraTest, StickYawTurnsTheEyeAboutTheVertical) {
    auto target = ObjectAt({0, 0, 0});
    m_Camera->SetTargetObject(target);
    m_Camera->SetEye({0, 2, -5});
    Run(1, 0.1, Pad(0, platform::StickMax, 0));
    const Vector3 eye = m_Camera->GetEye();
    EXPECT_NEAR(eye.y, 2.0f, 1e-5f);
    EXPECT_NEAR(std::hypot(eye.x, eye.z), 5.0f, 1e-4f);
    // Yaw -0.1 about y turns (0, 0, -5) towards +x.
    EXPECT_NEAR(eye.x, 5.0f * std::sin(0.1f), 1e-4f);
}

TEST_F(LookAtCameraTest, OrbitPastFortyFiveDegreesIsRejected) {
    auto target = ObjectAt({0, 0, 0});
    m_Camera->SetTargetObject(target);
    // 43.5 degrees up on either side; a tenth of a radian more passes 45, so the stick pushing
    // up is refused for the frame and the stick pushing down is taken.
    for (const Vector3& start : {Vector3(0, 0.95f, -1.0f), Vector3(0.5f, 0.95f, 1.0f)}) {
        SCOPED_TRACE(start.z);
        m_Camera->SetEye(start);
        Run(1, 0.1, Pad(0, 0, platform::StickMax));
        // A refused frame leaves the eye exactly where it was; it is not clamped to 45 degrees.
        EXPECT_EQ(m_Camera->GetEye(), start);
        Run(1, 0.1, Pad(0, 0, platform::StickMin));
        // Pushing down lowers the eye by more than 0.05 rad and keeps its distance from the target
        // at the origin.
        EXPECT_LT(Elevation(m_Camera->GetEye()), Elevation(start) - 0.05f);
        EXPECT_NEAR(m_Camera->GetEye().Length(), start.Length(), 1e-5f);
    }
}

// Pushing down from height 0.55 would drop below 0.5, so the height is set to exactly 0.5 while
// the eye still moves, further out along -z.
TEST_F(LookAtCameraTest, OrbitBelowHalfAUnitIsRaisedToIt) {
    auto target = ObjectAt({0, 0, 0});
    m_Camera->SetTargetObject(target);
    m_Camera->SetEye({0, 0.55f, -3.0f});
    Run(1, 0.1, Pad(0, 0, platform::StickMin));
    EXPECT_EQ(m_Camera->GetEye().y, 0.5f);
    EXPECT_LT(m_Camera->GetEye().z, -3.0f);
}

} // namespace
} // namespace tessera
