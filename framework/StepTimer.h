#pragma once
// Measures the time between drawn frames in 100 ns ticks and runs the updates it allows through a
// callback. The game runs it with the fixed step: every update is one target step (166666 ticks,
// 1/60 s truncated), and an advance runs as many as the elapsed time holds, the rest carried to the
// next. The variable step (one update per advance, of measured length) is kept for tests that pin
// it. It writes the time record before each update it runs.

#include "framework/FrameTime.h"

#include <cstdint>
#include <functional>

namespace tessera {

class StepTimer {
public:
    // Ticks of 100 ns per second.
    static constexpr std::uint64_t TicksPerSecond = 10'000'000;
    // The most update steps one advance runs on the fixed step: a tenth of a second's worth.
    static constexpr std::uint32_t MaxStepsPerAdvance = 6;

    StepTimer();

    // Measures the time since the last advance and runs the update steps it allows: on the fixed
    // step one per whole target step held (a step within a quarter of a millisecond of the target
    // counts as one), on the variable step exactly one. A long stall counts as a tenth of a second
    // at most, and one advance runs six steps at most: time still held beyond them is dropped with
    // the stall, so time carried from the last advance cannot make a seventh.
    void Advance(const std::function<void()>& update);

    std::uint64_t GetElapsedTicks() const { return m_elapsedTicks; }
    std::uint64_t GetTotalTicks() const { return m_totalTicks; }
    std::uint32_t GetFrameCount() const { return m_frameCount; }
    std::uint32_t GetFramesPerSecond() const { return m_framesPerSecond; }
    // The record of the last update step; the update reads the new one.
    const FrameTime& GetFrameTime() const { return m_frame; }
    // Seconds of the last step as everything that moves by time reads them: at least 0.001.
    float GetFrameSeconds() const { return m_frame.m_Seconds; }

    // Off at construction; the run loop switches it on for the game.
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
