// The goal and its aura, score items and the two particle effects of switches and items, on the
// play stage of small stage files (bullets stand in for the balls that collect items).

#include "tests/game/TrapsTestSupport.h"

#include "framework/Action.h"
#include "framework/GameObjectGroup.h"
#include "game/AuraVertexCylinder.h"
#include "game/Bullet.h"
#include "game/FixedBox.h"
#include "game/MultiSpark.h"
#include "game/PushEffect.h"
#include "game/ScorePointEffect.h"
#include "game/ScoreUpItem.h"
#include "physics/Collision.h"
#include "physics/CollisionSphere.h"
#include "render/BasicPNTDraw.h"
#include "render/DeviceResources.h"
#include "render/RenderState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessera {
namespace {

constexpr float kFrame = 166666 * 1e-7f;

// The angle of a turn about y.
float Yaw(const Quat4& q) {
    return 2.0f * std::atan2(std::fabs(q.y), q.w);
}

class GoalAndItems : public testing::TrapsTest {
protected:
    // A with no alter: the run of the main player.
    void StartRun() {
        PressA();
        ASSERT_EQ(m_Stage->GetStateName(), PhaseName::ExecutionPhaseState);
    }
    gpu::Context* Context() const { return App::GetApp()->GetDeviceResources()->GetD3DDeviceContext(); }
    // The constant buffers of the cylinder draws of the last frame, with their rasterizer states.
    std::vector<std::pair<VertexCylinder::ConstantBuffer, gpu::RasterizerState*>> CylinderDraws() const {
        std::vector<std::pair<VertexCylinder::ConstantBuffer, gpu::RasterizerState*>> draws;
        for (const auto& record : Context()->GetLog()) {
            if (record.kind == gpu::CommandKind::DrawIndexed &&
                record.state.vertexShader.get() == VSVertexCylinder::Instance()->GetShader()) {
                VertexCylinder::ConstantBuffer constants;
                EXPECT_EQ(record.vertexConstants.size(), sizeof(constants));
                EXPECT_EQ(record.pixelConstants, record.vertexConstants);
                std::memcpy(static_cast<void*>(&constants), record.vertexConstants.data(), sizeof(constants));
                draws.emplace_back(constants, record.state.rasterizerState.get());
            }
        }
        return draws;
    }
    std::vector<bool> InPlay() const {
        std::vector<bool> flags;
        for (const auto& item : All<ScoreUpItem>()) {
            flags.push_back(item->IsUpdateEnabled() && item->IsDrawEnabled());
        }
        return flags;
    }
};

TEST_F(GoalAndItems, TheAuraIsGreyAndStillUntilTheRunThenRedAndTurning) {
    Play("0,floor,floor\n1,0,goal\n");
    const auto aura = One<AuraVertexCylinder>();
    EXPECT_EQ(aura->GetDrawLayer(), 1);
    EXPECT_TRUE(aura->IsAlphaEnabled());
    EXPECT_EQ(aura->GetComponent<Transform>()->GetScale(), Vector3(1.5f, 1, 1.5f));
    Run(30);
    EXPECT_EQ(aura->Color, ColorRGBA(0.2f, 0.2f, 0.2f, 0.5f));
    EXPECT_EQ(Yaw(aura->GetComponent<Transform>()->GetQuaternion()), 0.0f);

    StartRun();
    // The stage entered the run in the A frame; the aura sees it from the next one on.
    Run(20);
    EXPECT_EQ(aura->Color, ColorRGBA(0.7f, 0.1f, 0.1f, 0.5f));
    EXPECT_NEAR(Yaw(aura->GetComponent<Transform>()->GetQuaternion()), 3.0f * 21 * kFrame, 1e-3f);

    m_Stage->GoStageFailed();
    Step();
    const float kept = Yaw(aura->GetComponent<Transform>()->GetQuaternion());
    Run(20);
    EXPECT_EQ(aura->Color, ColorRGBA(0.2f, 0.2f, 0.2f, 0.5f));
    EXPECT_EQ(Yaw(aura->GetComponent<Transform>()->GetQuaternion()), kept);

    // Drawn after the opaque objects: inner side first, then the outer side, alpha-blended, with
    // its colour in the constant buffer.
    Context()->ClearLog();
    Step();
    const auto draws = CylinderDraws();
    ASSERT_EQ(draws.size(), 2u);
    const auto states = m_Stage->GetRenderState();
    EXPECT_EQ(draws[0].second, states->GetCullFront());
    EXPECT_EQ(draws[1].second, states->GetCullBack());
    EXPECT_EQ(draws[0].first.Color, ColorRGBA(0.2f, 0.2f, 0.2f, 0.5f));
    EXPECT_EQ(draws[0].first.World, Matrix4::Transposed(aura->GetComponent<Transform>()->GetWorldMatrix()));
}

TEST_F(GoalAndItems, ACylinderCanNarrowAndStretchAndStartsGreen) {
    Play("0,floor\n");
    const auto cylinder =
        m_Stage->CreateGameObject<VertexCylinder>(Vector3(1, 1, 1), Vector3(0, 0, 0), Vector3(0, 2, 0));
    Context()->ClearLog();
    Step();
    const auto draws = CylinderDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].first.Color, ColorRGBA(0, 1, 0, 0.5f));
    // With the defaults the drawn vertices are the base ones.
    const auto base = cylinder->GetBaseVertices();
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(cylinder->ShapedVertices().size(), base.size());
    cylinder->TopDiameter = 2.0f;
    cylinder->BottomDiameter = 1.0f;
    cylinder->Height = 3.0f;
    const auto shaped = cylinder->ShapedVertices();
    for (std::size_t i = 0; i < base.size(); ++i) {
        const Vector3& p = shaped[i].position;
        const float radius = std::sqrt(p.x * p.x + p.z * p.z);
        const float baseRadius =
            std::sqrt(base[i].position.x * base[i].position.x + base[i].position.z * base[i].position.z);
        if (base[i].position.y > 0) {
            EXPECT_FLOAT_EQ(p.y, 1.5f);
            EXPECT_NEAR(radius, baseRadius * 2.0f, 1e-5f);
            EXPECT_EQ(shaped[i].textureCoordinate.v, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(p.y, -1.5f);
            EXPECT_NEAR(radius, baseRadius, 1e-5f);
            EXPECT_EQ(shaped[i].textureCoordinate.v, 1.0f);
        }
        EXPECT_TRUE(baseRadius == 0.0f || std::fabs(baseRadius - 0.5f) < 1e-5f) << i;
    }
    // The new shape goes to the device with the next draw: still two draws.
    Context()->ClearLog();
    Step();
    EXPECT_EQ(CylinderDraws().size(), 2u);
}

TEST_F(GoalAndItems, TwoItemsHitInOneFrameCountTwo) {
    // Two bullets, each reaching its own item after two units.
    Play("0,floor\n1,shot:2:0:0:1,0,score,0,score,0,shot:-2:0:0:1\n");
    if (!m_Stage->FindSharedGameObject(SharedKey::MultiSpark)) {
        m_Stage->SetSharedGameObjectEx(SharedKey::MultiSpark, m_Stage->CreateGameObject<MultiSpark>());
    }
    ASSERT_EQ(m_Scene->ItemTotal, 2u);
    ASSERT_EQ(m_Stage->GetSharedObjectGroup(GroupName::Items)->GetMembers().size(), 2u);
    int frames = 0;
    while (frames < 120 && InPlay() == std::vector<bool>{true, true}) {
        Step();
        ++frames;
    }
    EXPECT_EQ(InPlay(), (std::vector<bool>{false, false}));
    EXPECT_EQ(m_Scene->ItemCount, 2u);
    EXPECT_EQ(std::count(m_Sounds.begin(), m_Sounds.end(), L"SCOREUP_WAV"), 2);
    // Each pick-up starts a score sprite where its item stood.
    const auto points = Shared<ScorePointEffect>(SharedKey::ScorePoint);
    ASSERT_EQ(points->GetParticleVec().size(), 2u);
    EXPECT_EQ(points->GetParticleVec()[0]->GetEmitterPos(), Vector3(4, 1, 0));
    EXPECT_EQ(points->GetParticleVec()[1]->GetEmitterPos(), Vector3(6, 1, 0));
    // And a burst of sparks.
    const auto sparks = Shared<MultiSpark>(SharedKey::MultiSpark);
    ASSERT_EQ(sparks->GetParticleVec().size(), 2u);
    EXPECT_EQ(sparks->GetParticleVec()[0]->GetEmitterPos(), Vector3(4, 1, 0));

    // A failed attempt sets the count to 0 and, once the fade-in has ended, brings every item back.
    m_Stage->GoStageFailed();
    EXPECT_EQ(m_Scene->ItemCount, 0u);
    frames = 0;
    while (frames < 400 && InPlay() != std::vector<bool>{true, true}) {
        Step();
        ++frames;
    }
    EXPECT_EQ(InPlay(), (std::vector<bool>{true, true}));
    EXPECT_EQ(m_Scene->ItemCount, 0u);
}

TEST_F(GoalAndItems, AnItemTouchedTwiceCountsOnce) {
    // Two bullets reach one item in the same frame, and later ones pass where it stood.
    Play("0,floor\n1,shot:2:0:0:1,0,score,0,shot:-2:0:0:1\n");
    Run(200);
    EXPECT_EQ(InPlay(), (std::vector<bool>{false}));
    EXPECT_EQ(m_Scene->ItemCount, 1u);
    EXPECT_EQ(std::count(m_Sounds.begin(), m_Sounds.end(), L"SCOREUP_WAV"), 1);
}

TEST_F(GoalAndItems, ABulletThatMeetsAnItemCollectsItAndEndsThere) {
    // The shooter's first bullet meets the item two units on; a block stands two units behind it.
    Play("0,floor,floor,floor,floor,floor\n1,shot:2:0:0:1,0,score,0,floor\n");
    const auto item = One<ScoreUpItem>();
    std::shared_ptr<Bullet> bullet;
    std::uint32_t collected = 0;
    std::uint32_t ended = 0;
    bool blockHit = false;
    // The presser late-updates after the item and before every bullet, so it sees what the
    // bullet's collider found unless the item has cleared it.
    m_Presser->m_OnLate = [&] {
        if (!bullet) {
            const auto bullets = All<Bullet>();
            bullet = bullets.empty() ? nullptr : bullets.front();
        }
        if (!bullet) {
            return;
        }
        collected = collected == 0 && !item->IsUpdateEnabled() ? Frame() : collected;
        ended = ended == 0 && !bullet->IsUpdateEnabled() ? Frame() : ended;
        blockHit = blockHit ||
                   std::dynamic_pointer_cast<FixedBox>(bullet->GetComponent<Collision>()->GetHitObject());
    };
    // Time for the bullet to reach the block had it flown on.
    Run(150);
    ASSERT_NE(collected, 0u);
    EXPECT_EQ(ended, collected);
    EXPECT_LT(bullet->GetComponent<Transform>()->GetPosition().x, 4.0f);
    EXPECT_FALSE(blockHit);
    EXPECT_EQ(m_Scene->ItemCount, 1u);
    EXPECT_EQ(std::count(m_Sounds.begin(), m_Sounds.end(), L"SCOREUP_WAV"), 1);
}

TEST_F(GoalAndItems, AnItemIsDimAndStillUntilTheRunAndKeepsTurningAfterIt) {
    Play("0,floor\n1,score\n");
    const auto item = One<ScoreUpItem>();
    const auto draw = item->GetComponent<BasicPNTDraw>();
    const auto transform = item->GetComponent<Transform>();
    Run(30);
    EXPECT_EQ(draw->GetDiffuse(), ColorRGBA(0.2f, 0.2f, 0.2f, 0.1f));
    EXPECT_EQ(Yaw(transform->GetQuaternion()), 0.0f);
    // Each frame turns it by pi x the frame's seconds about y: half a turn a second.
    const auto expectTurning = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            const Quat4 before = transform->GetQuaternion();
            Step();
            const Quat4 after = transform->GetQuaternion();
            const float dot =
                before.x * after.x + before.y * after.y + before.z * after.z + before.w * after.w;
            EXPECT_NEAR(2.0f * std::acos(std::min(1.0f, std::fabs(dot))), 3.14159265f * kFrame, 2e-3f) << i;
            EXPECT_EQ(after.x, 0.0f);
            EXPECT_EQ(after.z, 0.0f);
        }
    };
    StartRun();
    expectTurning(20);
    EXPECT_EQ(draw->GetDiffuse(), ColorRGBA(1, 1, 0, 1));
    m_Stage->GoStageFailed();
    Step();
    expectTurning(10);
    EXPECT_EQ(draw->GetDiffuse(), ColorRGBA(0.2f, 0.2f, 0.2f, 0.1f));
}

TEST_F(GoalAndItems, RespawnPutsAnItemBackInPlay) {
    Play("0,floor\n1,score\n");
    const auto item = One<ScoreUpItem>();
    item->SetUpdateEnabled(false);
    item->SetDrawEnabled(false);
    item->HandleEvent(std::make_shared<Event>(0.0f, nullptr, item, L"Respawned"));
    EXPECT_FALSE(item->IsDrawEnabled());
    item->HandleEvent(std::make_shared<Event>(0.0f, nullptr, item, ObjectMessage::Respawn));
    EXPECT_TRUE(item->IsUpdateEnabled());
    EXPECT_TRUE(item->IsDrawEnabled());
    EXPECT_EQ(m_Scene->ItemCount, 0u);
}

TEST_F(GoalAndItems, APickUpWhereTheEffectsAreMissingDoesTheRest) {
    // As on the stage opening screen, which builds the field without the two effects.
    Register(media_list::kPlayStage);
    const auto stage = m_Game->MakeStage<testing::TestStage>();
    const auto item = stage->CreateGameObject<ScoreUpItem>(Vector3(0, 0, 0));
    stage->CreateGameObject<Bullet>(Vector3(-1, -0.125f, 0), Vector3(60, 0, 0));
    EXPECT_NO_THROW(m_Game->Run(5));
    EXPECT_FALSE(item->IsDrawEnabled());
    EXPECT_EQ(m_Scene->ItemCount, 1u);
    EXPECT_EQ(std::count(m_Sounds.begin(), m_Sounds.end(), L"SCOREUP_WAV"), 1);
}

TEST_F(GoalAndItems, APressThrowsFiveSparksThatLiveHalfASecond) {
    Play("0,floor,floor\n1,switch:02,0\n");
    const auto sparks = Shared<PushEffect>(SharedKey::PushEffect);
    sparks->InsertPush(Vector3(5, 1, 3));
    ASSERT_EQ(sparks->GetParticleVec().size(), 1u);
    const auto group = sparks->GetParticleVec()[0];
    EXPECT_EQ(group->GetEmitterPos(), Vector3(5, 1, 3));
    EXPECT_EQ(group->GetDrawOption(), 3);
    ASSERT_EQ(group->GetParticleItems().size(), 5u);
    for (const auto& spark : group->GetParticleItems()) {
        const Vector3& p = spark.m_LocalPos;
        EXPECT_TRUE(p.x > -0.1f && p.x <= 0.2f && p.y > 0.0f && p.y <= 0.1f && p.z > -0.1f && p.z <= 0.2f);
        EXPECT_EQ(spark.m_Velocity, p * 25.0f);
        EXPECT_EQ(spark.m_Color, ColorRGBA(1, 1, 1, 0));
    }
    const Vector3 first = group->GetParticleItems()[0].m_LocalPos;
    Step();
    const auto& moved = group->GetParticleItems()[0];
    EXPECT_EQ(moved.m_LocalPos, first + moved.m_Velocity * kFrame);
    EXPECT_NEAR(moved.m_LocalQt.Length(), 1.0f, 1e-5f);
    Run(29);
    EXPECT_FALSE(group->IsAllInactive());
    Step();
    EXPECT_TRUE(group->IsAllInactive());
    // A press of the switch reuses the dead group at the tile.
    PressNextFrame(L"02");
    Run(2);
    ASSERT_EQ(sparks->GetParticleVec().size(), 1u);
    EXPECT_FALSE(group->IsAllInactive());
    // The tile's place when its sink began.
    EXPECT_EQ(group->GetEmitterPos(), Vector3(2, 1 - 0.375f, 0));
}

TEST_F(GoalAndItems, AScoreSpriteRisesAndGrowsForHalfASecond) {
    Play("0,floor\n");
    const auto points = Shared<ScorePointEffect>(SharedKey::ScorePoint);
    points->InsertPoint(Vector3(1, 2, 3));
    const auto group = points->GetParticleVec()[0];
    const auto& sprite = group->GetParticleItems()[0];
    EXPECT_EQ(sprite.m_LocalPos, Vector3(0, 1, 0));
    EXPECT_EQ(sprite.m_Color, ColorRGBA(1, 1, 1, 0));
    Run(10);
    EXPECT_NEAR(sprite.m_LocalPos.y, 1.0f + 2.0f * 10 * kFrame, 1e-5f);
    EXPECT_NEAR(sprite.m_LocalScaleX, 1.0f + 5.0f * 10 * kFrame, 1e-5f);
    EXPECT_EQ(sprite.m_LocalScaleY, sprite.m_LocalScaleX);
    // A second one while the first lives takes a new group; once both have died, one is reused.
    points->InsertPoint(Vector3(0, 0, 0));
    EXPECT_EQ(points->GetParticleVec().size(), 2u);
    Run(31);
    EXPECT_TRUE(group->IsAllInactive());
    points->InsertPoint(Vector3(0, 0, 0));
    EXPECT_EQ(points->GetParticleVec().size(), 2u);
}

} // namespace
} // namespace tessera
