/*
 * Each update, adds a force to the owner's Rigidbody. That force is the weighted difference
 * between full-speed velocity towards the target and the current velocity. It is merged into the
 * frame's force through AccumulateForce.
 */
#include "physics/SeekSteering.h"

#include "framework/GameObject.h"

namespace tessera {

struct SeekSteering::Impl {
    Vector3 m_TargetPosition = Vector3(0.0f, 0.0f, 0.0f);
};

SeekSteering::SeekSteering(const std::shared_ptr<GameObject>& gameObject)
    : SteeringComponent(gameObject), pImpl(std::make_unique<Impl>()) {
    // A null object leaves the target at the origin.
    if (gameObject) {
        pImpl->m_TargetPosition = gameObject->GetComponent<Transform>()->GetPosition();
    }
}

SeekSteering::~SeekSteering() = default;

const Vector3& SeekSteering::GetTargetPosition() const {
    return pImpl->m_TargetPosition;
}

void SeekSteering::SetTargetPosition(const Vector3& target) {
    pImpl->m_TargetPosition = target;
}

void SeekSteering::Update() {
    if (!IsGameObjectAlive()) {
        return;
    }
    const auto owner = GetGameObject();
    const auto body = owner->GetComponent<Rigidbody>();
    const auto transform = owner->GetComponent<Transform>();
    const Vector3 direction = (pImpl->m_TargetPosition - transform->GetPosition()).Normalized();
    // For example, max speed 10, velocity (0,0,0) and a target along +x give (10,0,0) times the
    // weight.
    const Vector3 desired = (direction * body->GetMaxSpeed() - body->GetVelocity()) * GetWeight();
    // Builds on force that other steering gathered earlier this frame. When the total is already
    // full, this force is dropped.
    Vector3 total = body->GetForce();
    AccumulateForce(total, desired, body->GetMaxForce());
    body->SetForce(total);
}

} // namespace tessera
