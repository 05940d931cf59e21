/*
 * Keeps pad 0's left stick readings for this frame and the one before; Update must run once a
 * frame to keep the pair one frame apart.
 */
#include "game/ControllerLTilt.h"

#include "framework/App.h"

namespace tessera {

ControllerLTilt::ControllerLTilt(const std::shared_ptr<Stage>& stage) : GameObject(stage) {}

ControllerLTilt::~ControllerLTilt() = default;

void ControllerLTilt::Update() {
    const GamepadState& pad = App::GetApp()->GetInputState().GetGamepads()[0];
    m_PreviousX = m_X;
    m_PreviousY = m_Y;
    m_X = pad.fThumbLX;
    m_Y = pad.fThumbLY;
}

} // namespace tessera
