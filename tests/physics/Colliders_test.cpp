#include "physics/CollisionObb.h"
#include "physics/CollisionSphere.h"

#include "framework/GameObjectGroup.h"
#include "physics/Gravity.h"
#include "physics/Rigidbody.h"
#include "tests/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tessera {
namespace {

using testing::PhysicsScene;

constexpr float kPi = 3.14159265358979f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

std::shared_ptr<GameObject> AddSphere(PhysicsScene& scene, const Vector3& position, float scale = 1.0f) {
    const auto object = scene.Add();
    const auto transform = object->GetComponent<Transform>();
    transform->SetScale(Vector3(scale, scale, scale));
    transform->SetPosition(position);
    object->AddComponent<Rigidbody>();
    object->AddComponent<CollisionSphere>();
    return object;
}

std::shared_ptr<GameObject> AddBox(PhysicsScene& scene, const Vector3& position, const Vector3& scale,
                                   const Quat4& rotation = Quat4()) {
    const auto object = scene.Add();
    const auto transform = object->GetComponent<Transform>();
    transform->SetScale(scale);
    transform->SetRotation(rotation);
    transform->SetPosition(position);
    object->AddComponent<Rigidbody>();
    object->AddComponent<CollisionObb>();
    return object;
}

TEST(Colliders, VolumesFollowTheTransform) {
    PhysicsScene scene;
    const auto ball = AddSphere(scene, Vector3(1.0f, 2.0f, 3.0f), 2.0f);
    const auto sphere = ball->GetComponent<CollisionSphere>();
    EXPECT_FLOAT_EQ(sphere->GetSphere().m_Radius, 1.0f);
    ExpectNear(sphere->GetSphere().m_Center, Vector3(1.0f, 2.0f, 3.0f));
    // A non-uniform scale uses its x part.
    ball->GetComponent<Transform>()->SetScale(Vector3(2.0f, 4.0f, 2.0f));
    EXPECT_FLOAT_EQ(sphere->GetSphere().m_Radius, 1.0f);
    sphere->SetMakeSize(3.0f);
    EXPECT_FLOAT_EQ(sphere->GetSphere().m_Radius, 3.0f);

    const auto block = AddBox(scene, Vector3(0.0f, 1.0f, 0.0f), Vector3(2.0f, 4.0f, 6.0f));
    const auto box = block->GetComponent<CollisionObb>();
    ExpectNear(box->GetObb().m_Size, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(box->GetObb().IsAxisAligned());
    // The make size counts once, as in the collision matrix.
    box->SetMakeSize(2.0f);
    ExpectNear(box->GetObb().m_Size, Vector3(2.0f, 4.0f, 6.0f));
    EXPECT_FLOAT_EQ(box->GetCollisionMatrix()._11, 4.0f);
    EXPECT_FALSE(box->IsDrawEnabled());
    EXPECT_FALSE(sphere->IsDrawEnabled());

    // The before volumes follow the frame's snapshot.
    block->GetComponent<Transform>()->SnapshotBefore();
    block->GetComponent<Transform>()->SetPosition(Vector3(5.0f, 1.0f, 0.0f));
    ExpectNear(box->GetBeforeObb().m_Center, Vector3(0.0f, 1.0f, 0.0f));
    ExpectNear(box->GetObb().m_Center, Vector3(5.0f, 1.0f, 0.0f));
}

// A ball crossing a box within one frame, with the box's rotation given: the hit time is the
// same whether the box takes the aligned or the oriented sweep.
TEST(Colliders, AlignedAndTurnedBoxesGiveTheSameHit) {
    float times[2] = {-1.0f, -1.0f};
    const Quat4 rotations[2] = {Quat4(), Quat4::FromEulerAngles(Vector3(0.0f, kPi / 2.0f, 0.0f))};
    for (int i = 0; i < 2; ++i) {
        PhysicsScene scene;
        const auto block = AddBox(scene, Vector3(0.0f, 0.0f, 0.0f), Vector3(0.1f, 2.0f, 2.0f), rotations[i]);
        if (i == 1) {
            // Turned a quarter, the thin side must lie along x again.
            block->GetComponent<Transform>()->SetScale(Vector3(2.0f, 2.0f, 0.1f));
        }
        EXPECT_EQ(block->GetComponent<CollisionObb>()->GetObb().IsAxisAligned(), i == 0);
        const auto ball = AddSphere(scene, Vector3(-1.0f, 0.0f, 0.0f), 0.2f);
        scene.Step();
        ball->GetComponent<Transform>()->SetPosition(Vector3(1.0f, 0.0f, 0.0f));
        ball->GetComponent<Collision>()->TestAgainst(scene.Objects());
        EXPECT_EQ(ball->GetComponent<Collision>()->GetHitObject(), block);
        times[i] = ball->GetComponent<Collision>()->GetHitTime();
    }
    EXPECT_NEAR(times[0], times[1], 1e-6f);
    // Contact after 0.85 of the 2 units travelled, within the sweep's resolution.
    const float contact = 0.85f / 2.0f / 60.0f;
    EXPECT_LE(times[0], contact);
    EXPECT_GE(times[0], contact - 0.005f);
}

TEST(Colliders, PairLoopFilters) {
    PhysicsScene scene;
    const auto mover = AddSphere(scene, Vector3(0.0f, 0.0f, 0.0f));
    const auto other = AddSphere(scene, Vector3(0.9f, 0.0f, 0.0f));
    const auto collider = mover->GetComponent<Collision>();
    const auto otherCollider = other->GetComponent<Collision>();
    const auto gravity = mover->AddComponent<Gravity>();
    scene.Step();
    ASSERT_EQ(collider->GetBeforeHitObject(), other);
    ASSERT_EQ(otherCollider->GetBeforeHitObject(), mover);
    const auto group = CreateObject<GameObjectGroup>();
    group->AddObject(other);

    const struct {
        const char* name;
        std::function<void()> arrange;
        bool hit;
    } cases[] = {
        {"overlapping", [] {}, true},
        {"partner switched off", [&] { other->SetUpdateEnabled(false); }, false},
        {"partner's collider switched off", [&] { otherCollider->SetUpdateEnabled(false); }, false},
        {"partner already hit", [&] { otherCollider->SetHitObject(other); }, false},
        {"fixed", [&] { collider->SetFixed(true); }, false},
        {"already hit", [&] { collider->SetHitObject(mover); }, false},
        {"partner excluded", [&] { collider->SetExcludeGroup(group); }, false},
        {"partner is what it stands on", [&] { gravity->SetOnObject(other); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        collider->SetFixed(false);
        collider->SetExcludeGroup(nullptr);
        collider->SetHitObject(nullptr);
        otherCollider->SetHitObject(nullptr);
        other->SetUpdateEnabled(true);
        otherCollider->SetUpdateEnabled(true);
        gravity->ClearOnObject();
        c.arrange();
        const auto before = collider->GetHitObject();
        collider->TestAgainst({mover, other});
        if (c.hit) {
            EXPECT_EQ(collider->GetHitObject(), other);
            // The partner is told in the same loop.
            EXPECT_EQ(otherCollider->GetHitObject(), mover);
        } else {
            EXPECT_EQ(collider->GetHitObject(), before);
        }
    }
}

TEST(Colliders, ExcludedObjectCanStillTestFromItsOwnLoop) {
    PhysicsScene scene;
    const auto a = AddSphere(scene, Vector3(0.0f, 0.0f, 0.0f));
    const auto b = AddSphere(scene, Vector3(0.9f, 0.0f, 0.0f));
    const auto group = CreateObject<GameObjectGroup>();
    group->AddObject(a);
    group->AddObject(b);
    a->GetComponent<Collision>()->SetExcludeGroup(group);
    EXPECT_TRUE(a->GetComponent<Collision>()->IsExcluded(b));
    EXPECT_FALSE(a->GetComponent<Collision>()->IsExcluded(a));
    scene.Step();
    EXPECT_EQ(a->GetComponent<Collision>()->GetBeforeHitObject(), b);
    b->GetComponent<Collision>()->SetExcludeGroup(group);
    scene.Step();
    EXPECT_FALSE(a->GetComponent<Collision>()->GetBeforeHitObject());
    EXPECT_FALSE(b->GetComponent<Collision>()->GetBeforeHitObject());
}

TEST(Colliders, FixedColliderNeverTestsEvenWhenItMoves) {
    PhysicsScene scene;
    const auto ball = AddSphere(scene, Vector3(0.0f, 0.0f, 0.0f));
    const auto block = AddBox(scene, Vector3(3.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f));
    block->GetComponent<Collision>()->SetFixed(true);
    ball->SetUpdateEnabled(false);
    scene.Step();
    block->GetComponent<Transform>()->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
    block->GetComponent<Collision>()->TestAgainst(scene.Objects());
    EXPECT_FALSE(block->GetComponent<Collision>()->GetHitObject());
    EXPECT_FALSE(ball->GetComponent<Collision>()->GetHitObject());
    // The ball's own loop finds the block; the fixed block records nothing.
    ball->GetComponent<Collision>()->TestAgainst(scene.Objects());
    EXPECT_EQ(ball->GetComponent<Collision>()->GetHitObject(), block);
    EXPECT_FALSE(block->GetComponent<Collision>()->GetHitObject());
}

// Runs a change once, in the component pass, between the pair loops of the objects around it.
class Changer : public Component {
public:
    explicit Changer(const std::shared_ptr<GameObject>& owner) : Component(owner) {}
    void Update() override {
        if (m_Change) {
            m_Change();
            m_Change = nullptr;
        }
    }
    void Draw() override {}
    std::function<void()> m_Change{};
};

// A fixed block that changes after one ball's pair loop has looked at it and before another's:
// the second ball meets the block as it is now, not as the first one saw it.
TEST(Colliders, AnObjectChangedDuringThePassIsMetAsItIsNow) {
    const struct {
        const char* name;
        std::function<void(GameObject& block)> change;
    } cases[] = {
        {"moved onto the ball",
         [](GameObject& block) { block.GetComponent<Transform>()->SetPosition(Vector3(4.5f, 0.0f, 6.0f)); }},
        // The sweep runs along the pair's relative move against where the block is now, so a
        // block that came half a unit short of the ball still hits it.
        {"moved towards the ball",
         [](GameObject& block) { block.GetComponent<Transform>()->SetPosition(Vector3(4.0f, 0.0f, 4.5f)); }},
        {"grown over the ball",
         [](GameObject& block) { block.GetComponent<CollisionObb>()->SetMakeSize(8.0f); }},
        {"turned into the ball",
         [](GameObject& block) {
             block.GetComponent<Transform>()->SetRotation(
                 Quat4::FromAxisAngle(Vector3(0.0f, 1.0f, 0.0f), 0.5f * kPi));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        const auto first = AddSphere(scene, Vector3(0.0f, 0.0f, 0.0f));
        const auto changer = scene.Add()->AddComponent<Changer>();
        const auto block = AddBox(scene, Vector3(4.0f, 0.0f, 3.0f), Vector3(6.0f, 1.0f, 1.0f));
        block->GetComponent<Collision>()->SetFixed(true);
        const auto second = AddSphere(scene, Vector3(4.0f, 0.0f, 6.0f));
        for (const auto& ball : {first, second}) {
            ball->GetComponent<Collision>()->SetSendEvent(true);
        }
        scene.Step();
        ASSERT_TRUE(scene.m_Events.empty());

        changer->m_Change = [&] { c.change(*block); };
        scene.Step();
        ASSERT_EQ(scene.m_Events.size(), 1u);
        EXPECT_EQ(scene.m_Events[0].m_Receiver, second);
        EXPECT_EQ(scene.m_Events[0].m_Extra, block);
    }
}

TEST(Colliders, HitNormals) {
    PhysicsScene scene;
    const auto ball = AddSphere(scene, Vector3(0.0f, 2.0f, 0.0f));
    const auto other = AddSphere(scene, Vector3(0.0f, 0.0f, 0.0f), 2.0f);
    const auto block = AddBox(scene, Vector3(0.0f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f));
    const auto crate = AddBox(scene, Vector3(0.3f, 1.5f, 0.0f), Vector3(1.0f, 1.0f, 1.0f));
    Vector3 normal;
    Vector3 point;
    ball->GetComponent<Collision>()->GetHitNormal(other, normal, point);
    ExpectNear(normal, Vector3(0.0f, 1.0f, 0.0f));
    ExpectNear(point, Vector3(0.0f, 1.0f, 0.0f));
    ball->GetComponent<Collision>()->GetHitNormal(block, normal, point);
    ExpectNear(normal, Vector3(0.0f, 1.0f, 0.0f));
    ExpectNear(point, Vector3(0.0f, 1.0f, 0.0f));
    block->GetComponent<Collision>()->GetHitNormal(ball, normal, point);
    ExpectNear(normal, Vector3(0.0f, -1.0f, 0.0f));
    ExpectNear(point, Vector3(0.0f, 1.0f, 0.0f));
    // Box on box: snapped to the partner's nearest axis.
    crate->GetComponent<Collision>()->GetHitNormal(block, normal, point);
    ExpectNear(normal, Vector3(0.0f, 1.0f, 0.0f));
    ExpectNear(point, Vector3(0.3f, 1.0f, 0.0f));
    // No collider: the outputs stay as they were.
    const auto bare = scene.Add();
    normal = Vector3(7.0f, 7.0f, 7.0f);
    ball->GetComponent<Collision>()->GetHitNormal(bare, normal, point);
    EXPECT_EQ(normal, Vector3(7.0f, 7.0f, 7.0f));
}

TEST(Colliders, Escapes) {
    PhysicsScene scene;
    const auto block = AddBox(scene, Vector3(0.0f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f));
    const auto ball = AddSphere(scene, Vector3(0.5f, 0.9f, 0.0f));
    // A sphere sits 1.15 radii from the contact point.
    ball->GetComponent<Collision>()->CollisionEscape(block, Vector3(0.0f, 2.0f, 0.0f),
                                                     Vector3(0.5f, 1.0f, 0.0f));
    ExpectNear(ball->GetComponent<Transform>()->GetPosition(), Vector3(0.5f, 1.575f, 0.0f));
    // Out of the box it stands on, along the snapped axis.
    ball->GetComponent<Transform>()->SetPosition(Vector3(0.3f, 1.1f, 0.1f));
    ball->GetComponent<Collision>()->EscapeFromObb(block);
    ExpectNear(ball->GetComponent<Transform>()->GetPosition(), Vector3(0.3f, 1.575f, 0.1f));

    // A box out of a sphere by the overlap plus the margin.
    const auto crate = AddBox(scene, Vector3(0.0f, 3.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f));
    const auto other = AddSphere(scene, Vector3(0.0f, 2.0f, 0.0f));
    crate->GetComponent<Collision>()->CollisionEscape(other, Vector3(0.0f, 1.0f, 0.0f),
                                                      Vector3(0.0f, 2.5f, 0.0f));
    ExpectNear(crate->GetComponent<Transform>()->GetPosition(), Vector3(0.0f, 3.075f, 0.0f));

    // Stepwise out of a box: a few growing steps suffice for a shallow overlap...
    crate->GetComponent<Transform>()->SetPosition(Vector3(0.0f, 1.4f, 0.0f));
    crate->GetComponent<Collision>()->CollisionEscape(block, Vector3(0.0f, 1.0f, 0.0f), Vector3());
    const float y = crate->GetComponent<Transform>()->GetPosition().y;
    EXPECT_GT(y, 1.5f);
    EXPECT_LT(y, 2.0f);
    EXPECT_FALSE(HitTestObbObb(crate->GetComponent<CollisionObb>()->GetObb(),
                               block->GetComponent<CollisionObb>()->GetObb()));
    // ...while one buried in a huge box stops after 31 moves.
    const auto hill = AddBox(scene, Vector3(0.0f, 0.0f, 0.0f), Vector3(2000.0f, 2000.0f, 2000.0f));
    crate->GetComponent<Transform>()->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
    crate->GetComponent<Collision>()->CollisionEscape(hill, Vector3(1.0f, 0.0f, 0.0f), Vector3());
    // Steps of 0.15 x 0.6 growing by 1.2: their sum over 31 moves.
    const float expected = 0.09f * (std::pow(1.2f, 31.0f) - 1.0f) / 0.2f;
    EXPECT_NEAR(crate->GetComponent<Transform>()->GetPosition().x, expected, expected * 1e-4f);
    // A partner without a collider: nothing moves.
    const auto bare = scene.Add();
    crate->GetComponent<Collision>()->CollisionEscape(bare, Vector3(1.0f, 0.0f, 0.0f), Vector3());
    EXPECT_NEAR(crate->GetComponent<Transform>()->GetPosition().x, expected, expected * 1e-4f);
}

TEST(Colliders, MovingBoxesMeet) {
    PhysicsScene scene;
    const auto small = AddBox(scene, Vector3(-2.5f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f));
    const auto large = AddBox(scene, Vector3(0.0f, 0.0f, 0.0f), Vector3(3.0f, 1.0f, 1.0f));
    small->GetComponent<Rigidbody>()->SetVelocity(Vector3(6.0f, 0.0f, 0.0f));
    small->GetComponent<Collision>()->SetSendEvent(true);
    int frames = 0;
    while (scene.m_Events.empty() && frames < 60) {
        scene.Step();
        ++frames;
    }
    ASSERT_EQ(scene.m_Events.size(), 1u);
    EXPECT_EQ(scene.m_Events[0].m_Extra, large);
    // The gap of 0.5 closes at 6 units per second: about 5 frames.
    EXPECT_NEAR(static_cast<float>(frames), 5.0f, 1.0f);
    // Equal masses: the moving box stops and the other takes its velocity.
    ExpectNear(small->GetComponent<Rigidbody>()->GetVelocity(), Vector3(0.0f, 0.0f, 0.0f));
    ExpectNear(large->GetComponent<Rigidbody>()->GetVelocity(), Vector3(6.0f, 0.0f, 0.0f));
}

} // namespace
} // namespace tessera
