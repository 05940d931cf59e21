#pragma once
// The black plinth under a switch tile. It only shows; it has no collider and no link to its switch.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"

#include <memory>

namespace tessera {

class Stage;

class SwitchBase : public GameObject {
public:
    // position: the switch cell's; the plinth sits 0.5 lower.
    SwitchBase(const std::shared_ptr<Stage>& stage, const Vector3& position);
    ~SwitchBase() override;

    void Create() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
