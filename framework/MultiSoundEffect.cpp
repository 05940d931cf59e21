/*
 * Gives a game object a set of named sound effects, one voice per name. AddAudioResource registers
 * a key once. It fetches the resource from the application and creates a voice in the resource's
 * output format on the audio manager's sound-effect engine. Start and Stop find the key's item,
 * throwing for keys never added, and drive its voice. They then report the request, stamped with
 * this component's number, to the audio manager when one exists, so AddAudioResource must come
 * first for each key.
 */
#include "framework/MultiSoundEffect.h"

#include "framework/App.h"
#include "framework/AudioManager.h"
#include "framework/AudioResource.h"
#include "platform/Audio.h"

#include <map>

namespace tessera {

namespace {

// Numbers the components as they are made, for the watcher's reports.
std::uint64_t g_LastSource = 0;

// Holds the resource weakly, so registering it does not keep it loaded; Start throws once it has
// gone, while the voice, owned here, outlives it.
struct SoundItem {
    std::weak_ptr<AudioResource> m_AudioResource = {};
    std::unique_ptr<platform::AudioVoice> m_pSourceVoice = {};
};

} // namespace

struct MultiSoundEffect::Impl {
    std::map<std::wstring, SoundItem> m_SoundItems = {};
    // Taken at construction by pre-increment, so the first component gets 1 and the second 2, and
    // a report's source tells components apart.
    std::uint64_t m_Source = ++g_LastSource;

    SoundItem& Find(const std::wstring& key, const wchar_t* function) {
        const auto found = m_SoundItems.find(key);
        if (found == m_SoundItems.end()) {
            throw BaseException(L"指定の名前のオーディオリソースがありません", key, function);
        }
        return found->second;
    }

    // Stopping and flushing first drops whatever the voice still plays or has queued, so a second
    // Start of the same sound begins it again from the top. Each step throws on failure and skips
    // the rest: a failed SetVolume leaves the voice stopped and empty.
    static void Start(SoundItem& item, const AudioResource& resource, std::uint32_t loopCount, float volume) {
        const wchar_t* function = L"MultiSoundEffect::Impl::Start()";
        auto& voice = *item.m_pSourceVoice;
        ThrowOnFailure(voice.Stop(), L"サウンドエフェクト用サウンドボイスの停止に失敗しました",
                       L"pItem->m_pSourceVoice->Stop()", function);
        ThrowOnFailure(voice.FlushSourceBuffers(),
                       L"サウンドエフェクト用サウンドボイスのバッファのフラッシュに失敗しました",
                       L"pItem->m_pSourceVoice->FlushSourceBuffers()", function);
        ThrowOnFailure(voice.SetVolume(volume), L"サウンドエフェクト用サウンドのボリューム設定に失敗しました",
                       L"pItem->m_pSourceVoice->SetVolume()", function);
        const std::vector<std::uint8_t>& data = resource.GetSoundData();
        ThrowOnFailure(voice.SubmitSourceBuffer(resource.GetSoundId(), data.data(), data.size(), loopCount),
                       L"サウンドエフェクト用サウンドのソースバッファ設定に失敗しました",
                       L"pItem->m_pSourceVoice->SubmitSourceBuffer(&buffer)", function);
        ThrowOnFailure(voice.Start(), L"サウンドエフェクト用サウンドのスタートに失敗しました",
                       L"pItem->m_pSourceVoice->Start()", function);
    }

    static void Stop(SoundItem& item) {
        const wchar_t* function = L"MultiSoundEffect::Impl::Stop()";
        auto& voice = *item.m_pSourceVoice;
        ThrowOnFailure(voice.Stop(), L"サウンドエフェクト用サウンドボイスの停止に失敗しました",
                       L"pItem->m_pSourceVoice->Stop()", function);
        ThrowOnFailure(voice.FlushSourceBuffers(),
                       L"サウンドエフェクト用サウンドボイスのバッファのフラッシュに失敗しました",
                       L"pItem->m_pSourceVoice->FlushSourceBuffers()", function);
    }
};

MultiSoundEffect::MultiSoundEffect(const std::shared_ptr<GameObject>& gameObject)
    : Component(gameObject), pImpl(std::make_unique<Impl>()) {}

MultiSoundEffect::~MultiSoundEffect() = default;

// Three outcomes: a new key gets a voice and is stored; a known key with a live resource returns
// it without a second voice; a known key whose resource has expired throws rather than being
// replaced.
std::shared_ptr<AudioResource> MultiSoundEffect::AddAudioResource(const std::wstring& ResKey) {
    const wchar_t* function = L"MultiSoundEffect::AddAudioResource()";
    if (ResKey.empty()) {
        throw BaseException(L"オーディオリソース名が空白です", L"if (ResKey == L\"\")", function);
    }
    if (const auto found = pImpl->m_SoundItems.find(ResKey); found != pImpl->m_SoundItems.end()) {
        if (auto resource = found->second.m_AudioResource.lock()) {
            return resource;
        }
        throw BaseException(L"同じ名前のオーディオリソースがありましたが、リソースが無効です", ResKey,
                            function);
    }
    App* const app = App::GetApp();
    auto resource = app->GetResource<AudioResource>(ResKey);
    SoundItem item;
    item.m_AudioResource = resource;
    auto& manager = app->GetAudioManager();
    // Without an audio manager or engine the result is E_UNEXPECTED, so the same creation error is
    // thrown as for a failed CreateVoice.
    platform::AudioEngine* engine = manager ? manager->GetSoundEffectEngine() : nullptr;
    const HRESULT created =
        engine ? engine->CreateVoice(*resource->GetOutputWaveFormatEx(), item.m_pSourceVoice) : E_UNEXPECTED;
    ThrowOnFailure(created, L"サウンドエフェクト用サウンドボイスの作成に失敗しました",
                   L"Engine->CreateSourceVoice(&pImpl->m_pSourceVoice, SountRes->GetOutputWaveFormatEx())",
                   function);
    // Stored only after the voice exists, so a throw above leaves the map unchanged.
    pImpl->m_SoundItems.emplace(ResKey, std::move(item));
    return resource;
}

void MultiSoundEffect::Start(const std::wstring& key, std::uint32_t loopCount, float volume) {
    const wchar_t* function = L"MultiSoundEffect::Start()";
    auto& item = pImpl->Find(key, function);
    const auto resource = item.m_AudioResource.lock();
    if (!resource) {
        throw BaseException(L"オーディオリソースが有効ではありません", key, function);
    }
    Impl::Start(item, *resource, loopCount, volume);
    // Reached only when every voice step succeeded; a throwing Start reports nothing.
    Report({SoundRequest::Kind::Start, key, loopCount, volume});
}

void MultiSoundEffect::Stop(const std::wstring& key) {
    Impl::Stop(pImpl->Find(key, L"MultiSoundEffect::Stop()"));
    Report({SoundRequest::Kind::Stop, key, 0, 0.0f});
}

// Taken by value so the source can be stamped on it; with no audio manager the report is dropped.
void MultiSoundEffect::Report(SoundRequest request) const {
    request.source = pImpl->m_Source;
    if (const auto& manager = App::GetApp()->GetAudioManager()) {
        manager->ReportSoundRequest(request);
    }
}

const platform::AudioVoice* MultiSoundEffect::GetSourceVoice(const std::wstring& key) const {
    const auto found = pImpl->m_SoundItems.find(key);
    return found == pImpl->m_SoundItems.end() ? nullptr : found->second.m_pSourceVoice.get();
}

} // namespace tessera
