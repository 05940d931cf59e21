#pragma once
// The spark burst of a pressed switch: five long sparks that fly outwards and slightly upwards from
// near the tile's centre for half a second, each quad facing the camera and turned by its direction
// of flight. The play stage makes one and publishes it as "PushEffect"; bursts reuse dead groups.

#include "framework/MathTypes.h"
#include "render/Particle.h"

#include <memory>

namespace tessera {

class Stage;

class PushEffect : public MultiParticle {
public:
    explicit PushEffect(const std::shared_ptr<Stage>& stage);
    ~PushEffect() override;

    // One burst at the world position.
    void InsertPush(const Vector3& position);
    // Moves and turns the sparks; ends each burst half a second after it began.
    void Update() override;
};

} // namespace tessera
