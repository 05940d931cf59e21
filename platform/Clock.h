#pragma once
// The high-resolution counter in 100 ns ticks. The game reads time only through a Clock,
// so tests can step it frame by frame.

#include <cstdint>

namespace tessera::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Ticks of 100 ns since an arbitrary start; never goes backwards.
    virtual std::int64_t Now() const = 0;
    // Counter frequency in ticks per second.
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
};

// The real clock (std::chrono::steady_clock).
class SteadyClock final : public Clock {
public:
    std::int64_t Now() const override;
};

// A clock that moves only when a test advances it.
class ScriptedClock final : public Clock {
public:
    std::int64_t Now() const override { return m_Ticks; }
    void Advance(std::int64_t ticks) { m_Ticks += ticks; }
    void AdvanceSeconds(double seconds) { m_Ticks += static_cast<std::int64_t>(seconds * TicksPerSecond); }

private:
    std::int64_t m_Ticks = 0;
};

// The process-wide clock the framework reads; the steady clock unless a test installs another.
Clock& GetClock();
void SetClock(Clock* clock);

} // namespace tessera::platform
