#pragma once
// Short bursts of seven yellow sparks: at a failure, at the goal and when a score item is taken.
// Each burst lives half a second of frame time; a finished burst's group is reused by the next.

#include "framework/MathTypes.h"
#include "render/Particle.h"

#include <memory>

namespace tessera {

class MultiSpark : public MultiParticle {
public:
    static constexpr unsigned SparksPerBurst = 7;
    // Seconds a burst lives.
    static constexpr float BurstLife = 0.5f;

    explicit MultiSpark(const std::shared_ptr<Stage>& stage);
    ~MultiSpark() override;

    // Starts a burst at a world position.
    void InsertSpark(const Vector3& position);
    // Moves the sparks by the frame time and puts out the bursts that are over.
    void Update() override;
};

} // namespace tessera
