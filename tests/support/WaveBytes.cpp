/*
 * Builds canonical PCM WAV files in memory and writes byte buffers into a temporary folder of this
 * process. Put16 and Put32 append little-endian integers and PutTag appends four-character chunk
 * ids; MakeWave uses them to lay out the 44-byte RIFF, fmt and data header and then a ramp of
 * samples. WriteTempFile creates the folder on demand, and a static object removes the whole
 * folder when the program exits.
 */
#include "WaveBytes.h"

#include <fstream>
#include <unistd.h>

namespace tessera::testing {

namespace {

// Appends the low 16 bits, low byte first; anything above bit 15 is dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low half first, so the whole value ends up little-endian.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Copies exactly four characters with no terminator, so the tag must be at least four long.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

// The process id in the name keeps test programs running side by side apart; every call in one run
// yields the same path.
std::filesystem::path TempFolder() {
    return std::filesystem::temp_directory_path() / ("morrowgate_audio_" + std::to_string(::getpid()));
}

// Removes the files the run wrote when the test program ends.
struct TempFolderCleanup {
    TempFolderCleanup() = default;
    TempFolderCleanup(const TempFolderCleanup&) = delete;
    TempFolderCleanup& operator=(const TempFolderCleanup&) = delete;
    ~TempFolderCleanup() {
        // Uses the error_code overload so a failed removal does not throw from a destructor at
        // exit.
        std::error_code ignored;
        std::filesystem::remove_all(TempFolder(), ignored);
    }
};
TempFolderCleanup g_Cleanup;

} // namespace

std::vector<std::uint8_t> MakeWave(const WaveShape& shape) {
    // Two channels at 16 bits give 4 bytes a frame, so 44100 frames make a dataSize of 176400.
    const std::uint32_t blockAlign = shape.channels * shape.bits / 8u;
    const std::uint32_t dataSize = blockAlign * shape.frames;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataSize);
    PutTag(out, "RIFF");
    // Counts everything after this field: 4 for "WAVE", 24 for the fmt chunk and 8 for the data
    // header, hence 36 plus the data.
    Put32(out, 36 + dataSize);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    // Format tag 1 is integer PCM; the fmt body is the 16 bytes declared just above.
    Put16(out, 1);
    Put16(out, shape.channels);
    Put32(out, shape.rate);
    Put32(out, shape.rate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, shape.bits);
    PutTag(out, "data");
    Put32(out, dataSize);
    const std::uint32_t samples = shape.frames * shape.channels;
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The ramp starts at 1, so no sample is zero: 8-bit samples run 1 to 200, and 16-bit ones
        // run 1 to 20000.
        if (shape.bits == 8) {
            out.push_back(static_cast<std::uint8_t>(1 + i % 200));
        } else {
            Put16(out, 1 + i % 20000);
        }
    }
    return out;
}

std::filesystem::path WriteTempFile(const std::vector<std::uint8_t>& bytes, const char* name) {
    const auto folder = TempFolder();
    // Does nothing if the folder already exists; trunc overwrites any earlier file with the same
    // name.
    std::filesystem::create_directories(folder);
    const auto path = folder / name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

} // namespace tessera::testing
