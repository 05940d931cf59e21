#pragma once
// Measures the time between frames in 100 ns ticks and runs the frame's update through a
// callback. The game runs it with a variable step: one update per advance, of measured length.
// It writes the frame's time record before each update it runs.

#include "framework/FrameTime.h"

#include <cstdint>
#include <functional>

namespace tessera {

class StepTimer {
public:
    // Ticks of 100 ns per second.
    static constexpr std::uint64_t TicksPerSecond = 10'000'000;

    StepTimer();

    // Measures the time since the last advance and runs the update steps it allows: exactly one
    // in the variable step. A long stall counts as a tenth of a second at most.
    void Advance(const std::function<void()>& update);

    std::uint64_t GetElapsedTicks() const { return m_elapsedTicks; }
    std::uint64_t GetTotalTicks() const { return m_totalTicks; }
    std::uint32_t GetFrameCount() const { return m_frameCount; }
    std::uint32_t GetFramesPerSecond() const { return m_framesPerSecond; }
    // The record of the last update step; the update reads the new one.
    const FrameTime& GetFrameTime() const { return m_frame; }
    // Seconds of the last step as everything that moves by time reads them: at least 0.001.
    float GetFrameSeconds() const { return m_frame.m_Seconds; }

    // The fixed step stays off in the game; only tests switch it on.
    bool IsFixedTimeStep() const { return m_isFixedTimeStep; }
    void SetFixedTimeStep(bool fixed) { m_isFixedTimeStep = fixed; }
    std::uint64_t GetTargetElapsedTicks() const { return m_targetElapsedTicks; }

private:
    // Writes the record of the step about to run.
    void BeginStep();

    std::int64_t m_qpcFrequency = 0;
    std::int64_t m_qpcLastTime = 0;
    std::uint64_t m_qpcMaxDelta = 0;
    std::uint64_t m_elapsedTicks = 0;
    std::uint64_t m_totalTicks = 0;
    std::uint64_t m_leftOverTicks = 0;
    std::uint32_t m_frameCount = 0;
    std::uint32_t m_framesPerSecond = 0;
    std::uint32_t m_framesThisSecond = 0;
    std::uint64_t m_qpcSecondCounter = 0;
    bool m_isFixedTimeStep = false;
    // 1/60 s truncated.
    std::uint64_t m_targetElapsedTicks = 166666;
    FrameTime m_frame = {};
};

} // namespace tessera
