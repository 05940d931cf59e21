#include "physics/Rigidbody.h"

#include "framework/GameObject.h"
#include "physics/SeekSteering.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tessera {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The bodies move by the game's frame time: its last frame measured 1/60 s.
class PhysicsFrame : public testing::HeadlessGameTest {
protected:
    void SetUp() override {
        HeadlessGameTest::SetUp();
        m_Game->Step();
    }
};

std::shared_ptr<GameObject> MakeBody() {
    const auto object = CreateObject<GameObject>(nullptr);
    object->AddComponent<Rigidbody>();
    return object;
}

TEST(Rigidbody, SetVelocityCapsTheSpeedAndCutsCrawling) {
    const struct {
        Vector3 set;
        Vector3 stored;
    } cases[] = {
        {Vector3(0.3f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f)},     // shorter than the min velocity's 0.5002
        {Vector3(0.0f, 0.6f, 0.0f), Vector3(0.0f, 0.6f, 0.0f)},     // kept
        {Vector3(30.0f, 0.0f, 0.0f), Vector3(10.0f, 0.0f, 0.0f)},   // capped at the max speed
        {Vector3(0.0f, -6.0f, 8.0f), Vector3(0.0f, -6.0f, 8.0f)},   // exactly the max speed
        {Vector3(0.0f, -12.0f, 16.0f), Vector3(0.0f, -6.0f, 8.0f)}, // the direction stays
    };
    const auto body = MakeBody()->GetComponent<Rigidbody>();
    for (const auto& c : cases) {
        body->SetVelocity(c.set);
        ExpectNear(body->GetVelocity(), c.stored);
    }
    body->ClearVelocity();
    EXPECT_EQ(body->GetVelocity(), Vector3(0.0f, 0.0f, 0.0f));
}

TEST_F(PhysicsFrame, RigidbodyUpdateCutsSmallSpeedsPerAxisAndMoves) {
    const auto object = MakeBody();
    const auto body = object->GetComponent<Rigidbody>();
    const auto transform = object->GetComponent<Transform>();
    transform->SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    // Set through the force so that SetVelocity's cut does not interfere: 0.4 on x and y.
    body->SetForce(Vector3(0.4f, 0.4f, 0.0f) / kFrame);
    body->Update();
    // Vertical 0.4 is under its 0.5 threshold, horizontal 0.4 is over 0.01.
    ExpectNear(body->GetVelocity(), Vector3(0.4f, 0.0f, 0.0f));
    ExpectNear(body->GetBeforeVelocity(), Vector3(0.4f, 0.0f, 0.0f));
    ExpectNear(transform->GetPosition(), Vector3(1.0f + 0.4f * kFrame, 2.0f, 3.0f));

    // No force, no friction: the velocity stays, and the rotation is still rewritten normalised.
    transform->SetRotation(Quat4(0.0f, 0.0f, 0.0f, 2.0f));
    body->SetForce(Vector3(0.0f, 0.0f, 0.0f));
    body->Update();
    ExpectNear(body->GetVelocity(), Vector3(0.4f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(transform->GetQuaternion().w, 1.0f);

    // The angular velocity turns the object by its Euler angles times the frame.
    body->SetAngularVelocity(Vector3(0.0f, 60.0f * 0.5f, 0.0f));
    body->Update();
    EXPECT_NEAR(transform->GetQuaternion().y, std::sin(0.25f), 1e-5f);
}

TEST_F(PhysicsFrame, RigidbodyForceIsDividedByMassAndCapped) {
    const auto object = MakeBody();
    const auto body = object->GetComponent<Rigidbody>();
    body->SetMass(0.5f);
    body->SetForce(Vector3(0.0f, 0.0f, 60.0f));
    body->Update();
    ExpectNear(body->GetVelocity(), Vector3(0.0f, 0.0f, 2.0f));
    body->SetForce(Vector3(6000.0f, 0.0f, 0.0f));
    body->Update();
    EXPECT_NEAR(body->GetVelocity().Length(), 10.0f, 1e-4f);

    body->SetMass(0.0f);
    body->SetForce(Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_THROW(body->Update(), BaseException);
}

TEST_F(PhysicsFrame, RigidbodyFrictionBrakesOnlyWhenNegative) {
    const struct {
        float friction;
        float mass;
        float factor;
    } cases[] = {
        {0.5f, 1.0f, 1.0f},  // positive friction does nothing
        {-0.5f, 1.0f, 0.5f}, // halves every frame
        {-0.5f, 0.25f, 0.875f},
        {-5.0f, 1.0f, 0.0f}, // clamped to -1: stops at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.friction);
        const auto object = MakeBody();
        const auto body = object->GetComponent<Rigidbody>();
        body->SetFriction(c.friction);
        body->SetMass(c.mass);
        body->SetVelocity(Vector3(8.0f, 0.0f, 0.0f));
        body->Update();
        ExpectNear(body->GetVelocity(), Vector3(8.0f * c.factor, 0.0f, 0.0f));
    }
}

TEST(AccumulateForce, FillsUpToTheMaxForce) {
    Vector3 total(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(AccumulateForce(total, Vector3(10.0f, 0.0f, 0.0f), 30.0f));
    ExpectNear(total, Vector3(10.0f, 0.0f, 0.0f));
    EXPECT_TRUE(AccumulateForce(total, Vector3(40.0f, 0.0f, 0.0f), 30.0f));
    ExpectNear(total, Vector3(30.0f, 0.0f, 0.0f));
    EXPECT_FALSE(AccumulateForce(total, Vector3(0.0f, 5.0f, 0.0f), 30.0f));
    ExpectNear(total, Vector3(30.0f, 0.0f, 0.0f));
}

TEST(SeekSteering, SteersTowardsTheTargetWithinTheMaxForce) {
    const struct {
        const char* name;
        float weight;
        float maxSpeed;
        Vector3 velocity;
        Vector3 target;
        Vector3 force;
    } cases[] = {
        // From rest: direction times max speed, length 10, added whole.
        {"weight 1 from rest", 1.0f, 10.0f, Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 5.0f),
         Vector3(0.0f, 0.0f, 10.0f)},
        // Length 40 is cut to the max force 30 along the same direction.
        {"weight 2, max speed 20", 2.0f, 20.0f, Vector3(0.0f, 0.0f, 0.0f), Vector3(-3.0f, 0.0f, 0.0f),
         Vector3(-30.0f, 0.0f, 0.0f)},
        // Already at the target: the behaviour brakes.
        {"at the target", 1.0f, 10.0f, Vector3(2.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f),
         Vector3(-2.0f, 0.0f, 0.0f)},
        {"turning", 1.0f, 10.0f, Vector3(10.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f),
         Vector3(-10.0f, 0.0f, 10.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto object = MakeBody();
        const auto body = object->GetComponent<Rigidbody>();
        const auto seek = object->AddComponent<SeekSteering>();
        EXPECT_EQ(seek->GetTargetPosition(), Vector3(0.0f, 0.0f, 0.0f));
        seek->SetWeight(c.weight);
        seek->SetTargetPosition(c.target);
        body->SetMaxSpeed(c.maxSpeed);
        body->SetVelocity(c.velocity);
        body->SetForce(Vector3(0.0f, 0.0f, 0.0f));
        seek->Update();
        ExpectNear(body->GetForce(), c.force, 1e-4f);
    }
}

TEST(SeekSteering, StartsAtTheOwnerAndNeedsARigidbody) {
    const auto object = CreateObject<GameObject>(nullptr);
    object->GetComponent<Transform>()->SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    const auto seek = object->AddComponent<SeekSteering>();
    EXPECT_EQ(seek->GetTargetPosition(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_THROW(seek->Update(), BaseMBException);
}

TEST_F(PhysicsFrame, SeekSteeringDrivesTheBodyThroughTheObjectsUpdate) {
    const auto object = MakeBody();
    const auto seek = object->AddComponent<SeekSteering>();
    seek->SetTargetPosition(Vector3(100.0f, 0.0f, 0.0f));
    for (int frame = 0; frame < 600; ++frame) {
        object->UpdateComponents();
    }
    const auto body = object->GetComponent<Rigidbody>();
    // The force is cleared each frame; the velocity closes on the max speed towards the target.
    EXPECT_NEAR(body->GetVelocity().x, 10.0f, 1e-2f);
    EXPECT_GT(object->GetComponent<Transform>()->GetPosition().x, 10.0f);
}

} // namespace
} // namespace tessera
