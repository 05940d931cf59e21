/*
 * Tests the easing function Interpolate and the action components that drive a game object's
 * Transform: MoveTo, MoveBy, ScaleTo, ScaleBy, RotateBy and Action, which holds tracks of them.
 * The fixture steps a headless game once by 0.1 s in a variable-step mode, so each Update call in
 * these tests adds a tenth of a second of played time. Tests call Start, Update, Halt and Resume
 * by hand and check played time, running and finished state and the transform. Actions of one kind
 * added to an Action play in turn, while scale and move actions added together advance in the same
 * frames.
 */
#include "framework/Action.h"

#include "framework/App.h"
#include "framework/GameObject.h"
#include "framework/Transform.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tessera {
namespace {

// Float pi, so rotation angles stay in float like the quaternion API.
constexpr float kPi = std::numbers::pi_v<float>;
// Absolute tolerance per component; quaternion and Euler conversions are not exact.
constexpr float kTolerance = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Rotations equal up to sign.
void ExpectSameRotation(const Quat4& actual, const Quat4& expected) {
    // For unit quaternions the dot product is ±1 exactly when they describe the same rotation, and
    // q and -q turn alike, so the absolute value is compared with 1.
    EXPECT_NEAR(std::fabs(Dot(actual, expected)), 1.0f, kTolerance);
}

// A turn about the y axis only, built from Euler angles with x and z at zero.
Quat4 Yaw(float radians) {
    return Quat4::FromEulerAngles(Vector3(0.0f, radians, 0.0f));
}

// A game object and its transform; the game's last update measured a tenth of a second (the
// variable step: these tests pin steps of measured length).
class ActionTest : public testing::HeadlessGameTest {
protected:
    // With a variable step, StepSeconds sets the measured frame time that the actions read.
    testing::HeadlessOptions GameOptions() const override { return {.variableStep = true}; }
    void SetUp() override {
        HeadlessGameTest::SetUp();
        // The game is never stepped again in these tests, so every Update below advances played
        // time by this same 0.1.
        m_Game->StepSeconds(0.1);
    }

    // Dereferenced without a check: the tests rely on the object carrying a Transform.
    Transform& Place() { return *m_Object->GetComponent<Transform>(); }

    // Made by the member initializer, which runs before SetUp; one test resets it to see how a
    // component behaves without its object.
    std::shared_ptr<GameObject> m_Object = CreateObject<GameObject>(nullptr);
};

// Interpolate takes the start and end values, the duration, the elapsed time and the rate. An
// out-of-range rate (7) is expected to give the linear halfway value.
TEST(Interpolate, EachRateAtHalfwayAndTheEnds) {
    struct Case {
        EaseRate rate;
        float half;
    };
    const Case cases[] = {
        {EaseRate::Linear, 0.5f},     {EaseRate::Accelerate, 0.25f}, {EaseRate::Decelerate, 0.75f},
        {EaseRate::SmoothStep, 0.5f}, {EaseRate::Cosine, 0.5f},      {static_cast<EaseRate>(7), 0.5f},
    };
    for (const auto& c : cases) {
        // From 0 to 1 over 2 s at 1 s elapsed, so each rate's halfway value; the rate is streamed
        // so a failure names the case.
        EXPECT_NEAR(Interpolate(0.0f, 1.0f, 2.0f, 1.0f, c.rate), c.half, 1e-6f) << static_cast<int>(c.rate);
        // Zero elapsed gives exactly the start value for every rate.
        EXPECT_EQ(Interpolate(3.0f, 7.0f, 2.0f, 0.0f, c.rate), 3.0f);
        // Past the end clamps, and the end is exactly the end value.
        EXPECT_EQ(Interpolate(3.0f, 7.0f, 2.0f, 2.0f, c.rate), 7.0f);
        EXPECT_EQ(Interpolate(3.0f, 7.0f, 2.0f, 5.0f, c.rate), 7.0f);
        // Negative elapsed clamps to the start value just as overshooting clamps to the end.
        EXPECT_EQ(Interpolate(3.0f, 7.0f, 2.0f, -1.0f, c.rate), 3.0f);
    }
    // The Vector3 overload eases each component: half of (2, 4, 8) is (1, 2, 4).
    ExpectNear(Interpolate(Vector3(0, 0, 0), Vector3(2, 4, 8), 1.0f, 0.5f, EaseRate::Linear),
               Vector3(1, 2, 4));
    // Zero duration at zero elapsed yields NaN rather than either end value, the 0/0 case.
    EXPECT_TRUE(std::isnan(Interpolate(0.0f, 1.0f, 0.0f, 0.0f, EaseRate::Linear)));
}

// Duration 0.25 s at 0.1 s per update: played time reads 0.1, 0.2, and then 0.3 clamped to 0.25,
// which finishes the action on the third update.
TEST_F(ActionTest, PlayedTimeGrowsByFramesAndClampsAtTheDuration) {
    auto move = m_Object->AddComponent<MoveTo>();
    move->Configure(0.25f, Vector3(10.0f, 0.0f, 0.0f));
    move->Start();
    const float expected[] = {0.1f, 0.2f, 0.25f};
    for (float played : expected) {
        // Checked before each update, so it is still running going into the third.
        EXPECT_TRUE(move->IsRunning());
        move->Update();
        EXPECT_FLOAT_EQ(move->GetPlayedTime(), played);
    }
    EXPECT_FALSE(move->IsRunning());
    EXPECT_TRUE(move->IsFinished());
    // Exact equality: the finishing update sets the target itself, not an eased value near it.
    EXPECT_EQ(Place().GetPosition(), Vector3(10.0f, 0.0f, 0.0f));
    // The start position is the one the object had when Start ran, here the origin.
    ExpectNear(move->GetStartPosition(), Vector3(0.0f, 0.0f, 0.0f));
}

// A By action applies its factor or offset relative to the state at each Start: starting twice
// before any update still scales once (2), and the third Start compounds it to 2 × 2 = 4.
TEST_F(ActionTest, ByComponentsApplyAgainOnEveryStart) {
    auto scale = m_Object->AddComponent<ScaleBy>();
    scale->SetScaleFactor(Vector3(2.0f, 2.0f, 2.0f));
    scale->SetDuration(0.2f);
    // Started twice before any update: still one factor.
    scale->Start();
    scale->Start();
    scale->Update();
    scale->Update();
    ExpectNear(Place().GetScale(), Vector3(2.0f, 2.0f, 2.0f));
    scale->Start();
    scale->Update();
    scale->Update();
    ExpectNear(Place().GetScale(), Vector3(4.0f, 4.0f, 4.0f));

    auto move = m_Object->AddComponent<MoveBy>();
    move->SetOffset(Vector3(0.0f, 1.0f, 0.0f));
    move->SetDuration(0.1f);
    // Each 0.1 s run ends in its one update, so three runs move by 3 × 1 along y.
    for (int i = 0; i < 3; ++i) {
        move->Start();
        move->Update();
    }
    ExpectNear(Place().GetPosition(), Vector3(0.0f, 3.0f, 0.0f));
}

// Starting at a quarter turn and turning by a half turn ends at three quarters, 3π/2.
TEST_F(ActionTest, RotateByTurnsOnFromTheCurrentRotation) {
    Place().SetRotation(Yaw(kPi / 2));
    auto rotate = m_Object->AddComponent<RotateBy>();
    rotate->SetOffsetQuaternion(Yaw(kPi));
    rotate->SetDuration(0.5f);
    rotate->Start();
    // Five updates of 0.1 s cover the 0.5 s duration.
    for (int i = 0; i < 5; ++i) {
        rotate->Update();
    }
    EXPECT_TRUE(rotate->IsFinished());
    ExpectSameRotation(Place().GetQuaternion(), Yaw(3 * kPi / 2));
}

// ScaleTo from 1 to 2 over 0.4 s: one 0.1 s update gives 1 + 0.25 × 1 = 1.25; while halted, an
// update changes neither played time nor scale.
TEST_F(ActionTest, HaltKeepsThePlayedTimeAndResumeGoesOn) {
    auto scale = m_Object->AddComponent<ScaleTo>();
    scale->SetTargetScale(Vector3(2.0f, 2.0f, 2.0f));
    scale->SetDuration(0.4f);
    scale->Start();
    scale->Update();
    scale->Halt();
    scale->Update();
    EXPECT_FLOAT_EQ(scale->GetPlayedTime(), 0.1f);
    ExpectNear(Place().GetScale(), Vector3(1.25f, 1.25f, 1.25f));
    scale->Resume();
    scale->Update();
    EXPECT_FLOAT_EQ(scale->GetPlayedTime(), 0.2f);
    // Two more updates reach 0.4 s, the duration, and finish it.
    scale->Update();
    scale->Update();
    EXPECT_TRUE(scale->IsFinished());
    // A finished action stays finished.
    scale->Resume();
    EXPECT_FALSE(scale->IsRunning());
}

// With zero duration, Start itself applies the target and finishes, with no update needed.
TEST_F(ActionTest, ZeroDurationAppliesTheTargetAtStartOrAtTheNextUpdate) {
    auto move = m_Object->AddComponent<MoveTo>();
    move->Configure(0.0f, Vector3(1.0f, 2.0f, 3.0f));
    move->Start();
    EXPECT_TRUE(move->IsFinished());
    EXPECT_FALSE(move->IsRunning());
    EXPECT_EQ(Place().GetPosition(), Vector3(1.0f, 2.0f, 3.0f));

    // The duration dropped to 0 while running: the next update finishes at the target.
    move->Configure(1.0f, Vector3(5.0f, 5.0f, 5.0f));
    move->Start();
    move->Update();
    // Shrinking the duration mid-run: the next update ends at the target, and played time is
    // reported clamped to the new duration, 0.
    move->SetDuration(0.0f);
    move->Update();
    EXPECT_TRUE(move->IsFinished());
    EXPECT_EQ(Place().GetPosition(), Vector3(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(move->GetPlayedTime(), 0.0f);
}

// Drops the fixture's handle on the object while the component stays held in move; afterwards
// Update must not advance time and Start must not throw.
TEST_F(ActionTest, NothingHappensOnceTheObjectIsGone) {
    auto move = m_Object->AddComponent<MoveTo>();
    move->Configure(1.0f, Vector3(1.0f, 0.0f, 0.0f));
    move->Start();
    m_Object.reset();
    move->Update();
    EXPECT_EQ(move->GetPlayedTime(), 0.0f);
    EXPECT_NO_THROW(move->Start());
}

// An Action with no tracks counts as finished from the start and stays so.
TEST_F(ActionTest, AnEmptyActionIsFinished) {
    auto action = m_Object->AddComponent<Action>();
    EXPECT_TRUE(action->IsFinished());
    action->Start();
    action->Update();
    EXPECT_TRUE(action->IsFinished());
}

// Two offsets along x and then y played in turn; the loop stops at 100 frames so a never-finishing
// action fails the count instead of hanging.
TEST_F(ActionTest, ATrackPlaysItsActionsInTurnWithoutCarryingTime) {
    auto action = m_Object->AddComponent<Action>();
    action->AddMoveBy(0.5f, Vector3(1.0f, 0.0f, 0.0f));
    action->AddMoveBy(0.5f, Vector3(0.0f, 1.0f, 0.0f));
    action->Start();
    int frames = 0;
    while (!action->IsFinished() && frames < 100) {
        action->Update();
        ++frames;
    }
    // 0.5 s is five frames for each; the second starts in the frame the first ends.
    EXPECT_EQ(frames, 10);
    ExpectNear(Place().GetPosition(), Vector3(1.0f, 1.0f, 0.0f));
    // It stays finished through further updates, and Start plays it again from the next update.
    action->Update();
    EXPECT_TRUE(action->IsFinished());
    // Start does not clear the finished flag at once; the first Update after it does.
    action->Start();
    EXPECT_TRUE(action->IsFinished());
    action->Update();
    EXPECT_FALSE(action->IsFinished());
}

// The ScaleTo of zero duration lands at Start (scale 2), the ScaleBy lands at the first update (2
// × 3 = 6), yet the action reports finished only after a second update.
TEST_F(ActionTest, ZeroDurationActionsCostAFrameEach) {
    auto action = m_Object->AddComponent<Action>();
    action->AddScaleTo(0.0f, Vector3(2.0f, 2.0f, 2.0f));
    action->AddScaleBy(0.0f, Vector3(3.0f, 3.0f, 3.0f));
    action->Start();
    ExpectNear(Place().GetScale(), Vector3(2.0f, 2.0f, 2.0f));
    action->Update();
    ExpectNear(Place().GetScale(), Vector3(6.0f, 6.0f, 6.0f));
    EXPECT_FALSE(action->IsFinished());
    action->Update();
    EXPECT_TRUE(action->IsFinished());
}

// Scale and move added to one Action advance together: both show 0.1 s after one update, hold
// while halted and reach 0.2 s after resuming.
TEST_F(ActionTest, HaltAndResumeEveryTrack) {
    auto action = m_Object->AddComponent<Action>();
    auto scale = action->AddScaleTo(1.0f, Vector3(2.0f, 2.0f, 2.0f));
    auto move = action->AddMoveTo(1.0f, Vector3(1.0f, 0.0f, 0.0f));
    action->Start();
    action->Update();
    action->Halt();
    action->Update();
    EXPECT_FLOAT_EQ(scale->GetPlayedTime(), 0.1f);
    EXPECT_FLOAT_EQ(move->GetPlayedTime(), 0.1f);
    action->Resume();
    action->Update();
    EXPECT_FLOAT_EQ(scale->GetPlayedTime(), 0.2f);
    EXPECT_FLOAT_EQ(move->GetPlayedTime(), 0.2f);
}

// A track whose current action has updates switched off neither advances nor lets the Action
// finish.
TEST_F(ActionTest, ASwitchedOffActionHoldsItsTrack) {
    auto action = m_Object->AddComponent<Action>();
    auto move = action->AddMoveTo(0.2f, Vector3(1.0f, 0.0f, 0.0f));
    action->Start();
    move->SetUpdateEnabled(false);
    action->Update();
    EXPECT_EQ(move->GetPlayedTime(), 0.0f);
    EXPECT_FALSE(action->IsFinished());
}

// A looped half turn of π per second about y: after each ten updates the rotation equals yaw of π
// times the seconds played.
TEST_F(ActionTest, ALoopingRotateTrackTurnsHalfARoundEverySecond) {
    auto action = m_Object->AddComponent<Action>();
    action->AddRotateBy(1.0f, Vector3(0.0f, kPi, 0.0f));
    action->SetLooped(true);
    action->Start();
    // Ten frames play the turn and the eleventh starts it again.
    for (int second = 1; second <= 3; ++second) {
        for (int i = 0; i < 10; ++i) {
            action->Update();
            EXPECT_FALSE(action->IsFinished());
        }
        ExpectSameRotation(Place().GetQuaternion(), Yaw(kPi * static_cast<float>(second)));
    }
    // A tenth of the next turn (a half turn's arc may run either way round).
    action->Update();
    // A tenth of a half turn is 0.1π; a quaternion carries half its angle, so |dot| with the
    // previous rotation is cos(0.05π).
    EXPECT_NEAR(std::fabs(Dot(Place().GetQuaternion(), Yaw(kPi * 3.0f))), std::cos(0.05f * kPi), kTolerance);
}

// Without the fixture: a 0.05 s step shows Update reads the application's measured frame time
// rather than a fixed step.
TEST(ActionClock, ActionsAdvanceByTheApplicationsFrameTime) {
    testing::HeadlessGame game({.variableStep = true});
    const auto object = CreateObject<GameObject>(nullptr);
    auto move = object->AddComponent<MoveTo>();
    move->Configure(1.0f, Vector3(1.0f, 0.0f, 0.0f));
    move->Start();
    game.StepSeconds(0.05);
    move->Update();
    EXPECT_NEAR(move->GetPlayedTime(), 0.05f, 1e-6f);
}

} // namespace
} // namespace tessera
