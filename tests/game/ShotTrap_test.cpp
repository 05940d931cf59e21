// Shooters and their bullets on the play stage: the shot rhythm counted from each phase start,
// the message text, the bullets' flight, end and removal.

#include "tests/game/TrapsTestSupport.h"

#include "game/Bullet.h"
#include "game/GoastTrap.h"
#include "game/ShotTrap.h"
#include "tests/support/DecimalCommaLocale.h"

#include <algorithm>

namespace tessera {
namespace {

class ShotTraps : public testing::TrapsTest {
protected:
    std::size_t Bullets() const { return All<Bullet>().size(); }
};

std::wstring ShotFrom(float x) {
    return ShotMessage(Vector3(x, 1.0f, 0.0f), Vector3(0.0f, 0.0f, -2.0f));
}

TEST_F(ShotTraps, TheFirstShotOfAPhaseFollowsTheOffsetAndThenComesEvery61Updates) {
    // No alter: A runs the main player at once.
    Play("0,floor,floor,floor,floor\n"
         "1,shot:0:0:-2:0,shot:0:0:-2:0.5,shot:0:0:-2:1,shot:0:0:-2:1.5\n");
    Run(100);
    ClearMessages();
    Step(platform::PadButton::A);
    // The stage changes phase after its objects; they see the new phase in the next frame.
    const std::uint32_t phaseStart = Frame() + 1;
    Run(200);
    ASSERT_EQ(m_Stage->GetStateName(), PhaseName::ExecutionPhaseState);
    const struct {
        float x;
        std::uint32_t first;
    } cases[] = {{2, 62}, {3, 32}, {4, 2}, {5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        std::vector<std::uint32_t> expected;
        for (std::uint32_t update = c.first; update <= 200; update += 61) {
            expected.push_back(phaseStart + update);
        }
        EXPECT_EQ(FramesOf(ShotFrom(c.x)), expected);
    }
}

TEST_F(ShotTraps, TheShotMessageHasSixDecimalsWhateverTheLocale) {
    Play("0,floor\n");
    ClearMessages();
    m_Stage->CreateGameObject<ShotTrap>(Vector3(-1.5f, 0.0f, 2.25f), Vector3(3.0f, 0.0f, 0.0f), 1.5f, true,
                                        L"hoge");
    {
        testing::ScopedDecimalCommaLocale comma;
        Step();
    }
    ASSERT_EQ(m_StageMessages.size(), 1u);
    EXPECT_EQ(m_StageMessages[0], L"CreateShotEvent,-1.500000,0.000000,2.250000,3.000000,0.000000,0.000000,");
    // The stage makes the bullet at the start of the next frame, 0.125 above the shooter's centre.
    Step();
    const auto bullet = One<Bullet>();
    ASSERT_TRUE(bullet);
    EXPECT_EQ(bullet->GetPosition(), Vector3(-1.5f, 0.125f, 2.25f));
    EXPECT_EQ(m_Sounds.back(), L"BULLET_WAV");
}

TEST_F(ShotTraps, ABulletFliesAFixedStepAndEndsInItsUpdate182) {
    Play("0,floor\n");
    // Past the stage's first frame, which shows the phase as new.
    Run(2);
    m_Stage->CreateBullet(Vector3(10, 5, 10), Vector3(0, 0, -2));
    auto bullet = One<Bullet>();
    EXPECT_EQ(bullet->GetVelocity(), Vector3(0, 0, -2.0f / 60.0f));
    EXPECT_EQ(bullet->GetComponent<Rigidbody>()->GetMass(), 0.0625f);
    const std::weak_ptr<Bullet> watched = bullet;
    const Vector3 start = bullet->GetComponent<Transform>()->GetPosition();
    Run(181);
    ASSERT_TRUE(bullet->IsUpdateEnabled());
    EXPECT_NEAR(bullet->GetComponent<Transform>()->GetPosition().z, start.z - 181 * 2.0f / 60.0f, 1e-3f);
    EXPECT_EQ(Bullets(), 1u);
    Step();
    EXPECT_FALSE(bullet->IsUpdateEnabled());
    EXPECT_FALSE(bullet->IsDrawEnabled());
    // Out of the stage once the frame is over, and then released.
    EXPECT_EQ(Bullets(), 0u);
    EXPECT_NEAR(start.z - bullet->GetComponent<Transform>()->GetPosition().z, 6.0f, 0.1f);
    bullet.reset();
    EXPECT_TRUE(watched.expired());
}

TEST_F(ShotTraps, ABulletEndsAtTheFirstThingItMeets) {
    // A shooter firing along +x at a solid ghost block two cells away, first in its 2nd update.
    Play("0,floor,floor,floor,floor\n1,shot:2:0:0:1,0,goast:true:01,0\n");
    int frames = 0;
    Step();
    for (; frames < 200 && Bullets() == 0; ++frames) {
        Step();
    }
    ASSERT_EQ(Bullets(), 1u);
    const auto bullet = One<Bullet>();
    for (; frames < 200 && bullet->IsUpdateEnabled(); ++frames) {
        Step();
    }
    EXPECT_EQ(std::dynamic_pointer_cast<GoastTrap>(bullet->GetComponent<Collision>()->GetHitObject()),
              One<GoastTrap>());
    // About 1.5 units at 2 units a second, far short of its 3 s.
    EXPECT_NEAR(bullet->GetComponent<Transform>()->GetPosition().x, 3.5f - 0.125f, 0.05f);
    EXPECT_LT(bullet->GetAge(), 1.0f);
    EXPECT_EQ(std::count(m_StageMessages.begin(), m_StageMessages.end(),
                         L"CreateShotEvent,2.000000,1.000000,"
                         L"0.000000,2.000000,0.000000,0.000000,"),
              1);
}

TEST_F(ShotTraps, APhaseChangeEndsEveryBulletInFlight) {
    Play("0,floor,floor\n1,shot:0:0:-0.5:0,shot:0:0:-0.5:0.5\n");
    Run(150);
    ASSERT_GE(Bullets(), 3u);
    const auto before = All<Bullet>();
    Step(platform::PadButton::A);
    EXPECT_EQ(Bullets(), before.size());
    Step();
    EXPECT_EQ(Bullets(), 0u);
    for (const auto& bullet : before) {
        EXPECT_FALSE(bullet->IsDrawEnabled());
    }
    // The shooters start over from their offsets: the next shots 32 and 62 updates on.
    // The stage makes each bullet in the frame after the shot.
    Run(30);
    EXPECT_EQ(Bullets(), 0u);
    Run(3);
    EXPECT_EQ(Bullets(), 1u);
}

TEST_F(ShotTraps, TenMinutesOfShootingKeepTheStageTheSameSize) {
    Play("0,floor\n1,shot:0:0:-2:1\n");
    ClearMessages();
    // Only the stage's objects count here: the scene updates without drawing, each update one
    // 1/60 s frame of the stage, as the game's frame would run it.
    const std::size_t base = m_Stage->GetGameObjectVec().size();
    std::size_t most = 0;
    for (int frame = 0; frame < 10 * 60 * 60; ++frame) {
        m_Scene->UpdateScene();
        most = std::max(most, m_Stage->GetGameObjectVec().size());
    }
    // Each bullet lives 182 updates and one comes every 61: three or four at a time.
    EXPECT_LE(most, base + 4);
    EXPECT_GE(m_StageMessages.size(), 36000u / 61u);
}

} // namespace
} // namespace tessera
