#include "framework/StepTimer.h"

#include "platform/Clock.h"

#include <algorithm>

namespace tessera {

StepTimer::StepTimer()
    : m_qpcFrequency(platform::Clock::TicksPerSecond), m_qpcLastTime(platform::GetClock().Now()),
      m_qpcMaxDelta(static_cast<std::uint64_t>(m_qpcFrequency / 10)) {}

void StepTimer::Advance(const std::function<void()>& update) {
    const std::int64_t now = platform::GetClock().Now();
    // A counter that went backwards wraps to a huge value here and is clamped like a stall.
    std::uint64_t delta = static_cast<std::uint64_t>(now - m_qpcLastTime);
    m_qpcLastTime = now;
    m_qpcSecondCounter += delta;
    if (delta > m_qpcMaxDelta) {
        delta = m_qpcMaxDelta;
    }
    delta = delta * TicksPerSecond / static_cast<std::uint64_t>(m_qpcFrequency);

    const std::uint32_t lastFrameCount = m_frameCount;
    if (m_isFixedTimeStep) {
        // Steps within a quarter of a millisecond of the target count as exactly one.
        const std::int64_t off = static_cast<std::int64_t>(delta - m_targetElapsedTicks);
        if (off > -2500 && off < 2500) {
            delta = m_targetElapsedTicks;
        }
        m_leftOverTicks += delta;
        for (std::uint32_t steps = 0; m_leftOverTicks >= m_targetElapsedTicks; ++steps) {
            // What the clamp let through plus a carry just short of a step would make a seventh.
            if (steps == MaxStepsPerAdvance) {
                m_leftOverTicks = 0;
                break;
            }
            m_elapsedTicks = m_targetElapsedTicks;
            m_totalTicks += m_targetElapsedTicks;
            m_leftOverTicks -= m_targetElapsedTicks;
            ++m_frameCount;
            BeginStep();
            update();
        }
    } else {
        m_elapsedTicks = delta;
        m_totalTicks += delta;
        m_leftOverTicks = 0;
        ++m_frameCount;
        BeginStep();
        update();
    }

    if (m_frameCount != lastFrameCount) {
        ++m_framesThisSecond;
    }
    if (m_qpcSecondCounter >= static_cast<std::uint64_t>(m_qpcFrequency)) {
        m_framesPerSecond = m_framesThisSecond;
        m_framesThisSecond = 0;
        m_qpcSecondCounter %= static_cast<std::uint64_t>(m_qpcFrequency);
    }
}

void StepTimer::BeginStep() {
    m_frame.m_Seconds = static_cast<float>(std::max(static_cast<double>(m_elapsedTicks) * 1e-7, 0.001));
    m_frame.m_Index = m_frameCount;
}

} // namespace tessera
