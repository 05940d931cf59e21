#pragma once
// A game controller that exists only in software, for tests of the controller path without
// hardware. Needs StartPlatform; values are seen by pad sources after PumpPlatformEvents.

#include <cstdint>
#include <memory>

namespace tessera::platform {

enum class VirtualAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

class VirtualPad {
public:
    // Attaches a controller with the usual buttons, sticks and triggers. Check IsAttached.
    VirtualPad();
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool IsAttached() const;
    // Sets or clears the controller buttons behind the given pad bits (PadButton values).
    void SetButtons(std::uint16_t bits, bool down);
    // Raw controller values: sticks -32768..32767 with Y positive downward, triggers 0..32767.
    void SetAxis(VirtualAxis axis, std::int16_t value);
    // Unplugs the controller; the destructor does it too.
    void Detach();

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

// Lets the system libraries take in device changes and input, and drops the queued events
// (for tests and tools that run without a window pumping them).
void PumpPlatformEvents();

} // namespace tessera::platform
