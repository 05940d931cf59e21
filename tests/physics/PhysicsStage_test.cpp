// Physics inside a real stage: the stage's passes drive the components, the pair loop walks the
// stage's objects, events go through the scene's dispatcher and the frame time is the
// application's.

#include "physics/CollisionObb.h"
#include "physics/CollisionSphere.h"
#include "physics/Gravity.h"
#include "physics/Rigidbody.h"
#include "tests/framework/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace tessera {
namespace {

// A ball set up as the game sets up its players; it notes the events it receives.
class Ball : public GameObject {
public:
    Ball(const std::shared_ptr<Stage>& stage, const Vector3& position)
        : GameObject(stage), m_Start(position) {}
    void Create() override {
        const auto transform = GetComponent<Transform>();
        transform->SetScale(Vector3(0.75f, 0.75f, 0.75f));
        transform->SetPosition(m_Start);
        const auto body = AddComponent<Rigidbody>();
        body->SetMass(0.125f);
        body->SetRestitution(0.8f);
        const auto gravity = AddComponent<Gravity>();
        gravity->SetGravity(Vector3(0.0f, -20.0f, 0.0f));
        gravity->SetFloorHeight(-10.0f);
        const auto collider = AddComponent<CollisionSphere>();
        collider->SetSendEvent(true);
        collider->SetPostEvent(true);
        collider->SetPostEventDelay(0.0f);
    }
    void HandleEvent(const std::shared_ptr<Event>& event) override {
        m_Messages.push_back(event->m_Message);
        m_Hits.push_back(std::static_pointer_cast<GameObject>(event->m_Info));
    }
    Vector3 m_Start{};
    std::vector<std::wstring> m_Messages{};
    std::vector<std::shared_ptr<GameObject>> m_Hits{};
};

class Block : public GameObject {
public:
    Block(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& scale)
        : GameObject(stage), m_Position(position), m_Scale(scale) {}
    void Create() override {
        const auto transform = GetComponent<Transform>();
        transform->SetScale(m_Scale);
        transform->SetPosition(m_Position);
        AddComponent<Rigidbody>();
        AddComponent<CollisionObb>()->SetFixed(true);
    }
    Vector3 m_Position{};
    Vector3 m_Scale{};
};

class PhysicsStage : public testing::SceneTest {};

TEST_F(PhysicsStage, BallLandsOnABlockAndBouncesOffAWall) {
    const auto stage = MakeStage();
    const auto floor = stage->CreateGameObject<Block>(Vector3(0.0f, 0.0f, 0.0f), Vector3(8.0f, 1.0f, 2.0f));
    const auto wall = stage->CreateGameObject<Block>(Vector3(3.0f, 1.5f, 0.0f), Vector3(1.0f, 2.0f, 2.0f));
    const auto ball = stage->CreateGameObject<Ball>(Vector3(0.0f, 2.0f, 0.0f));
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    EXPECT_EQ(ball->GetComponent<Gravity>()->GetOnObject(), floor);
    EXPECT_NEAR(ball->GetComponent<Transform>()->GetPosition().y, 0.5f + 0.375f * 1.15f, 1e-4f);
    EXPECT_TRUE(ball->m_Messages.empty());

    // Rolled into the wall: one event at once and the posted one at the start of the next frame.
    ball->GetComponent<Rigidbody>()->SetVelocity(Vector3(4.0f, 0.0f, 0.0f));
    int frames = 0;
    while (ball->GetComponent<Rigidbody>()->GetVelocity().x > 0.0f && frames < 60) {
        Frame();
        ++frames;
    }
    ASSERT_LT(frames, 60);
    ASSERT_EQ(ball->m_Messages.size(), 1u);
    Frame();
    ASSERT_EQ(ball->m_Messages.size(), 2u);
    EXPECT_EQ(ball->m_Messages[1], L"CollisionEvent");
    EXPECT_EQ(ball->m_Hits[0], wall);
    EXPECT_EQ(ball->m_Hits[1], wall);
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->GetVelocity().x, -4.0f * 0.8f, 1e-4f);
}

// Frames of measured length, one update each.
class PhysicsStageOnVariableSteps : public PhysicsStage {
protected:
    testing::HeadlessOptions GameOptions() const override { return {.variableStep = true}; }
};

TEST_F(PhysicsStageOnVariableSteps, FallsByTheMeasuredFrameTime) {
    const auto stage = MakeStage();
    const auto ball = stage->CreateGameObject<Ball>(Vector3(0.0f, 5.0f, 0.0f));
    Frame(0.05);
    Frame(0.05);
    // Two steps of 0.05 s from rest: 20 x 0.05^2 x (1 + 2).
    EXPECT_NEAR(ball->GetComponent<Transform>()->GetPosition().y, 5.0f - 20.0f * 0.0025f * 3.0f, 1e-4f);
}

} // namespace
} // namespace tessera
