#pragma once
// The goal's visible marker: a translucent textured cylinder around the goal, grey and still
// outside the execution phase, red and turning about the vertical axis during it. Drawn in layer 1,
// after every object of layer 0.

#include "game/VertexCylinder.h"

#include <memory>

namespace tessera {

class AuraVertexCylinder : public VertexCylinder {
public:
    // A cylinder 1.5 across and 1 high with the texture "AURA_TX" (which must be registered).
    AuraVertexCylinder(const std::shared_ptr<Stage>& stage, const Vector3& position);
    ~AuraVertexCylinder() override;

    // The colour by phase; in the execution phase a turn of 3 radians a second about y.
    void Update() override;
};

} // namespace tessera
