// The goal box: what it is made of, and which passing balls touch it.

#include "game/GoalObject.h"

#include "framework/Stage.h"
#include "physics/CollisionObb.h"
#include "physics/CollisionSphere.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace tessera {
namespace {

// A ball of the players' size (0.75 across) rolling along x at 3 units a second.
class Ball : public GameObject {
public:
    // Keeps the start position until Create places the ball.
    Ball(const std::shared_ptr<Stage>& stage, const Vector3& position)
        : GameObject(stage), m_Start(position) {}
    // The 0.75 scale matches the players' ball, so its sphere is 0.375 in radius. The rigidbody
    // carries it along +x at 3 units a second.
    void Create() override {
        const auto transform = GetComponent<Transform>();
        transform->SetScale(Vector3(0.75f, 0.75f, 0.75f));
        transform->SetPosition(m_Start);
        AddComponent<Rigidbody>()->SetVelocity(Vector3(3.0f, 0.0f, 0.0f));
        AddComponent<CollisionSphere>();
    }
    // Latches the first frame's hit, so a touch stays recorded after the ball has rolled past.
    void LateUpdate() override {
        if (GetComponent<Collision>()->GetHitObject()) {
            m_Touched = true;
        }
    }
    Vector3 m_Start = Vector3(0.0f, 0.0f, 0.0f);
    bool m_Touched = false;
};

class GoalBox : public testing::HeadlessGameTest {};

// The goal has a fixed box that posts hit events without a collision response, so passing balls
// are not pushed away. Ten frames later it has not moved and nothing has hit it.
TEST_F(GoalBox, IsATinyFixedBoxThatIsNeverDrawn) {
    const auto stage = m_Game->MakeStage<testing::TestStage>();
    const auto goal = stage->CreateGameObject<GoalObject>(Vector3(3, 1, 0));
    const auto transform = goal->GetComponent<Transform>();
    EXPECT_EQ(transform->GetPosition(), Vector3(3, 1, 0));
    EXPECT_EQ(transform->GetScale(), Vector3(0.05f, 0.05f, 0.05f));
    const auto box = goal->GetComponent<CollisionObb>();
    EXPECT_TRUE(box->IsFixed());
    EXPECT_TRUE(box->IsPostEvent());
    EXPECT_FALSE(box->IsCollisionResponse());
    EXPECT_EQ(box->GetMakeSize(), 1.0f);
    EXPECT_TRUE(goal->GetComponent<Rigidbody>(false));
    EXPECT_TRUE(goal->IsAlphaEnabled());
    EXPECT_FALSE(goal->IsDrawEnabled());
    m_Game->Run(10);
    EXPECT_EQ(transform->GetPosition(), Vector3(3, 1, 0));
    EXPECT_EQ(box->GetHitObject(), nullptr);
}

// Each case uses a fresh stage, so balls and goals from earlier cases take no part. The ball rolls
// past x = 3 at an offset across its path. Offsets of 0.35 and below touch, 0.45 and above do not,
// which brackets the ball's 0.375 radius.
TEST_F(GoalBox, ABallTouchesItOnlyWhenItsSphereReachesTheCentre) {
    const struct {
        float offset; // of the ball's path from the goal's centre, across the path
        bool touches;
    } cases[] = {{0.0f, true}, {0.35f, true}, {0.45f, false}, {1.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        const auto stage = m_Game->MakeStage<testing::TestStage>();
        stage->CreateGameObject<GoalObject>(Vector3(3, 1, 0));
        const auto ball = stage->CreateGameObject<Ball>(Vector3(0, 1, c.offset));
        m_Game->Run(120);
        EXPECT_EQ(ball->m_Touched, c.touches);
    }
}

} // namespace
} // namespace tessera
