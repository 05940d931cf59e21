// Preloaded into the real game by run_length.sh (LD_PRELOAD): writes a line whenever the game
// starts or stops a sound source, so the script can time what the unchanged executable plays.
// Each line is "play" or "stop", the size in bytes of the sound last queued on the source (which
// tells the sounds apart), the moment in nanoseconds of CLOCK_MONOTONIC and the number of frames
// presented so far.
//   MORROWGATE_GAME_MARKS_FILE   the file the lines are appended to

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

// The sound library's and the window library's own types, as their headers give them.
using ALuint = unsigned int;
using ALenum = int;
using ALsizei = int;
struct SDL_Window;

namespace {

std::map<ALuint, long long> g_BufferBytes;
std::map<ALuint, long long> g_SourceBytes;
long long g_Presents = 0;

template <typename Function> Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void Mark(const char* what, ALuint source) {
    static FILE* const file = [] {
        const char* path = std::getenv("MORROWGATE_GAME_MARKS_FILE");
        return path ? std::fopen(path, "a") : nullptr;
    }();
    if (!file) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(file, "%s %lld %lld %lld\n", what, g_SourceBytes[source],
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, g_Presents);
    std::fflush(file);
}

using SourceCall = void (*)(ALuint);

void CallAndMark(SourceCall real, const char* what, ALuint source) {
    if (real) {
        real(source);
    }
    Mark(what, source);
}

} // namespace

extern "C" {

void alBufferData(ALuint buffer, ALenum format, const void* data, ALsizei size, ALsizei frequency) {
    using Function = void (*)(ALuint, ALenum, const void*, ALsizei, ALsizei);
    static const Function real = Real<Function>("alBufferData");
    g_BufferBytes[buffer] = size;
    if (real) {
        real(buffer, format, data, size, frequency);
    }
}

void alSourceQueueBuffers(ALuint source, ALsizei count, const ALuint* buffers) {
    using Function = void (*)(ALuint, ALsizei, const ALuint*);
    static const Function real = Real<Function>("alSourceQueueBuffers");
    if (count > 0 && buffers) {
        g_SourceBytes[source] = g_BufferBytes[buffers[count - 1]];
    }
    if (real) {
        real(source, count, buffers);
    }
}

void alSourcePlay(ALuint source) {
    static const SourceCall real = Real<SourceCall>("alSourcePlay");
    CallAndMark(real, "play", source);
}

void alSourceStop(ALuint source) {
    static const SourceCall real = Real<SourceCall>("alSourceStop");
    CallAndMark(real, "stop", source);
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    using Function = void (*)(SDL_Window*);
    static const Function real = Real<Function>("SDL_GL_SwapWindow");
    if (real) {
        real(window);
    }
    ++g_Presents;
}

} // extern "C"
