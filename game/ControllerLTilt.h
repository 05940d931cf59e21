#pragma once
// Pad 0's left stick as it reads now and as it read the frame before, so menus can act once per
// push: a push is the frame in which a value crosses a threshold the previous one had not. Stages
// share it as "ControllerStick".

#include "framework/GameObject.h"

#include <memory>

namespace tessera {

class ControllerLTilt : public GameObject {
public:
    explicit ControllerLTilt(const std::shared_ptr<Stage>& stage);
    ~ControllerLTilt() override;

    // Also when pad 0 has stopped answering: it keeps its last reading.
    void Update() override;

    // -1..1, y positive up.
    float GetX() const { return m_X; }
    float GetPreviousX() const { return m_PreviousX; }
    float GetY() const { return m_Y; }
    float GetPreviousY() const { return m_PreviousY; }

private:
    float m_X = 0.0f;
    float m_PreviousX = 0.0f;
    float m_Y = 0.0f;
    float m_PreviousY = 0.0f;
};

} // namespace tessera
