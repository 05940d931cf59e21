#pragma once
// The process around the game: creates the application on the window, attaches the scene, pumps
// the window's events and runs one frame whenever none waits, and holds the one handler every
// failure ends in (an error box, exit code 1). The frame itself is public: tests run the game
// through the same function.

#include "framework/App.h"

#include <functional>

namespace tessera {

namespace platform {
class PadSource;
class Window;
} // namespace platform

// Everything the loop reads from outside. The clock and the message box are the platform's
// process-wide ones (platform::SetClock, platform::SetMessageBoxHook).
struct RunLoopServices {
    platform::Window* window = nullptr;
    // Null: the process's pad source.
    platform::PadSource* pads = nullptr;
    // Makes the scene through App::AddScene.
    std::function<void(App&)> addScene = {};
    // Off in tests that run many frames: the 60 Hz wait of each present.
    bool framePacing = true;
    // The step timer's fixed step at its 60 Hz target, so the game keeps wall-clock time at any
    // frame rate. Off only in tests that pin the measured, variable step.
    bool fixedStep = true;
    // Handed to App::CreateApp; the game leaves it unset.
    AppStartup startup = {};
};

// One drawn frame of the game: polls the pads from the source, advances the step timer, which
// runs as many updates as the elapsed time holds (on the fixed step 0 to 6 of 1/60 s, on the
// variable step one of the measured length) and writes each update's time record before it, then
// draws the scene and presents it (never before the first update has run). A button's pressed and
// released edges reach exactly one update: the frame's later updates see them cleared, a frame
// that runs none carries them to the next poll, and a pad that stops answering shows none and keeps
// those no update has seen until it answers again. The sticks hold for all of its updates.
// Exceptions pass through.
void RunFrame(App& app, platform::PadSource& pads);

// Runs the game until the window is gone. Returns the exit code: 0 after a normal quit, 1 after
// an error box. The application is deleted before it returns, in either case.
int MainLoop(const RunLoopServices& services);

} // namespace tessera
