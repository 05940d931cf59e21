#pragma once
// The component objects and stages play their sounds through: any number of registered sounds,
// each with one voice of its own, so a sound restarts rather than overlapping itself while
// different sounds play together.

#include "framework/Component.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tessera {

class AudioResource;
struct SoundRequest;
namespace platform {
class AudioVoice;
}

class MultiSoundEffect : public Component {
public:
    explicit MultiSoundEffect(const std::shared_ptr<GameObject>& gameObject);
    // Silences nothing: a sound still playing plays out (a looping one until it is stopped), and
    // its voice is reclaimed once idle.
    ~MultiSoundEffect() override;

    // Makes a voice for the sound registered under the key, once; returns the sound either way.
    std::shared_ptr<AudioResource> AddAudioResource(const std::wstring& ResKey);
    // Plays the key's sound from its start, loopCount + 1 times (255: until stopped).
    void Start(const std::wstring& key, std::uint32_t loopCount, float volume);
    // Stops the key's sound and drops what was queued.
    void Stop(const std::wstring& key);

    // The key's voice, for looking at its state; null for keys never added.
    const platform::AudioVoice* GetSourceVoice(const std::wstring& key) const;

    void Update() override {}
    void Draw() override {}

private:
    void Report(SoundRequest request) const;

    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
