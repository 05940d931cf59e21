#pragma once
// The rising score sprite of a pick-up: it starts one unit above the item, rises at 2 units a
// second and grows from 1 to about 3.5 before it vanishes after half a second. The play stage makes
// one and publishes it as "ScorePoint"; every item uses it, and dead sprites are reused.

#include "framework/MathTypes.h"
#include "render/Particle.h"

#include <memory>

namespace tessera {

class Stage;

class ScorePointEffect : public MultiParticle {
public:
    explicit ScorePointEffect(const std::shared_ptr<Stage>& stage);
    ~ScorePointEffect() override;

    // One sprite rising from the world position.
    void InsertPoint(const Vector3& position);
    void Update() override;
};

} // namespace tessera
