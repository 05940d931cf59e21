// Opens the game window and prints pad 0 whenever it changes, at about 60 frames a second,
// until the window closes (Escape). A quick check of the window, the pump and the pads.
//   platform_smoke [--fullscreen] [--error TEXT]
// --error shows TEXT in the error box owned by the window after the first frame, then ends
// with exit code 1, as the game does after an error.

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Pads.h"
#include "platform/Process.h"
#include "platform/Result.h"
#include "platform/TextConv.h"
#include "platform/Window.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace tessera;
using namespace tessera::platform;

namespace {

void PrintPad(const RawPadState& pad, std::uint16_t pressed) {
    std::printf("pad0 connected=%d buttons=0x%04x pressed=0x%04x lx=%d ly=%d rx=%d ry=%d lt=%d rt=%d\n",
                pad.connected ? 1 : 0, pad.buttons, pressed, pad.thumbLX, pad.thumbLY, pad.thumbRX,
                pad.thumbRY, pad.leftTrigger, pad.rightTrigger);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    bool fullscreen = false;
    const char* error = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fullscreen") == 0) {
            fullscreen = true;
        } else if (std::strcmp(argv[i], "--error") == 0 && i + 1 < argc) {
            error = argv[++i];
        } else {
            std::fprintf(stderr, "usage: platform_smoke [--fullscreen] [--error TEXT]\n");
            return 2;
        }
    }
    EnterModuleDirectory();
    SeedRandomFromTime();
    if (Failed(StartPlatform())) {
        return 1;
    }
    int result = 0;
    {
        auto window = SdlWindow::Create({L"MORROWGATE", 0, 0, 960, 540});
        if (!window) {
            StopPlatform();
            return 1;
        }
        window->Show();
        window->ShowCursor(false);
        if (fullscreen) {
            window->SetFullscreen(true);
        }
        std::printf("window %dx%d fullscreen=%d\n", window->GetWidth(), window->GetHeight(),
                    window->IsFullscreen() ? 1 : 0);
        std::fflush(stdout);

        SdlPadSource pads;
        RawPadState pad0;
        bool have = false;
        const Clock& clock = GetClock();
        constexpr std::int64_t frameTicks = Clock::TicksPerSecond / 60;
        std::int64_t nextFrame = clock.Now();
        for (;;) {
            const WindowMessage message = window->PollMessage();
            if (message == WindowMessage::Quit) {
                break;
            }
            if (message == WindowMessage::Other) {
                continue;
            }
            RawPadState now;
            if (!pads.ReadPad(0, now)) {
                now = pad0;
                now.connected = false;
            }
            const std::uint16_t pressed = static_cast<std::uint16_t>(now.buttons & ~pad0.buttons);
            if (!have || !now.SameInput(pad0)) {
                PrintPad(now, pressed);
            }
            pad0 = now;
            have = true;
            if (error) {
                ShowMessageBox(window.get(), Utf8ToWide(error), L"エラー");
                result = 1;
                break;
            }
            // Pace to 60 frames a second; resynchronise after a long stall instead of racing.
            nextFrame += frameTicks;
            const std::int64_t wait = nextFrame - clock.Now();
            if (wait > 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(wait / 10));
            } else if (wait < -frameTicks) {
                nextFrame = clock.Now();
            }
        }
        window->ShowCursor(true);
    }
    StopPlatform();
    std::printf("quit\n");
    return result;
}
