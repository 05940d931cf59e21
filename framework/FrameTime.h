#pragma once
// The time of the update being run, in one record: the length of the update step and its
// number, written by the step timer just before it runs the update, and the fixed step of the
// game's per-update clocks. On the game's fixed step both clocks advance by 1/60 s an update
// (the step's 166666 ticks read as 0.0166666 s). Everything that advances by time reads it
// through the App; no one else measures or keeps a frame time of its own.

#include <cstdint>

namespace tessera {

struct FrameTime {
    // The step the per-update clocks add once an update: phase clocks, recording and replay,
    // switch and shot timers, bullets, fades and count-ups. These are float sums, so update
    // counts come out exactly when the same additions are made in the same order.
    static constexpr float FixedStep = 0.016666668f;

    // The update step in seconds: its ticks times 1e-7, raised to 0.001 when smaller; the timer
    // cuts a step to a tenth of a second, so never above 0.1 (on the fixed step always 0.0166666).
    // Physics, collision sweeps and rewinds, timed actions, the camera, particles and event delays
    // advance by it.
    float m_Seconds = 0.001f;
    // The update's number: 1 on the first, 0 before any.
    std::uint32_t m_Index = 0;
};

static_assert(FrameTime::FixedStep == 1.0f / 60.0f);

} // namespace tessera
