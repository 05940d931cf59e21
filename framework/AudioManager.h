#pragma once
// The two sound engines the game plays through: one for music, one for sound effects. Every
// voice is made on the sound-effect engine; the music engine runs idle.

#include <memory>

namespace tessera {

namespace platform {
class AudioEngine;
}

class AudioManager {
public:
    AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;
    // Releases the sound-effect engine, then the music engine; voices still held go inert.
    virtual ~AudioManager();

    // Creates both engines and opens their output. Throws BaseException on failure, keeping
    // whatever was created so far.
    void CreateDeviceIndependentResources();

    // Null until created.
    platform::AudioEngine* GetSoundEffectEngine() const;
    platform::AudioEngine* GetMusicEngine() const;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
