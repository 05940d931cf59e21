#pragma once
// Sound output and sound-file decoding. Engines are volume groups over one shared output device;
// a voice plays one queued buffer, repeated for its loop count. Decoding turns a WAV file into
// interleaved PCM: 8-bit files into unsigned 8-bit samples, all others into 16-bit ones. Failures
// come back as result codes; nothing here throws.

#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessera::platform {

// Format tags a wave format record carries.
constexpr std::uint16_t WAVE_FORMAT_PCM = 1;
constexpr std::uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// The 18-byte wave format record; extraSize counts format bytes that would follow it.
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
};

// A loop count that repeats until the voice is stopped.
constexpr std::uint32_t kLoopInfinite = 255;

// Where the engines send their sound.
enum class AudioOutput {
    // The default sound device; without one, a silent device that is never mixed.
    Device,
    // A silent device mixed only by RenderAudio, so tests can step playback deterministically.
    Loopback,
};

// The loopback device's frames per second.
constexpr std::uint32_t kLoopbackRate = 44100;

// Takes effect when the device is next opened (the first engine after all were released).
void SetAudioOutput(AudioOutput output);
// True while the open device is the loopback one that RenderAudio mixes.
bool IsAudioLoopback();
// Mixes `frames` frames on the loopback device; no-op otherwise. The mix is written to `mixed`
// when given (2 x frames interleaved 16-bit stereo samples), else discarded.
void RenderAudio(std::uint32_t frames, std::int16_t* mixed = nullptr);
// Voices that exist on the device now, also those waiting to be reclaimed.
std::size_t GetLiveVoiceCount();

// Names one sound's bytes for as long as the process runs: voices given bytes under the same id
// share one buffer. An id is never handed out twice, so bytes made after others were freed (at
// the same address, perhaps) never meet the old bytes' buffer.
using SoundId = std::uint64_t;
SoundId NewSoundId();

class AudioVoice;

class AudioEngine {
public:
    AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;
    // Destroys every voice of the engine; voice handles still held become inert.
    ~AudioEngine();

    // Opens the shared output device (or joins it). Fails when no device, not even the silent
    // one, can be had.
    HRESULT Open();
    bool IsOpen() const;

    // The engine's own volume, applied on top of each voice's.
    HRESULT SetVolume(float volume);
    float GetVolume() const;

    // A voice for PCM of the given format: 8 or 16 bits, one or two channels.
    HRESULT CreateVoice(const WaveFormat& format, std::unique_ptr<AudioVoice>& voice);
    // Reclaims released voices that have finished playing.
    void Collect();
    // Voices of this engine, also those released but still playing out.
    std::size_t GetVoiceCount() const;
    // Sound buffers the engine's voices hold (voices of the same sound share one).
    std::size_t GetBufferCount() const;

    struct Core;

private:
    std::shared_ptr<Core> m_Core;
};

// One source voice. Releasing the handle lets a playing sound play out; the voice is reclaimed
// once it is idle. After its engine is gone every call is inert and succeeds.
class AudioVoice {
public:
    AudioVoice(const std::shared_ptr<AudioEngine::Core>& core, std::uint32_t source);
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;
    ~AudioVoice();

    HRESULT Stop();
    // Discards every queued buffer; the voice must be stopped.
    HRESULT FlushSourceBuffers();
    HRESULT SetVolume(float volume);
    // Queues the bytes (copied) to be played loopCount + 1 times, or endlessly for kLoopInfinite.
    // A trailing partial frame is left out. The bytes are known by `sound`: the caller gives one
    // id to bytes that never change, and voices of the same id and format share one copy.
    HRESULT SubmitSourceBuffer(SoundId sound, const std::uint8_t* data, std::size_t size,
                               std::uint32_t loopCount);
    HRESULT Start();

    bool IsPlaying() const;
    // Buffers still queued (each repeat counts as one); 0 once the engine is gone.
    std::uint32_t GetQueuedBufferCount() const;
    // Frames played within the current repeat.
    std::uint32_t GetPlayedFrames() const;
    float GetVolume() const;

private:
    std::weak_ptr<AudioEngine::Core> m_Core;
    std::uint32_t m_Source = 0;
};

// Decodes a WAV file to interleaved PCM (8-bit unsigned for 8-bit files, else 16-bit), step by step.
class SoundReader {
public:
    SoundReader();
    SoundReader(const SoundReader&) = delete;
    SoundReader& operator=(const SoundReader&) = delete;
    ~SoundReader();

    // Fails for missing, unreadable and undecodable files, and for a RIFF chunk list that is
    // damaged before the sample data (a chunk past the end, no "fmt " or no "data" chunk).
    HRESULT OpenFile(const std::wstring& path);
    // The bytes are copied.
    HRESULT OpenMemory(const std::uint8_t* data, std::size_t size);
    // Fails when the file holds no sound that decodes to PCM.
    HRESULT SelectPcmOutput();
    // The decoded format: PCM for one or two channels, an extensible record beyond that.
    HRESULT GetOutputFormat(WaveFormat& format) const;
    // Length in 100 ns units, as the file's header claims it.
    HRESULT GetDuration(std::uint64_t& duration) const;
    // Bytes of the file being read.
    std::size_t GetFileSize() const;
    // The next block of decoded bytes (valid until the next call); endOfStream is set on the read
    // that reaches the end, which may still carry bytes.
    HRESULT ReadSample(const std::uint8_t*& data, std::size_t& size, bool& endOfStream);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace tessera::platform
