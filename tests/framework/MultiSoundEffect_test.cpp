/*
 * Tests the MultiSoundEffect component against an audio manager on the loopback output, where
 * playback advances only when the test calls RenderAudio with a frame count. The fixture registers
 * three generated wave files under fixed keys and gives each test one game object holding a
 * component. Tests then add keys, start and stop them, and check voice state, engine voice and
 * buffer counts, watcher reports and exception texts. Loopback is selected before the base SetUp
 * and restored only after the base TearDown.
 */
#include "framework/MultiSoundEffect.h"

#include "framework/App.h"
#include "framework/AudioManager.h"
#include "framework/AudioResource.h"
#include "framework/GameObject.h"
#include "platform/Audio.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/WaveBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessera {
namespace {

using platform::AudioVoice;
using testing::MakeWave;
using testing::WriteTempFile;

constexpr std::uint32_t kFramesPerFrame = 735; // 1/60 s at 44.1 kHz

// Sounds registered once for the whole run, as the stages register theirs.
const wchar_t* const kMusic = L"AUDIO_TEST_MUSIC_WAV"; // 0.5 s
const wchar_t* const kClick = L"AUDIO_TEST_CLICK_WAV"; // 20 ms
const wchar_t* const kChime = L"AUDIO_TEST_CHIME_WAV"; // 0.1 s

// The app with its audio manager on the loopback device, so playback moves only when the test
// mixes, and the test sounds registered.
class MultiSoundEffectTest : public testing::HeadlessGameTest {
protected:
    void SetUp() override {
        // Selected before the base SetUp builds the app; the assertion below catches the case
        // where the device did not end up on loopback.
        platform::SetAudioOutput(platform::AudioOutput::Loopback);
        HeadlessGameTest::SetUp();
        ASSERT_TRUE(App::GetApp()->GetAudioManager());
        ASSERT_TRUE(platform::IsAudioLoopback()) << "another engine holds the device open";
        // The frame counts match the durations noted at the keys: 22050 frames is 0.5 s, 882 is 20
        // ms and 4410 is 0.1 s at 44100 frames per second, so tests can work out exactly when a
        // sound ends.
        Register(kMusic, 22050, "music.wav");
        Register(kClick, 882, "click.wav");
        Register(kChime, 4410, "chime.wav");
        m_Object = CreateObject<GameObject>(nullptr);
        m_Sound = m_Object->AddComponent<MultiSoundEffect>();
    }

    void TearDown() override {
        // Component and object are released before the base TearDown, so neither outlives the app.
        m_Sound.reset();
        m_Object.reset();
        HeadlessGameTest::TearDown();
        platform::SetAudioOutput(platform::AudioOutput::Device);
    }

    // Writes a generated wave with the given frame count to a temporary file and registers that
    // path under the key.
    static void Register(const wchar_t* key, std::uint32_t frames, const char* name) {
        App::GetApp()->RegisterAudioResource(key,
                                             WriteTempFile(MakeWave({2, 44100, 16, frames}), name).wstring());
    }

    static platform::AudioEngine& Engine() {
        return *App::GetApp()->GetAudioManager()->GetSoundEffectEngine();
    }

    // Looks up the voice the component made for an added key.
    const AudioVoice& Voice(const wchar_t* key) const {
        const auto* voice = m_Sound->GetSourceVoice(key);
        EXPECT_NE(voice, nullptr);
        return *voice;
    }

    std::shared_ptr<GameObject> m_Object = {};
    std::shared_ptr<MultiSoundEffect> m_Sound = {};
};

// Adding a key twice hands back the same resource the app holds for it, and only one voice is
// made.
TEST_F(MultiSoundEffectTest, AddingAKeyMakesOneVoiceOnTheEffectEngineOnly) {
    const auto first = m_Sound->AddAudioResource(kMusic);
    const auto again = m_Sound->AddAudioResource(kMusic);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, App::GetApp()->GetResource<AudioResource>(kMusic));
    EXPECT_EQ(Engine().GetVoiceCount(), 1u);
    EXPECT_EQ(App::GetApp()->GetAudioManager()->GetMusicEngine()->GetVoiceCount(), 0u);
}

// An empty key is refused with a text naming the failed check and the method, and an unregistered
// key also throws; neither attempt leaves a voice behind.
TEST_F(MultiSoundEffectTest, AddFailuresLeaveTheComponentUnchanged) {
    try {
        m_Sound->AddAudioResource(L"");
        FAIL();
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(), L"オーディオリソース名が空白です\r\nif (ResKey == L\"\")\r\n"
                               L"MultiSoundEffect::AddAudioResource()");
    }
    EXPECT_THROW(m_Sound->AddAudioResource(L"AUDIO_TEST_NOT_REGISTERED_WAV"), BaseException);
    EXPECT_EQ(m_Sound->GetSourceVoice(L"AUDIO_TEST_NOT_REGISTERED_WAV"), nullptr);
    EXPECT_EQ(Engine().GetVoiceCount(), 0u);
}

TEST_F(MultiSoundEffectTest, StartPlaysOnceAndFallsIdleAtTheEnd) {
    m_Sound->AddAudioResource(kChime);
    m_Sound->Start(kChime, 0, 1.0f);
    EXPECT_TRUE(Voice(kChime).IsPlaying());
    // The chime is 4410 frames, so 64 more frames take the mix just past its end.
    platform::RenderAudio(4410 + 64);
    EXPECT_FALSE(Voice(kChime).IsPlaying());
}

TEST_F(MultiSoundEffectTest, StartWhilePlayingRestartsFromTheFirstByteWithTheNewSettings) {
    m_Sound->AddAudioResource(kMusic);
    m_Sound->Start(kMusic, 0, 0.5f);
    // 11025 frames is half of the music's 22050, so well over 10000 frames have played before the
    // restart.
    platform::RenderAudio(11025);
    EXPECT_GE(Voice(kMusic).GetPlayedFrames(), 10000u);
    m_Sound->Start(kMusic, 2, 0.8f);
    EXPECT_TRUE(Voice(kMusic).IsPlaying());
    EXPECT_EQ(Voice(kMusic).GetPlayedFrames(), 0u);
    // A loop count of 2 gives three queued buffers: the first play plus two repeats.
    EXPECT_EQ(Voice(kMusic).GetQueuedBufferCount(), 3u);
    EXPECT_FLOAT_EQ(Voice(kMusic).GetVolume(), 0.8f);
    // Three plays of half a second.
    platform::RenderAudio(22050 * 3 - 1000);
    EXPECT_TRUE(Voice(kMusic).IsPlaying());
    platform::RenderAudio(2000);
    EXPECT_FALSE(Voice(kMusic).IsPlaying());
}

TEST_F(MultiSoundEffectTest, EndlessLoopPlaysOnUntilStop) {
    m_Sound->AddAudioResource(kClick);
    // Loop count 255 is the endless case. A second of mixing is fifty 882-frame clicks, and the
    // click still plays.
    m_Sound->Start(kClick, 255, 0.5f);
    platform::RenderAudio(44100);
    EXPECT_TRUE(Voice(kClick).IsPlaying());
    m_Sound->Stop(kClick);
    EXPECT_FALSE(Voice(kClick).IsPlaying());
    EXPECT_EQ(Voice(kClick).GetQueuedBufferCount(), 0u);
}

TEST_F(MultiSoundEffectTest, TheWatcherIsToldOfEachStartAndStop) {
    // Collects every report the audio manager sends while this watcher is set.
    std::vector<SoundRequest> requests;
    App::GetApp()->GetAudioManager()->SetSoundWatcher(
        [&](const SoundRequest& request) { requests.push_back(request); });
    m_Sound->AddAudioResource(kClick);
    m_Sound->Start(kClick, 255, 0.5f);
    m_Sound->Stop(kClick);
    // A failed start is not reported.
    EXPECT_THROW(m_Sound->Start(kChime, 0, 1.0f), BaseException);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, SoundRequest::Kind::Start);
    EXPECT_EQ(requests[0].key, kClick);
    EXPECT_EQ(requests[0].loopCount, 255u);
    EXPECT_EQ(requests[0].volume, 0.5f);
    EXPECT_EQ(requests[1].kind, SoundRequest::Kind::Stop);
    EXPECT_EQ(requests[1].key, kClick);
    // Each report names its component; a second component playing the same sound is another.
    EXPECT_NE(requests[0].source, 0u);
    EXPECT_EQ(requests[1].source, requests[0].source);
    const auto otherObject = CreateObject<GameObject>(nullptr);
    const auto other = otherObject->AddComponent<MultiSoundEffect>();
    other->AddAudioResource(kClick);
    other->Start(kClick, 0, 1.0f);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(requests[2].source, requests[0].source);

    // Clearing the watcher stops reports, so the count stays at three.
    App::GetApp()->GetAudioManager()->SetSoundWatcher(nullptr);
    m_Sound->Start(kClick, 0, 1.0f);
    EXPECT_EQ(requests.size(), 3u);
}

// Components playing the same sound share its one buffer; another sound has a buffer of its own.
TEST_F(MultiSoundEffectTest, ComponentsPlayingOneSoundShareItsBuffer) {
    const auto otherObject = CreateObject<GameObject>(nullptr);
    const auto other = otherObject->AddComponent<MultiSoundEffect>();
    m_Sound->AddAudioResource(kChime);
    other->AddAudioResource(kChime);
    other->AddAudioResource(kClick);
    m_Sound->Start(kChime, 0, 1.0f);
    other->Start(kChime, 1, 0.5f);
    // Two components playing one key still add only one buffer to the engine.
    EXPECT_EQ(Engine().GetBufferCount(), 1u);
    other->Start(kClick, 0, 1.0f);
    EXPECT_EQ(Engine().GetBufferCount(), 2u);
    EXPECT_TRUE(Voice(kChime).IsPlaying());
}

TEST_F(MultiSoundEffectTest, StopBeforeAnyStartLeavesTheVoiceIdle) {
    m_Sound->AddAudioResource(kClick);
    // Stopping a key that was added but never started neither throws nor starts it.
    EXPECT_NO_THROW(m_Sound->Stop(kClick));
    EXPECT_FALSE(Voice(kClick).IsPlaying());
}

TEST_F(MultiSoundEffectTest, TwoKeysPlayTogether) {
    m_Sound->AddAudioResource(kMusic);
    m_Sound->AddAudioResource(kChime);
    m_Sound->Start(kMusic, 255, 0.5f);
    m_Sound->Start(kChime, 0, 1.0f);
    // One game frame of mixing, 735 frames, is shorter than either sound.
    platform::RenderAudio(kFramesPerFrame);
    EXPECT_TRUE(Voice(kMusic).IsPlaying());
    EXPECT_TRUE(Voice(kChime).IsPlaying());
    m_Sound->Stop(kMusic);
    EXPECT_TRUE(Voice(kChime).IsPlaying());
}

// Registration with the app is not enough: both Start and Stop throw for a key not added to this
// component, and the text carries the key and the method name.
TEST_F(MultiSoundEffectTest, KeysNeverAddedAreRefusedEvenWhenRegistered) {
    for (const bool start : {true, false}) {
        try {
            start ? m_Sound->Start(kMusic, 0, 1.0f) : m_Sound->Stop(kMusic);
            FAIL();
        } catch (const BaseException& e) {
            EXPECT_EQ(e.GetText(), std::wstring(L"指定の名前のオーディオリソースがありません\r\n") + kMusic +
                                       L"\r\n" +
                                       (start ? L"MultiSoundEffect::Start()" : L"MultiSoundEffect::Stop()"));
        }
    }
    EXPECT_EQ(m_Sound->GetSourceVoice(kMusic), nullptr);
}

// An endless loop keeps its voice after the component and object are released; a second of mixing
// followed by Collect still leaves one voice.
TEST_F(MultiSoundEffectTest, ALoopPlaysOnAfterItsComponentIsGone) {
    m_Sound->AddAudioResource(kClick);
    m_Sound->Start(kClick, 255, 1.0f);
    m_Sound.reset();
    m_Object.reset();
    platform::RenderAudio(44100);
    Engine().Collect();
    EXPECT_EQ(Engine().GetVoiceCount(), 1u);
}

// Stage after stage: each builds its sounds, plays a one-shot and goes; the voices of the
// stages before are reclaimed once their sounds have played out.
TEST_F(MultiSoundEffectTest, StageAfterStageKeepsTheVoiceCountBounded) {
    // Live voices are counted against this baseline so that voices from the fixture's own
    // component are excluded.
    const std::size_t before = platform::GetLiveVoiceCount();
    std::size_t most = 0;
    for (int stage = 0; stage < 200; ++stage) {
        auto object = CreateObject<GameObject>(nullptr);
        auto sound = object->AddComponent<MultiSoundEffect>();
        for (const auto* key : {kMusic, kClick, kChime}) {
            sound->AddAudioResource(key);
        }
        sound->Start(kMusic, 255, 0.5f);
        sound->Start(kClick, 0, 1.0f);
        // The click is 882 frames, so after this 735-frame mix 147 frames remain.
        platform::RenderAudio(kFramesPerFrame);
        sound->Stop(kMusic);
        // The click is still playing when its stage goes.
        ASSERT_TRUE(sound->GetSourceVoice(kClick)->IsPlaying());
        object.reset();
        sound.reset();
        // Tracks the peak number of extra live voices over all 200 stages; a bound of 4 shows that
        // the voices of earlier stages are reclaimed rather than piling up.
        most = std::max(most, platform::GetLiveVoiceCount() - before);
    }
    EXPECT_LE(most, 4u);
    // Two frames, 1470 samples, carry the last click past its end, so Collect brings the count
    // back to the baseline.
    platform::RenderAudio(kFramesPerFrame * 2);
    Engine().Collect();
    EXPECT_EQ(platform::GetLiveVoiceCount(), before);
}

// 2205 frames is half the chime, so its voice survives the first Collect; the next 2205 + 64
// frames pass the end, and Collect then removes it.
TEST_F(MultiSoundEffectTest, AOneShotPlaysOutAcrossAStageSwitch) {
    m_Sound->AddAudioResource(kChime);
    m_Sound->Start(kChime, 0, 1.0f);
    m_Sound.reset();
    m_Object.reset();
    EXPECT_EQ(Engine().GetVoiceCount(), 1u);
    platform::RenderAudio(2205);
    Engine().Collect();
    EXPECT_EQ(Engine().GetVoiceCount(), 1u);
    platform::RenderAudio(2205 + 64);
    Engine().Collect();
    EXPECT_EQ(Engine().GetVoiceCount(), 0u);
}

TEST_F(MultiSoundEffectTest, StopAfterTheAudioManagerIsGoneIsHarmless) {
    m_Sound->AddAudioResource(kMusic);
    m_Sound->Start(kMusic, 255, 0.5f);
    // Once the manager is gone, Stop and Start do not throw, and the voice stays idle.
    App::GetApp()->GetAudioManager().reset();
    EXPECT_NO_THROW(m_Sound->Stop(kMusic));
    EXPECT_NO_THROW(m_Sound->Start(kMusic, 0, 1.0f));
    EXPECT_FALSE(m_Sound->GetSourceVoice(kMusic)->IsPlaying());
}

} // namespace
} // namespace tessera
