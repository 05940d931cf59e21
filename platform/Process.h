#pragma once
// Process-wide services: the executable's own path, the working directory rule, the effect
// randomiser and the start-up and tear-down of the platform's system libraries.

#include "platform/Result.h"

#include <cstdint>
#include <string>

namespace tessera::platform {

// Full path of the running executable; empty when it cannot be read.
std::wstring ModuleFilePath();
// The folder part of a path, with its trailing '/' (or '\'): "/a/b/game" gives "/a/b/".
// Empty when the path has no folder part.
std::wstring DirectoryOf(const std::wstring& path);
// The executable's folder with a trailing '/'; empty when it cannot be read.
std::wstring ModuleDirectory();
// Makes the executable's folder the working directory, as a desktop launch does, so relative
// media paths resolve wherever the game was started from. False when that fails.
bool EnterModuleDirectory();

// The effect randomiser: a linear congruential generator with values 0..32767, seeded once at
// start-up. Deterministic for a given seed so replays and tests can pin it.
class Random {
public:
    static constexpr int Max = 32767;

    void Seed(std::uint32_t seed) { m_State = seed; }
    int Next() {
        m_State = m_State * 214013u + 2531011u;
        return static_cast<int>((m_State >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t m_State = 1;
};

// The process-wide generator the framework seeds and the effects draw from.
Random& GetRandom();
// Seeds the process-wide generator from the calendar time.
void SeedRandomFromTime();

// Starts the system libraries the layer stands on (SDL's events and game controllers).
// S_OK, or E_FAIL with the reason on stderr. Pair with StopPlatform.
HRESULT StartPlatform();
// Shuts them all down; windows and controllers still open are closed with them.
void StopPlatform();

} // namespace tessera::platform
