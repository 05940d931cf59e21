// The simulation pinned by one number: a stage of fixed blocks, a tilted block, a moving block and
// several balls is run for a few hundred frames at the game's 60 Hz step, and every frame's
// positions, rotations, velocities and parents go into one hash. Any change to what the physics
// computes, or to the order it computes it in, shows here at once; the sanitizer build must get
// the same number, since recorded alters replay their runs against this simulation. A deliberate
// change to the simulation pins the new value, which the failure prints.

#include "physics/CollisionObb.h"
#include "physics/CollisionSphere.h"
#include "physics/Gravity.h"
#include "physics/Rigidbody.h"
#include "tests/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace tessera {
namespace {

using testing::PhysicsScene;

// FNV-1a over the bytes of the values, as they are.
class Hash {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_Value = (m_Value ^ bytes[i]) * 1099511628211ull;
        }
    }
    void Add(float value) { Add(&value, sizeof(value)); }
    void Add(std::int32_t value) { Add(&value, sizeof(value)); }
    void Add(const Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const Quat4& q) {
        Add(q.x);
        Add(q.y);
        Add(q.z);
        Add(q.w);
    }
    std::uint64_t Value() const { return m_Value; }

private:
    std::uint64_t m_Value = 14695981039346656037ull;
};

std::shared_ptr<GameObject> AddBlock(PhysicsScene& scene, const Vector3& position, const Vector3& scale,
                                     const Quat4& rotation = Quat4()) {
    const auto block = scene.Add();
    const auto transform = block->GetComponent<Transform>();
    transform->SetScale(scale);
    transform->SetRotation(rotation);
    transform->SetPosition(position);
    block->AddComponent<Rigidbody>();
    block->AddComponent<CollisionObb>()->SetFixed(true);
    return block;
}

// Set up as the game sets up its player balls.
std::shared_ptr<GameObject> AddBall(PhysicsScene& scene, const Vector3& position, const Vector3& velocity) {
    const auto ball = scene.Add();
    const auto transform = ball->GetComponent<Transform>();
    transform->SetScale(Vector3(0.75f, 0.75f, 0.75f));
    transform->SetPosition(position);
    const auto body = ball->AddComponent<Rigidbody>();
    body->SetMass(0.125f);
    body->SetRestitution(0.8f);
    body->SetMaxSpeed(6.0f);
    body->SetVelocity(velocity);
    const auto gravity = ball->AddComponent<Gravity>();
    gravity->SetGravity(Vector3(0.0f, -20.0f, 0.0f));
    gravity->SetFloorHeight(-10.0f);
    ball->AddComponent<CollisionSphere>();
    return ball;
}

std::int32_t IndexOf(const std::vector<std::shared_ptr<GameObject>>& objects,
                     const std::shared_ptr<GameObject>& object) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i] == object) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::uint64_t RunTheScene() {
    PhysicsScene scene;
    // A floor of 8 x 6 unit blocks with its top at 0.5.
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            AddBlock(scene, Vector3(static_cast<float>(column), 0.0f, static_cast<float>(row)),
                     Vector3(1.0f, 1.0f, 1.0f));
        }
    }
    // A wall across the far end, a block tilted about z beside the floor, and a platform that
    // slides along x under a ball, as a lift does.
    AddBlock(scene, Vector3(3.5f, 1.5f, 6.0f), Vector3(8.0f, 2.0f, 1.0f));
    AddBlock(scene, Vector3(-3.0f, 0.5f, 2.5f), Vector3(4.0f, 1.0f, 4.0f),
             Quat4::FromEulerAngles(Vector3(0.0f, 0.0f, 0.25f)));
    const auto platform = AddBlock(scene, Vector3(2.0f, 0.0f, -3.0f), Vector3(2.0f, 1.0f, 2.0f));
    platform->GetComponent<Collision>()->SetFixed(false);
    platform->GetComponent<Rigidbody>()->SetVelocity(Vector3(1.0f, 0.0f, 0.0f));

    // Balls dropped on the floor, rolled into the wall and into each other, onto the tilted block
    // and onto the moving platform.
    AddBall(scene, Vector3(1.0f, 3.0f, 1.0f), Vector3(0.0f, 0.0f, 0.0f));
    AddBall(scene, Vector3(2.0f, 1.5f, 2.0f), Vector3(0.5f, 0.0f, 3.0f));
    AddBall(scene, Vector3(6.0f, 1.0f, 3.0f), Vector3(-2.5f, 0.0f, 0.0f));
    AddBall(scene, Vector3(3.0f, 1.0f, 3.0f), Vector3(2.0f, 0.0f, 0.5f));
    AddBall(scene, Vector3(-3.5f, 2.5f, 2.0f), Vector3(0.0f, 0.0f, 0.0f));
    AddBall(scene, Vector3(2.0f, 2.0f, -3.0f), Vector3(0.0f, 0.0f, 0.0f));
    AddBall(scene, Vector3(5.0f, 4.0f, 1.0f), Vector3(-1.0f, 0.0f, 1.0f));

    Hash hash;
    for (int frame = 0; frame < 300; ++frame) {
        scene.Step();
        const auto& objects = scene.Objects();
        for (const auto& object : objects) {
            const auto transform = object->GetComponent<Transform>();
            hash.Add(transform->GetPosition());
            hash.Add(transform->GetQuaternion());
            hash.Add(IndexOf(objects, transform->GetParent()));
            if (const auto body = object->GetComponent<Rigidbody>(false)) {
                hash.Add(body->GetVelocity());
            }
            if (const auto gravity = object->GetComponent<Gravity>(false)) {
                hash.Add(gravity->GetGravityVelocity());
            }
        }
    }
    return hash.Value();
}

TEST(Determinism, TheSceneHashesToItsPinnedValueEveryRun) {
    const std::uint64_t first = RunTheScene();
    EXPECT_EQ(first, 0x6750c31970b57ad3ull) << std::hex << first;
    // A second run in the same process: nothing the first left behind changes the result.
    EXPECT_EQ(RunTheScene(), first);
}

} // namespace
} // namespace tessera
