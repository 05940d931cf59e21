#pragma once
// One rectangle of floor cells: a fixed box collider that is never drawn by itself. The stage's
// FixedBoxManager draws every box of the field as one mesh.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"

#include <memory>

namespace tessera {

class Stage;

class FixedBox : public GameObject {
public:
    // rotation: Euler angles in radians.
    FixedBox(const std::shared_ptr<Stage>& stage, const Vector3& scale, const Vector3& rotation,
             const Vector3& position);
    ~FixedBox() override;

    // Places the box, makes it a fixed box collider and joins the stage's group "FIXED_BOX", which
    // must exist.
    void Create() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
