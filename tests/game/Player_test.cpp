// The main ball on the play stage: steering by the stick as the camera sees it, the run and its
// end by a fall or by time, the fall test's floor, respawns, and the signs and rings by phase.

#include "tests/game/PlayersTestSupport.h"

#include "framework/Event.h"
#include "game/GoalObject.h"
#include "game/MyLookAtCamera.h"
#include "render/BasicPNTDraw.h"
#include "render/Camera.h"
#include "tests/support/SteerBall.h"

#include <cmath>

namespace tessera {
namespace {

using platform::StickMax;
using platform::StickMin;
using platform::PadButton::A;

class MainBallPlay : public testing::PlayersTest {
protected:
    // From the operation phase of the fixture into the run of the main ball.
    void StartRun() {
        // A recording's end banner holds control for two seconds.
        FramesUntil([&] { return m_Stage->IsControlEnabled(); });
        Run(60);
        m_Stage->SetPlayerNumber(0);
        Step();
        Step(A);
        ASSERT_EQ(Phase(), PhaseName::ExecutionPhaseState);
        // The ball is put back at its start at the end of the run's first frame.
        Step();
        ASSERT_EQ(MainBall()->GetStateName(), L"MovingState");
        // The run's start banner holds control for its two seconds.
        WaitOutBanner();
    }
};

TEST_F(MainBallPlay, AStickAlongOneAxisMovesTheBallAsTheCameraSeesIt) {
    const struct {
        const char* key;
        std::int16_t x, y;
        // The move in the camera's terms: along its view (forward) and to its right.
        float forward, right;
    } cases[] = {
        {"W", 0, StickMax, 1, 0},
        {"S", 0, StickMin, -1, 0},
        {"D", StickMax, 0, 0, 1},
        {"A", StickMin, 0, 0, -1},
        {"W+D", 20000, 20000, 0.7071f, 0.7071f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        PlayField();
        StartRun();
        const auto ball = MainBall();
        const Vector3 start = PositionOf(*ball);
        const auto camera = m_Stage->GetMainCamera();
        const Vector3 view =
            Vector3(start.x - camera->GetEye().x, 0, start.z - camera->GetEye().z).Normalized();
        const Vector3 right(view.z, 0, -view.x);
        Stick(c.x, c.y, 12);
        const Vector3 move = (PositionOf(*ball) - start);
        const Vector3 flat = Vector3(move.x, 0, move.z).Normalized();
        EXPECT_GT(Vector3(move.x, 0, move.z).Length(), 0.3f);
        EXPECT_NEAR(Dot(flat, view), c.forward, 0.1f);
        EXPECT_NEAR(Dot(flat, right), c.right, 0.1f);
    }
}

TEST_F(MainBallPlay, ATestSteersTheBallToAPointFromWhereverTheCameraLooks) {
    const struct {
        const char* name;
        // The camera's eye from the ball, put there before the steering starts.
        Vector3 eye;
        Vector3 offset;
    } cases[] = {
        {"behind, ahead and left", Vector3(0, 5, -8), Vector3(-1.5f, 0, 1.5f)},
        {"behind, back and right", Vector3(0, 5, -8), Vector3(1.5f, 0, -1.0f)},
        {"from the side", Vector3(8, 5, 0), Vector3(-1.0f, 0, 1.5f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayField();
        StartRun();
        const auto ball = MainBall();
        m_Stage->GetMainCamera()->SetEye(PositionOf(*ball) + c.eye);
        const Vector3 point = ball->StartPosition + c.offset;
        const int frames = testing::SteerTo(Game(), *ball, point, 0.2f, 300);
        EXPECT_GT(frames, 0);
        EXPECT_LE(testing::FlatDistance(*ball, point), 0.2f);
        EXPECT_EQ(Phase(), PhaseName::ExecutionPhaseState);
    }
}

TEST_F(MainBallPlay, TheStickDirectionIsAUnitVectorAndZeroWhenCentredOrGone) {
    PlayField();
    const auto ball = MainBall();
    const auto camera = m_Stage->GetMainCamera();
    // Each read runs one frame with the stick (or without the pad), then looks from the eye.
    const auto readWith = [&](std::int16_t x, std::int16_t y, const Vector3& eye, bool connected = true) {
        if (connected) {
            Stick(x, y);
        } else {
            StepDisconnected();
        }
        camera->SetEye(eye);
        return ball->GetMoveVector();
    };
    const Vector3 at = PositionOf(*ball);
    const Vector3 behind = at + Vector3(0, 5, -8);
    // Inside the dead zone both axes read 0.
    EXPECT_EQ(readWith(5000, -5000, behind), Vector3(0, 0, 0));
    EXPECT_EQ(readWith(StickMax, 0, behind, false), Vector3(0, 0, 0));
    // However little the tilt, the direction is whole.
    const Vector3 slight = readWith(9000, 9000, behind);
    EXPECT_NEAR(slight.Length(), 1.0f, 1e-5f);
    EXPECT_EQ(slight.y, 0.0f);
    // Straight above the ball the camera's forward is +x.
    const Vector3 up = readWith(0, StickMax, at + Vector3(0, 6, 0));
    EXPECT_NEAR(up.x, 1.0f, 1e-5f);
    EXPECT_NEAR(up.z, 0.0f, 1e-5f);
}

TEST_F(MainBallPlay, AFallFailsTheRunWithOneMissAndRespawnsEveryoneKeepingTheRecordings) {
    PlayField();
    Run(60);
    const auto alter = Alter(1);
    Step(A);
    const std::uint32_t started = Game().GetFrame();
    // The recording runs under its start banner too, the ball held still.
    WaitOutBanner();
    Stick(StickMax, 0, 20);
    Step(A);
    Step();
    const auto recording = alter->RecordedPositions;
    ASSERT_EQ(recording.size(), Game().GetFrame() - started - 1);

    StartRun();
    const auto ball = MainBall();
    ClearSounds();
    int fallFrame = 0;
    for (int frame = 1; frame <= 300 && Phase() != PhaseName::StageFailed; ++frame) {
        Stick(0, StickMin);
        fallFrame = frame;
    }
    ASSERT_EQ(Phase(), PhaseName::StageFailed);
    EXPECT_EQ(PositionOf(*ball).y, -10.0f);
    EXPECT_EQ(CountSounds(L"+FALL_WAV"), 1);
    EXPECT_EQ(m_Stage->GetMissCount(), 0);
    // The next frame counts the miss, starts the failure again and, the ball still on the floor of
    // gravity, plays the fall and starts the failure a third time: three bursts of sparks.
    Step();
    EXPECT_EQ(CountSounds(L"+FALL_WAV"), 2);
    EXPECT_EQ(m_Stage->GetMissCount(), 1);
    EXPECT_EQ(ball->GetStateName(), L"MotionlessState");
    EXPECT_EQ(LiveSparkBursts(), 3);
    EXPECT_GT(fallFrame, 30);

    ASSERT_GT(FramesUntil([&] { return Phase() == PhaseName::OperationPhaseState; }), 0);
    EXPECT_EQ(m_Stage->GetMissCount(), 1);
    EXPECT_EQ(CountSounds(L"+FALL_WAV"), 2);
    EXPECT_NEAR((PositionOf(*ball) - ball->StartPosition).Length(), 0.0f, 0.1f);
    EXPECT_NEAR((PositionOf(*alter) - alter->StartPosition).Length(), 0.0f, 0.1f);
    EXPECT_TRUE(ball->IsDrawEnabled());
    EXPECT_EQ(alter->RecordedPositions, recording);
    Run(60);
    EXPECT_EQ(m_Stage->GetMissCount(), 1);
}

TEST_F(MainBallPlay, TheFloorOfGravityCountsAsFallenAndAnythingAboveItDoesNot) {
    const struct {
        float y;
        bool fallen;
    } cases[] = {{-10.0f, true}, {-9.999f, false}, {-12.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        PlayField();
        ClearSounds();
        const auto ball = MainBall();
        ball->GetComponent<Transform>()->SetPosition(Vector3(3, c.y, 2));
        ball->Player_Super::Update();
        EXPECT_EQ(Phase() == PhaseName::StageFailed, c.fallen);
        EXPECT_EQ(CountSounds(L"+FALL_WAV"), c.fallen ? 1 : 0);
    }
}

TEST_F(MainBallPlay, ARunThatTimesOutIsAFailureWithOneMiss) {
    PlayField();
    StartRun();
    ClearSounds();
    // The run ends in the step that takes its clock past 30 s.
    float lastRunTime = 0.0f;
    ASSERT_GT(FramesUntil([&] {
                  if (Phase() != PhaseName::ExecutionPhaseState) {
                      return true;
                  }
                  lastRunTime = m_Stage->GetPhaseTime();
                  return false;
              }),
              0);
    ASSERT_EQ(Phase(), PhaseName::OperationPhaseState);
    EXPECT_LT(lastRunTime, 30.0f);
    EXPECT_GE(lastRunTime + 1.0f / 60.0f, 30.0f - 1e-3f);
    EXPECT_EQ(m_Stage->GetMissCount(), 0);
    Step();
    EXPECT_EQ(Phase(), PhaseName::StageFailed);
    EXPECT_EQ(m_Stage->GetMissCount(), 1);
    EXPECT_EQ(CountSounds(L"+FALL_WAV"), 0);
    ASSERT_GT(FramesUntil([&] { return Phase() == PhaseName::OperationPhaseState; }), 0);
    Run(30);
    EXPECT_EQ(m_Stage->GetMissCount(), 1);
}

TEST_F(MainBallPlay, TwoRespawnsInOneFrameRespawnOnceKeepingTheRotation) {
    PlayField();
    Run(30);
    const auto ball = MainBall();
    const auto transform = ball->GetComponent<Transform>();
    transform->SetPosition(ball->StartPosition + Vector3(1, 0, 0));
    const Quat4 turned = Quat4::FromEulerAngles(Vector3(0.3f, 0.2f, 0.1f));
    transform->SetRotation(turned);
    QueueEvent(0.0f, ball, ball, ObjectMessage::Respawn);
    QueueEvent(0.0f, ball, ball, ObjectMessage::Respawn);
    Quat4 afterLatePass;
    AddProbe()->m_OnLateUpdate = [&] { afterLatePass = transform->GetQuaternion(); };
    Step();
    EXPECT_EQ(PositionOf(*ball), ball->StartPosition);
    EXPECT_EQ(transform->GetQuaternion(), afterLatePass);
    EXPECT_EQ(ball->GetComponent<Rigidbody>()->GetVelocity(), Vector3(0, 0, 0));
    EXPECT_EQ(ball->GetComponent<Rigidbody>()->GetForce(), Vector3(0, 0, 0));
    // Only one respawn was pending: a ball moved now stays moved.
    transform->SetPosition(ball->StartPosition + Vector3(0, 0, 1));
    Step();
    EXPECT_NEAR(PositionOf(*ball).z, ball->StartPosition.z + 1, 0.1f);
}

TEST_F(MainBallPlay, TheMainBallIsDimmedWhileAnAlterIsSelected) {
    PlayField();
    const auto draw = MainBall()->GetComponent<BasicPNTDraw>();
    Step();
    EXPECT_EQ(draw->GetDiffuse(), ColorRGBA(0.5f, 0, 0, 0.5f));
    m_Stage->SetPlayerNumber(0);
    Step();
    EXPECT_EQ(draw->GetDiffuse(), ColorRGBA(1, 0, 0, 1));
    const auto camera = std::dynamic_pointer_cast<MyLookAtCamera>(m_Stage->GetMainCamera());
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->GetTargetObject(), MainBall());
}

TEST_F(MainBallPlay, TheMainBallOnTheGoalShrinksAwayAndClearsWithoutAMiss) {
    Play("0,floor,floor,floor,floor,floor\n1,player,0,0,goal,0\n");
    Run(60);
    const auto ball = MainBall();
    const auto goal = ObjectsOf<GoalObject>()[0];
    Step(A);
    WaitOutBanner();
    ClearSounds();
    int frames = 0;
    while (ball->GetStateName() != L"GoalState" && frames < 120) {
        Stick(StickMax, 0);
        ++frames;
    }
    ASSERT_EQ(ball->GetStateName(), L"GoalState");
    EXPECT_FALSE(goal->IsUpdateEnabled());
    EXPECT_FALSE(goal->IsDrawEnabled());
    EXPECT_EQ(CountSounds(L"+CLEAR_WAV"), 1);
    EXPECT_EQ(LiveSparkBursts(), 1);
    const Vector3 reached = PositionOf(*ball);
    // A second of frame time to shrink; held in place, the stick notwithstanding (it only sinks
    // onto the floor as it shrinks).
    Stick(StickMax, 0, 59);
    EXPECT_EQ(Phase(), PhaseName::ExecutionPhaseState);
    const Vector3 moved = PositionOf(*ball) - reached;
    EXPECT_NEAR(Vector3(moved.x, 0, moved.z).Length(), 0.0f, 0.01f);
    EXPECT_GT(ball->GetComponent<Transform>()->GetScale().x, 0.0f);
    ASSERT_GT(FramesUntil([&] { return Phase() == PhaseName::StageClear; }, 5), 0);
    EXPECT_EQ(ball->GetComponent<Transform>()->GetScale(), Vector3(0, 0, 0));
    EXPECT_EQ(m_Stage->GetMissCount(), 0);
    Run(20);
    EXPECT_EQ(m_Stage->GetMissCount(), 0);
    EXPECT_EQ(CountSounds(L"+CLEAR_WAV"), 1);
}

} // namespace
} // namespace tessera
