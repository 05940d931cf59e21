/*
 * Drives the ghost block through TrapObject's signal hooks. Create gives it its block texture and
 * an idle ScaleTo before the base Create runs. Each signal's Enter starts a one-second scale to
 * full or near-zero size, and each Execute hands the ScaleTo to FollowSignalWhenIdle. Update works
 * out every frame, from the current scale, whether the collider runs.
 */
#include "game/GoastTrap.h"

#include "framework/ActionComponent.h"
#include "physics/CollisionObb.h"

namespace tessera {

namespace {

// Scaling to exactly zero would leave a singular world matrix.
constexpr float kVanished = 1e-7f;
constexpr float kScaleSeconds = 1.0f;

} // namespace

GoastTrap::GoastTrap(const std::shared_ptr<Stage>& stage, const Vector3& position, bool initiallyOn,
                     const std::wstring& switchName)
    : TrapObject(stage, Vector3(1.0f, 1.0f, 1.0f), Vector3(0.0f, 0.0f, 0.0f), position, initiallyOn,
                 switchName) {}

GoastTrap::~GoastTrap() = default;

void GoastTrap::Create() {
    SetUpBlock(L"GOASTTRAP_TX");
    SetAlphaEnabled(true);
    AddComponent<ScaleTo>()->SetUpdateEnabled(false);
    TrapObject::Create();
}

void GoastTrap::Update() {
    TrapObject::Update();
    // Full scale has length sqrt(3), about 1.73, so with equal axes the collider runs only while
    // each axis is above about 0.29.
    GetComponent<CollisionObb>()->SetUpdateEnabled(GetComponent<Transform>()->GetScale().Length() >= 0.5f);
}

void GoastTrap::OnSignalOnEnter() {
    StartScale(*GetComponent<ScaleTo>(), Vector3(1.0f, 1.0f, 1.0f), kScaleSeconds);
    GetComponent<CollisionObb>()->SetUpdateEnabled(true);
}

void GoastTrap::OnSignalOnExecute() {
    FollowSignalWhenIdle(*GetComponent<ScaleTo>(), true);
}

void GoastTrap::OnSignalOffEnter() {
    StartScale(*GetComponent<ScaleTo>(), Vector3(kVanished, kVanished, kVanished), kScaleSeconds);
    GetComponent<CollisionObb>()->SetUpdateEnabled(false);
}

void GoastTrap::OnSignalOffExecute() {
    FollowSignalWhenIdle(*GetComponent<ScaleTo>(), false);
}

} // namespace tessera
