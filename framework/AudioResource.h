#pragma once
// One sound file decoded in full, when it is made, into a single PCM byte array with its wave
// format. Voices copy from the array; nothing decodes while the game plays.

#include "framework/BaseResource.h"
#include "platform/Audio.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessera {

class AudioResource : public BaseResource {
public:
    // Decodes the file; throws BaseException when it cannot.
    explicit AudioResource(const std::wstring& fileName);
    // Decodes file bytes already in memory (the file name stays empty).
    AudioResource(const std::uint8_t* data, std::size_t size);
    ~AudioResource() override;

    // Always a plain 18-byte PCM record: files that need more are refused.
    const platform::WaveFormat* GetOutputWaveFormatEx() const;
    // The samples of the whole file; never changes once made.
    const std::vector<std::uint8_t>& GetSoundData() const;
    // What the voices know the samples by (they share one copy of them): given when the resource
    // is made and never to another, not even to one made after this one is freed.
    platform::SoundId GetSoundId() const;
    const std::wstring& GetFileName() const;

    // The bytes the array is made with before decoding: the whole bytes of the duration (100 ns
    // units) plus one, kept to 32 bits.
    static std::uint32_t SoundDataSize(std::uint32_t averageBytesPerSecond, std::uint64_t duration);

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
