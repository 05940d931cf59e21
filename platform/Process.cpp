#include "platform/Process.h"

#include "platform/TextConv.h"

#include <SDL.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace tessera::platform {

namespace {
std::filesystem::path ExecutablePath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}
} // namespace

std::wstring ModuleFilePath() {
    return Utf8ToWide(ExecutablePath().string());
}

std::wstring DirectoryOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring ModuleDirectory() {
    return DirectoryOf(ModuleFilePath());
}

bool EnterModuleDirectory() {
    // The raw bytes, so a folder name that is not UTF-8 still works.
    const std::filesystem::path folder = ExecutablePath().parent_path();
    return !folder.empty() && ::chdir(folder.c_str()) == 0;
}

Random& GetRandom() {
    static Random random;
    return random;
}

void SeedRandomFromTime() {
    GetRandom().Seed(static_cast<std::uint32_t>(std::time(nullptr)));
}

HRESULT StartPlatform() {
    // A pad keeps reporting while another window has the focus, as the game's pads always did.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return E_FAIL;
    }
    return S_OK;
}

void StopPlatform() {
    SDL_Quit();
}

} // namespace tessera::platform
