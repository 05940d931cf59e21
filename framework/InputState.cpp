#include "framework/InputState.h"

namespace tessera {

namespace {

// Both axes must be inside the zone; outside it the values stay as read, unscaled.
void ApplyDeadZone(std::int16_t& x, std::int16_t& y, int deadZone) {
    if (x > -deadZone && x < deadZone && y > -deadZone && y < deadZone) {
        x = 0;
        y = 0;
    }
}

} // namespace

InputState::InputState() : m_State(PadCount), m_Waiting(PadCount) {}

void InputState::PollGamepads() {
    PollGamepads(platform::GetPadSource());
}

void InputState::PollGamepads(platform::PadSource& source) {
    const bool carry = m_CarryEdges;
    m_CarryEdges = false;
    for (int i = 0; i < PadCount; ++i) {
        GamepadState& pad = m_State[static_cast<std::size_t>(i)];
        WaitingEdges& waiting = m_Waiting[static_cast<std::size_t>(i)];
        // The record's edges reached no update when the frame ran none. A record read while the
        // pad was gone holds none: its edges are either seen already or waiting.
        if (carry) {
            waiting.m_Pressed = static_cast<std::uint16_t>(waiting.m_Pressed | pad.wPressedButtons);
            waiting.m_Released = static_cast<std::uint16_t>(waiting.m_Released | pad.wReleasedButtons);
        }
        pad.wLastButtons = pad.state.buttons;
        platform::RawPadState read = pad.state;
        if (!source.ReadPad(i, read)) {
            // A pad that is gone keeps its held buttons and sticks; readers test the flag first. An
            // edge it showed before was the last poll's, and no update may take it a second time.
            pad.bConnected = false;
            pad.wChangedButtons = 0;
            pad.wPressedButtons = 0;
            pad.wReleasedButtons = 0;
            continue;
        }
        const std::uint16_t carriedPressed = waiting.m_Pressed;
        const std::uint16_t carriedReleased = waiting.m_Released;
        waiting = {};
        pad.state = read;
        pad.bConnected = true;

        pad.wButtons = read.buttons;
        pad.bLeftTrigger = read.leftTrigger;
        pad.bRightTrigger = read.rightTrigger;
        pad.wChangedButtons = static_cast<std::uint16_t>(pad.wButtons ^ pad.wLastButtons);
        pad.wPressedButtons = static_cast<std::uint16_t>(pad.wChangedButtons & pad.wButtons);
        pad.wReleasedButtons = static_cast<std::uint16_t>(pad.wChangedButtons & ~pad.wButtons);
        // A press and its release between two updates reach the next update both.
        pad.wPressedButtons = static_cast<std::uint16_t>(pad.wPressedButtons | carriedPressed);
        pad.wReleasedButtons = static_cast<std::uint16_t>(pad.wReleasedButtons | carriedReleased);
        pad.wChangedButtons =
            static_cast<std::uint16_t>(pad.wChangedButtons | carriedPressed | carriedReleased);

        ApplyDeadZone(pad.state.thumbLX, pad.state.thumbLY, LeftThumbDeadZone);
        pad.fThumbLX = StickToFloat(pad.state.thumbLX);
        pad.fThumbLY = StickToFloat(pad.state.thumbLY);
        ApplyDeadZone(pad.state.thumbRX, pad.state.thumbRY, RightThumbDeadZone);
        pad.fThumbRX = StickToFloat(pad.state.thumbRX);
        pad.fThumbRY = StickToFloat(pad.state.thumbRY);
    }
}

void InputState::ClearEdges() {
    for (GamepadState& pad : m_State) {
        pad.wChangedButtons = 0;
        pad.wPressedButtons = 0;
        pad.wReleasedButtons = 0;
    }
}

float InputState::StickToFloat(std::int16_t value) {
    constexpr float negativeScale = 1.0f / 32768.0f;
    constexpr float positiveScale = 1.0f / 32767.0f;
    return static_cast<float>(value) * (value < 0 ? negativeScale : positiveScale);
}

} // namespace tessera
