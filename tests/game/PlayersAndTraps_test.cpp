// Where the players meet the field's traps: alters pressing and letting go of switches, a bullet
// failing the attempt whoever it hits.

#include "tests/game/PlayersTestSupport.h"

#include "game/Bullet.h"
#include "game/SwitchTrap.h"

namespace tessera {
namespace {

using platform::StickMax;
using platform::PadButton::A;

// Two switches one unit apart with an alter between them.
const char* const kTwoSwitches = "0,floor,floor,floor,floor,floor\n"
                                 "0,floor,floor,floor,floor,floor\n"
                                 "1,player,0,switch:01,switch:02,alter\n";

class PlayersAndTraps : public testing::PlayersTest {
protected:
    void Place(const GameObject& object, const Vector3& position) {
        object.GetComponent<Transform>()->SetPosition(position);
    }
    // Where a ball rests over a tile, moved by dx and dz.
    static Vector3 Over(const SwitchTrap& tile, float dx = 0.0f, float dz = 0.0f) {
        const Vector3 at = tile.GetComponent<Transform>()->GetPosition();
        return Vector3(at.x + dx, kRestY, at.z + dz);
    }
    static constexpr float kRestY = 0.93f;

    // The two switches' field, a frame in, the alter set on the first.
    struct TwoSwitches {
        std::shared_ptr<AlterPlayer> alter;
        std::shared_ptr<SwitchTrap> first, second;
    };
    TwoSwitches OnTheFirstOfTwo() {
        Play(kTwoSwitches);
        TwoSwitches field{Alter(1), m_Stage->GetSharedGameObject<SwitchTrap>(L"01"),
                          m_Stage->GetSharedGameObject<SwitchTrap>(L"02")};
        Step();
        Place(*field.alter, Over(*field.first));
        return field;
    }
};

TEST_F(PlayersAndTraps, ANewPressWaitsForTheThirteenthUpdateAfterTheLast) {
    const auto [alter, first, second] = OnTheFirstOfTwo();
    ClearSounds();
    Step();
    EXPECT_TRUE(first->Pressed);
    EXPECT_EQ(alter->SwitchTimer, 0.0f);
    EXPECT_EQ(CountSounds(L"+SWITCH_WAV"), 1);
    // On the second, still within reach of the first. Twelve fixed steps sum to exactly 0.2, which
    // is not more than 0.2: the thirteenth counts.
    Place(*alter, Over(*second, -0.2f));
    for (int pass = 1; pass <= 12; ++pass) {
        Step();
        ASSERT_FALSE(second->Pressed) << pass;
    }
    EXPECT_EQ(alter->SwitchTimer, 0.2f);
    EXPECT_EQ(CountSounds(L"+SWITCH_WAV"), 1);
    Step();
    EXPECT_TRUE(second->Pressed);
    EXPECT_EQ(CountSounds(L"+SWITCH_WAV"), 2);
    // Both are held, each within reach.
    EXPECT_EQ(alter->PressedSwitches.size(), 2u);
    EXPECT_TRUE(first->Pressed);
}

TEST_F(PlayersAndTraps, ABallOverTwoTilesPressesTheNearer) {
    for (const float dx : {0.4f, 0.6f}) {
        SCOPED_TRACE(dx);
        const auto [alter, first, second] = OnTheFirstOfTwo();
        // Within reach of both tiles' contacts, dx from the first and 1 - dx from the second.
        Place(*alter, Over(*first, dx));
        Step();
        EXPECT_EQ(first->Pressed, dx < 0.5f);
        EXPECT_EQ(second->Pressed, dx > 0.5f);
        EXPECT_EQ(alter->PressedSwitches.size(), 1u);
    }
}

TEST_F(PlayersAndTraps, TwoSwitchesTouchedInTurnAreBothLetGoWhenTheAlterLeaves) {
    const auto [alter, first, second] = OnTheFirstOfTwo();
    Run(20);
    Place(*alter, Over(*second, -0.2f));
    Step();
    ASSERT_TRUE(first->Pressed);
    ASSERT_TRUE(second->Pressed);
    // Out of reach of the first only: it alone is let go.
    Place(*alter, Over(*second, 0.0f, 0.5f));
    Step();
    EXPECT_FALSE(first->Pressed);
    EXPECT_TRUE(second->Pressed);
    Place(*alter, Over(*second, 1.0f, 1.0f));
    Step();
    EXPECT_FALSE(second->Pressed);
    EXPECT_TRUE(alter->PressedSwitches.empty());
    // Height does not count: straight above a switch it stays held.
    Place(*alter, Over(*first));
    Run(20);
    ASSERT_TRUE(first->Pressed);
    Place(*alter, Over(*first) + Vector3(0.0f, 4.0f, 0.0f));
    Step();
    EXPECT_TRUE(first->Pressed);
}

// A replay meets the switches at the sample it shows, the pose its recording stored, wherever a
// collision of the update (a hit rewinds the ball, a response pushes it) has moved the ball since.
TEST_F(PlayersAndTraps, AReplayMeetsTheSwitchesAtTheSampleItShows) {
    const struct {
        const char* name;
        float sampleDx; // where the samples lie, from the tile
        float movedDx;  // where the ball is moved after each replay step, from the tile
        bool pressed;
    } cases[] = {
        {"samples on the tile, the ball moved off it", 0.0f, 3.0f, true},
        {"samples off the tile, the ball moved onto it", 3.0f, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Play(kTwoSwitches);
        const auto alter = Alter(1);
        const auto tile = m_Stage->GetSharedGameObject<SwitchTrap>(L"01");
        m_Stage->SetPlayerNumber(0);
        Step();
        alter->RecordedPositions.assign(60, Over(*tile, c.sampleDx));
        alter->RecordedRotations.assign(60, Quat4());
        // Runs after the alters' update pass, as a collision would.
        AddProbe()->m_OnUpdate = [&] {
            if (alter->GetStateName() == L"RunState") {
                Place(*alter, Over(*tile, c.movedDx));
            }
        };
        Step(A);
        Run(30);
        ASSERT_EQ(alter->GetStateName(), L"RunState");
        EXPECT_EQ(tile->Pressed, c.pressed);
    }
}

TEST_F(PlayersAndTraps, AReplayingAlterRollingOverASwitchPressesAndLetsGoOfIt) {
    Play("0,floor,floor,floor,floor,floor\n1,player,alter,0,switch:01,0\n");
    const auto alter = Alter(1);
    const auto tile = m_Stage->GetSharedGameObject<SwitchTrap>(L"01");
    Run(60);
    // Recorded across the switch and beyond it; the recording itself presses it. Each recording's
    // start and end and the run's start hold control for two seconds under their banners.
    Step(A);
    WaitOutBanner();
    bool pressedWhileRecorded = false;
    for (int frame = 0; frame < 60; ++frame) {
        Stick(StickMax, 0);
        pressedWhileRecorded = pressedWhileRecorded || tile->Pressed;
    }
    Step(A);
    EXPECT_TRUE(pressedWhileRecorded);
    ASSERT_GT(FramesUntil([&] { return m_Stage->GetPlayerNumber() == 0 && m_Stage->IsControlEnabled(); }), 0);
    ASSERT_FALSE(tile->Pressed);
    // The run replays it, its still start under the banner too: pressed on the way, let go past it.
    Step(A);
    bool pressedInRun = false;
    for (int frame = 0; frame < 200; ++frame) {
        Step();
        pressedInRun = pressedInRun || tile->Pressed;
    }
    EXPECT_TRUE(pressedInRun);
    EXPECT_FALSE(tile->Pressed);
}

TEST_F(PlayersAndTraps, ABulletOnAReplayingAlterFailsTheRunWithOneMiss) {
    PlayField();
    Run(60);
    m_Stage->SetPlayerNumber(0);
    Step();
    Step(A);
    Step();
    const auto alter = Alter(1);
    ASSERT_EQ(alter->GetStateName(), L"RunState");
    ClearSounds();
    const Vector3 at = PositionOf(*alter);
    m_Stage->CreateBullet(at - Vector3(1.5f, 0.125f, 0), Vector3(6, 0, 0));
    ASSERT_GT(FramesUntil([&] { return Phase() == PhaseName::StageFailed; }, 60), 0);
    EXPECT_EQ(CountSounds(L"+HIT_WAV"), 1);
    EXPECT_EQ(m_Stage->GetMissCount(), 0);
    Step();
    EXPECT_EQ(m_Stage->GetMissCount(), 1);
    ASSERT_GT(FramesUntil([&] { return Phase() == PhaseName::OperationPhaseState; }), 0);
    EXPECT_EQ(m_Stage->GetMissCount(), 1);
}

TEST_F(PlayersAndTraps, ABulletOnTheMainBallOutsideTheRunFailsWithoutAMiss) {
    PlayField();
    Run(60);
    const auto ball = MainBall();
    ClearSounds();
    m_Stage->CreateBullet(PositionOf(*ball) - Vector3(1.5f, 0.125f, 0), Vector3(6, 0, 0));
    ASSERT_GT(FramesUntil([&] { return Phase() == PhaseName::StageFailed; }, 60), 0);
    EXPECT_EQ(CountSounds(L"+HIT_WAV"), 1);
    ASSERT_GT(FramesUntil([&] { return Phase() == PhaseName::OperationPhaseState; }), 0);
    EXPECT_EQ(m_Stage->GetMissCount(), 0);
}

} // namespace
} // namespace tessera
