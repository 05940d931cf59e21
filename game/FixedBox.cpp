/*
 * Holds one box's scale, Euler rotation and position from construction until Create, which applies
 * them to the transform and turns the object into a hidden, fixed box collider. Create also files
 * it in the stage's fixed-box group, where FixedBoxManager later finds it.
 */
#include "game/FixedBox.h"

#include "framework/GameObjectGroup.h"
#include "framework/Stage.h"
#include "game/GameVocabulary.h"
#include "physics/CollisionObb.h"

namespace tessera {

// The construction values; Create is the one reader.
struct FixedBox::Impl {
    Vector3 m_Scale = Vector3(1.0f, 1.0f, 1.0f);
    Vector3 m_Rotation = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 m_Position = Vector3(0.0f, 0.0f, 0.0f);
};

FixedBox::FixedBox(const std::shared_ptr<Stage>& stage, const Vector3& scale, const Vector3& rotation,
                   const Vector3& position)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {
    pImpl->m_Scale = scale;
    pImpl->m_Rotation = rotation;
    pImpl->m_Position = position;
}

FixedBox::~FixedBox() = default;

void FixedBox::Create() {
    const auto transform = GetComponent<Transform>();
    transform->SetScale(pImpl->m_Scale);
    transform->SetRotation(Quat4::FromEulerAngles(pImpl->m_Rotation));
    transform->SetPosition(pImpl->m_Position);
    // The collider is fixed and undrawn, and so is the object, so the box only blocks; its picture
    // comes from the merged mesh.
    AddComponent<Rigidbody>();
    const auto collision = AddComponent<CollisionObb>();
    collision->SetFixed(true);
    collision->SetDrawEnabled(false);
    SetDrawEnabled(false);
    GetStage()->GetSharedObjectGroup(GroupName::FixedBox)->AddObject(GetThis<GameObject>());
}

} // namespace tessera
