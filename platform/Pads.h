#pragma once
// The pad source: up to four game pads read in the classic raw form (button bits, 16-bit sticks
// with up positive, 8-bit triggers), one read per pad per frame. The game's input state turns
// these into its records; dead zones and pressed edges are applied there, not here.

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace tessera::platform {

// Button bits, as the game's pad code tests them.
namespace PadButton {
constexpr std::uint16_t DpadUp = 0x0001;
constexpr std::uint16_t DpadDown = 0x0002;
constexpr std::uint16_t DpadLeft = 0x0004;
constexpr std::uint16_t DpadRight = 0x0008;
constexpr std::uint16_t Start = 0x0010;
constexpr std::uint16_t Back = 0x0020;
constexpr std::uint16_t LeftThumb = 0x0040;
constexpr std::uint16_t RightThumb = 0x0080;
constexpr std::uint16_t LeftShoulder = 0x0100;
constexpr std::uint16_t RightShoulder = 0x0200;
constexpr std::uint16_t A = 0x1000;
constexpr std::uint16_t B = 0x2000;
constexpr std::uint16_t X = 0x4000;
constexpr std::uint16_t Y = 0x8000;
} // namespace PadButton

// Stick extremes: full left/down is -32768, full right/up is 32767.
constexpr std::int16_t StickMin = -32768;
constexpr std::int16_t StickMax = 32767;

struct RawPadState {
    bool connected = false;
    // Changes whenever anything below changes; equal numbers mean an equal state.
    std::uint32_t packetNumber = 0;
    std::uint16_t buttons = 0;
    std::uint8_t leftTrigger = 0;
    std::uint8_t rightTrigger = 0;
    std::int16_t thumbLX = 0;
    std::int16_t thumbLY = 0;
    std::int16_t thumbRX = 0;
    std::int16_t thumbRY = 0;

    bool operator==(const RawPadState&) const = default;
    // Equal apart from the packet number.
    bool SameInput(const RawPadState& other) const;
};

class PadSource {
public:
    static constexpr int PadCount = 4;

    virtual ~PadSource() = default;
    // Reads pad `index` (0..3) into `state` and returns true; returns false and leaves `state`
    // alone when no pad is there.
    virtual bool ReadPad(int index, RawPadState& state) = 0;
};

// The keys that stand in for pad 0 while no controller holds it.
// clang-format off
enum class PadKey {
    W, A, S, D, Up, Down, Left, Right, // Left stick.
    I, J, K, L,                        // Right stick.
    R, F,                              // D-pad up, down.
    Space, Z, X, Enter, P, Backspace, Q, E,
    Count,
};
// clang-format on
using PadKeys = std::bitset<static_cast<std::size_t>(PadKey::Count)>;

// The pad state the held keys make: full deflection per direction (opposite keys cancel),
// buttons per key. Connected, packet number 0.
RawPadState KeyboardPadState(const PadKeys& held);
// A controller's Y axis (positive down) turned so up is positive, keeping the full range.
std::int16_t FlipStickY(std::int16_t value);
// A controller's trigger (0..32767) as an 8-bit trigger (0..255).
std::uint8_t ScaleTrigger(std::int16_t value);

// Game controllers through SDL, opened and closed as they come and go; the first takes pad 0,
// later ones the lowest free pad. While pad 0 has no controller, the keyboard is pad 0.
// Reads nothing (every pad absent) unless StartPlatform has run.
class SdlPadSource final : public PadSource {
public:
    SdlPadSource();
    ~SdlPadSource() override;
    SdlPadSource(const SdlPadSource&) = delete;
    SdlPadSource& operator=(const SdlPadSource&) = delete;

    bool ReadPad(int index, RawPadState& state) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

// Pads set by a test. A pad reads as connected from SetPad until Disconnect; queued states are
// handed out one per read, and the last one stays.
class ScriptedPadSource final : public PadSource {
public:
    bool ReadPad(int index, RawPadState& state) override;

    // Connects the pad with this input; the packet number advances when the input differs.
    void SetPad(int index, const RawPadState& state);
    // One state per coming read of this pad (each connects it, as SetPad does).
    void QueuePad(int index, const std::vector<RawPadState>& states);
    void Disconnect(int index);
    int GetReadCount(int index) const;

private:
    std::array<RawPadState, PadCount> m_Pads = {};
    std::array<std::deque<RawPadState>, PadCount> m_Queues = {};
    std::array<int, PadCount> m_Reads = {};
};

// The pad source the framework reads; an SDL source made on first use unless a test installs
// another (without StartPlatform that source reports no pads). Null restores the default.
PadSource& GetPadSource();
void SetPadSource(PadSource* source);

} // namespace tessera::platform
