// The collision update of a stage-sized scene: 300 fixed blocks and 10 player-like balls rolling
// over them, one frame at 1/60 s, in a headless game on the game's fixed step (one update a
// frame).

#include "physics/CollisionObb.h"
#include "physics/CollisionSphere.h"
#include "physics/Gravity.h"
#include "physics/Rigidbody.h"
#include "tests/physics/PhysicsScene.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace tessera {
namespace {

using testing::PhysicsScene;

constexpr int kColumns = 20;
constexpr int kRows = 15;
constexpr int kBalls = 10;

void BuildStage(PhysicsScene& scene) {
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const auto block = scene.Add();
            block->GetComponent<Transform>()->SetPosition(
                Vector3(static_cast<float>(column), 0.0f, static_cast<float>(row)));
            block->AddComponent<Rigidbody>();
            block->AddComponent<CollisionObb>()->SetFixed(true);
        }
    }
    for (int i = 0; i < kBalls; ++i) {
        const auto ball = scene.Add();
        const auto transform = ball->GetComponent<Transform>();
        transform->SetScale(Vector3(0.75f, 0.75f, 0.75f));
        transform->SetPosition(
            Vector3(1.5f + 1.7f * static_cast<float>(i), 1.5f, 2.0f + static_cast<float>(i)));
        const auto body = ball->AddComponent<Rigidbody>();
        body->SetMass(0.125f);
        body->SetRestitution(0.8f);
        body->SetMaxSpeed(6.0f);
        const float angle = static_cast<float>(i);
        body->SetVelocity(Vector3(std::cos(angle) * 2.0f, 0.0f, std::sin(angle) * 2.0f));
        const auto gravity = ball->AddComponent<Gravity>();
        gravity->SetGravity(Vector3(0.0f, -20.0f, 0.0f));
        gravity->SetFloorHeight(-10.0f);
        ball->AddComponent<CollisionSphere>();
    }
}

// The game's whole frame through its frame function: the six passes with the rigid bodies,
// gravity and both collider passes, then the stage's draw on the null device (no view).
void WholeFrame(benchmark::State& state) {
    PhysicsScene scene;
    BuildStage(scene);
    scene.Run(30); // The balls have landed and roll.
    for (auto _ : state) {
        scene.Step();
    }
    state.SetLabel("300 fixed boxes, 10 balls");
}
BENCHMARK(WholeFrame)->Unit(benchmark::kMicrosecond);

// The colliders' own work only: the pair loops of the update pass and the late updates.
void CollisionPasses(benchmark::State& state) {
    PhysicsScene scene;
    BuildStage(scene);
    scene.Run(30);
    for (auto _ : state) {
        for (const auto& object : scene.Objects()) {
            object->GetComponent<Transform>()->SnapshotBefore();
        }
        for (const auto& object : scene.Objects()) {
            if (const auto collider = object->GetComponent<Collision>(false)) {
                collider->Update();
            }
        }
        for (const auto& object : scene.Objects()) {
            if (const auto collider = object->GetComponent<Collision>(false)) {
                collider->LateUpdate();
            }
        }
    }
    state.SetLabel("300 fixed boxes, 10 balls");
}
BENCHMARK(CollisionPasses)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tessera
