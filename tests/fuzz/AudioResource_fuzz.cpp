#include "framework/AudioResource.h"

#include <cstddef>
#include <cstdint>

// A sound either decodes to a playable PCM record (8-bit or 16-bit, one or two channels, the
// block and rate fields agreeing with them) and at least one byte, or fails with the framework's
// exception.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto sound = tessera::CreateObject<tessera::AudioResource>(data, size);
        const auto* format = sound->GetOutputWaveFormatEx();
        if (format->formatTag != tessera::platform::WAVE_FORMAT_PCM || format->extraSize != 0 ||
            format->channels == 0 || format->channels > 2 ||
            (format->bitsPerSample != 8 && format->bitsPerSample != 16) ||
            format->blockAlign != format->channels * format->bitsPerSample / 8 ||
            format->avgBytesPerSec != format->blockAlign * format->samplesPerSec ||
            sound->GetSoundData().empty()) {
            __builtin_trap();
        }
    } catch (const tessera::BaseException&) {
    }
    return 0;
}
