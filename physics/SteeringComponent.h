#pragma once
// Base of the steering behaviours: each adds a weighted force to its object's rigid body.

#include "framework/Component.h"

#include <memory>

namespace tessera {

class SteeringComponent : public Component {
public:
    explicit SteeringComponent(const std::shared_ptr<GameObject>& gameObject);
    ~SteeringComponent() override;

    float GetWeight() const;
    void SetWeight(float weight);

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
