// Real balls on the traps: an alter presses a switch while it is recorded and again, identically,
// while it replays; a bullet that hits a ball fails the attempt.

#include "tests/game/PlayersTestSupport.h"

#include "game/Bullet.h"
#include "game/LiftTrap.h"
#include "game/SwitchTrap.h"
#include "tests/support/SteerBall.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace tessera {
namespace {

using platform::PadButton::A;

// The main ball at (3, 1, 2), alter 1 at (5, 1, 2), switch "01" at (7, 1, 2) and, out of the way,
// a lift on "01" at (8, 0, 4).
const char* const kSwitchField = "0,floor,floor,floor,floor,floor,floor,floor\n"
                                 "0,floor,floor,floor,floor,floor,floor,floor\n"
                                 "0,floor,floor,floor,floor,floor,floor,floor\n"
                                 "0,floor,floor,floor,floor,floor,floor,floor\n"
                                 "0,floor,floor,floor,floor,floor,floor,lift:0:3:0:2:false:01\n"
                                 "1,0\n"
                                 "1,0\n"
                                 "1,0,player,0,alter,0,switch:01\n";

class TrapsWithPlayers : public testing::PlayersTest {
protected:
    float LiftY() const { return ObjectsOf<LiftTrap>().front()->GetComponent<Transform>()->GetPosition().y; }
    // Frames with the left stick as given, counted from the first: the frames in which the switch
    // became pressed and those in which the lift moved.
    struct Watch {
        std::vector<int> pressed;
        std::vector<int> liftMoved;
    };
    Watch WatchFrames(const std::function<void(int)>& frame, int frames) {
        const auto tile = m_Stage->GetSharedGameObject<SwitchTrap>(L"01");
        Watch watch;
        bool wasPressed = tile->Pressed;
        float lift = LiftY();
        for (int i = 0; i < frames; ++i) {
            frame(i);
            if (tile->Pressed && !wasPressed) {
                watch.pressed.push_back(i);
            }
            if (LiftY() != lift) {
                watch.liftMoved.push_back(i);
            }
            wasPressed = tile->Pressed;
            lift = LiftY();
        }
        return watch;
    }
};

TEST_F(TrapsWithPlayers, AnAlterPressesTheSwitchWhenRecordedAndAgainTheSameWhenItReplays) {
    Play(kSwitchField);
    // The lift, off, first moves away from its cell for 2 s.
    Run(200);
    const auto alter = Alter(1);
    ASSERT_EQ(alter->GetStateName(), L"OffTimeState");
    const Vector3 tile =
        m_Stage->GetSharedGameObject<SwitchTrap>(L"01")->GetComponent<Transform>()->GetPosition();

    Step(A);
    // The recording's start banner holds the alter still for two seconds.
    WaitOutBanner();
    const Watch recorded = WatchFrames(
        [&](int) {
            const testing::StickPush push = testing::StickTowards(*m_Stage, *alter, tile);
            Stick(push.x, push.y, 1);
        },
        90);
    ASSERT_EQ(recorded.pressed.size(), 1u);
    ASSERT_FALSE(recorded.liftMoved.empty());
    // The lift starts 2 to 3 frames after the press.
    const int delay = recorded.liftMoved.front() - recorded.pressed.front();
    EXPECT_GE(delay, 2);
    EXPECT_LE(delay, 3);
    Step(A);

    // Back at its start the alter lets the switch go; the lift returns. Then the main ball's run
    // replays the alter, which presses the switch again.
    ASSERT_GT(FramesUntil([&] { return m_Stage->GetPlayerNumber() == 0; }), 0);
    Run(180);
    EXPECT_FALSE(m_Stage->GetSharedGameObject<SwitchTrap>(L"01")->Pressed);
    Step(A);
    // The replay holds still under the run's start banner as the recording did under its own.
    const Watch replayed = WatchFrames([&](int) { Step(); }, 300);
    ASSERT_EQ(replayed.pressed.size(), 1u);
    ASSERT_FALSE(replayed.liftMoved.empty());
    EXPECT_EQ(replayed.liftMoved.front() - replayed.pressed.front(), delay);
}

// A replay's press comes on the update of its replay that the recording's did of the recording: an
// alter steered onto the tile's edge, its centre 0.6 from the tile's in x and z, and held there,
// presses the switch as it is recorded, and its replay presses on the same update.
TEST_F(TrapsWithPlayers, AnAlterHeldOnATilesEdgePressesItAndItsReplayPressesOnTheSameUpdate) {
    Play(kSwitchField);
    Run(200);
    const auto alter = Alter(1);
    const auto tile = m_Stage->GetSharedGameObject<SwitchTrap>(L"01");
    const Vector3 centre = tile->GetComponent<Transform>()->GetPosition();
    const Vector3 edge = centre - Vector3(0.6f, 0.0f, 0.0f);
    // The update of the recording or replay under way in which the switch became pressed; 0: none.
    const auto pressedAt = [&](const std::function<void()>& frame, int frames) {
        int at = 0;
        for (int i = 0; i < frames; ++i) {
            frame();
            if (tile->Pressed && at == 0) {
                at = alter->PlayUpdates;
            }
        }
        return at;
    };

    Step(A);
    WaitOutBanner();
    ASSERT_EQ(alter->GetStateName(), L"OnTimeState");
    // Steered to the edge and held there; the press comes on the way in.
    const int recorded = pressedAt(
        [&] {
            const testing::StickPush push = testing::FlatDistance(*alter, edge) > 0.05f
                                                ? testing::StickTowards(*m_Stage, *alter, edge)
                                                : testing::StickPush{};
            Stick(push.x, push.y);
        },
        240);
    ASSERT_GT(recorded, 0) << "the recording never pressed the switch";
    const Vector3 held = PositionOf(*alter);
    EXPECT_NEAR(std::hypot(held.x - centre.x, held.z - centre.z), 0.6f, 0.1f);
    EXPECT_TRUE(tile->Pressed);
    Step(A);

    ASSERT_GT(FramesUntil([&] { return m_Stage->GetPlayerNumber() == 0 && m_Stage->IsControlEnabled(); }), 0);
    ASSERT_FALSE(tile->Pressed);
    Step(A);
    Step();
    ASSERT_EQ(alter->GetStateName(), L"RunState");
    EXPECT_EQ(pressedAt([&] { Step(); }, 600), recorded);
}

// A shooter two cells in front of the main ball, firing at it from the start of a phase.
const char* const kShotField = "0,floor,floor,floor,floor,floor\n"
                               "0,floor,floor,floor,floor,floor\n"
                               "0,floor,floor,floor,floor,floor\n"
                               "1,0,0,player,0,alter\n"
                               "1,0,0,0,0,0\n"
                               "1,0,0,shot:0:0:-2:1,0,0\n";

TEST_F(TrapsWithPlayers, ABulletThatHitsABallFailsTheAttempt) {
    Play(kShotField);
    Run(60);
    // Recording alter 1: the main ball stands in the line of fire.
    Step(A);
    const int frames = FramesUntil([&] { return m_Stage->GetStateName() == PhaseName::StageFailed; }, 240);
    ASSERT_GT(frames, 0);
}

} // namespace
} // namespace tessera
