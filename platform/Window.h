#pragma once
// The game window and its event pump. The run loop takes one event per pass and runs a frame
// whenever none waits; Escape and the close button destroy the window, and the pass after that
// reports the quit.

#include <deque>
#include <memory>
#include <string>

struct SDL_Window;

namespace tessera::platform {

// What one pass of the pump took.
enum class WindowMessage {
    None,  // The queue was empty: run a frame.
    Quit,  // The window is gone; leave the loop with exit code 0.
    Other, // An event was taken and handled; no frame this pass.
};

class Window {
public:
    virtual ~Window() = default;

    virtual void Show() = 0;
    // A display counter as the desktop keeps it: each hide takes one, each show adds one,
    // and the cursor is visible while the count is 0 or more. Returns the new count.
    virtual int ShowCursor(bool show) = 0;
    // Desktop full screen: the window covers the screen without a mode switch.
    virtual void SetFullscreen(bool fullscreen) = 0;
    virtual bool IsFullscreen() const = 0;
    // Takes one pending event without waiting.
    virtual WindowMessage PollMessage() = 0;
    // False once the window has been destroyed (Escape, close button, Destroy).
    virtual bool Exists() const = 0;
    // Destroys the window; the next PollMessage reports Quit.
    virtual void Destroy() = 0;
    // Client size in pixels (drawable size in full screen).
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
};

struct WindowDesc {
    std::wstring title = L"";
    int x = 0;
    int y = 0;
    int width = 960;
    int height = 540;
};

// Why SdlWindow::Create gave no window.
enum class WindowFailure {
    None,
    // No display could be opened: nothing, not even an error box, can be shown.
    NoDisplay,
    // The display opened, but it gave no window.
    NoWindow,
};

// The real window: a borderless SDL window. Keeps SDL's video subsystem alive while it exists.
class SdlWindow final : public Window {
public:
    // Returns null when the window cannot be created (the reason goes to stderr, and to `failure`
    // when given). A window that nobody would see counts as not created: SDL falls back to its
    // "offscreen" or "dummy" video driver when no display can be opened, unless SDL_VIDEODRIVER
    // asked for it by name.
    static std::unique_ptr<SdlWindow> Create(const WindowDesc& desc, WindowFailure* failure = nullptr);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void Show() override;
    int ShowCursor(bool show) override;
    void SetFullscreen(bool fullscreen) override;
    bool IsFullscreen() const override;
    WindowMessage PollMessage() override;
    bool Exists() const override;
    void Destroy() override;
    int GetWidth() const override;
    int GetHeight() const override;

    // For the GPU layer, which makes its GL context on this window. After Escape or Destroy the
    // window is only hidden, so the handle stays valid until this object goes (or SDL shuts down,
    // after which this is null).
    SDL_Window* GetSdlWindow() const;

private:
    struct Impl;
    explicit SdlWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};

// True when SDL's chosen video driver is one that shows nothing ("offscreen", "dummy") and the
// request (SDL_VIDEODRIVER: a comma-separated list of driver names, or null) did not name it.
bool IsUnseenVideoFallback(const char* chosen, const char* requested);
// What stderr says when no display could be opened: the cause, which variable must name a display,
// the values of DISPLAY and WAYLAND_DISPLAY that were tried (null or empty: unset) and SDL's words.
std::string NoDisplayMessage(const char* display, const char* waylandDisplay, const std::string& detail);

// Desktop full screen on or off. Without a window manager SDL only records the change and the
// X window keeps its size, so the window is then moved and sized to the display (or back to its
// windowed place) by hand. Returns false when SDL refuses.
bool SetDesktopFullscreen(SDL_Window* window, bool fullscreen);
// The size of the window's drawable as the X server has it (SDL's own record while not on X).
void GetRealDrawableSize(SDL_Window* window, int* width, int* height);

// A window without a display, for tests: events are queued by the test, and after a given
// number of idle passes it can close itself as Escape would.
class ScriptedWindow final : public Window {
public:
    explicit ScriptedWindow(int width = 960, int height = 540) : m_Width(width), m_Height(height) {}

    void Show() override { m_Shown = true; }
    int ShowCursor(bool show) override { return m_CursorCount += show ? 1 : -1; }
    void SetFullscreen(bool fullscreen) override { m_Fullscreen = fullscreen; }
    bool IsFullscreen() const override { return m_Fullscreen; }
    WindowMessage PollMessage() override;
    bool Exists() const override { return m_Exists; }
    void Destroy() override;
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }

    // Queues an event the pump hands out before going idle again.
    void PushMessage(WindowMessage message) { m_Queue.push_back(message); }
    // Presses Escape: the key event is taken, the window destroyed, and the next pass quits.
    void PressEscape() { m_Queue.push_back(EscapeKey); }
    // Presses Escape by itself once the pump has been idle this many more times (frames run).
    void EscapeAfterIdlePasses(int passes) { m_IdleBeforeEscape = passes; }

    bool IsShown() const { return m_Shown; }
    int GetCursorCount() const { return m_CursorCount; }
    int GetIdlePasses() const { return m_IdlePasses; }

private:
    // Stands for the Escape key-down in the queue.
    static constexpr WindowMessage EscapeKey = static_cast<WindowMessage>(-1);

    int m_Width = 960;
    int m_Height = 540;
    bool m_Shown = false;
    bool m_Fullscreen = false;
    bool m_Exists = true;
    bool m_QuitPending = false;
    int m_CursorCount = 0;
    int m_IdlePasses = 0;
    int m_IdleBeforeEscape = -1;
    std::deque<WindowMessage> m_Queue = {};
};

} // namespace tessera::platform
