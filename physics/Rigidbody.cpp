/*
 * Holds a body's motion state and advances the Transform once per frame. Update applies force, the
 * speed cap, friction and per-axis minimums in that order, then moves and rotates. It keeps the
 * final velocity for the collision response. AccumulateForce lets several steering behaviours
 * share the body's force without exceeding its max force.
 */
#include "physics/Rigidbody.h"

#include "framework/App.h"
#include "framework/GameObject.h"

#include <algorithm>
#include <cmath>

namespace tessera {

struct Rigidbody::Impl {
    Vector3 m_Velocity = Vector3(0.0f, 0.0f, 0.0f);
    bool m_ResetStillVelocity = false;
    Vector3 m_BeforeVelocity = Vector3(0.0f, 0.0f, 0.0f);
    float m_MaxSpeed = 10.0f;
    // Used per axis in Update. SetVelocity uses only its length, about 0.5002 for the default.
    Vector3 m_MinVelocity = Vector3(0.01f, 0.5f, 0.01f);
    Vector3 m_AngularVelocity = Vector3(0.0f, 0.0f, 0.0f);
    float m_Mass = 1.0f;
    float m_Restitution = 1.0f;
    Vector3 m_Force = Vector3(0.0f, 0.0f, 0.0f);
    float m_Friction = 0.0f;
    float m_MaxForce = 30.0f;
};

Rigidbody::Rigidbody(const std::shared_ptr<GameObject>& gameObject)
    : Component(gameObject), pImpl(std::make_unique<Impl>()) {}

Rigidbody::~Rigidbody() = default;

const Vector3& Rigidbody::GetVelocity() const {
    return pImpl->m_Velocity;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    Vector3 v = velocity;
    const float length = v.Length();
    if (length > pImpl->m_MaxSpeed) {
        // For example, a max of 10 and (30,40,0) of length 50 give (6,8,0). A negative max speed
        // gives zero rather than a reversed vector.
        v = v.Normalized() * std::max(pImpl->m_MaxSpeed, 0.0f);
    }
    // Compares whole lengths. With the default, a purely horizontal velocity of 0.3 is zeroed
    // here, though Update's per-axis test would keep it.
    if (v.Length() < pImpl->m_MinVelocity.Length()) {
        v = Vector3(0.0f, 0.0f, 0.0f);
    }
    pImpl->m_Velocity = v;
}

void Rigidbody::ClearVelocity() {
    SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
}

const Vector3& Rigidbody::GetBeforeVelocity() const {
    return pImpl->m_BeforeVelocity;
}

float Rigidbody::GetMaxSpeed() const {
    return pImpl->m_MaxSpeed;
}
void Rigidbody::SetMaxSpeed(float maxSpeed) {
    pImpl->m_MaxSpeed = maxSpeed;
}
const Vector3& Rigidbody::GetMinVelocity() const {
    return pImpl->m_MinVelocity;
}
void Rigidbody::SetMinVelocity(const Vector3& minVelocity) {
    pImpl->m_MinVelocity = minVelocity;
}
const Vector3& Rigidbody::GetAngularVelocity() const {
    return pImpl->m_AngularVelocity;
}
void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    pImpl->m_AngularVelocity = angularVelocity;
}
float Rigidbody::GetMass() const {
    return pImpl->m_Mass;
}
void Rigidbody::SetMass(float mass) {
    pImpl->m_Mass = mass;
}
float Rigidbody::GetRestitution() const {
    return pImpl->m_Restitution;
}
void Rigidbody::SetRestitution(float restitution) {
    pImpl->m_Restitution = restitution;
}
const Vector3& Rigidbody::GetForce() const {
    return pImpl->m_Force;
}
void Rigidbody::SetForce(const Vector3& force) {
    pImpl->m_Force = force;
}
float Rigidbody::GetFriction() const {
    return pImpl->m_Friction;
}
void Rigidbody::SetFriction(float friction) {
    pImpl->m_Friction = friction;
}
float Rigidbody::GetMaxForce() const {
    return pImpl->m_MaxForce;
}
void Rigidbody::SetMaxForce(float maxForce) {
    pImpl->m_MaxForce = maxForce;
}
bool Rigidbody::IsResetStillVelocity() const {
    return pImpl->m_ResetStillVelocity;
}
void Rigidbody::SetResetStillVelocity(bool reset) {
    pImpl->m_ResetStillVelocity = reset;
}

void Rigidbody::Update() {
    if (!IsGameObjectAlive()) {
        return;
    }
    const auto transform = GetGameObject()->GetComponent<Transform>();
    const float dt = App::GetApp()->GetFrameSeconds();
    Impl& m = *pImpl;

    // A zero force skips the division entirely.
    if (m.m_Force.Length() > 0.0f) {
        // A massless body throws the vector's division error.
        m.m_Velocity += m.m_Force / m.m_Mass * dt;
    }
    if (m.m_Velocity.Length() >= m.m_MaxSpeed) {
        m.m_Velocity = m.m_Velocity.Normalized() * m.m_MaxSpeed;
    }
    // k lies in [-1, 0], so the velocity is scaled by 1 + k. Friction -0.1 at mass 2 scales it by
    // 0.8 each frame, whatever dt is. Positive friction has no effect.
    const float k = std::clamp(m.m_Friction * m.m_Mass, -1.0f, 0.0f);
    m.m_Velocity += m.m_Velocity * k;
    // Applied after friction, so braking can push a component under its threshold within the same
    // frame.
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(m.m_Velocity[axis]) < m.m_MinVelocity[axis]) {
            m.m_Velocity[axis] = 0.0f;
        }
    }

    transform->SetPosition(transform->GetPosition() + m.m_Velocity * dt);
    Quat4 rotation = transform->GetQuaternion();
    rotation.Multiply(Quat4::FromEulerAngles(m.m_AngularVelocity * dt));
    // Renormalizing keeps the quaternion unit length as small steps pile up.
    rotation.Normalize();
    transform->SetRotation(rotation);

    // Taken after every clamp, so it matches what actually moved the object.
    m.m_BeforeVelocity = m.m_Velocity;
}

bool AccumulateForce(Vector3& total, const Vector3& add, float maxForce) {
    const float remaining = maxForce - total.Length();
    if (remaining <= 0.0f) {
        return false;
    }
    // For example, a max of 30, a total of length 20 and an add of length 15 leave 10 remaining,
    // so the add is cut to length 10.
    if (add.Length() < remaining) {
        total += add;
    } else {
        total += add.Normalized() * remaining;
    }
    // Also true when add was cut short.
    return true;
}

} // namespace tessera
