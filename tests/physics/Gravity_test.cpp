/*
 * Tests the Gravity component inside a PhysicsScene run at 60 Hz. The cases cover a fall from
 * rest, where velocity is updated before position, the clamp at the floor height, and OnObject as
 * the transform parent, including the rejection of an empty object. They also cover the standing
 * probe, a ball sliding off a tilted block, and a side block counted as a collision. AddFalling
 * builds objects that have only Gravity, and AddBox builds fixed, optionally rotated OBB blocks
 * for them to land on.
 */
#include "physics/Gravity.h"

#include "physics/CollisionObb.h"
#include "physics/CollisionSphere.h"
#include "physics/Rigidbody.h"
#include "tests/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessera {
namespace {

using testing::PhysicsScene;

constexpr float kFrame = 1.0f / 60.0f;

// Compares each axis separately, so a failure names the axis that is off; the default tolerance is
// 1e-5.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Gives the object no Rigidbody and no collider, so only Gravity moves it.
std::shared_ptr<GameObject> AddFalling(PhysicsScene& scene, const Vector3& position) {
    const auto object = scene.Add();
    object->GetComponent<Transform>()->SetPosition(position);
    object->AddComponent<Gravity>();
    return object;
}

std::shared_ptr<GameObject> AddBox(PhysicsScene& scene, const Vector3& position, const Vector3& scale,
                                   const Quat4& rotation = Quat4()) {
    const auto block = scene.Add();
    const auto transform = block->GetComponent<Transform>();
    transform->SetScale(scale);
    transform->SetRotation(rotation);
    transform->SetPosition(position);
    block->AddComponent<Rigidbody>();
    // Fixed, so a ball hitting the block cannot push it.
    block->AddComponent<CollisionObb>()->SetFixed(true);
    return block;
}

TEST(Gravity, FallsFromRestAndStopsOnTheFloor) {
    PhysicsScene scene;
    const auto object = AddFalling(scene, Vector3(1.0f, 5.0f, 0.0f));
    const auto gravity = object->GetComponent<Gravity>();
    // After one step the velocity is -9.8/60 ≈ -0.1633 and the y position is 5 - 9.8/3600 ≈
    // 4.99728.
    scene.Step();
    // The velocity is updated before the position.
    ExpectNear(object->GetComponent<Transform>()->GetPosition(),
               Vector3(1.0f, 5.0f - 9.8f * kFrame * kFrame, 0.0f));
    ExpectNear(gravity->GetGravityVelocity(), Vector3(0.0f, -9.8f * kFrame, 0.0f));

    // Without a collider it only falls, to its floor, and stays exactly there.
    scene.Run(120);
    EXPECT_EQ(object->GetComponent<Transform>()->GetPosition().y, 0.0f);
    // At rest on the floor the gravity velocity is zeroed and the support acceleration is the
    // negated gravity, (0, 9.8, 0).
    EXPECT_EQ(gravity->GetGravityVelocity(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(gravity->GetSupportAcceleration(), Vector3(0.0f, 9.8f, 0.0f));
    // Five more frames check that the floor clamp holds exactly, with no creep below zero.
    scene.Run(5);
    EXPECT_EQ(object->GetComponent<Transform>()->GetPosition().y, 0.0f);
}

TEST(Gravity, OnObjectIsTheTransformParent) {
    PhysicsScene scene;
    const auto object = AddFalling(scene, Vector3(0.0f, 2.0f, 0.0f));
    const auto block = AddBox(scene, Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f));
    const auto gravity = object->GetComponent<Gravity>();
    EXPECT_FALSE(gravity->GetOnObject());
    gravity->SetOnObject(block);
    EXPECT_EQ(object->GetComponent<Transform>()->GetParent(), block);
    EXPECT_EQ(gravity->GetOnObject(), block);
    // The second ClearOnObject, with no parent left, is expected to pass without throwing.
    gravity->ClearOnObject();
    EXPECT_FALSE(object->GetComponent<Transform>()->GetParent());
    gravity->ClearOnObject();

    try {
        // The expected exception text has three CRLF-separated parts: a message, the failed check
        // and the method name.
        gravity->SetOnObject(nullptr);
        FAIL() << "an empty OnObject was accepted";
    } catch (const BaseException& e) {
        EXPECT_EQ(
            e.GetText(),
            L"無効なオブジェクトはOnObjectに設定できません。\r\nif (!OnObject)\r\nGravity::SetOnObject()");
    }
}

TEST(Gravity, StandingProbe) {
    PhysicsScene scene;
    // The block's top face is at y = 0.5 and its half-width in x is 1.
    const auto block = AddBox(scene, Vector3(0.0f, 0.0f, 0.0f), Vector3(2.0f, 1.0f, 2.0f));
    const auto ball = AddFalling(scene, Vector3(0.0f, 1.0f, 0.0f));
    ball->AddComponent<CollisionSphere>();
    // Half the crate's height is 0.25, so at y = 1.2 its bottom is 0.45 above the block's top, and
    // at 1.3 it is 0.55 above.
    const auto crate = AddFalling(scene, Vector3(0.0f, 1.2f, 0.0f));
    crate->GetComponent<Transform>()->SetScale(Vector3(0.5f, 0.5f, 0.5f));
    crate->AddComponent<CollisionObb>();
    const auto plain = AddFalling(scene, Vector3(0.0f, 1.0f, 0.0f));
    // Has a sphere but no OBB, to serve as an OnObject with no box.
    const auto noBox = scene.Add();
    noBox->AddComponent<CollisionSphere>();

    // The ball's radius is 0.5: the probe reaches from 0.45 to 0.75 below its centre.
    const struct {
        const char* name;
        std::shared_ptr<GameObject> object;
        Vector3 position;
        std::shared_ptr<GameObject> on;
        bool standing;
    } cases[] = {
        {"sphere resting on top", ball, Vector3(0.0f, 1.0f, 0.0f), block, true},
        {"sphere just over the probe", ball, Vector3(0.0f, 1.26f, 0.0f), block, false},
        {"sphere deep in the top", ball, Vector3(0.0f, 0.5f, 0.0f), block, true},
        {"sphere beside the block", ball, Vector3(1.6f, 0.3f, 0.0f), block, false},
        {"sphere over the edge", ball, Vector3(0.99f, 1.0f, 0.0f), block, true},
        {"box on the block", crate, Vector3(0.0f, 1.2f, 0.0f), block, true},
        {"box high above", crate, Vector3(0.0f, 1.3f, 0.0f), block, false},
        {"no collider", plain, Vector3(0.0f, 1.0f, 0.0f), block, false},
        {"on an object without a box", ball, Vector3(0.0f, 1.0f, 0.0f), noBox, false},
        {"on nothing", ball, Vector3(0.0f, 1.0f, 0.0f), nullptr, false},
    };
    // The objects are reused across cases, so each case sets the position first; IsStandingOn is
    // asked directly, with no scene step.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.object->GetComponent<Transform>()->SetPosition(c.position);
        EXPECT_EQ(c.object->GetComponent<Gravity>()->IsStandingOn(c.on), c.standing);
    }
}

TEST(Gravity, BallSlidesOffATiltedBlock) {
    PhysicsScene scene;
    // Turned about z, so that gravity pulls the ball along the top face.
    const auto block = AddBox(scene, Vector3(0.0f, 0.0f, 0.0f), Vector3(4.0f, 1.0f, 4.0f),
                              Quat4::FromEulerAngles(Vector3(0.0f, 0.0f, 0.2f)));
    const auto ball = scene.Add();
    ball->GetComponent<Transform>()->SetPosition(Vector3(0.0f, 1.2f, 0.0f));
    ball->AddComponent<Rigidbody>();
    const auto gravity = ball->AddComponent<Gravity>();
    gravity->SetGravity(Vector3(0.0f, -20.0f, 0.0f));
    // The floor is lowered to -10 so the ball lands on the block, not the floor.
    gravity->SetFloorHeight(-10.0f);
    ball->AddComponent<CollisionSphere>();
    int frame = 0;
    // Steps until the ball lands, giving up after 60 frames.
    while (gravity->GetOnObject() != block && frame < 60) {
        scene.Step();
        ++frame;
    }
    ASSERT_EQ(gravity->GetOnObject(), block);
    // On a tilted face the support acceleration has an x part, unlike the straight-up support on
    // flat ground.
    EXPECT_NE(gravity->GetSupportAcceleration().x, 0.0f);

    const float startX = ball->GetComponent<Transform>()->GetPosition().x;
    scene.Run(10);
    EXPECT_LT(ball->GetComponent<Transform>()->GetPosition().x, startX);
    EXPECT_LT(gravity->GetGravityVelocity().x, 0.0f);
    // After 240 more frames the ball has slid off and rests on the floor, where support is the
    // negated gravity, (0, 20, 0).
    scene.Run(240);
    EXPECT_FALSE(gravity->GetOnObject());
    EXPECT_EQ(gravity->GetSupportAcceleration(), Vector3(0.0f, 20.0f, 0.0f));
    EXPECT_EQ(ball->GetComponent<Transform>()->GetPosition().y, -10.0f);
}

TEST(Gravity, ABlockBesideTheBallIsACollision) {
    PhysicsScene scene;
    AddBox(scene, Vector3(0.0f, 0.0f, 0.0f), Vector3(8.0f, 1.0f, 8.0f));
    // The wall spans x from 1.5 to 2.5, so the ball rolling in +x at 3 meets its face at x = 1.5.
    const auto wall = AddBox(scene, Vector3(2.0f, 1.5f, 0.0f), Vector3(1.0f, 2.0f, 8.0f));
    const auto ball = scene.Add();
    ball->GetComponent<Transform>()->SetPosition(Vector3(0.0f, 1.0f, 0.0f));
    ball->AddComponent<Rigidbody>()->SetVelocity(Vector3(3.0f, 0.0f, 0.0f));
    ball->AddComponent<Gravity>()->SetGravity(Vector3(0.0f, -20.0f, 0.0f));
    ball->AddComponent<CollisionSphere>()->SetSendEvent(true);
    scene.Run(60);
    ASSERT_FALSE(scene.m_Events.empty());
    // The first recorded event names the wall, not the floor block the ball rolls on.
    EXPECT_EQ(scene.m_Events[0].m_Extra, wall);
    EXPECT_LT(ball->GetComponent<Rigidbody>()->GetVelocity().x, 0.0f);
    EXPECT_LT(ball->GetComponent<Transform>()->GetPosition().x, 1.5f);
}

} // namespace
} // namespace tessera
