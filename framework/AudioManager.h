#pragma once
// The two sound engines the game plays through: one for music, one for sound effects. Every
// voice is made on the sound-effect engine; the music engine runs idle.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tessera {

namespace platform {
class AudioEngine;
}

// What a sound component was asked to do, as a watcher outside the game (a test's log) sees it.
struct SoundRequest {
    enum class Kind { Start, Stop };
    Kind kind = Kind::Start;
    std::wstring key = {};
    // Start only: repeats after the first play (255: until stopped) and volume.
    std::uint32_t loopCount = 0;
    float volume = 0.0f;
    // The component that asked: a number of its own, given to no other component in the run, so a
    // watcher tells two copies of one sound apart.
    std::uint64_t source = 0;
};

class AudioManager {
public:
    using SoundWatcher = std::function<void(const SoundRequest& request)>;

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

    // Told of every sound the components start or stop, once the voice has done it. The game sets
    // none; an empty function removes it.
    void SetSoundWatcher(SoundWatcher watcher);
    void ReportSoundRequest(const SoundRequest& request) const;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
