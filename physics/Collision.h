#pragma once
// Minimal for now: the abstract collider kept in a game object's collision slot. The concrete
// colliders provide Update (hit tests) and Draw (debug wireframe).

#include "framework/Component.h"

#include <memory>

namespace tessera {

class Collision : public Component {
public:
    explicit Collision(const std::shared_ptr<GameObject>& gameObject);
    ~Collision() override;
};

} // namespace tessera
