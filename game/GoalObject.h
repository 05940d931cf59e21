#pragma once
// The goal: an invisible, tiny, fixed box at the goal cell's centre. It does nothing itself; the
// main ball reaches the goal when its collider records this object as its hit object, so a ball
// touches it only once its sphere reaches the cell's centre point. The aura cylinder shows where it is.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"

#include <memory>

namespace tessera {

class Stage;

class GoalObject : public GameObject {
public:
    GoalObject(const std::shared_ptr<Stage>& stage, const Vector3& position);
    ~GoalObject() override;

    // A box 0.05 across, fixed, posting its event and giving no collision response; never drawn.
    void Create() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
