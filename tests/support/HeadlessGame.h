#pragma once
// The one way a test runs the game: a real application, driven frame by frame through the game's
// own frame function (RunFrame) with a scripted pad 0, on a clock that moves only when the test
// steps it.
//
//   HeadlessGame game;                                   // null device, seed 1, 960 x 540
//   game.MakeScene<Scene>();                             // App::AddScene: the real game scene...
//   auto stage = game.MakeStage<MyStage>();              // ...or a stage of the test's own
//   game.Step({.buttons = platform::PadButton::A});      // one 60 Hz frame with A held
//   game.Run(120);                                       // 120 frames, pad 0 centred, no button
//   game.Run(30, {.leftX = platform::StickMax});         // 30 frames with the left stick right
//   game.StepSeconds(1.0 / 30.0);                        // a drawn frame 1/30 s after the last:
//                                                        // two updates, then one draw
//   game.Step({.connected = false});                     // pad 0 stops answering
//   EXPECT_EQ(game.GetApp().GetFrameTime().m_Index, 153u);
//
// Options: HeadlessGame game({.backend = gpu::BackendKind::OpenGL}) draws with llvmpipe (gl tier
// only); .randomSeed pins the effect generator; .media names a folder whose entries make up the
// media folder (the build tree's media by default; the built shaders are added when it has none);
// .width and .height size the game; .window gives it a window to draw into (gl tier);
// .variableStep runs the step timer's variable step instead of the game's fixed one.
//
// What a frame is: one drawn frame of the game's run loop (RunFrame). Step moves the clock by
// 166666 ticks (1/60 s as the step timer truncates it), so on the game's fixed step the frame runs
// exactly one update, whose App::GetFrameSeconds reads what the game computes at 60 Hz. StepSeconds
// moves the clock by any length: the fixed step runs as many 1/60 s updates as the time holds (none
// for a frame that comes early, at most six after a stall of a tenth of a second or more) and
// carries the rest, as the game does at any frame rate. On the variable step every frame runs one
// update of the measured length (0.001..0.1 s); only tests that pin such steps on purpose (timed
// actions, rewinds, sweeps at 0.05 s) ask for it. Pad 0 is read once a frame through the same
// pad-state code as a real pad (pressed edges against the previous poll, dead zones, a pad that
// stops answering keeps its held buttons and sticks but shows no edge), and its edges reach one
// update of the frame. The scene is drawn and presented once a frame, after its updates. The null device's
// command log holds the last frame's draws (it is emptied as each frame starts).
//
// Stand-ins, set up in this order and undone in reverse: a scratch folder with a "media" folder
// of links, the working directory moved there (the game opens its files through "media\..."
// relative to it), the scripted clock, then the application (App::CreateApp, frame pacing off).
// Teardown deletes the application first (App::DeleteApp: scene, then the rest).
// Files a test adds go in through WriteMediaFile, which never writes into the linked folders.
//
// TEST_F fixtures derive from HeadlessGameTest, which makes a game before each test (with the
// options of GameOptions) and deletes it after.

#include "framework/App.h"
#include "framework/SceneBase.h"
#include "framework/Stage.h"
#include "platform/Clock.h"
#include "platform/Pads.h"
#include "platform/gpu/GpuDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace tessera::testing {

// Pad 0 for one frame, in the raw form a controller reports.
struct PadInput {
    // Held buttons: platform::PadButton bits.
    std::uint16_t buttons = 0;
    // Sticks -32768..32767, up positive; the dead zones are applied by the game's pad code.
    std::int16_t leftX = 0;
    std::int16_t leftY = 0;
    std::int16_t rightX = 0;
    std::int16_t rightY = 0;
    std::uint8_t leftTrigger = 0;
    std::uint8_t rightTrigger = 0;
    // False: the pad stops answering this frame (the other fields are not read).
    bool connected = true;
};

struct HeadlessOptions {
    gpu::BackendKind backend = gpu::BackendKind::Null;
    std::uint32_t randomSeed = 1;
    // The folder whose entries make up "media"; empty: the build tree's media.
    std::filesystem::path media = {};
    std::uint32_t width = 960;
    std::uint32_t height = 540;
    // The window the game draws into; none: a hidden one of the device's own on GL.
    platform::Window* window = nullptr;
    // One update a frame of the frame's measured length instead of the game's fixed step.
    bool variableStep = false;
};

// A stage that can be drawn and holds nothing else: render targets, no view.
class TestStage : public Stage {
public:
    void Create() override { CreateDefaultRenderTargets(); }
};

class HeadlessGame {
public:
    // A 60 Hz frame in the step timer's 100 ns ticks: 1/60 s truncated.
    static constexpr std::int64_t FrameTicks = 166666;

    explicit HeadlessGame(const HeadlessOptions& options = {});
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    App& GetApp() const;

    // Makes the scene through App::AddScene<T> (its BeforeCreate and Create run now).
    template <typename T, typename... Args> std::shared_ptr<T> MakeScene(Args&&... args) {
        return GetApp().AddScene<T>(std::forward<Args>(args)...);
    }
    // The scene as a T; empty when there is none or it is of another class.
    template <typename T = SceneBase> std::shared_ptr<T> GetScene() const {
        return std::dynamic_pointer_cast<T>(GetApp().GetSceneBase());
    }
    // Makes T the active stage (SceneBase::ResetActiveStage<T>); a plain SceneBase is made first
    // when there is no scene yet.
    template <typename T = TestStage, typename... Args> std::shared_ptr<T> MakeStage(Args&&... args) {
        if (!GetApp().GetSceneBase()) {
            MakeScene<SceneBase>();
        }
        return GetApp().GetSceneBase()->template ResetActiveStage<T>(std::forward<Args>(args)...);
    }

    // One 60 Hz frame with pad 0 as given.
    void Step(const PadInput& pad = {});
    // Frames in a row with the same pad 0.
    void Run(int frames, const PadInput& pad = {});
    // One frame whose clock moves by the given seconds (truncated to the timer's ticks); returns
    // the updates it ran. On the variable step the update's length is kept within 0.001..0.1 s.
    int StepSeconds(double seconds, const PadInput& pad = {});

    // The scratch folder (removed with the game) and the media folder inside it.
    const std::filesystem::path& GetScratchFolder() const { return m_Root; }
    std::filesystem::path GetMediaFolder() const { return m_Root / "media"; }
    // Writes a file at the path under the media folder, replacing what stood there; linked
    // folders on the way become folders of links first, so the linked tree is never written.
    std::filesystem::path WriteMediaFile(const std::filesystem::path& relative, const std::string& bytes);

protected:
    // One drawn frame whose clock moves by the ticks: the updates it ran.
    int Frame(std::int64_t ticks, const PadInput& pad);
    // Seconds in the clock's ticks, truncated.
    static std::int64_t Ticks(double seconds) {
        return static_cast<std::int64_t>(seconds * platform::Clock::TicksPerSecond);
    }

private:
    std::filesystem::path m_Root = {};
    std::filesystem::path m_PreviousDirectory = {};
    platform::ScriptedClock m_Clock = {};
    platform::ScriptedPadSource m_Pads = {};
};

class HeadlessGameTest : public ::testing::Test {
protected:
    void SetUp() override { m_Game = std::make_unique<HeadlessGame>(GameOptions()); }
    void TearDown() override { m_Game.reset(); }
    virtual HeadlessOptions GameOptions() const { return {}; }

    std::unique_ptr<HeadlessGame> m_Game = {};
};

} // namespace tessera::testing
