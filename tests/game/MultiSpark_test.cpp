// Bursts of sparks: seven to a burst, near their emitter, out after half a second of frame time,
// their groups reused.

#include "framework/App.h"
#include "game/MultiSpark.h"
#include "render/TextureResource.h"
#include "tests/support/HeadlessGame.h"

#include <cmath>

namespace tessera {
namespace {

class Sparks : public testing::HeadlessGameTest {
protected:
    void SetUp() override {
        HeadlessGameTest::SetUp();
        m_Game->GetApp().RegisterTextureResource(L"SPARK_TX", L"media\\Texture\\spark.bmp", L"WIC");
        m_Stage = m_Game->MakeStage();
        m_Sparks = m_Stage->CreateGameObject<MultiSpark>();
    }
    void TearDown() override {
        m_Sparks.reset();
        m_Stage.reset();
        HeadlessGameTest::TearDown();
    }
    int LiveBursts() const {
        int live = 0;
        for (const auto& burst : m_Sparks->GetParticleVec()) {
            live += burst->IsAllInactive() ? 0 : 1;
        }
        return live;
    }

    std::shared_ptr<Stage> m_Stage{};
    std::shared_ptr<MultiSpark> m_Sparks{};
};

TEST_F(Sparks, SparksStayNearTheirEmitterForHalfASecond) {
    const Vector3 at(4, 2, 1);
    m_Sparks->InsertSpark(at);
    m_Sparks->InsertSpark(at);
    // A burst while all groups are busy adds a group.
    ASSERT_EQ(m_Sparks->GetParticleVec().size(), 2u);
    for (const auto& burst : m_Sparks->GetParticleVec()) {
        EXPECT_EQ(burst->GetEmitterPos(), at);
        EXPECT_EQ(burst->GetTextureResource(), App::GetApp()->GetResource<TextureResource>(L"SPARK_TX"));
        ASSERT_EQ(burst->GetParticleItems().size(), 7u);
        for (const auto& spark : burst->GetParticleItems()) {
            EXPECT_LE(std::fabs(spark.m_LocalPos.x), 0.5f);
            EXPECT_LE(std::fabs(spark.m_LocalPos.y), 0.5f);
            EXPECT_LE(std::fabs(spark.m_LocalPos.z), 0.5f);
            // Outwards from the centre, at most 1.5 a second, with the common drift of -0.5.
            EXPECT_LE(std::fabs(spark.m_Velocity.x + 0.5f), 1.5f);
            EXPECT_LE(std::fabs(spark.m_Velocity.y + 0.5f), 1.5f);
            EXPECT_LE(std::fabs(spark.m_Velocity.z + 0.5f), 1.5f);
            EXPECT_EQ(spark.m_Color, ColorRGBA(1, 1, 0, 0));
        }
    }
    int frames = 0;
    while (LiveBursts() > 0 && frames < 100) {
        m_Game->Step();
        ++frames;
        for (const auto& burst : m_Sparks->GetParticleVec()) {
            for (const auto& spark : burst->GetParticleItems()) {
                EXPECT_LT(spark.m_LocalPos.Length(), 2.0f);
            }
        }
    }
    // Half a second of 1/60 s frames: out in the 31st.
    EXPECT_EQ(frames, 31);
    // Idle groups are reused; groups are never removed.
    m_Sparks->InsertSpark(at);
    EXPECT_EQ(m_Sparks->GetParticleVec().size(), 2u);
    EXPECT_EQ(m_Sparks->GetParticleVec()[0]->GetTotalTime(), 0.0f);
    EXPECT_EQ(LiveBursts(), 1);
}

TEST_F(Sparks, ALongFrameMovesTheSparksByItsLength) {
    m_Sparks->InsertSpark(Vector3(0, 0, 0));
    const auto burst = m_Sparks->GetParticleVec()[0];
    const ParticleItem before = burst->GetParticleItems()[0];
    m_Game->StepSeconds(0.1);
    const ParticleItem& after = burst->GetParticleItems()[0];
    const Vector3 expected = before.m_LocalPos + before.m_Velocity * 0.1f;
    EXPECT_NEAR(after.m_LocalPos.x, expected.x, 1e-5f);
    EXPECT_NEAR(after.m_LocalPos.y, expected.y, 1e-5f);
    EXPECT_NEAR(after.m_LocalPos.z, expected.z, 1e-5f);
    EXPECT_NEAR(burst->GetTotalTime(), 0.1f, 1e-6f);
}

} // namespace
} // namespace tessera
