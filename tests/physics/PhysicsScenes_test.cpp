// Headless scenes at 1/60 s: a player-like ball on fixed and moving blocks, a wall, two balls and
// the collision events.

#include "physics/CollisionObb.h"
#include "physics/CollisionSphere.h"
#include "physics/Gravity.h"
#include "physics/Rigidbody.h"
#include "tests/physics/PhysicsScene.h"

#include <gtest/gtest.h>

namespace tessera {
namespace {

using testing::PhysicsScene;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kBallScale = 0.75f;
// The sphere's radius scales with the ball, so it is 0.75 * 0.5 = 0.375.
constexpr float kBallRadius = kBallScale * 0.5f;

// Looser than the Gravity tests' 1e-5, because these scenes run many frames of contact response.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Set up as the game sets up its player balls.
std::shared_ptr<GameObject> AddBall(PhysicsScene& scene, const Vector3& position, bool falls = true) {
    const auto ball = scene.Add();
    const auto transform = ball->GetComponent<Transform>();
    transform->SetScale(Vector3(kBallScale, kBallScale, kBallScale));
    transform->SetPosition(position);
    const auto body = ball->AddComponent<Rigidbody>();
    // Every ball gets mass 0.125, restitution 0.8 and a top speed of 6. Passing falls = false
    // leaves out Gravity, so the ball moves only by its set velocity.
    body->SetMass(0.125f);
    body->SetRestitution(0.8f);
    body->SetMaxSpeed(6.0f);
    if (falls) {
        const auto gravity = ball->AddComponent<Gravity>();
        gravity->SetGravity(Vector3(0.0f, -20.0f, 0.0f));
        gravity->SetFloorHeight(-10.0f);
    }
    // Event sending is on, so every hit is written to the scene's m_Events.
    ball->AddComponent<CollisionSphere>()->SetSendEvent(true);
    return ball;
}

// Set up as the game sets up its fixed blocks.
std::shared_ptr<GameObject> AddBlock(PhysicsScene& scene, const Vector3& position,
                                     const Vector3& scale = Vector3(1.0f, 1.0f, 1.0f)) {
    const auto block = scene.Add();
    const auto transform = block->GetComponent<Transform>();
    transform->SetScale(scale);
    transform->SetPosition(position);
    block->AddComponent<Rigidbody>();
    block->AddComponent<CollisionObb>()->SetFixed(true);
    return block;
}

Vector3 PositionOf(const std::shared_ptr<GameObject>& object) {
    return object->GetComponent<Transform>()->GetPosition();
}

// Resting height of a ball on a block's top face.
float RestingHeight(float top) {
    // For a top face at 0.5 this gives 0.5 + 0.375 * 1.15 = 0.93125.
    return top + kBallRadius * 1.15f;
}

TEST(PhysicsScenes, BallDroppedOnABlockComesToRestOnItsTop) {
    PhysicsScene scene;
    const auto block = AddBlock(scene, Vector3(0.0f, 0.0f, 0.0f), Vector3(4.0f, 1.0f, 4.0f));
    const auto ball = AddBall(scene, Vector3(0.0f, 3.0f, 0.0f));
    scene.Run(120);
    ExpectNear(PositionOf(ball), Vector3(0.0f, RestingHeight(0.5f), 0.0f));
    // Landing parents the ball to the block as well as setting OnObject.
    EXPECT_EQ(ball->GetComponent<Transform>()->GetParent(), block);
    EXPECT_EQ(ball->GetComponent<Gravity>()->GetOnObject(), block);
    ExpectNear(ball->GetComponent<Gravity>()->GetGravityVelocity(), Vector3(0.0f, 0.0f, 0.0f));
    // Landing on the block is no collision.
    EXPECT_TRUE(scene.m_Events.empty());

    // It stays put frame after frame.
    scene.Run(60);
    ExpectNear(PositionOf(ball), Vector3(0.0f, RestingHeight(0.5f), 0.0f));
    EXPECT_TRUE(scene.m_Events.empty());
}

TEST(PhysicsScenes, BallLandsWhateverTheFrameTime) {
    const struct {
        double seconds;
        int frames;
    } cases[] = {{0.1, 30}, {0.001, 3000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        PhysicsScene scene(c.seconds, true);
        const auto block = AddBlock(scene, Vector3(0.0f, 0.0f, 0.0f), Vector3(4.0f, 1.0f, 4.0f));
        const auto ball = AddBall(scene, Vector3(0.0f, 3.0f, 0.0f));
        scene.Run(c.frames);
        ExpectNear(PositionOf(ball), Vector3(0.0f, RestingHeight(0.5f), 0.0f));
        EXPECT_EQ(ball->GetComponent<Gravity>()->GetOnObject(), block);
        EXPECT_TRUE(scene.m_Events.empty());
    }
}

// A block that moves itself each frame, as a lift does.
class MovingBlock : public GameObject {
public:
    using GameObject::GameObject;
    void Update() override {
        const auto transform = GetComponent<Transform>();
        // Moves by m_Velocity over a fixed 1/60 s, which matches this file's 60 Hz scenes.
        transform->SetPosition(transform->GetPosition() + m_Velocity * kFrame);
    }
    Vector3 m_Velocity = Vector3(0.0f, 0.0f, 0.0f);
};

TEST(PhysicsScenes, BallRidesAMovingBlock) {
    PhysicsScene scene;
    const auto lift = scene.Add<MovingBlock>();
    lift->GetComponent<Transform>()->SetScale(Vector3(2.0f, 1.0f, 2.0f));
    lift->AddComponent<Rigidbody>();
    lift->AddComponent<CollisionObb>()->SetFixed(true);
    const auto ball = AddBall(scene, Vector3(0.0f, 2.0f, 0.0f));
    // The lift sits at the origin with scale (2, 1, 2), so its top is at 0.5, and the ball lands
    // within one second.
    scene.Run(60);
    ASSERT_EQ(ball->GetComponent<Gravity>()->GetOnObject(), lift);

    // Sideways and up, one second each: the ball keeps its place on top.
    lift->m_Velocity = Vector3(1.5f, 0.0f, 0.0f);
    scene.Run(60);
    // At 1.5 per second for 60 frames the lift moves 1.5 in x. The next second, at 2 per second
    // upward, raises its top from 0.5 to 2.5.
    ExpectNear(PositionOf(ball), Vector3(1.5f, RestingHeight(0.5f), 0.0f), 1e-3f);
    lift->m_Velocity = Vector3(0.0f, 2.0f, 0.0f);
    scene.Run(60);
    ExpectNear(PositionOf(ball), Vector3(1.5f, RestingHeight(2.5f), 0.0f), 1e-3f);
    EXPECT_EQ(ball->GetComponent<Gravity>()->GetOnObject(), lift);
    EXPECT_TRUE(scene.m_Events.empty());
}

TEST(PhysicsScenes, BallPushedOffTheEdgeFallsToTheFloor) {
    PhysicsScene scene;
    // A unit block has its top at 0.5 and its sides at x = ±0.5.
    AddBlock(scene, Vector3(0.0f, 0.0f, 0.0f));
    const auto ball = AddBall(scene, Vector3(0.0f, 1.0f, 0.0f));
    scene.Run(30);
    ASSERT_TRUE(ball->GetComponent<Gravity>()->GetOnObject());

    ball->GetComponent<Rigidbody>()->SetVelocity(Vector3(3.0f, 0.0f, 0.0f));
    // At 3 per second the ball leaves the block within a few frames, and 180 frames give it time
    // to fall to -10.
    scene.Run(180);
    EXPECT_FALSE(ball->GetComponent<Gravity>()->GetOnObject());
    EXPECT_FALSE(ball->GetComponent<Transform>()->GetParent());
    EXPECT_GT(PositionOf(ball).x, 1.0f);
    // Exactly on the floor height, where the game counts a fall.
    EXPECT_EQ(PositionOf(ball).y, -10.0f);
    // Resting on the floor, support cancels the ball's gravity of -20.
    ExpectNear(ball->GetComponent<Gravity>()->GetSupportAcceleration(), Vector3(0.0f, 20.0f, 0.0f));
    scene.Run(10);
    EXPECT_EQ(PositionOf(ball).y, -10.0f);
}

TEST(PhysicsScenes, WallReflectsTheBallByItsRestitution) {
    PhysicsScene scene;
    const auto wall = AddBlock(scene, Vector3(2.0f, 0.0f, 0.0f), Vector3(1.0f, 4.0f, 4.0f));
    // No Gravity, so the ball travels straight along its velocity.
    const auto ball = AddBall(scene, Vector3(0.0f, 0.0f, 0.0f), false);
    const auto body = ball->GetComponent<Rigidbody>();
    body->SetVelocity(Vector3(5.0f, 0.0f, 1.0f));
    int frames = 0;
    // Steps until the x velocity turns non-positive, which marks the bounce.
    while (body->GetVelocity().x > 0.0f && frames < 60) {
        scene.Step();
        ++frames;
    }
    ASSERT_LT(frames, 60);
    // Restitution 0.8 scales both parts: x goes from 5 to -4 and z from 1 to 0.8.
    ExpectNear(body->GetVelocity(), Vector3(-5.0f * 0.8f, 0.0f, 0.8f));
    // Put 1.15 radii from the contact point on the wall's face, outside the wall.
    EXPECT_NEAR(PositionOf(ball).x, 1.5f - kBallRadius * 1.15f, 1e-4f);
    // Only the moving ball records the hit; the fixed wall's collider keeps no previous hit
    // object.
    EXPECT_FALSE(wall->GetComponent<Collision>()->GetBeforeHitObject());
    ASSERT_EQ(scene.m_Events.size(), 1u);
    EXPECT_EQ(scene.m_Events[0].m_Receiver, ball);
    EXPECT_EQ(scene.m_Events[0].m_Extra, wall);
    EXPECT_EQ(scene.m_Events[0].m_Message, L"CollisionEvent");

    // It travels away and does not come back.
    scene.Run(30);
    // Thirty more frames bring no second event, since the ball moves away in -x.
    EXPECT_EQ(scene.m_Events.size(), 1u);
    EXPECT_LT(PositionOf(ball).x, 0.5f);
}

TEST(PhysicsScenes, EqualBallsExchangeVelocities) {
    PhysicsScene scene;
    const auto left = AddBall(scene, Vector3(-1.0f, 0.0f, 0.0f), false);
    const auto right = AddBall(scene, Vector3(1.0f, 0.0f, 0.0f), false);
    for (const auto& ball : {left, right}) {
        // With equal masses and restitution 1, every velocity component is expected to swap in
        // full, including y and z.
        ball->GetComponent<Rigidbody>()->SetRestitution(1.0f);
    }
    left->GetComponent<Rigidbody>()->SetVelocity(Vector3(3.0f, 0.0f, 0.5f));
    right->GetComponent<Rigidbody>()->SetVelocity(Vector3(-2.0f, 1.0f, 0.0f));
    int frames = 0;
    while (left->GetComponent<Rigidbody>()->GetVelocity().x > 0.0f && frames < 60) {
        scene.Step();
        ++frames;
    }
    ASSERT_LT(frames, 60);
    ExpectNear(left->GetComponent<Rigidbody>()->GetVelocity(), Vector3(-2.0f, 1.0f, 0.0f));
    ExpectNear(right->GetComponent<Rigidbody>()->GetVelocity(), Vector3(3.0f, 0.0f, 0.5f));
    // Both saw the hit: each sent its own event about the other.
    ASSERT_EQ(scene.m_Events.size(), 2u);
    // The left ball was added first, so its event comes first in the record.
    EXPECT_EQ(scene.m_Events[0].m_Extra, right);
    EXPECT_EQ(scene.m_Events[1].m_Extra, left);
    // Pushed apart.
    EXPECT_GT(PositionOf(right).x - PositionOf(left).x, 2.0f * kBallRadius);
}

TEST(PhysicsScenes, NewHitOnlyGivesOneEventPerContact) {
    const struct {
        bool newHitOnly;
        size_t events;
    } cases[] = {{true, 2}, {false, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newHitOnly);
        PhysicsScene scene;
        const auto item = AddBlock(scene, Vector3(0.0f, 0.0f, 0.0f));
        // A ball resting in contact with the block, with no response to push it away.
        const auto ball = AddBall(scene, Vector3(0.8f, 0.0f, 0.0f), false);
        const auto collider = ball->GetComponent<Collision>();
        // With no response, nothing pushes the ball out, so the contact lasts every frame.
        collider->SetCollisionResponse(false);
        collider->SetNewHitOnly(c.newHitOnly);
        scene.Run(10);
        // Out of contact for one frame, then back: a new contact.
        ball->GetComponent<Transform>()->SetPosition(Vector3(5.0f, 0.0f, 0.0f));
        scene.Step();
        ball->GetComponent<Transform>()->SetPosition(Vector3(0.8f, 0.0f, 0.0f));
        scene.Run(10);
        EXPECT_EQ(scene.m_Events.size(), c.events);
        for (const auto& event : scene.m_Events) {
            EXPECT_EQ(event.m_Extra, item);
        }
    }
}

TEST(PhysicsScenes, EventsGoToTheTargetAndArePostedWithTheDelay) {
    PhysicsScene scene;
    const auto block = AddBlock(scene, Vector3(0.0f, 0.0f, 0.0f));
    const auto target = scene.Add();
    const auto ball = AddBall(scene, Vector3(0.8f, 0.0f, 0.0f), false);
    const auto collider = ball->GetComponent<Collision>();
    collider->SetCollisionResponse(false);
    collider->SetPostEvent(true);
    collider->SetPostEventDelay(0.5f);
    collider->SetEventMessage(L"Touched");
    collider->SetEventTarget(target);
    scene.Step();
    // A single contact frame yields four records: immediate deliveries to the ball and the target,
    // then queued postings to both.
    ASSERT_EQ(scene.m_Events.size(), 4u);
    const struct {
        bool queued;
        std::shared_ptr<GameObject> receiver;
    } expected[] = {{false, ball}, {false, target}, {true, ball}, {true, target}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scene.m_Events[i].m_Queued, expected[i].queued);
        EXPECT_EQ(scene.m_Events[i].m_Receiver, expected[i].receiver);
        EXPECT_EQ(scene.m_Events[i].m_Sender, ball);
        EXPECT_EQ(scene.m_Events[i].m_Message, L"Touched");
        EXPECT_EQ(scene.m_Events[i].m_Extra, block);
        // Only the queued postings carry the 0.5 s delay; the immediate deliveries have 0.
        EXPECT_FLOAT_EQ(scene.m_Events[i].m_Delay, expected[i].queued ? 0.5f : 0.0f);
    }
}

} // namespace
} // namespace tessera
