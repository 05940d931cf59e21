// Preloaded into the real game by startup_memory.sh (LD_PRELOAD): writes the moment the game's
// first frame reaches the window, so the script can time the start-up of the unchanged
// executable. The first frame the game presents is the title's: the run loop presents nothing
// before the scene's first update, and the scene opens the title as it is made.
//   MORROWGATE_FIRST_PRESENT_FILE   where to write the moment (nanoseconds of CLOCK_REALTIME)

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Window;

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static bool written = false;
    if (real) {
        real(window);
    }
    if (written) {
        return;
    }
    written = true;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = std::getenv("MORROWGATE_FIRST_PRESENT_FILE");
    if (!path) {
        return;
    }
    // Written whole under another name, then renamed: the script never reads half a number.
    char partial[4096];
    std::snprintf(partial, sizeof partial, "%s.part", path);
    if (FILE* file = std::fopen(partial, "w")) {
        std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(file);
        std::rename(partial, path);
    }
}
