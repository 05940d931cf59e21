#include "physics/Rigidbody.h"

namespace tessera {

struct Rigidbody::Impl {
    Vector3 m_Force = Vector3(0.0f, 0.0f, 0.0f);
};

Rigidbody::Rigidbody(const std::shared_ptr<GameObject>& gameObject)
    : Component(gameObject), pImpl(std::make_unique<Impl>()) {}

Rigidbody::~Rigidbody() = default;

const Vector3& Rigidbody::GetForce() const {
    return pImpl->m_Force;
}

void Rigidbody::SetForce(const Vector3& force) {
    pImpl->m_Force = force;
}

} // namespace tessera
