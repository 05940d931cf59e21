// Where the players meet the field's traps: alters pressing and letting go of switches, a bullet
// failing the attempt whoever it hits.

#include "tests/game/PlayersTestSupport.h"

#include "game/Bullet.h"
#include "game/SwitchTrap.h"
#include "physics/CollisionSphere.h"
#include "physics/Rigidbody.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace tessera {
namespace {

using platform::StickMax;
using platform::PadButton::A;

// Two switches one unit apart with an alter between them.
const char* const kTwoSwitches = "0,floor,floor,floor,floor,floor\n"
                                 "0,floor,floor,floor,floor,floor\n"
                                 "1,player,0,switch:01,switch:02,alter\n";

// A switch at one end of a floor with room to roll, the alter at the other.
const char* const kRollingRoom = "0,floor,floor,floor,floor,floor,floor,floor,floor,floor\n"
                                 "0,floor,floor,floor,floor,floor,floor,floor,floor,floor\n"
                                 "0,floor,floor,floor,floor,floor,floor,floor,floor,floor\n"
                                 "0,floor,floor,floor,floor,floor,floor,floor,floor,floor\n"
                                 "0,floor,floor,floor,floor,floor,floor,floor,floor,floor\n"
                                 "1,0\n"
                                 "1,0\n"
                                 "1,player,switch:01,0,0,0,alter,0,0,0\n";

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

// An alter held still straight above a tile's contact, its centre exactly on the contact's boundary
// or one float either side, with a turn set on it or rolled into: its replay presses on the update
// its recording did, or neither presses. The replay rolls the ball once more after showing a
// sample, so its turn is a float step off its recording's; the contact must not depend on it.
TEST_F(PlayersAndTraps, AnAlterHeldOnTheContactsBoundaryPressesOnTheSameUpdateInItsReplayWhateverItsTurn) {
    struct Turn {
        const char* name;
        bool set;      // set on the held ball every update, or rolled into before the hold
        Vector3 euler; // the turn set
        std::int16_t x, y;
        std::uint32_t frames; // the roll
    };
    const Turn turns[] = {
        {"set to no turn", true, Vector3(0.0f, 0.0f, 0.0f), 0, 0, 0},
        {"set to (0.3, 1.1, -0.7)", true, Vector3(0.3f, 1.1f, -0.7f), 0, 0, 0},
        {"set to (2.9, -0.4, 1.7)", true, Vector3(2.9f, -0.4f, 1.7f), 0, 0, 0},
        {"set to (-1.3, 0.8, 0.05)", true, Vector3(-1.3f, 0.8f, 0.05f), 0, 0, 0},
        {"rolled 9 updates right", false, Vector3(), StickMax, 0, 9},
        {"rolled 14 updates up", false, Vector3(), 0, StickMax, 14},
        {"rolled 23 updates down and right", false, Vector3(), StickMax, -StickMax, 23},
    };
    int pressingCases = 0;
    for (const Turn& turn : turns) {
        for (const int floats : {-1, 0, 1}) {
            SCOPED_TRACE(::testing::Message()
                         << turn.name << ", " << floats << " float(s) from the boundary");
            Play(kRollingRoom);
            const auto alter = Alter(1);
            const auto tile = m_Stage->GetSharedGameObject<SwitchTrap>(L"01");
            // The highest centre at which a ball of the alter's size still touches the contact.
            const SPHERE contact = tile->GetComponent<CollisionSphere>()->GetSphere();
            const auto touches = [&](float y) {
                return HitTestSphereSphere(
                    SPHERE(Vector3(contact.m_Center.x, y, contact.m_Center.z), alter->BodySize * 0.5f),
                    contact);
            };
            float y = contact.m_Center.y + contact.m_Radius + alter->BodySize * 0.5f;
            while (!touches(y)) {
                y = std::nextafter(y, -1e9f);
            }
            while (touches(std::nextafter(y, 1e9f))) {
                y = std::nextafter(y, 1e9f);
            }
            for (int i = 0; i < std::abs(floats); ++i) {
                y = std::nextafter(y, floats < 0 ? -1e9f : 1e9f);
            }
            const Vector3 held(contact.m_Center.x, y, contact.m_Center.z);

            Run(60);
            Step(A);
            WaitOutBanner();
            ASSERT_EQ(alter->GetStateName(), L"OnTimeState");
            Stick(turn.x, turn.y, turn.frames);
            ASSERT_TRUE(alter->PressedSwitches.empty()) << "the roll reached the switch";
            // Held after the alter's own late pass, so both its recorded pose and its contact are
            // the held one; a set turn is the one recorded too.
            bool holding = true;
            AddProbe()->m_OnLateUpdate = [&] {
                if (!holding) {
                    return;
                }
                Place(*alter, held);
                alter->GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
                if (turn.set) {
                    alter->GetComponent<Transform>()->SetRotation(Quat4::FromEulerAngles(turn.euler));
                }
            };
            // The update of the recording or replay under way in which the switch became pressed;
            // 0: none.
            const auto pressedAt = [&](int frames) {
                for (int i = 0; i < frames; ++i) {
                    Step();
                    if (tile->Pressed) {
                        return alter->PlayUpdates;
                    }
                }
                return 0;
            };
            const int recorded = pressedAt(40);
            Step(A);
            holding = false;
            ASSERT_GT(
                FramesUntil([&] { return m_Stage->GetPlayerNumber() == 0 && m_Stage->IsControlEnabled(); }),
                0);
            ASSERT_FALSE(tile->Pressed);
            Step(A);
            Step();
            ASSERT_EQ(alter->GetStateName(), L"RunState");
            const int replayed = pressedAt(400);
            EXPECT_EQ(recorded > 0, floats <= 0) << "recorded " << recorded;
            EXPECT_EQ(replayed, recorded);
            pressingCases += recorded > 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(pressingCases, 2 * static_cast<int>(std::size(turns)));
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
