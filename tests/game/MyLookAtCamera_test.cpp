// The game camera on a stage of its own: following its target, zooming within its limits,
// orbiting, and standing still without pad 0; the stick's edge reader; the opening screen's rig.

#include "framework/MultiView.h"
#include "game/ControllerLTilt.h"
#include "game/MyLookAtCamera.h"
#include "game/SetCameraObject.h"
#include "platform/Pads.h"
#include "render/View.h"
#include "tests/support/HeadlessGame.h"

#include <cmath>

namespace tessera {
namespace {

using platform::StickMax;
using platform::StickMin;
using platform::PadButton::DpadDown;
using platform::PadButton::DpadUp;

// Adds nothing to GameObject; the tests use it only as something with a Transform to place and for
// the camera to follow.
class Marker : public GameObject {
public:
    explicit Marker(const std::shared_ptr<Stage>& stage) : GameObject(stage) {}
};

class CameraStage : public testing::TestStage {
public:
    void Create() override {
        testing::TestStage::Create();
        // The 960 by 540 view with a fully transparent clear colour carries the MyLookAtCamera
        // that SetUp later fetches through GetMainCamera.
        GetComponent<MultiView>()->AddView()->SetUpView<MyLookAtCamera>(0, 0, 960, 540,
                                                                        ColorRGBA(0, 0, 0, 0));
    }
};

class GameCamera : public testing::HeadlessGameTest {
protected:
    void SetUp() override {
        HeadlessGameTest::SetUp();
        m_Stage = m_Game->MakeStage<CameraStage>();
        // If the main camera is not a MyLookAtCamera the cast yields null and the ASSERT stops
        // SetUp before any test touches it.
        m_Camera = std::dynamic_pointer_cast<MyLookAtCamera>(m_Stage->GetMainCamera());
        ASSERT_TRUE(m_Camera);
        // Every test starts from eye (0, 5, -8) looking at the origin, a distance of sqrt(89),
        // about 9.43.
        Place(Vector3(0, 5, -8), Vector3(0, 0, 0));
    }
    void TearDown() override {
        // The references held here are dropped before the base TearDown runs.
        m_Camera.reset();
        m_Stage.reset();
        HeadlessGameTest::TearDown();
    }
    void Place(const Vector3& eye, const Vector3& at) {
        m_Camera->SetEye(eye);
        m_Camera->SetAt(at);
    }
    // The zoom tests measure this eye-to-point distance, and the orbit test checks that it stays
    // unchanged.
    float Distance() const { return (m_Camera->GetAt() - m_Camera->GetEye()).Length(); }

    std::shared_ptr<Stage> m_Stage{};
    std::shared_ptr<MyLookAtCamera> m_Camera{};
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// With a factor of 0.2 and the target at x = 10, the first step moves the point 0.2 * 10 = 2, and
// the second moves it 2 + 0.2 * (10 - 2) = 3.6; the eye moves by the same amount each time.
TEST_F(GameCamera, FollowsItsTargetByTheFactorKeepingTheEyesOffset) {
    const auto target = m_Stage->CreateGameObject<Marker>();
    target->GetComponent<Transform>()->SetPosition(Vector3(10, 0, 0));
    m_Camera->SetTargetObject(target);
    m_Camera->SetToTargetLerp(0.2f);
    m_Game->Step();
    ExpectNear(m_Camera->GetAt(), Vector3(2, 0, 0));
    ExpectNear(m_Camera->GetEye(), Vector3(2, 5, -8));
    m_Game->Step();
    ExpectNear(m_Camera->GetAt(), Vector3(3.6f, 0, 0));
    // Factors outside 0..1 are clamped: above 1 it jumps to the target.
    m_Camera->SetToTargetLerp(3.0f);
    // At a factor of 3 the point lands on the target at x = 10, not past it.
    m_Game->Step();
    ExpectNear(m_Camera->GetAt(), Vector3(10, 0, 0));
    ExpectNear(m_Camera->GetEye(), Vector3(10, 5, -8));
    EXPECT_EQ(m_Camera->GetTargetObject(), target);
}

TEST_F(GameCamera, WithoutPadZeroTheCameraStandsStill) {
    const auto target = m_Stage->CreateGameObject<Marker>();
    target->GetComponent<Transform>()->SetPosition(Vector3(10, 0, 0));
    m_Camera->SetTargetObject(target);
    // Even with dpad up, the right stick and a target all present, a disconnected pad leaves both
    // the point and the eye exactly where they were.
    m_Game->Step({.buttons = DpadUp, .rightX = StickMax, .connected = false});
    EXPECT_EQ(m_Camera->GetAt(), Vector3(0, 0, 0));
    EXPECT_EQ(m_Camera->GetEye(), Vector3(0, 5, -8));
    // With no target it neither follows nor drifts.
    m_Camera->SetTargetObject(nullptr);
    m_Game->Step();
    EXPECT_EQ(m_Camera->GetAt(), Vector3(0, 0, 0));
    EXPECT_EQ(m_Camera->GetEye(), Vector3(0, 5, -8));
}

TEST_F(GameCamera, TheDpadZoomsWithinTwiceTheNearAndAHundredthOfTwiceTheFar) {
    const float start = Distance();
    // 0.05 s of dpad down adds exactly 1.0 to the distance.
    m_Game->StepSeconds(0.05, {.buttons = DpadDown});
    EXPECT_NEAR(Distance(), start + 1.0f, 1e-4f);
    m_Game->Run(200, {.buttons = DpadDown});
    // After 200 more frames the distance is capped at 50, and the next check allows it to stop at
    // most 0.34 short of the cap.
    EXPECT_LE(Distance(), 1000.0f * 0.05f);
    EXPECT_GT(Distance(), 1000.0f * 0.05f - 0.34f);
    const float far = Distance();
    m_Game->Run(5, {.buttons = DpadDown});
    // At the cap, further frames leave the distance unchanged, compared exactly.
    EXPECT_EQ(Distance(), far);
    m_Game->Run(300, {.buttons = DpadUp});
    // Zooming in stops at a distance of at least 1.0 and less than 0.34 above it.
    EXPECT_GE(Distance(), 0.5f * 2.0f);
    EXPECT_LT(Distance(), 0.5f * 2.0f + 0.34f);
    // Both held: one step out, one back in.
    Place(Vector3(0, 5, -8), Vector3(0, 0, 0));
    m_Game->Run(3, {.buttons = DpadUp | DpadDown});
    ExpectNear(m_Camera->GetEye(), Vector3(0, 5, -8));
}

TEST_F(GameCamera, TheRightStickOrbitsTheEyeAboutThePointLookedAt) {
    // Directly behind the point at distance 10, a pitch should change only y and a yaw only x,
    // which is what the per-axis checks below isolate.
    Place(Vector3(0, 0, -10), Vector3(0, 0, 0));
    // Behind the point: up raises the eye, right swings it towards +x.
    m_Game->Step({.rightY = StickMax});
    EXPECT_GT(m_Camera->GetEye().y, 0.1f);
    EXPECT_NEAR(m_Camera->GetEye().x, 0.0f, 1e-5f);
    EXPECT_NEAR(Distance(), 10.0f, 1e-3f);
    Place(Vector3(0, 0, -10), Vector3(0, 0, 0));
    m_Game->Step({.rightX = StickMax});
    EXPECT_GT(m_Camera->GetEye().x, 0.1f);
    EXPECT_NEAR(m_Camera->GetEye().y, 0.0f, 1e-5f);
    EXPECT_NEAR(Distance(), 10.0f, 1e-3f);
}

TEST_F(GameCamera, NearThePoleAPushFurtherIsRefusedAndAPushBackTurnsByPitchAlone) {
    const struct {
        const char* name;
        Vector3 eye;
        std::int16_t ry;
        bool moves;
    } cases[] = {
        {"straight above, up", Vector3(0, 10, 0), StickMax, false},
        {"straight above, down", Vector3(0, 10, 0), StickMin, true},
        {"steep above, up", Vector3(0, 10, -1), StickMax, false},
        {"straight below, down", Vector3(0, -10, 0), StickMin, false},
        {"straight below, up", Vector3(0, -10, 0), StickMax, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.eye, Vector3(0, 0, 0));
        m_Game->Step({.rightY = c.ry});
        const Vector3 eye = m_Camera->GetEye();
        // The case moves exactly when the eye differs from where it was placed; only operator== is
        // used for the comparison.
        EXPECT_EQ(!(eye == c.eye), c.moves);
        // Pitch alone turns about x: the eye stays in its plane.
        EXPECT_NEAR(eye.x, c.eye.x, 1e-5f);
    }
}

TEST_F(GameCamera, TheStickReaderKeepsThePreviousReading) {
    const auto tilt = m_Stage->CreateGameObject<ControllerLTilt>();
    m_Game->Step({.leftX = StickMax, .leftY = StickMin});
    // A full stick reads 1.0 and a full opposite stick -1.0, compared exactly.
    EXPECT_EQ(tilt->GetX(), 1.0f);
    EXPECT_EQ(tilt->GetY(), -1.0f);
    // A stick held from the start shows as an edge in the first frame.
    EXPECT_EQ(tilt->GetPreviousX(), 0.0f);
    EXPECT_EQ(tilt->GetPreviousY(), 0.0f);
    m_Game->Step({.leftX = StickMax});
    // The previous values are the first frame's reading; leftY is left at rest this frame, so the
    // current y drops to 0.
    EXPECT_EQ(tilt->GetPreviousX(), 1.0f);
    EXPECT_EQ(tilt->GetPreviousY(), -1.0f);
    EXPECT_EQ(tilt->GetY(), 0.0f);
    // A pad that stops answering keeps its last reading.
    m_Game->Step({.connected = false});
    EXPECT_EQ(tilt->GetX(), 1.0f);
    EXPECT_EQ(tilt->GetPreviousX(), 1.0f);
}

TEST_F(GameCamera, TheOpeningRigCirclesTheCentreAtItsHeight) {
    const Vector3 centre(4, 1, 3);
    // The rig is a parent at the centre and a camera object made from it; the point looked at
    // equals the centre as soon as the objects exist, before any step.
    const auto parent = m_Stage->CreateGameObject<SetCameraParent>(centre);
    m_Stage->CreateGameObject<SetCameraObject>(parent, centre);
    EXPECT_EQ(m_Camera->GetAt(), centre);
    m_Game->Step();
    const Vector3 first = m_Camera->GetEye();
    // This measures horizontal distance from the centre and ignores height, so the circle is
    // checked in the xz plane.
    const auto flat = [&](const Vector3& eye) {
        return Vector3(eye.x - centre.x, 0, eye.z - centre.z).Length();
    };
    const float radius = flat(first);
    EXPECT_GT(radius, 1.0f);
    float travelled = 0.0f;
    Vector3 last = first;
    for (int frame = 0; frame < 628; ++frame) {
        m_Game->Step();
        const Vector3 eye = m_Camera->GetEye();
        // In every frame the eye keeps the height of the first frame and its horizontal radius,
        // each to within 1e-3.
        ASSERT_NEAR(eye.y, first.y, 1e-3f);
        ASSERT_NEAR(flat(eye), radius, 1e-3f);
        travelled += (eye - last).Length();
        last = eye;
    }
    EXPECT_EQ(m_Camera->GetAt(), centre);
    // 0.01 radian a frame: a full circle in 629 frames.
    EXPECT_NEAR(travelled, 6.28f * radius, 0.05f * radius);
    ExpectNear(last, first, 0.05f * radius);
}

} // namespace
} // namespace tessera
