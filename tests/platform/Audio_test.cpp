#include "platform/Audio.h"

#include "tests/support/WaveBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace tessera::platform {
namespace {

using tessera::testing::MakeWave;

// Decodes the whole file; S_OK with every byte, or the first failure.
HRESULT DecodeAll(const std::vector<std::uint8_t>& file, WaveFormat& format, std::vector<std::uint8_t>& pcm) {
    SoundReader reader;
    HRESULT hr = reader.OpenMemory(file.data(), file.size());
    if (Succeeded(hr)) {
        hr = reader.SelectPcmOutput();
    }
    if (Succeeded(hr)) {
        hr = reader.GetOutputFormat(format);
    }
    std::uint64_t duration = 0;
    if (Succeeded(hr)) {
        hr = reader.GetDuration(duration);
    }
    for (int reads = 0; Succeeded(hr); ++reads) {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        bool end = false;
        hr = reader.ReadSample(data, size, end);
        pcm.insert(pcm.end(), data, data + size);
        if (end || reads > 100000) {
            break;
        }
    }
    return hr;
}

TEST(SoundReader, DecodesStereoSixteenBitWithItsFormatAndDuration) {
    const auto file = MakeWave({});
    SoundReader reader;
    ASSERT_EQ(reader.OpenMemory(file.data(), file.size()), S_OK);
    ASSERT_EQ(reader.SelectPcmOutput(), S_OK);
    WaveFormat format;
    ASSERT_EQ(reader.GetOutputFormat(format), S_OK);
    EXPECT_EQ(format.formatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSec, 44100u);
    EXPECT_EQ(format.avgBytesPerSec, 176400u);
    EXPECT_EQ(format.blockAlign, 4);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(format.extraSize, 0);
    std::uint64_t duration = 0;
    ASSERT_EQ(reader.GetDuration(duration), S_OK);
    EXPECT_EQ(duration, 10'000'000u);

    std::vector<std::uint8_t> pcm;
    bool end = false;
    std::size_t lastSize = 0;
    while (!end) {
        const std::uint8_t* data = nullptr;
        ASSERT_EQ(reader.ReadSample(data, lastSize, end), S_OK);
        pcm.insert(pcm.end(), data, data + lastSize);
    }
    // The read that reports the end still carries the tail.
    EXPECT_GT(lastSize, 0u);
    ASSERT_EQ(pcm.size(), 176400u);
    // The bytes are the file's samples, unchanged.
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), file.begin() + 44));
}

TEST(SoundReader, KeepsEightBitUnsignedAndRefusesMoreThanTwoChannelsInAPlainRecord) {
    WaveFormat format;
    std::vector<std::uint8_t> pcm;
    const auto eightBit = MakeWave({2, 22050, 8, 100});
    ASSERT_EQ(DecodeAll(eightBit, format, pcm), S_OK);
    EXPECT_EQ(format.formatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.bitsPerSample, 8);
    EXPECT_EQ(format.blockAlign, 2);
    EXPECT_EQ(format.avgBytesPerSec, 44100u);
    // The samples as the file stores them, unsigned.
    ASSERT_EQ(pcm.size(), 200u);
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), eightBit.begin() + 44));

    pcm.clear();
    ASSERT_EQ(DecodeAll(MakeWave({6, 48000, 16, 10}), format, pcm), S_OK);
    EXPECT_EQ(format.formatTag, WAVE_FORMAT_EXTENSIBLE);
    EXPECT_EQ(format.extraSize, 22);
}

TEST(SoundReader, MissingFileAndNonWaveBytesFailToOpen) {
    SoundReader reader;
    EXPECT_TRUE(Failed(reader.OpenFile(L"no\\such\\sound.wav")));
    const std::uint8_t text[] = "just some text, not a sound at all";
    EXPECT_TRUE(Failed(reader.OpenMemory(text, sizeof(text))));
    EXPECT_TRUE(Failed(reader.OpenMemory(nullptr, 0)));
    // Calls out of order fail instead of touching a closed file.
    WaveFormat format;
    EXPECT_TRUE(Failed(reader.GetOutputFormat(format)));
}

// Every truncation of a valid file, and files with bytes overwritten at random, either fail or
// decode to a bounded amount: never a crash (the sanitizer build checks the reads).
TEST(SoundReader, TruncatedAndCorruptedFilesFailCleanly) {
    const auto file = MakeWave({2, 8000, 16, 64});
    for (std::size_t cut = 0; cut < file.size(); ++cut) {
        std::vector<std::uint8_t> truncated(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
        WaveFormat format;
        std::vector<std::uint8_t> pcm;
        const HRESULT hr = DecodeAll(truncated, format, pcm);
        if (Succeeded(hr)) {
            EXPECT_LE(pcm.size(), cut) << "cut " << cut;
        }
    }
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        auto corrupted = file;
        const int changes = 1 + round % 8;
        for (int i = 0; i < changes; ++i) {
            corrupted[random() % 64] = static_cast<std::uint8_t>(random());
        }
        WaveFormat format;
        std::vector<std::uint8_t> pcm;
        const HRESULT hr = DecodeAll(corrupted, format, pcm);
        if (Succeeded(hr)) {
            EXPECT_LT(pcm.size(), 64u * 1024u * 1024u);
        }
    }
}

// Playback on the loopback device, which mixes only when told to.
class AudioVoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAudioOutput(AudioOutput::Loopback);
        ASSERT_EQ(m_Engine.Open(), S_OK);
        ASSERT_TRUE(IsAudioLoopback()) << "another engine holds the device open";
    }
    void TearDown() override { SetAudioOutput(AudioOutput::Device); }

    std::unique_ptr<AudioVoice> MakeVoice() {
        std::unique_ptr<AudioVoice> voice;
        EXPECT_EQ(m_Engine.CreateVoice(m_Format, voice), S_OK);
        return voice;
    }

    WaveFormat m_Format = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    // 0.1 s of sound, plus the odd trailing byte that is left out.
    std::vector<std::uint8_t> m_Pcm = std::vector<std::uint8_t>(17641, 7);
    SoundId m_Sound = NewSoundId();
    AudioEngine m_Engine;
};

TEST_F(AudioVoiceTest, RefusesFormatsItCannotPlay) {
    std::unique_ptr<AudioVoice> voice;
    const WaveFormat refused[] = {
        {WAVE_FORMAT_EXTENSIBLE, 2, 44100, 176400, 4, 16, 22},
        {WAVE_FORMAT_PCM, 6, 44100, 529200, 12, 16, 0},
        {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 24, 0},
        {WAVE_FORMAT_PCM, 0, 44100, 0, 0, 16, 0},
        {WAVE_FORMAT_PCM, 2, 0, 0, 4, 16, 0},
    };
    for (const auto& format : refused) {
        EXPECT_EQ(m_Engine.CreateVoice(format, voice), E_INVALIDARG);
    }
    EXPECT_EQ(m_Engine.GetVoiceCount(), 0u);
}

TEST_F(AudioVoiceTest, PlaysEachRepeatAndFallsIdle) {
    auto voice = MakeVoice();
    ASSERT_EQ(voice->SubmitSourceBuffer(m_Sound, m_Pcm.data(), m_Pcm.size(), 2), S_OK);
    EXPECT_EQ(voice->GetQueuedBufferCount(), 3u);
    ASSERT_EQ(voice->Start(), S_OK);
    EXPECT_TRUE(voice->IsPlaying());
    RenderAudio(4410 * 2 + 100);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_EQ(voice->GetQueuedBufferCount(), 1u);
    RenderAudio(4410);
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->GetQueuedBufferCount(), 0u);
}

TEST_F(AudioVoiceTest, EndlessLoopPlaysUntilStoppedAndFlushed) {
    auto voice = MakeVoice();
    ASSERT_EQ(voice->SubmitSourceBuffer(m_Sound, m_Pcm.data(), m_Pcm.size(), kLoopInfinite), S_OK);
    ASSERT_EQ(voice->Start(), S_OK);
    RenderAudio(44100);
    EXPECT_TRUE(voice->IsPlaying());
    ASSERT_EQ(voice->Stop(), S_OK);
    ASSERT_EQ(voice->FlushSourceBuffers(), S_OK);
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->GetQueuedBufferCount(), 0u);
    EXPECT_EQ(voice->SubmitSourceBuffer(m_Sound, m_Pcm.data(), m_Pcm.size(), 256), E_INVALIDARG);
    EXPECT_EQ(voice->SubmitSourceBuffer(m_Sound, nullptr, 4, 0), E_INVALIDARG);
}

TEST_F(AudioVoiceTest, LessThanAFrameQueuesNothingAndPlaysNothing) {
    auto voice = MakeVoice();
    ASSERT_EQ(voice->SubmitSourceBuffer(m_Sound, m_Pcm.data(), 3, 0), S_OK);
    EXPECT_EQ(voice->GetQueuedBufferCount(), 0u);
    ASSERT_EQ(voice->Start(), S_OK);
    EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(AudioVoiceTest, ReleasedVoicesPlayOutAndAreThenReclaimed) {
    const std::size_t before = GetLiveVoiceCount();
    auto idle = MakeVoice();
    auto playing = MakeVoice();
    ASSERT_EQ(playing->SubmitSourceBuffer(m_Sound, m_Pcm.data(), m_Pcm.size(), 0), S_OK);
    ASSERT_EQ(playing->Start(), S_OK);
    EXPECT_EQ(GetLiveVoiceCount(), before + 2);
    idle.reset();
    playing.reset();
    // The idle one goes at once; the playing one plays out first.
    EXPECT_EQ(m_Engine.GetVoiceCount(), 1u);
    RenderAudio(4410);
    m_Engine.Collect();
    EXPECT_EQ(m_Engine.GetVoiceCount(), 0u);
    EXPECT_EQ(GetLiveVoiceCount(), before);
}

// Voices given the same bytes share one buffer: each still plays its own repeats, and one flushed,
// dropped or given other bytes leaves the others playing.
TEST_F(AudioVoiceTest, VoicesOfTheSameBytesPlayOnWhenAnotherLetsGo) {
    auto first = MakeVoice();
    auto second = MakeVoice();
    auto third = MakeVoice();
    const std::vector<std::uint8_t> other(8820, 9);
    ASSERT_EQ(first->SubmitSourceBuffer(m_Sound, m_Pcm.data(), m_Pcm.size(), 0), S_OK);
    ASSERT_EQ(second->SubmitSourceBuffer(m_Sound, m_Pcm.data(), m_Pcm.size(), 1), S_OK);
    ASSERT_EQ(third->SubmitSourceBuffer(m_Sound, m_Pcm.data(), m_Pcm.size(), 0), S_OK);
    for (auto* voice : {first.get(), second.get(), third.get()}) {
        ASSERT_EQ(voice->Start(), S_OK);
    }
    RenderAudio(2205);
    ASSERT_EQ(first->Stop(), S_OK);
    ASSERT_EQ(first->FlushSourceBuffers(), S_OK);
    ASSERT_EQ(first->SubmitSourceBuffer(NewSoundId(), other.data(), other.size(), 0), S_OK);
    third.reset();
    RenderAudio(4410);
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_EQ(second->GetQueuedBufferCount(), 1u);
    RenderAudio(2305);
    EXPECT_FALSE(second->IsPlaying());
    ASSERT_EQ(second->FlushSourceBuffers(), S_OK);
    ASSERT_EQ(second->SubmitSourceBuffer(m_Sound, m_Pcm.data(), m_Pcm.size(), 0), S_OK);
    ASSERT_EQ(second->Start(), S_OK);
    RenderAudio(4400);
    EXPECT_TRUE(second->IsPlaying());
    m_Engine.Collect();
    EXPECT_EQ(m_Engine.GetVoiceCount(), 2u);
}

// Plays one voice alone for 1000 frames and counts the frames of the last 500 whose left
// channel is the value (within the mixer's dither); the first ones may still carry the mixer's
// latency.
int FramesAt(AudioVoice& voice, int value) {
    constexpr std::uint32_t kFrames = 1000;
    EXPECT_EQ(voice.Start(), S_OK);
    std::vector<std::int16_t> mixed(std::size_t{kFrames} * 2);
    RenderAudio(kFrames, mixed.data());
    EXPECT_EQ(voice.Stop(), S_OK);
    int frames = 0;
    for (std::size_t i = kFrames; i < mixed.size(); i += 2) {
        frames += std::abs(mixed[i] - value) <= 2 ? 1 : 0;
    }
    return frames;
}

// A sound made where a freed one's bytes lay (same address, same size) plays its own bytes under
// its new id, on a new voice and on one that played the old sound, while another voice still
// holds the old sound's buffer; voices of one id share one buffer.
TEST_F(AudioVoiceTest, ANewSoundWhereAFreedOneLayPlaysItsOwnBytes) {
    // Stereo 16-bit frames of one value, 0.05 s.
    std::vector<std::int16_t> samples(2205 * 2, 8000);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
    const std::size_t size = samples.size() * sizeof(std::int16_t);
    const SoundId freed = NewSoundId();
    auto played = MakeVoice();
    auto holder = MakeVoice();
    ASSERT_EQ(played->SubmitSourceBuffer(freed, bytes, size, 0), S_OK);
    ASSERT_EQ(holder->SubmitSourceBuffer(freed, bytes, size, 0), S_OK);
    EXPECT_EQ(m_Engine.GetBufferCount(), 1u);
    EXPECT_EQ(FramesAt(*played, 8000), 500);

    std::fill(samples.begin(), samples.end(), std::int16_t{-8000});
    const SoundId made = NewSoundId();
    ASSERT_NE(made, freed);
    auto fresh = MakeVoice();
    ASSERT_EQ(fresh->SubmitSourceBuffer(made, bytes, size, 0), S_OK);
    ASSERT_EQ(played->FlushSourceBuffers(), S_OK);
    ASSERT_EQ(played->SubmitSourceBuffer(made, bytes, size, 0), S_OK);
    EXPECT_EQ(m_Engine.GetBufferCount(), 2u);

    EXPECT_EQ(FramesAt(*fresh, -8000), 500);
    EXPECT_EQ(FramesAt(*played, -8000), 500);
    // The old sound's copy is its own, whatever became of the bytes it was made from.
    EXPECT_EQ(FramesAt(*holder, 8000), 500);
}

TEST_F(AudioVoiceTest, VoicesOutlivingTheirEngineAreInert) {
    auto engine = std::make_unique<AudioEngine>();
    ASSERT_EQ(engine->Open(), S_OK);
    std::unique_ptr<AudioVoice> voice;
    ASSERT_EQ(engine->CreateVoice(m_Format, voice), S_OK);
    ASSERT_EQ(voice->SubmitSourceBuffer(m_Sound, m_Pcm.data(), m_Pcm.size(), kLoopInfinite), S_OK);
    ASSERT_EQ(voice->Start(), S_OK);
    engine.reset();
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->Stop(), S_OK);
    EXPECT_EQ(voice->FlushSourceBuffers(), S_OK);
    EXPECT_EQ(voice->Start(), S_OK);
    voice.reset();
    EXPECT_EQ(m_Engine.GetVoiceCount(), 0u);
}

TEST_F(AudioVoiceTest, EngineVolumeScalesItsVoices) {
    auto voice = MakeVoice();
    ASSERT_EQ(voice->SetVolume(0.5f), S_OK);
    ASSERT_EQ(m_Engine.SetVolume(0.5f), S_OK);
    EXPECT_FLOAT_EQ(voice->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(m_Engine.GetVolume(), 0.5f);
    EXPECT_EQ(voice->SetVolume(-1.0f), E_INVALIDARG);
}

} // namespace
} // namespace tessera::platform
