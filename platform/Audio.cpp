#include "platform/Audio.h"

#include "platform/Files.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

namespace tessera::platform {

namespace {

// The one output device and context that every engine shares.
struct Device {
    ALCdevice* m_Device = nullptr;
    ALCcontext* m_Context = nullptr;
    // Mixed by RenderAudio.
    bool m_Loopback = false;
    // The stand-in for a missing sound device: never mixed, so nothing ever finishes playing.
    bool m_NeverMixed = false;

    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device() {
        alcMakeContextCurrent(nullptr);
        if (m_Context) {
            alcDestroyContext(m_Context);
        }
        if (m_Device) {
            alcCloseDevice(m_Device);
        }
    }
};

AudioOutput g_Output = AudioOutput::Device;
std::weak_ptr<Device> g_Device;
std::size_t g_LiveSources = 0;
bool g_SaidSilent = false;

bool OpenLoopback(Device& device) {
    device.m_Device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device.m_Device) {
        return false;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 static_cast<ALCint>(kLoopbackRate),
                                 0};
    device.m_Context = alcCreateContext(device.m_Device, attributes);
    return device.m_Context != nullptr;
}

std::shared_ptr<Device> AcquireDevice() {
    if (auto existing = g_Device.lock()) {
        return existing;
    }
    auto device = std::make_shared<Device>();
    if (g_Output == AudioOutput::Loopback) {
        device->m_Loopback = true;
        if (!OpenLoopback(*device)) {
            return nullptr;
        }
    } else {
        device->m_Device = alcOpenDevice(nullptr);
        if (device->m_Device) {
            device->m_Context = alcCreateContext(device->m_Device, nullptr);
            if (!device->m_Context) {
                return nullptr;
            }
        } else {
            // No sound device: run silent rather than refuse to start.
            device->m_NeverMixed = true;
            if (!OpenLoopback(*device)) {
                return nullptr;
            }
            if (!g_SaidSilent) {
                g_SaidSilent = true;
                std::fputs("MORROWGATE: no sound device could be opened; running silent.\n", stderr);
            }
        }
    }
    if (!alcMakeContextCurrent(device->m_Context)) {
        return nullptr;
    }
    g_Device = device;
    return device;
}

// Clears the error state so the next check sees only the calls after it.
void ClearAlError() {
    while (alGetError() != AL_NO_ERROR) {
    }
}

HRESULT AlResult() {
    return alGetError() == AL_NO_ERROR ? S_OK : E_FAIL;
}

ALint SourceInt(ALuint source, ALenum what) {
    ALint value = 0;
    alGetSourcei(source, what, &value);
    return value;
}

} // namespace

void SetAudioOutput(AudioOutput output) {
    g_Output = output;
}

bool IsAudioLoopback() {
    const auto device = g_Device.lock();
    return device && device->m_Loopback;
}

void RenderAudio(std::uint32_t frames, std::int16_t* mixed) {
    const auto device = g_Device.lock();
    if (!device || !device->m_Loopback) {
        return;
    }
    std::vector<std::int16_t> scratch(mixed ? 0 : 4096 * 2);
    while (frames > 0) {
        const std::uint32_t step = std::min<std::uint32_t>(frames, 4096);
        alcRenderSamplesSOFT(device->m_Device, mixed ? mixed : scratch.data(), static_cast<ALCsizei>(step));
        if (mixed) {
            mixed += std::size_t{step} * 2;
        }
        frames -= step;
    }
}

SoundId NewSoundId() {
    static std::atomic<SoundId> last{0};
    return ++last;
}

std::size_t GetLiveVoiceCount() {
    return g_LiveSources;
}

// ---------------------------------------------------------------------------------------------
// Engines and voices

struct AudioEngine::Core {
    struct Voice {
        float m_Volume = 1.0f;
        ALenum m_Format = AL_NONE;
        std::uint32_t m_BlockAlign = 0;
        ALsizei m_Rate = 0;
        // The buffer made from the last submitted sound, reused while it stays the same.
        ALuint m_Buffer = 0;
        SoundId m_Sound = 0;
        std::size_t m_Size = 0;
        // Buffers replaced while still queued; deleted once the queue lets go of them.
        std::vector<ALuint> m_Retired = {};
        // The handle is gone; the voice goes once it is idle.
        bool m_Released = false;
    };

    // One buffer for the same sound in the same format, shared by the voices that play it: a
    // sound started by many objects, or music met again by the next stage, is copied once. Keyed
    // by the sound's id, never by where its bytes lie: freed bytes' address may be reused by
    // another sound.
    using BufferKey = std::tuple<SoundId, std::size_t, ALenum, ALsizei>;
    struct SharedBuffer {
        ALuint m_Name = 0;
        std::size_t m_Users = 0;
    };

    std::shared_ptr<Device> m_Device = {};
    float m_Volume = 1.0f;
    std::map<ALuint, Voice> m_Voices = {};
    std::map<BufferKey, SharedBuffer> m_Buffers = {};

    Core() = default;
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;
    ~Core() {
        while (!m_Voices.empty()) {
            Destroy(m_Voices.begin()->first);
        }
    }

    void Destroy(ALuint source) {
        const auto found = m_Voices.find(source);
        if (found == m_Voices.end()) {
            return;
        }
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        --g_LiveSources;
        if (found->second.m_Buffer != 0) {
            DropBuffer(found->second.m_Buffer);
        }
        for (ALuint retired : found->second.m_Retired) {
            DropBuffer(retired);
        }
        m_Voices.erase(found);
        ClearAlError();
    }

    // The buffer holding this sound, made from its bytes on first use.
    HRESULT TakeBuffer(SoundId sound, const std::uint8_t* data, std::size_t size, ALenum format, ALsizei rate,
                       ALuint& out) {
        const BufferKey key{sound, size, format, rate};
        if (const auto found = m_Buffers.find(key); found != m_Buffers.end()) {
            ++found->second.m_Users;
            out = found->second.m_Name;
            return S_OK;
        }
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            return E_OUTOFMEMORY;
        }
        alBufferData(buffer, format, data, static_cast<ALsizei>(size), rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            ClearAlError();
            return E_FAIL;
        }
        m_Buffers.emplace(key, SharedBuffer{buffer, 1});
        out = buffer;
        return S_OK;
    }

    // Called once no source of the caller's queues it any more; the last user deletes it.
    void DropBuffer(ALuint buffer) {
        for (auto it = m_Buffers.begin(); it != m_Buffers.end(); ++it) {
            if (it->second.m_Name == buffer) {
                if (--it->second.m_Users == 0) {
                    alDeleteBuffers(1, &buffer);
                    m_Buffers.erase(it);
                }
                return;
            }
        }
    }

    bool IsPlaying(ALuint source) const { return SourceInt(source, AL_SOURCE_STATE) == AL_PLAYING; }

    void Release(ALuint source) {
        const auto found = m_Voices.find(source);
        if (found == m_Voices.end()) {
            return;
        }
        found->second.m_Released = true;
        Collect();
    }

    void Collect() {
        std::vector<ALuint> idle;
        for (const auto& [source, voice] : m_Voices) {
            // On the never-mixed stand-in nothing would ever finish: reclaim at once.
            if (voice.m_Released && (m_Device->m_NeverMixed || !IsPlaying(source))) {
                idle.push_back(source);
            }
        }
        for (ALuint source : idle) {
            Destroy(source);
        }
    }

    void ApplyGain(ALuint source, const Voice& voice) {
        alSourcef(source, AL_GAIN, voice.m_Volume * m_Volume);
    }
};

namespace {

ALenum AlFormat(const WaveFormat& format) {
    if (format.channels == 1) {
        return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    }
    return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

} // namespace

AudioEngine::AudioEngine() = default;

AudioEngine::~AudioEngine() = default;

HRESULT AudioEngine::Open() {
    if (m_Core) {
        return S_OK;
    }
    auto device = AcquireDevice();
    if (!device) {
        return E_FAIL;
    }
    m_Core = std::make_shared<Core>();
    m_Core->m_Device = std::move(device);
    return S_OK;
}

bool AudioEngine::IsOpen() const {
    return m_Core != nullptr;
}

HRESULT AudioEngine::SetVolume(float volume) {
    if (!m_Core) {
        return E_UNEXPECTED;
    }
    if (!(volume >= 0.0f)) {
        return E_INVALIDARG;
    }
    m_Core->m_Volume = volume;
    ClearAlError();
    for (const auto& [source, voice] : m_Core->m_Voices) {
        m_Core->ApplyGain(source, voice);
    }
    return AlResult();
}

float AudioEngine::GetVolume() const {
    return m_Core ? m_Core->m_Volume : 0.0f;
}

HRESULT AudioEngine::CreateVoice(const WaveFormat& format, std::unique_ptr<AudioVoice>& voice) {
    if (!m_Core) {
        return E_UNEXPECTED;
    }
    const bool supported = format.formatTag == WAVE_FORMAT_PCM && format.extraSize == 0 &&
                           (format.channels == 1 || format.channels == 2) &&
                           (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
                           format.blockAlign == format.channels * format.bitsPerSample / 8 &&
                           format.samplesPerSec > 0;
    if (!supported) {
        return E_INVALIDARG;
    }
    m_Core->Collect();
    ClearAlError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        return E_OUTOFMEMORY;
    }
    ++g_LiveSources;
    // Plain playback: no distance model, no panning, volumes above 1 allowed.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(source, AL_MAX_GAIN, 16777216.0f);
    Core::Voice record;
    record.m_Format = AlFormat(format);
    record.m_BlockAlign = format.blockAlign;
    record.m_Rate = static_cast<ALsizei>(std::min<std::uint32_t>(format.samplesPerSec, 0x7FFFFFFF));
    m_Core->ApplyGain(source, record);
    m_Core->m_Voices.emplace(source, record);
    ClearAlError();
    voice = std::make_unique<AudioVoice>(m_Core, source);
    return S_OK;
}

void AudioEngine::Collect() {
    if (m_Core) {
        m_Core->Collect();
    }
}

std::size_t AudioEngine::GetVoiceCount() const {
    return m_Core ? m_Core->m_Voices.size() : 0;
}

std::size_t AudioEngine::GetBufferCount() const {
    return m_Core ? m_Core->m_Buffers.size() : 0;
}

AudioVoice::AudioVoice(const std::shared_ptr<AudioEngine::Core>& core, std::uint32_t source)
    : m_Core(core), m_Source(source) {}

AudioVoice::~AudioVoice() {
    if (const auto core = m_Core.lock()) {
        core->Release(m_Source);
    }
}

HRESULT AudioVoice::Stop() {
    if (!m_Core.lock()) {
        return S_OK;
    }
    ClearAlError();
    alSourceStop(m_Source);
    return AlResult();
}

HRESULT AudioVoice::FlushSourceBuffers() {
    const auto core = m_Core.lock();
    if (!core) {
        return S_OK;
    }
    auto& voice = core->m_Voices.at(m_Source);
    ClearAlError();
    if (core->IsPlaying(m_Source)) {
        // The buffer being played stays; only what has played can be taken off.
        ALint processed = SourceInt(m_Source, AL_BUFFERS_PROCESSED);
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(m_Source, 1, &buffer);
        }
        return AlResult();
    }
    alSourcei(m_Source, AL_LOOPING, AL_FALSE);
    alSourcei(m_Source, AL_BUFFER, 0);
    for (ALuint retired : voice.m_Retired) {
        core->DropBuffer(retired);
    }
    voice.m_Retired.clear();
    return AlResult();
}

HRESULT AudioVoice::SetVolume(float volume) {
    const auto core = m_Core.lock();
    if (!core) {
        return S_OK;
    }
    if (!(volume >= 0.0f)) {
        return E_INVALIDARG;
    }
    auto& voice = core->m_Voices.at(m_Source);
    voice.m_Volume = volume;
    ClearAlError();
    core->ApplyGain(m_Source, voice);
    return AlResult();
}

HRESULT AudioVoice::SubmitSourceBuffer(SoundId sound, const std::uint8_t* data, std::size_t size,
                                       std::uint32_t loopCount) {
    const auto core = m_Core.lock();
    if (!core) {
        return S_OK;
    }
    auto& voice = core->m_Voices.at(m_Source);
    const std::size_t whole = size - size % voice.m_BlockAlign;
    if ((!data && size > 0) || loopCount > kLoopInfinite ||
        whole > static_cast<std::size_t>(std::numeric_limits<ALsizei>::max())) {
        return E_INVALIDARG;
    }
    ClearAlError();
    // Less than one frame: nothing to hear, so nothing is queued and a start ends at once.
    if (whole == 0) {
        alSourcei(m_Source, AL_LOOPING, AL_FALSE);
        return AlResult();
    }
    if (voice.m_Buffer == 0 || voice.m_Sound != sound || voice.m_Size != whole) {
        if (voice.m_Buffer != 0) {
            if (SourceInt(m_Source, AL_BUFFERS_QUEUED) > 0) {
                voice.m_Retired.push_back(voice.m_Buffer);
            } else {
                core->DropBuffer(voice.m_Buffer);
            }
            voice.m_Buffer = 0;
            voice.m_Sound = 0;
            voice.m_Size = 0;
        }
        ALuint buffer = 0;
        if (const HRESULT hr = core->TakeBuffer(sound, data, whole, voice.m_Format, voice.m_Rate, buffer);
            Failed(hr)) {
            return hr;
        }
        voice.m_Buffer = buffer;
        voice.m_Sound = sound;
        voice.m_Size = whole;
    }
    // Endless: one buffer on a looping source. Otherwise the buffer queued once per play.
    const bool endless = loopCount == kLoopInfinite;
    const std::uint32_t plays = endless ? 1 : loopCount + 1;
    alSourcei(m_Source, AL_LOOPING, endless ? AL_TRUE : AL_FALSE);
    for (std::uint32_t i = 0; i < plays; ++i) {
        alSourceQueueBuffers(m_Source, 1, &voice.m_Buffer);
    }
    return AlResult();
}

HRESULT AudioVoice::Start() {
    if (!m_Core.lock()) {
        return S_OK;
    }
    ClearAlError();
    alSourcePlay(m_Source);
    return AlResult();
}

bool AudioVoice::IsPlaying() const {
    const auto core = m_Core.lock();
    return core && core->IsPlaying(m_Source);
}

std::uint32_t AudioVoice::GetQueuedBufferCount() const {
    if (!m_Core.lock()) {
        return 0;
    }
    const ALint queued = SourceInt(m_Source, AL_BUFFERS_QUEUED);
    const ALint processed = SourceInt(m_Source, AL_BUFFERS_PROCESSED);
    return static_cast<std::uint32_t>(std::max(queued - processed, 0));
}

std::uint32_t AudioVoice::GetPlayedFrames() const {
    if (!m_Core.lock()) {
        return 0;
    }
    return static_cast<std::uint32_t>(std::max(SourceInt(m_Source, AL_SAMPLE_OFFSET), 0));
}

float AudioVoice::GetVolume() const {
    const auto core = m_Core.lock();
    return core ? core->m_Voices.at(m_Source).m_Volume : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Decoding

namespace {

// Frames decoded per read.
constexpr sf_count_t kFramesPerRead = 4096;
constexpr std::uint64_t kTicksPerSecond = 10'000'000;

// libsndfile reads the file through these from a byte array of ours.
struct MemoryFile {
    std::vector<std::uint8_t> m_Bytes = {};
    sf_count_t m_Position = 0;
};

sf_count_t MemoryLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->m_Bytes.size());
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t length = static_cast<sf_count_t>(file->m_Bytes.size());
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = file->m_Position;
    } else if (whence == SEEK_END) {
        base = length;
    } else if (whence != SEEK_SET) {
        return -1;
    }
    if ((offset > 0 && base > std::numeric_limits<sf_count_t>::max() - offset) || base + offset < 0) {
        return -1;
    }
    file->m_Position = std::min(base + offset, length);
    return file->m_Position;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t length = static_cast<sf_count_t>(file->m_Bytes.size());
    if (count <= 0 || file->m_Position >= length) {
        return 0;
    }
    const sf_count_t taken = std::min(count, length - file->m_Position);
    std::memcpy(destination, file->m_Bytes.data() + file->m_Position, static_cast<std::size_t>(taken));
    file->m_Position += taken;
    return taken;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t MemoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->m_Position;
}

std::uint32_t ReadLe32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

void AppendLe32(std::vector<std::uint8_t>& out, std::uint64_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The bytes the decoder is given for a file: a RIFF WAVE file of the file's first "fmt " chunk and
// its sample data, nothing else. Only RIFF WAVE files reach the decoder (the game ships nothing
// else), and its own chunk walk can loop for ever on a damaged chunk list (a LIST chunk running
// past the end, or one whose sub-chunks step backwards), so the chunks are walked here and the
// rest is left out. Every chunk before the data must lie inside the file and the RIFF chunk; data
// that claims more bytes than the file holds is cut to what is there, so a truncated recording
// still plays. Empty when the file cannot be used: not RIFF WAVE, a chunk past the end, no "fmt "
// chunk before the data, or no complete data chunk header.
std::vector<std::uint8_t> DecoderBytes(const std::uint8_t* bytes, std::size_t size) {
    constexpr std::uint64_t kHeader = 8;
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        return {};
    }
    const std::uint64_t riffEnd = kHeader + ReadLe32(bytes + 4);
    const std::uint8_t* format = nullptr;
    std::uint32_t formatSize = 0;
    std::uint64_t at = 12;
    while (at + kHeader <= size) {
        const std::uint8_t* chunk = bytes + at;
        const std::uint64_t chunkSize = ReadLe32(chunk + 4);
        const std::uint64_t body = at + kHeader;
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format) {
                return {};
            }
            const std::uint64_t dataSize = std::min<std::uint64_t>(chunkSize, size - body);
            const std::uint64_t formatPadded = formatSize + (formatSize & 1);
            const std::uint64_t riffSize = 4 + kHeader + formatPadded + kHeader + dataSize;
            if (riffSize > std::numeric_limits<std::uint32_t>::max()) {
                return {};
            }
            std::vector<std::uint8_t> out;
            out.reserve(static_cast<std::size_t>(kHeader + riffSize));
            out.insert(out.end(), bytes, bytes + 4);
            AppendLe32(out, riffSize);
            out.insert(out.end(), bytes + 8, bytes + 12);
            out.insert(out.end(), format - kHeader, format + formatSize);
            if (formatSize & 1) {
                out.push_back(0);
            }
            out.insert(out.end(), chunk, chunk + 4);
            AppendLe32(out, dataSize);
            out.insert(out.end(), bytes + body, bytes + body + dataSize);
            return out;
        }
        const std::uint64_t end = body + chunkSize;
        if (end > size || end > riffEnd) {
            return {};
        }
        if (!format && std::memcmp(chunk, "fmt ", 4) == 0) {
            format = bytes + body;
            formatSize = static_cast<std::uint32_t>(chunkSize);
        }
        // Chunks of odd size are followed by a pad byte.
        at = end + (chunkSize & 1);
    }
    return {};
}

} // namespace

struct SoundReader::Impl {
    // The bytes the decoder reads, and the size of the file they came from.
    MemoryFile m_File = {};
    std::size_t m_FileSize = 0;
    SF_VIRTUAL_IO m_Io = {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    SNDFILE* m_Sound = nullptr;
    SF_INFO m_Info = {};
    bool m_PcmSelected = false;
    bool m_Ended = false;
    std::vector<std::int16_t> m_Block = {};
    std::vector<std::uint8_t> m_EightBitBlock = {};

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() { Close(); }

    void Close() {
        if (m_Sound) {
            sf_close(m_Sound);
            m_Sound = nullptr;
        }
        m_Info = {};
        m_PcmSelected = false;
        m_Ended = false;
    }

    // 8-bit files decode to 8-bit unsigned samples, as WAV files store them; all others to 16-bit.
    bool IsEightBit() const {
        const int coding = m_Info.format & SF_FORMAT_SUBMASK;
        return coding == SF_FORMAT_PCM_U8 || coding == SF_FORMAT_PCM_S8;
    }

    HRESULT Open(const std::uint8_t* bytes, std::size_t size) {
        m_FileSize = size;
        m_File.m_Bytes = DecoderBytes(bytes, size);
        if (m_File.m_Bytes.empty()) {
            return HresultFromWin32(ERROR_INVALID_DATA);
        }
        m_File.m_Position = 0;
        m_Sound = sf_open_virtual(&m_Io, SFM_READ, &m_Info, &m_File);
        if (!m_Sound) {
            return HresultFromWin32(ERROR_INVALID_DATA);
        }
        return S_OK;
    }
};

SoundReader::SoundReader() : m_Impl(std::make_unique<Impl>()) {}

SoundReader::~SoundReader() = default;

HRESULT SoundReader::OpenFile(const std::wstring& path) {
    m_Impl->Close();
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    const HRESULT read = ReadFileBytes(path, bytes, &size);
    if (Failed(read)) {
        return read;
    }
    return m_Impl->Open(bytes.get(), size);
}

HRESULT SoundReader::OpenMemory(const std::uint8_t* data, std::size_t size) {
    m_Impl->Close();
    if (!data && size > 0) {
        return E_POINTER;
    }
    return m_Impl->Open(data, size);
}

HRESULT SoundReader::SelectPcmOutput() {
    if (!m_Impl->m_Sound) {
        return E_UNEXPECTED;
    }
    const SF_INFO& info = m_Impl->m_Info;
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
        return HresultFromWin32(ERROR_INVALID_DATA);
    }
    // Float files are scaled to the full 16-bit range, as integer ones are.
    sf_command(m_Impl->m_Sound, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    m_Impl->m_PcmSelected = true;
    return S_OK;
}

HRESULT SoundReader::GetOutputFormat(WaveFormat& format) const {
    if (!m_Impl->m_PcmSelected) {
        return E_UNEXPECTED;
    }
    const SF_INFO& info = m_Impl->m_Info;
    const std::uint16_t bits = m_Impl->IsEightBit() ? 8 : 16;
    const std::uint64_t blockAlign = static_cast<std::uint64_t>(info.channels) * (bits / 8);
    const std::uint64_t average = blockAlign * static_cast<std::uint64_t>(info.samplerate);
    if (blockAlign > std::numeric_limits<std::uint16_t>::max() ||
        average > std::numeric_limits<std::uint32_t>::max()) {
        return HresultFromWin32(ERROR_ARITHMETIC_OVERFLOW);
    }
    format = {};
    format.channels = static_cast<std::uint16_t>(info.channels);
    format.samplesPerSec = static_cast<std::uint32_t>(info.samplerate);
    format.avgBytesPerSec = static_cast<std::uint32_t>(average);
    format.blockAlign = static_cast<std::uint16_t>(blockAlign);
    format.bitsPerSample = bits;
    if (info.channels <= 2) {
        format.formatTag = WAVE_FORMAT_PCM;
    } else {
        // More than two channels need the speaker layout that follows the record.
        format.formatTag = WAVE_FORMAT_EXTENSIBLE;
        format.extraSize = 22;
    }
    return S_OK;
}

HRESULT SoundReader::GetDuration(std::uint64_t& duration) const {
    if (!m_Impl->m_Sound) {
        return E_UNEXPECTED;
    }
    const SF_INFO& info = m_Impl->m_Info;
    if (info.samplerate <= 0 || info.frames < 0) {
        return HresultFromWin32(ERROR_INVALID_DATA);
    }
    const unsigned __int128 ticks = static_cast<unsigned __int128>(info.frames) * kTicksPerSecond /
                                    static_cast<unsigned __int128>(info.samplerate);
    if (ticks > std::numeric_limits<std::uint64_t>::max()) {
        return HresultFromWin32(ERROR_ARITHMETIC_OVERFLOW);
    }
    duration = static_cast<std::uint64_t>(ticks);
    return S_OK;
}

std::size_t SoundReader::GetFileSize() const {
    return m_Impl->m_FileSize;
}

HRESULT SoundReader::ReadSample(const std::uint8_t*& data, std::size_t& size, bool& endOfStream) {
    data = nullptr;
    size = 0;
    endOfStream = false;
    if (!m_Impl->m_PcmSelected) {
        return E_UNEXPECTED;
    }
    if (m_Impl->m_Ended) {
        endOfStream = true;
        return S_OK;
    }
    const auto channels = static_cast<std::size_t>(m_Impl->m_Info.channels);
    m_Impl->m_Block.resize(static_cast<std::size_t>(kFramesPerRead) * channels);
    const sf_count_t frames = sf_readf_short(m_Impl->m_Sound, m_Impl->m_Block.data(), kFramesPerRead);
    if (frames < 0 || frames > kFramesPerRead || sf_error(m_Impl->m_Sound) != SF_ERR_NO_ERROR) {
        return HresultFromWin32(ERROR_INVALID_DATA);
    }
    if (frames < kFramesPerRead) {
        m_Impl->m_Ended = true;
        endOfStream = true;
    }
    const std::size_t samples = static_cast<std::size_t>(frames) * channels;
    if (m_Impl->IsEightBit()) {
        // The decoder widens 8-bit samples by (byte - 0x80) << 8; this undoes it exactly.
        m_Impl->m_EightBitBlock.resize(samples);
        for (std::size_t i = 0; i < samples; ++i) {
            m_Impl->m_EightBitBlock[i] = static_cast<std::uint8_t>((m_Impl->m_Block[i] >> 8) + 0x80);
        }
        data = m_Impl->m_EightBitBlock.data();
        size = samples;
        return S_OK;
    }
    data = reinterpret_cast<const std::uint8_t*>(m_Impl->m_Block.data());
    size = samples * sizeof(std::int16_t);
    return S_OK;
}

} // namespace tessera::platform
