/*
 * Keeps an object's scale, rotation and position as a current pose and a before pose, each holding
 * local and world values, and rebuilds the matrices after every change. Setters write the local
 * inputs, converting from world terms when a parent is set, and then call UpdateMatrix.
 * UpdateMatrix composes the local matrix and multiplies it by the parent's unscaled world matrix.
 * SnapshotBefore copies the current pose into the before pose, and RewindToTime blends back toward
 * it. The parent is held weakly, so a parent that is gone leaves the child treated as having none.
 */
#include "framework/Transform.h"

#include "framework/App.h"
#include "framework/GameObject.h"

#include <algorithm>

namespace tessera {

namespace {

// Scale, local rotation and local position are the inputs of UpdateMatrix; both matrices and the
// world rotation and position are its outputs.
struct Pose {
    Matrix4 m_LocalMatrix{};
    Matrix4 m_WorldMatrix{};
    Vector3 m_Scale = Vector3(1.0f, 1.0f, 1.0f);
    Quat4 m_LocalRotation = Quat4(0.0f, 0.0f, 0.0f, 1.0f);
    Quat4 m_WorldRotation = Quat4(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3 m_LocalPosition = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 m_WorldPosition = Vector3(0.0f, 0.0f, 0.0f);
};

// The parent's world matrix without its scale: a child never inherits the parent's scale.
Matrix4 ParentFrame(const GameObject& parent) {
    Matrix4 frame = parent.GetComponent<Transform>()->GetWorldMatrix();
    frame.RemoveScale();
    return frame;
}

} // namespace

// Only SnapshotBefore writes m_Before, and only the GetBefore getters read it.
struct Transform::Impl {
    bool m_FirstUpdateDone = false;
    bool m_Orbit = false;
    std::weak_ptr<GameObject> m_Parent{};
    Pose m_Before{};
    Pose m_Current{};
};

Transform::Transform(const std::shared_ptr<GameObject>& gameObject)
    : Component(gameObject), pImpl(std::make_unique<Impl>()) {}

Transform::~Transform() = default;

const Vector3& Transform::GetScale() const {
    return pImpl->m_Current.m_Scale;
}
void Transform::SetScale(const Vector3& scale) {
    pImpl->m_Current.m_Scale = scale;
    UpdateMatrix();
}
const Quat4& Transform::GetQuaternion() const {
    return pImpl->m_Current.m_WorldRotation;
}
const Vector3& Transform::GetPosition() const {
    return pImpl->m_Current.m_WorldPosition;
}
const Quat4& Transform::GetLocalQuaternion() const {
    return pImpl->m_Current.m_LocalRotation;
}
const Vector3& Transform::GetLocalPosition() const {
    return pImpl->m_Current.m_LocalPosition;
}
const Matrix4& Transform::GetLocalMatrix() const {
    return pImpl->m_Current.m_LocalMatrix;
}
const Matrix4& Transform::GetWorldMatrix() const {
    return pImpl->m_Current.m_WorldMatrix;
}
const Vector3& Transform::GetBeforeScale() const {
    return pImpl->m_Before.m_Scale;
}
const Quat4& Transform::GetBeforeQuaternion() const {
    return pImpl->m_Before.m_WorldRotation;
}
const Vector3& Transform::GetBeforePosition() const {
    return pImpl->m_Before.m_WorldPosition;
}
const Matrix4& Transform::GetBeforeWorldMatrix() const {
    return pImpl->m_Before.m_WorldMatrix;
}
bool Transform::IsOrbit() const {
    return pImpl->m_Orbit;
}
void Transform::SetOrbit(bool orbit) {
    pImpl->m_Orbit = orbit;
}

void Transform::SetRotation(const Quat4& rotation) {
    auto& pose = pImpl->m_Current;
    if (const auto parent = GetParent()) {
        // The wanted world rotation is made relative to the parent by combining it with the
        // rotation of the inverted parent frame.
        Matrix4 toParent = ParentFrame(*parent);
        toParent.Inverse();
        pose.m_LocalRotation = rotation;
        pose.m_LocalRotation.Multiply(toParent.GetQuaternion());
    } else {
        pose.m_LocalRotation = rotation;
    }
    UpdateMatrix();
}

void Transform::SetPosition(const Vector3& position) {
    auto& pose = pImpl->m_Current;
    if (GetParent()) {
        // Only the gap between the wanted and the present world position is added; e.g. a world
        // position of (2,0,0) set to (5,0,0) adds (3,0,0) to the local position.
        pose.m_LocalPosition += position - pose.m_WorldPosition;
    } else {
        pose.m_LocalPosition = position;
    }
    UpdateMatrix();
}

std::shared_ptr<GameObject> Transform::GetParent() const {
    return pImpl->m_Parent.lock();
}

void Transform::SetParent(const std::shared_ptr<GameObject>& parent) {
    if (!parent) {
        RemoveParent();
        return;
    }
    // A parent already set is dropped first, so the lines below start from a pose with no parent.
    if (GetParent()) {
        RemoveParent();
    }
    pImpl->m_Parent = parent;
    Matrix4 toParent = ParentFrame(*parent);
    toParent.Inverse();
    // Without a parent until now, the local matrix is the world matrix.
    const Matrix4 local = pImpl->m_Current.m_LocalMatrix * toParent;
    // Only rotation and translation come from the relative matrix; the object's own scale is kept
    // as it was.
    pImpl->m_Current.m_LocalRotation = local.GetQuaternion();
    pImpl->m_Current.m_LocalPosition = local.GetTranslation();
    UpdateMatrix();
}

void Transform::RemoveParent() {
    auto& pose = pImpl->m_Current;
    // World values become the local ones, so the object stays where it was in the world.
    pImpl->m_Parent.reset();
    pose.m_LocalRotation = pose.m_WorldRotation;
    pose.m_LocalPosition = pose.m_WorldPosition;
    UpdateMatrix();
}

void Transform::UpdateMatrix() {
    // On an object that is no longer alive nothing is recomputed, and the pose keeps its last
    // matrices.
    if (!IsGameObjectAlive()) {
        return;
    }
    auto& pose = pImpl->m_Current;
    // With orbit set, translation comes before rotation, so the local rotation also swings the
    // position; otherwise the object rotates in place and then moves.
    if (pImpl->m_Orbit) {
        pose.m_LocalMatrix.ScaleTranslateRotate(pose.m_Scale, pose.m_LocalPosition, pose.m_LocalRotation);
    } else {
        pose.m_LocalMatrix.ScaleRotateTranslate(pose.m_Scale, pose.m_LocalRotation, pose.m_LocalPosition);
    }
    if (const auto parent = GetParent()) {
        // The local matrix comes first, then the parent's unscaled frame, so the parent's rotation
        // and position carry the child but its scale does not.
        pose.m_WorldMatrix = pose.m_LocalMatrix * ParentFrame(*parent);
        pose.m_WorldRotation = pose.m_WorldMatrix.GetQuaternion();
        pose.m_WorldPosition = pose.m_WorldMatrix.GetTranslation();
    } else {
        pose.m_WorldMatrix = pose.m_LocalMatrix;
        pose.m_WorldRotation = pose.m_LocalRotation;
        pose.m_WorldPosition = pose.m_LocalPosition;
    }
}

void Transform::SnapshotBefore() {
    GetGameObject();
    pImpl->m_Before = pImpl->m_Current;
}

void Transform::RewindToTime(float time) {
    // The app's length of the last frame is the full span of the blend.
    RewindToTime(time, App::GetApp()->GetFrameSeconds());
}

void Transform::RewindToTime(float time, float frameSeconds) {
    // The blend factor runs from 0, which gives the before pose, to 1, which keeps the current
    // pose; e.g. time 0.008 with frameSeconds 0.016 gives c = 0.5, halfway between them.
    const float c = std::clamp(time / frameSeconds, 0.0f, 1.0f);
    const auto& before = pImpl->m_Before;
    auto& pose = pImpl->m_Current;
    pose.m_Scale = before.m_Scale * (1.0f - c) + pose.m_Scale * c;
    // Rotation is interpolated on the sphere and then normalized; the world values follow from the
    // blended local ones through UpdateMatrix.
    pose.m_LocalRotation = Quat4::Slerp(before.m_LocalRotation, pose.m_LocalRotation, c);
    pose.m_LocalRotation.Normalize();
    pose.m_LocalPosition = before.m_LocalPosition * (1.0f - c) + pose.m_LocalPosition * c;
    UpdateMatrix();
}

void Transform::Update() {
    // Rebuilding on every update makes the child follow the parent's latest world matrix.
    UpdateMatrix();
    // On the first frame the before pose would otherwise be the default one at the origin.
    if (!pImpl->m_FirstUpdateDone) {
        SnapshotBefore();
        pImpl->m_FirstUpdateDone = true;
    }
}

} // namespace tessera
