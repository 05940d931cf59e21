#pragma once
// The game pads as the game reads them: four records refreshed once per drawn frame, before its
// updates, with dead zones applied to the sticks and the buttons that went down since the last
// poll. A drawn frame runs any number of updates; the frame hands each poll's edges to exactly one
// of them (ClearEdges, CarryEdges). A pad that stops answering keeps its held buttons and sticks
// but shows no edge; edges no update has seen yet wait for the pad to answer again.

#include "platform/Pads.h"

#include <cstdint>
#include <vector>

namespace tessera {

struct GamepadState {
    // The last state read successfully; the poll writes the dead-zone result into its sticks.
    platform::RawPadState state = {};
    std::uint16_t wButtons = 0;
    std::uint8_t bLeftTrigger = 0;
    std::uint8_t bRightTrigger = 0;
    // Sticks in -1..1, right stick first.
    float fThumbRX = 0.0f;
    float fThumbRY = 0.0f;
    float fThumbLX = 0.0f;
    float fThumbLY = 0.0f;
    std::uint16_t wChangedButtons = 0;
    std::uint16_t wPressedButtons = 0;
    std::uint16_t wReleasedButtons = 0;
    // The buttons of the previous successful read.
    std::uint16_t wLastButtons = 0;
    bool bConnected = false;
};

class InputState {
public:
    static constexpr int PadCount = platform::PadSource::PadCount;
    // The classic pads' own dead zones: a stick inside them on both axes reads as centred.
    static constexpr int LeftThumbDeadZone = 7849;
    static constexpr int RightThumbDeadZone = 8689;

    InputState();

    // Refreshes all four records from the process's pad source, or from the one given. Edges kept
    // by CarryEdges, and those a pad held back while it did not answer, are added to the new poll's
    // of a pad that answers.
    void PollGamepads();
    void PollGamepads(platform::PadSource& source);

    // Empties the changed, pressed and released buttons of every pad; held buttons and sticks stay.
    // Between two updates of one drawn frame: the first update has acted on the edges.
    void ClearEdges();
    // Keeps this poll's edges for the next: a drawn frame that ran no update must not lose a press.
    void CarryEdges() { m_CarryEdges = true; }

    const std::vector<GamepadState>& GetGamepads() const { return m_State; }

    // A raw stick value as a float: -32768 gives exactly -1, 32767 exactly 1.
    static float StickToFloat(std::int16_t value);

private:
    // Edges of a pad that no update has seen: kept while the pad does not answer.
    struct WaitingEdges {
        std::uint16_t m_Pressed = 0;
        std::uint16_t m_Released = 0;
    };

    std::vector<GamepadState> m_State = {};
    std::vector<WaitingEdges> m_Waiting = {};
    bool m_CarryEdges = false;
};

} // namespace tessera
