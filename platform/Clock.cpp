/*
 * Reads std::chrono::steady_clock in 100 ns ticks, and keeps one process-wide Clock pointer that
 * falls back to that steady clock whenever null is installed.
 */
#include "platform/Clock.h"

#include <chrono>

namespace tessera::platform {

std::int64_t SteadyClock::Now() const {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, TicksPerSecond>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {
SteadyClock g_SteadyClock;
Clock* g_Clock = &g_SteadyClock;
} // namespace

Clock& GetClock() {
    return *g_Clock;
}
void SetClock(Clock* clock) {
    g_Clock = clock ? clock : &g_SteadyClock;
}

} // namespace tessera::platform
