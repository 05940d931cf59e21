#pragma once
// Moves its object by velocity: the frame's force becomes velocity, which is capped at the max
// speed, braked by friction, cut to zero per axis below the min velocity and then applied to the
// Transform together with the angular velocity. The collision response works on its velocity and
// mass, and reflects or exchanges the velocity it had at the end of its last update.

#include "framework/Component.h"
#include "framework/MathTypes.h"

#include <memory>

namespace tessera {

class Rigidbody : public Component {
public:
    explicit Rigidbody(const std::shared_ptr<GameObject>& gameObject);
    ~Rigidbody() override;

    const Vector3& GetVelocity() const;
    // Caps the length at the max speed; a velocity shorter than the min velocity becomes zero.
    void SetVelocity(const Vector3& velocity);
    void ClearVelocity();
    const Vector3& GetBeforeVelocity() const;

    float GetMaxSpeed() const;
    void SetMaxSpeed(float maxSpeed);
    const Vector3& GetMinVelocity() const;
    void SetMinVelocity(const Vector3& minVelocity);
    // Radians per second about x (pitch), y (yaw) and z (roll).
    const Vector3& GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);
    float GetMass() const;
    void SetMass(float mass);
    float GetRestitution() const;
    void SetRestitution(float restitution);
    // The force of the current frame; the object clears it before its component updates.
    const Vector3& GetForce() const;
    void SetForce(const Vector3& force);
    // Per unit mass; only negative values brake.
    float GetFriction() const;
    void SetFriction(float friction);
    // How much force steering may gather in one frame.
    float GetMaxForce() const;
    void SetMaxForce(float maxForce);
    // Read by the Transform's frame snapshot: a body that has not moved since then is stopped.
    bool IsResetStillVelocity() const;
    void SetResetStillVelocity(bool reset);

    void Update() override;
    void LateUpdate() override {}
    void Draw() override {}

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

// Adds add to total without letting total's length pass maxForce; false when total is already full.
bool AccumulateForce(Vector3& total, const Vector3& add, float maxForce);

} // namespace tessera
