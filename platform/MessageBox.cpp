/*
 * Reports an error text in UTF-8. The text always goes to stderr first, then to an installed hook,
 * or else to an SDL error box parented to the owner's SDL window while that window exists. Without
 * a display variable, the stderr line is the only output. The hook is one process-wide function
 * shared by every call.
 */
#include "platform/MessageBox.h"

#include "platform/TextConv.h"
#include "platform/Window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tessera::platform {

namespace {

MessageBoxHook g_Hook;

// An empty value counts as unset.
bool HasDisplayVariable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

void WriteText(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

} // namespace

void ShowMessageBox(const Window* owner, const std::wstring& text, const std::wstring& caption) {
    ShowMessageBoxUtf8(owner, WideToUtf8(text), WideToUtf8(caption));
}

void WriteMessageBoxText(const std::wstring& text, const std::wstring& caption) {
    WriteText(WideToUtf8(text), WideToUtf8(caption));
}

void ShowMessageBoxUtf8(const Window* owner, const std::string& text, const std::string& caption) {
    WriteText(text, caption);
    const bool owned = owner && owner->Exists();
    if (g_Hook) {
        g_Hook(text, caption, owned);
        return;
    }
    // With neither variable set there is no display to show the box on, and SDL would only try
    // its helpers in vain: the text above is all there is.
    if (!HasDisplayVariable()) {
        return;
    }
    SDL_Window* parent = nullptr;
    if (owned) {
        // Only an SdlWindow has a native window to parent to; any other owner gets a box that
        // stands alone.
        if (const auto* sdlWindow = dynamic_cast<const SdlWindow*>(owner)) {
            parent = sdlWindow->GetSdlWindow();
        }
    }
    // When the box fails, SDL's reason follows the text on stderr.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), parent) != 0) {
        std::fprintf(stderr, "message box: %s\n", SDL_GetError());
    }
}

// Hands back the previous hook so a test can restore it.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    return std::exchange(g_Hook, std::move(hook));
}

} // namespace tessera::platform
