/*
 * Keeps a capsule collider's diameter and height and builds its world capsule from them: an
 * upright segment through the object's origin under the world matrix, plus a copy of it moved to
 * the frame's starting position.
 */
#include "physics/CollisionCapsule.h"

#include "framework/GameObject.h"

namespace tessera {

struct CollisionCapsule::Impl {
    float m_MakeDiameter = 1.0f;
    float m_MakeHeight = 1.0f;
};

CollisionCapsule::CollisionCapsule(const std::shared_ptr<GameObject>& gameObject)
    : Collision(gameObject), pImpl(std::make_unique<Impl>()) {}

CollisionCapsule::~CollisionCapsule() = default;

float CollisionCapsule::GetMakeDiameter() const {
    return pImpl->m_MakeDiameter;
}
void CollisionCapsule::SetMakeDiameter(float diameter) {
    pImpl->m_MakeDiameter = diameter;
}
float CollisionCapsule::GetMakeHeight() const {
    return pImpl->m_MakeHeight;
}
void CollisionCapsule::SetMakeHeight(float height) {
    pImpl->m_MakeHeight = height;
}

CAPSULE CollisionCapsule::GetCapsule() const {
    // Height 2 and diameter 1 give local ends at y = -1 and y = 1 and a radius of 0.5 before the
    // matrix's x scale applies.
    const float half = pImpl->m_MakeHeight * 0.5f;
    return CAPSULE(pImpl->m_MakeDiameter * 0.5f, Vector3(0.0f, -half, 0.0f), Vector3(0.0f, half, 0.0f),
                   GetGameObject()->GetComponent<Transform>()->GetWorldMatrix());
}

CAPSULE CollisionCapsule::GetBeforeCapsule() const {
    CAPSULE c = GetCapsule();
    // The shift is a pure translation, so the capsule keeps its current orientation.
    const Vector3 shift =
        GetGameObject()->GetComponent<Transform>()->GetBeforeWorldMatrix().GetTranslation() - c.GetCenter();
    c.m_PointBottom += shift;
    c.m_PointTop += shift;
    return c;
}

} // namespace tessera
