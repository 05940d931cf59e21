/*
 * Gives the goal its transform and collider: the constructor keeps the given position, and Create
 * writes the stored scale, rotation and position into the Transform, then adds the rigid body and
 * a fixed box collider.
 */
#include "game/GoalObject.h"

#include "physics/CollisionObb.h"

namespace tessera {

struct GoalObject::Impl {
    Vector3 m_Scale = Vector3(0.05f, 0.05f, 0.05f);
    Vector3 m_Rotation = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 m_Position = Vector3(0.0f, 0.0f, 0.0f);
};

GoalObject::GoalObject(const std::shared_ptr<Stage>& stage, const Vector3& position)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {
    pImpl->m_Position = position;
}

GoalObject::~GoalObject() = default;

void GoalObject::Create() {
    const auto transform = GetComponent<Transform>();
    transform->SetScale(pImpl->m_Scale);
    transform->SetRotation(Quat4::FromEulerAngles(pImpl->m_Rotation));
    transform->SetPosition(pImpl->m_Position);
    // The ball's collision response needs a rigid body on both sides of the pair.
    AddComponent<Rigidbody>();
    const auto collision = AddComponent<CollisionObb>();
    collision->SetPostEvent(true);
    // Touches are reported as events only, so the goal never pushes the ball back.
    collision->SetCollisionResponse(false);
    collision->SetFixed(true);
    SetAlphaEnabled(true);
    SetDrawEnabled(false);
}

} // namespace tessera
