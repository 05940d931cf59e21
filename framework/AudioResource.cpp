#include "framework/AudioResource.h"

#include "framework/Exceptions.h"

#include <algorithm>
#include <cstring>

namespace tessera {

namespace {

const wchar_t* const kFunction = L"AudioResource::AudioResource()";

void Check(HRESULT result, const wchar_t* message, const wchar_t* condition) {
    ThrowOnFailure(result, message, condition, kFunction);
}

} // namespace

struct AudioResource::Impl {
    platform::WaveFormat m_WaveFormat = {};
    std::vector<std::uint8_t> m_SoundData = {};
    std::wstring m_FileName = {};
    platform::SoundId m_SoundId = platform::NewSoundId();

    // Everything after the reader is open.
    void Decode(platform::SoundReader& reader) {
        Check(reader.SelectPcmOutput(), L"リーダーへのメディアタイプの設定に失敗しました",
              L"reader->SetCurrentMediaType(static_cast<uint32>(MF_SOURCE_READER_FIRST_AUDIO_STREAM), 0, "
              L"mediaType.Get())");
        platform::WaveFormat format;
        Check(reader.GetOutputFormat(format), L"ウェブフォーマットの設定に失敗しました",
              L"MFCreateWaveFormatExFromMFMediaType(outputMediaType.Get(), &waveFormat, &size)");
        // A format with bytes beyond the record (more than two channels) cannot be kept in it,
        // and no voice could play it.
        if (format.extraSize != 0) {
            throw BaseException(L"ウェブフォーマットの設定に失敗しました", L"if (waveFormat->cbSize != 0)",
                                kFunction);
        }
        m_WaveFormat = format;

        std::uint64_t duration = 0;
        Check(reader.GetDuration(duration), L"アトリビュートの設定に失敗しました",
              L"reader->GetPresentationAttribute(static_cast<uint32>(MF_SOURCE_READER_MEDIASOURCE), "
              L"MF_PD_DURATION, &propVariant)");
        // No WAV coding packs a 16-bit sample into less than a bit, so a duration that claims
        // far more sound than the file holds is a damaged header: size by the file instead and
        // let the read decide. Honest files are sized by their duration.
        const std::uint64_t plausible = static_cast<std::uint64_t>(reader.GetFileSize()) * 16 + 65536;
        const std::uint32_t claimed = SoundDataSize(m_WaveFormat.avgBytesPerSec, duration);
        // Bytes the decode does not reach play as silence: the mid value of unsigned 8-bit
        // samples, zero for signed 16-bit ones.
        const std::uint8_t silence = m_WaveFormat.bitsPerSample == 8 ? 0x80 : 0;
        m_SoundData.assign(static_cast<std::size_t>(std::min<std::uint64_t>(claimed, plausible)), silence);

        std::size_t written = 0;
        for (;;) {
            const std::uint8_t* data = nullptr;
            std::size_t size = 0;
            bool endOfStream = false;
            Check(reader.ReadSample(data, size, endOfStream), L"サンプラーの読み込みに失敗しました",
                  L"reader->ReadSample(static_cast<uint32>(MF_SOURCE_READER_FIRST_AUDIO_STREAM), 0, nullptr, "
                  L"&flags, nullptr, &sample)");
            if (size > 0) {
                // The duration can undercount what decodes: grow rather than write past the end.
                if (size > m_SoundData.size() - written) {
                    m_SoundData.resize(written + size, silence);
                }
                std::memcpy(m_SoundData.data() + written, data, size);
                written += size;
            }
            if (endOfStream) {
                break;
            }
        }
    }
};

AudioResource::AudioResource(const std::wstring& fileName) : pImpl(std::make_unique<Impl>()) {
    pImpl->m_FileName = fileName;
    platform::SoundReader reader;
    Check(reader.OpenFile(fileName), L"サウンドリーダーの作成に失敗しました",
          L"MFCreateSourceReaderFromURL(FileName.c_str(),nullptr,&reader)");
    pImpl->Decode(reader);
}

AudioResource::AudioResource(const std::uint8_t* data, std::size_t size) : pImpl(std::make_unique<Impl>()) {
    platform::SoundReader reader;
    Check(reader.OpenMemory(data, size), L"サウンドリーダーの作成に失敗しました",
          L"MFCreateSourceReaderFromURL(FileName.c_str(),nullptr,&reader)");
    pImpl->Decode(reader);
}

AudioResource::~AudioResource() = default;

const platform::WaveFormat* AudioResource::GetOutputWaveFormatEx() const {
    return &pImpl->m_WaveFormat;
}

const std::vector<std::uint8_t>& AudioResource::GetSoundData() const {
    return pImpl->m_SoundData;
}

platform::SoundId AudioResource::GetSoundId() const {
    return pImpl->m_SoundId;
}

const std::wstring& AudioResource::GetFileName() const {
    return pImpl->m_FileName;
}

std::uint32_t AudioResource::SoundDataSize(std::uint32_t averageBytesPerSecond, std::uint64_t duration) {
    constexpr std::uint64_t kTicksPerSecond = 10'000'000;
    const std::uint64_t size =
        (static_cast<std::uint64_t>(averageBytesPerSecond) * duration + kTicksPerSecond) / kTicksPerSecond;
    return static_cast<std::uint32_t>(size);
}

} // namespace tessera
