/*
 * Opens and runs the game's single SDL window, and supplies a scripted window for tests that
 * replays queued messages. Create starts SDL video, rejects a silent fallback to the offscreen or
 * dummy driver, and builds a hidden borderless OpenGL window. Show, SetFullscreen and the size
 * getters then act on it, while PollMessage turns SDL events into window messages. Closing only
 * hides the window and latches a quit; the destructor frees the SDL window and releases the video
 * subsystem that Create started. On X, fullscreen and drawable sizes are checked against the X
 * server's own view of the window.
 */
#include "platform/Window.h"

#include "platform/TextConv.h"
#include "platform/gpu/GlBackend.h"

#include <SDL.h>
#include <SDL_syswm.h>
// Xlib names that clash with ours.
#undef None
#undef Bool
#undef Status

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace tessera::platform {

struct SdlWindow::Impl {
    SDL_Window* m_Window = nullptr;
    std::uint32_t m_WindowId = 0;
    // Closed by Escape, the close button or Destroy. The SDL window itself is only hidden then and
    // freed with this object, since the GL context made on it may still be torn down after the
    // loop has ended.
    bool m_Closed = false;
    // Once set it is never cleared, so every later PollMessage returns Quit without reading SDL's
    // queue.
    bool m_QuitPending = false;
    // Works like a display counter: the cursor shows while the count is 0 or more, so it starts
    // shown, one ShowCursor(false) takes it to -1 and hides it, and a matching ShowCursor(true)
    // brings it back to 0.
    int m_CursorCount = 0;
    // The size asked for at creation; the getters return it once the SDL window is gone.
    int m_Width = 0;
    int m_Height = 0;

    // SDL_Quit destroys every window behind our back; only touch ours while SDL still knows it.
    bool Alive() const {
        return m_Window && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetWindowFromID(m_WindowId) == m_Window;
    }

    // Hides rather than destroys the window, and sets both flags even when the window is already
    // gone.
    void Close() {
        if (Alive() && !m_Closed) {
            SDL_HideWindow(m_Window);
        }
        m_Closed = true;
        m_QuitPending = true;
    }
};

namespace {

// The cause in plain words, before the error box's own text.
void SayNoDisplay(const std::string& detail) {
    const std::string text = NoDisplayMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), detail);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string NoDisplayMessage(const char* display, const char* waylandDisplay, const std::string& detail) {
    std::string tried;
    for (const auto& [name, value] :
         {std::pair{"DISPLAY", display}, std::pair{"WAYLAND_DISPLAY", waylandDisplay}}) {
        // Unset or empty variables are left out, so only names that were actually tried get
        // quoted, joined by " and ".
        if (value && *value) {
            tried += (tried.empty() ? "" : " and ") + std::string(name) + "=\"" + value + "\"";
        }
    }
    return "MORROWGATE: no display could be opened, so the game has no window to show; DISPLAY or "
           "WAYLAND_DISPLAY must name one, and " +
           (tried.empty() ? std::string("neither is set") : tried + " named none that answered") + " (" +
           detail + ").";
}

bool IsUnseenVideoFallback(const char* chosen, const char* requested) {
    // True only when SDL chose offscreen or dummy and that name was not in the requested list.
    // Example: with no request and "offscreen" chosen, the result is true; with "x11,dummy"
    // requested and "DUMMY" chosen, it is false.
    if (!chosen || !(SameName(chosen, "offscreen") || SameName(chosen, "dummy"))) {
        return false;
    }
    std::string_view names = requested ? requested : "";
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        // SDL matches the names as it finds them, in any case.
        if (SameName(names.substr(0, comma), chosen)) {
            return false;
        }
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    }
    return true;
}

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowDesc& desc, WindowFailure* failure) {
    WindowFailure ignored = WindowFailure::None;
    // Callers may pass null; the outcome is then written to a local and dropped.
    WindowFailure& why = failure ? *failure : ignored;
    // Set before each stage, so an early return leaves the stage that failed: NoDisplay for video
    // start-up or a fallback driver, NoWindow for window creation, and None on success.
    why = WindowFailure::NoDisplay;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SayNoDisplay(std::string("SDL video: ") + SDL_GetError());
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsUnseenVideoFallback(driver, SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
        SayNoDisplay(std::string("SDL fell back to its \"") + driver + "\" video driver");
        // Each failure after a successful SDL_InitSubSystem releases it again, which keeps SDL's
        // subsystem count balanced.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    why = WindowFailure::NoWindow;
    const std::string title = WideToUtf8(desc.title);
    gpu::RequestWindowBuffers();
    SDL_Window* window = SDL_CreateWindow(title.c_str(), desc.x, desc.y, desc.width, desc.height,
                                          SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!window) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    why = WindowFailure::None;
    auto impl = std::make_unique<Impl>();
    impl->m_Window = window;
    impl->m_WindowId = SDL_GetWindowID(window);
    impl->m_Width = desc.width;
    impl->m_Height = desc.height;
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}

SdlWindow::~SdlWindow() {
    // Read before the window is destroyed, so the release below happens only if video was still
    // up, pairing with the InitSubSystem in Create.
    const bool videoUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (m_Impl->Alive()) {
        SDL_DestroyWindow(m_Impl->m_Window);
    }
    if (videoUp) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlWindow::Show() {
    if (m_Impl->Alive() && !m_Impl->m_Closed) {
        SDL_ShowWindow(m_Impl->m_Window);
        SDL_RaiseWindow(m_Impl->m_Window);
    }
}

int SdlWindow::ShowCursor(bool show) {
    m_Impl->m_CursorCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_ShowCursor(m_Impl->m_CursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return m_Impl->m_CursorCount;
}

void SdlWindow::SetFullscreen(bool fullscreen) {
    if (m_Impl->Alive() && !m_Impl->m_Closed) {
        SetDesktopFullscreen(m_Impl->m_Window, fullscreen);
    }
}

namespace {

// The X display and window behind an SDL window, when it is on X.
bool XWindowOf(SDL_Window* window, Display** display, ::Window* xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return true;
}

} // namespace

// After SDL switches the window, on X it reads the server's size and forces the window to the
// display bounds, or back to SDL's own position and size, when they differ. Returns false only
// when SDL refuses the switch.
bool SetDesktopFullscreen(SDL_Window* window, bool fullscreen) {
    if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        return false;
    }
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!XWindowOf(window, &display, &xwindow)) {
        return true;
    }
    SDL_Rect wanted{};
    if (fullscreen) {
        // A failed (negative) display index falls back to display 0.
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &wanted);
    } else {
        SDL_GetWindowPosition(window, &wanted.x, &wanted.y);
        SDL_GetWindowSize(window, &wanted.w, &wanted.h);
    }
    // Syncing first makes the attributes read below reflect the request SDL just sent.
    XSync(display, False);
    XWindowAttributes now{};
    if (XGetWindowAttributes(display, xwindow, &now) && (now.width != wanted.w || now.height != wanted.h)) {
        XMoveResizeWindow(display, xwindow, wanted.x, wanted.y, static_cast<unsigned>(wanted.w),
                          static_cast<unsigned>(wanted.h));
        XSync(display, False);
    }
    return true;
}

void GetRealDrawableSize(SDL_Window* window, int* width, int* height) {
    SDL_GL_GetDrawableSize(window, width, height);
    Display* display = nullptr;
    ::Window xwindow = 0;
    XWindowAttributes now{};
    // On X the server's window size wins over SDL's drawable size; elsewhere SDL's values stand.
    if (XWindowOf(window, &display, &xwindow) && XGetWindowAttributes(display, xwindow, &now)) {
        *width = now.width;
        *height = now.height;
    }
}

bool SdlWindow::IsFullscreen() const {
    // The desktop fullscreen flag includes the plain fullscreen bit, so requiring both bits leaves
    // an exclusive fullscreen window out.
    return m_Impl->Alive() && (SDL_GetWindowFlags(m_Impl->m_Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                  SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// Returns None only when SDL's queue is empty; otherwise one event is consumed per call and
// reported as Quit or Other.
WindowMessage SdlWindow::PollMessage() {
    if (m_Impl->m_QuitPending) {
        return WindowMessage::Quit;
    }
    SDL_Event event;
    if (!SDL_PollEvent(&event)) {
        return WindowMessage::None;
    }
    switch (event.type) {
    case SDL_QUIT:
        m_Impl->Close();
        return WindowMessage::Quit;
    case SDL_KEYDOWN:
        // Escape closes the window; every other key is left to the pad source's keyboard state.
        // Key events only come from our one window (with no window id while it lacks focus).
        if (event.key.keysym.sym == SDLK_ESCAPE) {
            m_Impl->Close();
        }
        return WindowMessage::Other;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE && event.window.windowID == m_Impl->m_WindowId) {
            m_Impl->Close();
        }
        return WindowMessage::Other;
    default:
        return WindowMessage::Other;
    }
}

bool SdlWindow::Exists() const {
    // False after a close, even though the hidden SDL window still exists.
    return !m_Impl->m_Closed && m_Impl->Alive();
}

void SdlWindow::Destroy() {
    m_Impl->Close();
}

int SdlWindow::GetWidth() const {
    if (m_Impl->Alive()) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSizeInPixels(m_Impl->m_Window, &width, &height);
        return width;
    }
    // The pixel size while the window lives, and the creation size after that.
    return m_Impl->m_Width;
}

int SdlWindow::GetHeight() const {
    if (m_Impl->Alive()) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSizeInPixels(m_Impl->m_Window, &width, &height);
        return height;
    }
    return m_Impl->m_Height;
}

SDL_Window* SdlWindow::GetSdlWindow() const {
    // Null once SDL no longer knows the window, so callers never get a freed pointer.
    return m_Impl->Alive() ? m_Impl->m_Window : nullptr;
}

WindowMessage ScriptedWindow::PollMessage() {
    if (m_QuitPending) {
        return WindowMessage::Quit;
    }
    if (m_Queue.empty()) {
        // When the queue is empty and the idle counter is 0, a single EscapeKey is queued and the
        // counter set to -1, so it is never queued again. A positive counter counts down by one
        // per empty poll, and a negative one stays where it is.
        if (m_IdleBeforeEscape == 0) {
            m_IdleBeforeEscape = -1;
            m_Queue.push_back(EscapeKey);
        } else {
            if (m_IdleBeforeEscape > 0) {
                --m_IdleBeforeEscape;
            }
            ++m_IdlePasses;
            return WindowMessage::None;
        }
    }
    const WindowMessage message = m_Queue.front();
    m_Queue.pop_front();
    // The Escape marker closes the window and reports Other, as a real Escape key does in
    // SdlWindow.
    if (message == EscapeKey) {
        Destroy();
        return WindowMessage::Other;
    }
    // A queued Quit closes the window and is also returned.
    if (message == WindowMessage::Quit) {
        Destroy();
    }
    return message;
}

void ScriptedWindow::Destroy() {
    m_Exists = false;
    m_QuitPending = true;
}

} // namespace tessera::platform
