#pragma once
// Steers towards a target position: adds the force that turns the rigid body's velocity towards
// the target at full speed, within the body's max force for the frame.

#include "framework/MathTypes.h"
#include "physics/SteeringComponent.h"

#include <memory>

namespace tessera {

class SeekSteering : public SteeringComponent {
public:
    // The target starts at the owner's position.
    explicit SeekSteering(const std::shared_ptr<GameObject>& gameObject);
    ~SeekSteering() override;

    const Vector3& GetTargetPosition() const;
    void SetTargetPosition(const Vector3& target);

    // Throws when the owner has no Rigidbody.
    void Update() override;
    void Draw() override {}

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
