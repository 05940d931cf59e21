/*
 * Keeps the music and sound-effect engines in a private Impl and builds them in
 * CreateDeviceIndependentResources. Each engine is reset, made through MakeEngine, then opened,
 * with any failure turned into BaseException. The getters hand out raw pointers that the manager
 * keeps owning. Sound requests go through ReportSoundRequest to an optional watcher.
 */
#include "framework/AudioManager.h"

#include "framework/Exceptions.h"
#include "platform/Audio.h"

#include <new>
#include <utility>

namespace tessera {

namespace {

// An engine is only memory until its output opens.
std::unique_ptr<platform::AudioEngine> MakeEngine(const wchar_t* message, const wchar_t* condition) {
    // Only an allocation failure is caught and rethrown as BaseException with the caller's
    // message; any other exception from the engine's constructor passes through unchanged.
    try {
        return std::make_unique<platform::AudioEngine>();
    } catch (const std::bad_alloc&) {
        throw BaseException(message, condition, L"AudioManager::CreateDeviceIndependentResources()");
    }
}

} // namespace

struct AudioManager::Impl {
    std::unique_ptr<platform::AudioEngine> m_musicEngine = {};
    std::unique_ptr<platform::AudioEngine> m_soundEffectEngine = {};
    // Both engines output through one shared device; "mastering" is the engine's open output.
    bool m_musicMasteringVoice = false;
    bool m_soundEffectMasteringVoice = false;
    SoundWatcher m_SoundWatcher = {};
};

AudioManager::AudioManager() : pImpl(std::make_unique<Impl>()) {}

AudioManager::~AudioManager() {
    // Resetting here fixes the release order whatever order the Impl fields are declared in.
    pImpl->m_soundEffectEngine.reset();
    pImpl->m_musicEngine.reset();
}

void AudioManager::CreateDeviceIndependentResources() {
    const wchar_t* function = L"AudioManager::CreateDeviceIndependentResources()";
    // The old engine is released and its flag cleared before the new one is built, so a second
    // call replaces both engines rather than adding to them.
    pImpl->m_musicEngine.reset();
    pImpl->m_musicMasteringVoice = false;
    pImpl->m_musicEngine = MakeEngine(L"音楽用オーディオエンジンの初期化に失敗しました",
                                      L"XAudio2Create(&m_musicEngine, flags)");
    // If Open fails, the new engine stays in m_musicEngine with its flag false, and the
    // sound-effect engine is left as it was.
    ThrowOnFailure(pImpl->m_musicEngine->Open(), L"音楽のマスタリングボイスの初期化に失敗しました",
                   L"m_musicEngine->CreateMasteringVoice(&m_musicMasteringVoice)", function);
    pImpl->m_musicMasteringVoice = true;

    pImpl->m_soundEffectEngine.reset();
    pImpl->m_soundEffectMasteringVoice = false;
    pImpl->m_soundEffectEngine = MakeEngine(L"サウンド用オーディオエンジンの初期化に失敗しました",
                                            L"XAudio2Create(&m_soundEffectEngine, flags)");
    // A failure here keeps the already opened music engine.
    ThrowOnFailure(pImpl->m_soundEffectEngine->Open(), L"サウンド用マスタリングボイスの初期化に失敗しました",
                   L"m_soundEffectEngine->CreateMasteringVoice(&m_soundEffectMasteringVoice)", function);
    pImpl->m_soundEffectMasteringVoice = true;
}

platform::AudioEngine* AudioManager::GetSoundEffectEngine() const {
    return pImpl->m_soundEffectEngine.get();
}

platform::AudioEngine* AudioManager::GetMusicEngine() const {
    return pImpl->m_musicEngine.get();
}

void AudioManager::SetSoundWatcher(SoundWatcher watcher) {
    pImpl->m_SoundWatcher = std::move(watcher);
}

void AudioManager::ReportSoundRequest(const SoundRequest& request) const {
    // With no watcher set, the request is dropped.
    if (pImpl->m_SoundWatcher) {
        pImpl->m_SoundWatcher(request);
    }
}

} // namespace tessera
