#include "framework/AudioResource.h"

#include "framework/App.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/WaveBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace tessera {
namespace {

using testing::MakeWave;
using testing::WriteTempFile;

std::wstring WidePath(const std::filesystem::path& path) {
    return path.wstring();
}

// The exception's message: the text before its first line break.
std::wstring MessageOf(const BaseException& e) {
    return e.GetText().substr(0, e.GetText().find(L"\r\n"));
}

template <typename Make> BaseException CatchFrom(Make make) {
    try {
        make();
    } catch (const BaseException& e) {
        return e;
    }
    ADD_FAILURE() << "no exception";
    return BaseException(L"", L"", L"");
}

TEST(AudioResource, OneSecondOfStereoDecodesToItsBytesPlusOne) {
    const auto path = WriteTempFile(MakeWave({}), "second.wav");
    const auto sound = CreateObject<AudioResource>(WidePath(path));
    const auto* format = sound->GetOutputWaveFormatEx();
    EXPECT_EQ(format->formatTag, platform::WAVE_FORMAT_PCM);
    EXPECT_EQ(format->channels, 2);
    EXPECT_EQ(format->samplesPerSec, 44100u);
    EXPECT_EQ(format->avgBytesPerSec, 176400u);
    EXPECT_EQ(format->blockAlign, 4);
    EXPECT_EQ(format->bitsPerSample, 16);
    EXPECT_EQ(format->extraSize, 0);
    const auto& data = sound->GetSoundData();
    ASSERT_EQ(data.size(), 176401u);
    EXPECT_EQ(data.back(), 0);
    EXPECT_NE(data[176399], 0);
    EXPECT_EQ(sound->GetFileName(), WidePath(path));
}

TEST(AudioResource, SizeIsTheDurationsWholeBytesPlusOneInSixtyFourBits) {
    EXPECT_EQ(AudioResource::SoundDataSize(176400, 10'000'000), 176401u);
    // Ten minutes: the product does not wrap at 32 bits.
    EXPECT_EQ(AudioResource::SoundDataSize(176400, 6'000'000'000), 105'840'001u);
    EXPECT_EQ(AudioResource::SoundDataSize(176400, 0), 1u);
    EXPECT_EQ(AudioResource::SoundDataSize(4, 2267), 1u);
}

TEST(AudioResource, FailuresCarryTheReadersTexts) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const wchar_t* message;
    };
    auto sixChannels = MakeWave({6, 44100, 16, 100});
    auto header = MakeWave({2, 44100, 16, 0});
    const Case cases[] = {
        {"garbage", std::vector<std::uint8_t>(100, 0x5A), L"サウンドリーダーの作成に失敗しました"},
        {"empty", {}, L"サウンドリーダーの作成に失敗しました"},
        {"truncated header", std::vector<std::uint8_t>(header.begin(), header.begin() + 30),
         L"サウンドリーダーの作成に失敗しました"},
        {"six channels", sixChannels, L"ウェブフォーマットの設定に失敗しました"},
    };
    for (const auto& c : cases) {
        const auto e = CatchFrom([&] { CreateObject<AudioResource>(c.bytes.data(), c.bytes.size()); });
        EXPECT_EQ(MessageOf(e), c.message) << c.what;
        EXPECT_NE(e.GetText().find(L"AudioResource::AudioResource()"), std::wstring::npos) << c.what;
    }
}

TEST(AudioResource, MissingFileFailsAtTheReaderWithoutItsName) {
    const auto e =
        CatchFrom([] { CreateObject<AudioResource>(std::wstring(L"media\\Sounds\\NoSuchSound.wav")); });
    EXPECT_EQ(e.GetText(), L"サウンドリーダーの作成に失敗しました\r\n"
                           L"MFCreateSourceReaderFromURL(FileName.c_str(),nullptr,&reader)\r\n"
                           L"AudioResource::AudioResource()");
}

TEST(AudioResource, AnEmptyDataChunkDecodesToOneByteOfSilence) {
    // Silence is 0 for signed 16-bit samples and the mid value 0x80 for unsigned 8-bit ones.
    for (const std::uint16_t bits : {16, 8}) {
        const auto file = MakeWave({1, 8000, bits, 0});
        const auto sound = CreateObject<AudioResource>(file.data(), file.size());
        ASSERT_EQ(sound->GetSoundData().size(), 1u) << bits;
        EXPECT_EQ(sound->GetSoundData()[0], bits == 8 ? 0x80 : 0) << bits;
    }
}

TEST(AudioResource, EightBitSoundsKeepTheirSampleSize) {
    const auto file = MakeWave({1, 8000, 8, 8000});
    const auto sound = CreateObject<AudioResource>(file.data(), file.size());
    const auto* format = sound->GetOutputWaveFormatEx();
    EXPECT_EQ(format->formatTag, platform::WAVE_FORMAT_PCM);
    EXPECT_EQ(format->channels, 1);
    EXPECT_EQ(format->bitsPerSample, 8);
    EXPECT_EQ(format->blockAlign, 1);
    EXPECT_EQ(format->avgBytesPerSec, 8000u);
    // One second: its 8000 bytes as the file stores them, then one byte of silence.
    const auto& data = sound->GetSoundData();
    ASSERT_EQ(data.size(), 8001u);
    EXPECT_TRUE(std::equal(data.begin(), data.end() - 1, file.begin() + 44));
    EXPECT_EQ(data.back(), 0x80);
}

// A RIFF chunk: tag, claimed size, body (which may be shorter or longer than the claim).
std::vector<std::uint8_t> Chunk(const char* tag, std::uint32_t size,
                                const std::vector<std::uint8_t>& body = {}) {
    std::vector<std::uint8_t> out(tag, tag + 4);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(size >> shift));
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A RIFF WAVE file of the given chunks, its RIFF size short of the truth by `shortBy`.
std::vector<std::uint8_t> Riff(const std::vector<std::vector<std::uint8_t>>& chunks,
                               std::uint32_t shortBy = 0) {
    std::vector<std::uint8_t> body = {'W', 'A', 'V', 'E'};
    for (const auto& chunk : chunks) {
        body.insert(body.end(), chunk.begin(), chunk.end());
    }
    return Chunk("RIFF", static_cast<std::uint32_t>(body.size()) - shortBy, body);
}

// Regression inputs that the sound fuzzer also starts from.
std::vector<std::uint8_t> CorpusFile(const char* name) {
    const auto path =
        std::filesystem::path(MORROWGATE_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "wave" / name;
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// The decoder is given only the format and the sample data, found by a walk over the chunk list
// that checks every chunk before the data against the file: a damaged list before the data
// refuses the file as undecodable, damaged chunks elsewhere are never looked at.
TEST(AudioResource, TheChunkListIsCheckedBeforeDecoding) {
    const auto canonical = MakeWave({1, 8000, 16, 8});
    const std::vector<std::uint8_t> format(canonical.begin() + 20, canonical.begin() + 36);
    const std::vector<std::uint8_t> samples(canonical.begin() + 44, canonical.end());
    const auto data = Chunk("data", 16, samples);
    const auto list = Chunk("LIST", 12, {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 0, 0, 0, 0});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        // Bytes of sound expected, the samples first; 0 for a refused file.
        std::size_t size;
    };
    const Case cases[] = {
        // Once hung the game: a LIST chunk past the end, or with sub-chunks that step backwards.
        {"LIST past the end", CorpusFile("list_past_end.wav"), 0},
        {"LIST stepping back", CorpusFile("list_steps_back.wav"), 17},
        {"LIST stepping back after the data", CorpusFile("list_steps_back_after_data.wav"), 17},
        // Once loaded as one silent byte.
        {"cut inside the data header", CorpusFile("data_header_cut.wav"), 0},
        {"no fmt", Riff({list, data}), 0},
        {"data before fmt", Riff({data, Chunk("fmt ", 16, format)}), 0},
        {"no data", Riff({Chunk("fmt ", 16, format), list}), 0},
        {"chunk past the RIFF chunk", Riff({Chunk("fmt ", 16, format), list, data}, 28), 0},
        {"odd chunk and its pad byte",
         Riff({Chunk("fmt ", 16, format), Chunk("junk", 3, {1, 2, 3, 0}), data}), 17},
        // A truncated recording plays what is there.
        {"data claims more", Riff({Chunk("fmt ", 16, format), Chunk("data", 1000, samples)}), 17},
        {"data cut mid-sample",
         Riff({Chunk("fmt ", 16, format), Chunk("data", 16, {samples.begin(), samples.end() - 3})}), 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.size == 0) {
            const auto e = CatchFrom([&] { CreateObject<AudioResource>(c.bytes.data(), c.bytes.size()); });
            EXPECT_EQ(MessageOf(e), L"サウンドリーダーの作成に失敗しました");
            continue;
        }
        const auto sound = CreateObject<AudioResource>(c.bytes.data(), c.bytes.size());
        const auto& pcm = sound->GetSoundData();
        ASSERT_EQ(pcm.size(), c.size);
        EXPECT_TRUE(std::equal(pcm.begin(), pcm.end() - 1, samples.begin()));
        EXPECT_EQ(pcm.back(), 0);
    }
    // A file cut anywhere inside its data chunk's header has no data chunk; with the header
    // whole, an empty data chunk is a valid empty sound.
    for (std::size_t cut = 36; cut <= 44; ++cut) {
        SCOPED_TRACE(cut);
        if (cut < 44) {
            EXPECT_ANY_THROW(CreateObject<AudioResource>(canonical.data(), cut));
        } else {
            EXPECT_EQ(CreateObject<AudioResource>(canonical.data(), cut)->GetSoundData().size(), 1u);
        }
    }
}

// Every sound the game ships decodes to a plain record a voice can play, with all of its samples.
TEST(AudioResource, TheGamesSoundsDecode) {
    const std::filesystem::path folder = std::filesystem::path(MORROWGATE_SOURCE_DIR) / "media" / "Sounds";
    if (!std::filesystem::exists(folder)) {
        GTEST_SKIP() << "no media sounds";
    }
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".wav") {
            continue;
        }
        ++count;
        const auto sound = CreateObject<AudioResource>(WidePath(entry.path()));
        const auto* format = sound->GetOutputWaveFormatEx();
        EXPECT_EQ(format->formatTag, platform::WAVE_FORMAT_PCM) << entry.path();
        EXPECT_EQ(format->samplesPerSec, 44100u) << entry.path();
        EXPECT_EQ(format->bitsPerSample, 16) << entry.path();
        // The samples follow a 44-byte header in these files.
        EXPECT_GE(sound->GetSoundData().size(), std::filesystem::file_size(entry.path()) - 44)
            << entry.path();
    }
    EXPECT_GT(count, 0);
}

TEST(AudioResource, RegisteringAKeyAgainKeepsTheFirstSound) {
    testing::HeadlessGame game;
    App* const app = &game.GetApp();
    const auto path = WidePath(WriteTempFile(MakeWave({1, 8000, 16, 80}), "short.wav"));
    const auto first = app->RegisterAudioResource(L"AUDIO_TEST_SHORT_WAV", path);
    const auto again = app->RegisterAudioResource(L"AUDIO_TEST_SHORT_WAV", L"no such file.wav");
    EXPECT_EQ(first, again);
    const auto other = app->RegisterAudioResource(L"AUDIO_TEST_SHORT2_WAV", path);
    EXPECT_NE(first, other);
    EXPECT_EQ(first->GetSoundData(), other->GetSoundData());
}

// The voices know a sound by its id: each resource has its own, also one made from the same bytes
// after another was freed (its bytes may lie where the freed ones lay), so no sound meets another's
// buffer.
TEST(AudioResource, EverySoundHasAnIdNoOtherHas) {
    const auto file = MakeWave({1, 8000, 16, 80});
    const auto kept = CreateObject<AudioResource>(file.data(), file.size());
    std::vector<platform::SoundId> ids{kept->GetSoundId()};
    for (int i = 0; i < 4; ++i) {
        ids.push_back(CreateObject<AudioResource>(file.data(), file.size())->GetSoundId());
    }
    EXPECT_EQ(kept->GetSoundId(), ids.front());
    ASSERT_EQ(ids.size(), 5u);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_NE(ids.front(), 0u);
}

// At a very high sample rate the duration in 100 ns units loses more than a byte to rounding,
// so the sound decodes to more bytes than its duration sizes the array for: every decoded byte
// is kept, none is written past the array.
TEST(AudioResource, MoreDecodedBytesThanTheDurationClaimsAreKept) {
    const std::uint32_t rate = 0x10000000;
    auto file = MakeWave({1, rate, 16, 100});
    const auto sound = CreateObject<AudioResource>(file.data(), file.size());
    const auto& data = sound->GetSoundData();
    EXPECT_LT(AudioResource::SoundDataSize(sound->GetOutputWaveFormatEx()->avgBytesPerSec,
                                           100ull * 10'000'000 / rate),
              200u);
    ASSERT_EQ(data.size(), 200u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), file.end() - 200));
}

} // namespace
} // namespace tessera
