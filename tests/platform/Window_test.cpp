/*
 * Tests ScriptedWindow and two video helpers. PollMessage hands out queued messages first, then
 * None for each idle pass, an escape as Other, and Quit on every pass once the window is gone. One
 * helper decides whether SDL settled on a driver that shows nothing without being asked for it,
 * and the other words the message printed when no display opens.
 */
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessera::platform {
namespace {

// Records exactly passes results of PollMessage, None and repeated Quit included, so a test can
// compare the whole sequence at once.
std::vector<WindowMessage> Drain(Window& window, int passes) {
    std::vector<WindowMessage> taken;
    for (int i = 0; i < passes; ++i) {
        taken.push_back(window.PollMessage());
    }
    return taken;
}

using M = WindowMessage;

TEST(ScriptedWindow, EscapeDestroysTheWindowAndTheNextPassQuits) {
    ScriptedWindow window;
    EXPECT_TRUE(window.Exists());
    window.PushMessage(M::Other);
    window.PressEscape();
    window.PushMessage(M::Other); // Arrives after the window is gone: never handed out.
    // The escape arrives as the second Other and destroys the window, so every later pass is Quit.
    EXPECT_EQ(Drain(window, 4), (std::vector<M>{M::Other, M::Other, M::Quit, M::Quit}));
    EXPECT_FALSE(window.Exists());
    // No pass was idle, because each one returned a message or Quit.
    EXPECT_EQ(window.GetIdlePasses(), 0);
}

TEST(ScriptedWindow, EscapeAfterIdlePassesLetsFramesRunFirst) {
    ScriptedWindow window;
    window.EscapeAfterIdlePasses(3);
    // Three None passes count as idle, the fourth delivers the escape as Other, and the window is
    // gone from the fifth pass on.
    EXPECT_EQ(Drain(window, 6), (std::vector<M>{M::None, M::None, M::None, M::Other, M::Quit, M::Quit}));
    EXPECT_EQ(window.GetIdlePasses(), 3);

    // Queued events are taken before the idle passes count down.
    ScriptedWindow busy;
    busy.EscapeAfterIdlePasses(1);
    busy.PushMessage(M::Other);
    // The queued Other comes first, then the single idle pass, then the escape's Other, then Quit.
    EXPECT_EQ(Drain(busy, 4), (std::vector<M>{M::Other, M::None, M::Other, M::Quit}));
}

TEST(ScriptedWindow, QuitAndDestroyEndTheLoop) {
    ScriptedWindow window;
    window.PushMessage(M::Quit);
    EXPECT_EQ(window.PollMessage(), M::Quit);
    // A pushed Quit also marks the window as gone.
    EXPECT_FALSE(window.Exists());

    ScriptedWindow destroyed;
    EXPECT_EQ(destroyed.PollMessage(), M::None);
    destroyed.Destroy();
    // Destroy alone turns the next pass from None into Quit.
    EXPECT_EQ(destroyed.PollMessage(), M::Quit);
}

TEST(ScriptedWindow, CursorCountsLikeTheDesktop) {
    ScriptedWindow window(960, 540);
    window.Show();
    EXPECT_TRUE(window.IsShown());
    // Hidden twice at start, shown once at the end: one below where it started.
    EXPECT_EQ(window.ShowCursor(false), -1);
    EXPECT_EQ(window.ShowCursor(false), -2);
    EXPECT_EQ(window.ShowCursor(true), -1);
    // GetCursorCount is the running total that ShowCursor returns, which starts from zero.
    EXPECT_EQ(window.GetCursorCount(), -1);
    window.SetFullscreen(true);
    EXPECT_TRUE(window.IsFullscreen());
    // Going fullscreen leaves the reported size at the constructor's 960 by 540.
    EXPECT_EQ(window.GetWidth(), 960);
    EXPECT_EQ(window.GetHeight(), 540);
}

// SDL's drivers that show nothing count only when SDL_VIDEODRIVER asked for them by name.
TEST(VideoFallback, OnlyAnUnseenDriverNobodyAskedForCountsAsNoDisplay) {
    struct Case {
        const char* chosen;
        const char* requested;
        bool unseen;
    };
    // A driver counts as unseen only when it is offscreen or dummy and no entry of the
    // comma-separated request equals it, ignoring case. So offscreen2 is a different name, and a
    // missing chosen driver is never unseen.
    const Case cases[] = {
        {"offscreen", nullptr, true},
        {"dummy", nullptr, true},
        {"offscreen", "", true},
        {"offscreen", "x11", true},
        {"offscreen", "x11,wayland", true},
        {"offscreen", "offscreen2", true},
        {"offscreen", "offscreen", false},
        {"OffScreen", "offscreen", false},
        {"dummy", "DUMMY", false},
        {"offscreen", "x11,offscreen", false},
        {"dummy", "dummy,x11", false},
        {"x11", nullptr, false},
        {"wayland", nullptr, false},
        {"KMSDRM", "", false},
        {nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUnseenVideoFallback(c.chosen, c.requested), c.unseen)
            << (c.chosen ? c.chosen : "(none)") << " for " << (c.requested ? c.requested : "(unset)");
    }
}

// The no-display message names the values that were tried, or says that none was set.
TEST(VideoFallback, TheNoDisplayMessageNamesTheDisplayTried) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* says;
    };
    // Null and empty values both count as unset. Each set value is quoted, DISPLAY before
    // WAYLAND_DISPLAY, and the last argument fills the parentheses.
    const Case cases[] = {
        {nullptr, nullptr, "and neither is set (why)."},
        {"", "", "and neither is set (why)."},
        {":917", nullptr, "and DISPLAY=\":917\" named none that answered (why)."},
        {nullptr, "wayland-9", "and WAYLAND_DISPLAY=\"wayland-9\" named none that answered (why)."},
        {"host:0.1", "wayland-0",
         "and DISPLAY=\"host:0.1\" and WAYLAND_DISPLAY=\"wayland-0\" named none that answered (why)."},
    };
    const std::string cause =
        "MORROWGATE: no display could be opened, so the game has no window to show; DISPLAY or "
        "WAYLAND_DISPLAY must name one, ";
    for (const Case& c : cases) {
        EXPECT_EQ(NoDisplayMessage(c.display, c.wayland, "why"), cause + c.says)
            << (c.display ? c.display : "(unset)") << ", " << (c.wayland ? c.wayland : "(unset)");
    }
}

} // namespace
} // namespace tessera::platform
