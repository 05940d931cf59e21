#pragma once
// Minimal for now: the gravity slot's class. The fall and the standing come with the physics
// components.

#include "framework/Component.h"

#include <memory>

namespace tessera {

class Gravity : public Component {
public:
    explicit Gravity(const std::shared_ptr<GameObject>& gameObject);
    ~Gravity() override;

    void Update() override {}
    void LateUpdate() override {}
    void Draw() override {}
};

} // namespace tessera
