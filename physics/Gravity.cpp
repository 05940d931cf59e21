#include "physics/Gravity.h"

namespace tessera {

Gravity::Gravity(const std::shared_ptr<GameObject>& gameObject) : Component(gameObject) {}

Gravity::~Gravity() = default;

} // namespace tessera
