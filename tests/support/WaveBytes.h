#pragma once
// Builds WAV files in memory for the audio tests: a canonical RIFF header and a data chunk.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tessera::testing {

struct WaveShape {
    std::uint16_t channels = 2;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    std::uint32_t frames = 44100;
};

// Samples are a ramp, so every byte position is told apart and no frame is silent.
std::vector<std::uint8_t> MakeWave(const WaveShape& shape);
// Writes the bytes to a new file in the test's temporary folder and returns its path.
std::filesystem::path WriteTempFile(const std::vector<std::uint8_t>& bytes, const char* name);

} // namespace tessera::testing
