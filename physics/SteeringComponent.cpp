/*
 * Stores the weight, 1 by default, that derived behaviours such as SeekSteering multiply their
 * desired force by.
 */
#include "physics/SteeringComponent.h"

namespace tessera {

struct SteeringComponent::Impl {
    float m_Weight = 1.0f;
};

SteeringComponent::SteeringComponent(const std::shared_ptr<GameObject>& gameObject)
    : Component(gameObject), pImpl(std::make_unique<Impl>()) {}

SteeringComponent::~SteeringComponent() = default;

float SteeringComponent::GetWeight() const {
    return pImpl->m_Weight;
}

void SteeringComponent::SetWeight(float weight) {
    pImpl->m_Weight = weight;
}

} // namespace tessera
