#include "physics/Collision.h"

namespace tessera {

Collision::Collision(const std::shared_ptr<GameObject>& gameObject) : Component(gameObject) {}

Collision::~Collision() = default;

} // namespace tessera
