#pragma once
// Minimal for now: the rigid-body slot's class with the force that the game object clears before
// each frame's component updates. The motion itself comes with the physics components.

#include "framework/Component.h"
#include "framework/MathTypes.h"

#include <memory>

namespace tessera {

class Rigidbody : public Component {
public:
    explicit Rigidbody(const std::shared_ptr<GameObject>& gameObject);
    ~Rigidbody() override;

    const Vector3& GetForce() const;
    void SetForce(const Vector3& force);

    void Update() override {}
    void LateUpdate() override {}
    void Draw() override {}

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
