/*
 * Each frame, Update adds gravity and the support acceleration to the velocity, moves the
 * Transform, and stops the object at the floor height. LateUpdate then reads the collider's hit
 * object and probes below the owner's collider to decide whether it stands on that object's box.
 * If it does, the object is reparented to it and the hit is cleared. The support acceleration is
 * the state all of this shares. Reaching the floor, and SupportFrom, set it. Leaving a support
 * zeroes it.
 */
#include "physics/Gravity.h"

#include "framework/App.h"
#include "framework/GameObject.h"
#include "physics/CollisionCapsule.h"
#include "physics/CollisionObb.h"
#include "physics/CollisionSphere.h"
#include "physics/CollisionVolumes.h"

#include <algorithm>

namespace tessera {

struct Gravity::Impl {
    Vector3 m_Gravity = Vector3(0.0f, -9.8f, 0.0f);
    // Added to the velocity next to gravity every frame. Once it is set to -gravity, the two
    // additions cancel: with (0,-9.8,0) and (0,9.8,0), the velocity stops changing.
    Vector3 m_SupportAcceleration = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 m_GravityVelocity = Vector3(0.0f, 0.0f, 0.0f);
    float m_FloorHeight = 0.0f;
    // Multiplies the collider's size. With a sphere of radius 1 and the default 1.5, the probe
    // runs from 0.9 to 1.5 below the center, so it reaches 0.5 past the surface.
    float m_StandingProbe = 1.5f;
};

Gravity::Gravity(const std::shared_ptr<GameObject>& gameObject)
    : Component(gameObject), pImpl(std::make_unique<Impl>()) {}

Gravity::~Gravity() = default;

const Vector3& Gravity::GetGravity() const {
    return pImpl->m_Gravity;
}
void Gravity::SetGravity(const Vector3& gravity) {
    pImpl->m_Gravity = gravity;
}
float Gravity::GetFloorHeight() const {
    return pImpl->m_FloorHeight;
}
void Gravity::SetFloorHeight(float height) {
    pImpl->m_FloorHeight = height;
}
const Vector3& Gravity::GetGravityVelocity() const {
    return pImpl->m_GravityVelocity;
}
void Gravity::SetGravityVelocity(const Vector3& velocity) {
    pImpl->m_GravityVelocity = velocity;
}
const Vector3& Gravity::GetSupportAcceleration() const {
    return pImpl->m_SupportAcceleration;
}
float Gravity::GetStandingProbe() const {
    return pImpl->m_StandingProbe;
}
void Gravity::SetStandingProbe(float probe) {
    pImpl->m_StandingProbe = probe;
}

void Gravity::SetOnObject(const std::shared_ptr<GameObject>& onObject) {
    if (!onObject) {
        throw BaseException(L"無効なオブジェクトはOnObjectに設定できません。", L"if (!OnObject)",
                            L"Gravity::SetOnObject()");
    }
    // With a dead owner the call does nothing, but an empty object still throws first.
    if (IsGameObjectAlive()) {
        GetGameObject()->GetComponent<Transform>()->SetParent(onObject);
    }
}

std::shared_ptr<GameObject> Gravity::GetOnObject() const {
    if (!IsGameObjectAlive()) {
        return nullptr;
    }
    return GetGameObject()->GetComponent<Transform>()->GetParent();
}

void Gravity::ClearOnObject() {
    // Removes whatever parent the Transform has, including one not set through SetOnObject.
    if (IsGameObjectAlive() && GetOnObject()) {
        GetGameObject()->GetComponent<Transform>()->RemoveParent();
    }
}

bool Gravity::IsStandingOn(const std::shared_ptr<GameObject>& object) const {
    if (!object || !IsGameObjectAlive()) {
        return false;
    }
    // Only an object with a box collider can be stood on.
    const auto boxCollider = object->GetComponent<CollisionObb>(false);
    if (!boxCollider) {
        return false;
    }
    const OBB box = boxCollider->GetObb();
    // k below along the box's own down axis.
    const auto down = [&box](float k) { return box.m_Rot[1] * -k; };
    const float probe = pImpl->m_StandingProbe;
    const auto owner = GetGameObject();
    Vector3 from;
    Vector3 to;
    // The owner's collider types are tried in this order, and the first one found decides the
    // probe.
    if (const auto sphere = owner->GetComponent<CollisionSphere>(false)) {
        const SPHERE s = sphere->GetSphere();
        from = s.m_Center + down(0.9f * s.m_Radius);
        to = s.m_Center + down(probe * s.m_Radius);
    } else if (const auto capsule = owner->GetComponent<CollisionCapsule>(false)) {
        const CAPSULE c = capsule->GetCapsule();
        const float b = c.GetBoundingRadius();
        from = c.GetCenter() + down(0.9f * b);
        to = c.GetCenter() + down(probe * b);
    } else if (const auto obb = owner->GetComponent<CollisionObb>(false)) {
        const OBB own = obb->GetObb();
        // The largest half extent is doubled to a full extent. A box of half size 0.5 probes from
        // 0.9 to 1.5 below its center.
        const float h = std::max({own.m_Size.x, own.m_Size.y, own.m_Size.z});
        from = own.m_Center + down(2.0f * 0.9f * h);
        to = own.m_Center + down(2.0f * probe * h);
    } else {
        return false;
    }
    return HitTestSegmentObb(from, to, box);
}

void Gravity::ClampToFloor() {
    if (!IsGameObjectAlive()) {
        return;
    }
    const auto transform = GetGameObject()->GetComponent<Transform>();
    Vector3 p = transform->GetPosition();
    // At or below the floor, all velocity is dropped, the horizontal part included, and support is
    // set so that the object stays put.
    if (pImpl->m_FloorHeight >= p.y) {
        pImpl->m_GravityVelocity = Vector3(0.0f, 0.0f, 0.0f);
        p.y = pImpl->m_FloorHeight;
        pImpl->m_SupportAcceleration = -pImpl->m_Gravity;
    }
    transform->SetPosition(p);
}

void Gravity::Update() {
    if (!IsGameObjectAlive()) {
        return;
    }
    const auto transform = GetGameObject()->GetComponent<Transform>();
    const float dt = App::GetApp()->GetFrameSeconds();
    Impl& m = *pImpl;
    Vector3 p = transform->GetPosition();
    // Velocity is updated before position, so this frame's acceleration already moves the object
    // this frame.
    m.m_GravityVelocity += m.m_Gravity * dt;
    m.m_GravityVelocity += m.m_SupportAcceleration * dt;
    p += m.m_GravityVelocity * dt;
    if (m.m_FloorHeight >= p.y) {
        m.m_GravityVelocity = Vector3(0.0f, 0.0f, 0.0f);
        m.m_SupportAcceleration = -m.m_Gravity;
        p.y = m.m_FloorHeight;
    }
    transform->SetPosition(p);
}

// Gravity seen in the object's rotated frame, with its own y cancelled: on an unrotated object
// this cancels gravity, on a tilted one the sideways part makes the rider slide.
void Gravity::SupportFrom(const std::shared_ptr<GameObject>& object, Vector3* rotatedGravity) {
    // Only the world rotation is kept; scale and translation are dropped. Inverting it carries
    // gravity into the object's local frame.
    Matrix4 rotation =
        Matrix4::FromQuaternion(object->GetComponent<Transform>()->GetWorldMatrix().GetQuaternion());
    rotation.Inverse();
    const Vector3 g = TransformNormal(pImpl->m_Gravity, rotation);
    // The y part is always the opposite of world gravity's y. Only the x and z parts depend on the
    // tilt.
    pImpl->m_SupportAcceleration = Vector3(g.x, -pImpl->m_Gravity.y, g.z);
    if (rotatedGravity) {
        *rotatedGravity = g;
    }
}

void Gravity::LateUpdate() {
    if (!IsGameObjectAlive()) {
        return;
    }
    const auto collider = GetGameObject()->GetComponent<Collision>(false);
    if (!collider) {
        return;
    }
    if (const auto hit = collider->GetHitObject()) {
        if (IsStandingOn(hit)) {
            // Reparenting, new support and a velocity reset happen only when the hit is a new
            // support, not on every frame spent standing on it.
            if (GetOnObject() != hit) {
                ClearOnObject();
                SetOnObject(hit);
                SupportFrom(hit, nullptr);
                pImpl->m_GravityVelocity = Vector3(0.0f, 0.0f, 0.0f);
            }
            // Landing on, or standing on, the OnObject is no collision.
            collider->SetHitObject(nullptr);
        } else {
            // A hit that cannot be stood on drops any support, so the object falls again, and the
            // hit stays for the collider.
            ClearOnObject();
            pImpl->m_SupportAcceleration = Vector3(0.0f, 0.0f, 0.0f);
        }
        return;
    }
    // With no hit, the current parent is probed again. A null parent fails the probe, which clears
    // the support.
    const auto onObject = GetOnObject();
    if (IsStandingOn(onObject)) {
        Vector3 g;
        SupportFrom(onObject, &g);
        // Exact zeros arise only on a level support. There the velocity is held at zero, while a
        // tilted one lets velocity build up.
        if (g.x == 0.0f && g.z == 0.0f) {
            pImpl->m_GravityVelocity = Vector3(0.0f, 0.0f, 0.0f);
        }
    } else {
        ClearOnObject();
        pImpl->m_SupportAcceleration = Vector3(0.0f, 0.0f, 0.0f);
    }
}

} // namespace tessera
