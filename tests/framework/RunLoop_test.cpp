/*
 * Runs the main loop end to end against a scripted window, pad source and clock, with message
 * boxes caught by a hook so each failure can be inspected. The fixture makes a temporary root with
 * a media folder and installs the clock and box hook, undoing both in TearDown. Run builds the
 * loop services with frame pacing off and a module path inside that root. Its scene callback
 * records a weak and a raw pointer to the probe scene and, by default, advances the clock 166666
 * ticks per update. Tests replace that update callback to script frame lengths, inject failures or
 * copy out what the scene recorded before it is destroyed.
 */
#include "framework/RunLoop.h"

#include "framework/App.h"
#include "framework/SceneBase.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Pads.h"
#include "platform/TextConv.h"
#include "platform/Window.h"
#include "render/DeviceResources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessera {
namespace {

namespace fs = std::filesystem;

// One message box as the hook saw it: its text, its caption, and whether it was shown with an
// owner window.
struct ShownBox {
    std::string text;
    std::string caption;
    bool owned = false;
};

// A scene that records its frames and can be told to fail or act during one.
class ProbeScene : public SceneBase {
public:
    // Per update it records the frame seconds, pad 0's newly pressed buttons and the swap chain's
    // present count, then calls the test's callback with the update's number, counted from 1.
    void UpdateScene() override {
        ++m_Updates;
        m_FrameSeconds.push_back(App::GetApp()->GetFrameSeconds());
        m_Pad0Pressed.push_back(App::GetApp()->GetInputState().GetGamepads()[0].wPressedButtons);
        m_Presents.push_back(App::GetApp()->GetDeviceResources()->GetSwapChain()->GetPresentCount());
        if (m_OnUpdate) {
            m_OnUpdate(m_Updates);
        }
    }
    void DrawScene() override {
        // Never drawn before its first update; on the variable step, once after each update.
        EXPECT_GE(m_Updates, 1);
        if (m_OneUpdateADraw) {
            EXPECT_EQ(m_Draws, m_Updates - 1);
        }
        ++m_Draws;
        if (m_OnDraw) {
            m_OnDraw(m_Draws);
        }
    }

    bool m_OneUpdateADraw = true;
    int m_Updates = 0;
    int m_Draws = 0;
    std::vector<float> m_FrameSeconds;
    std::vector<std::uint16_t> m_Pad0Pressed;
    std::vector<std::uint64_t> m_Presents;
    std::function<void(int)> m_OnUpdate;
    std::function<void(int)> m_OnDraw;
};

// Runs the loop on a scripted window, pads and clock, with the error box caught by a hook.
class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the buffer must be a writable copy; a
        // null result fails setup.
        std::string buffer = (fs::temp_directory_path() / "morrowgate-loop-XXXXXX").string();
        ASSERT_NE(::mkdtemp(buffer.data()), nullptr);
        m_Root = buffer;
        fs::create_directories(m_Root / "media");
        platform::SetClock(&m_Clock);
        // The previous hook is kept so TearDown can restore it, just as the clock is reset to null
        // there.
        m_OldHook = platform::SetMessageBoxHook(
            [this](const std::string& text, const std::string& caption, bool owned) {
                m_Boxes.push_back({text, caption, owned});
            });
    }
    void TearDown() override {
        platform::SetMessageBoxHook(m_OldHook);
        platform::SetClock(nullptr);
        fs::remove_all(m_Root);
    }

    // Runs until the window closes; every update moves the clock on by a 60 Hz frame. The
    // timer's variable step unless told otherwise: most of these tests script the measured length
    // of each update.
    int Run(const std::function<void(ProbeScene&)>& prepare = {}, bool fixedStep = false) {
        RunLoopServices services;
        services.window = &m_Window;
        services.pads = &m_Pads;
        services.framePacing = false;
        services.fixedStep = fixedStep;
        services.startup.moduleFilePath = platform::Utf8ToWide((m_Root / "morrowgate").string());
        // The loop calls this while starting the app, so m_Probe stays null when start-up fails
        // first, as the missing-media test checks.
        services.addScene = [&](App& app) {
            auto scene = app.AddScene<ProbeScene>();
            m_Scene = scene;
            m_Probe = scene.get();
            // With updates expected to read 0.0166666 seconds for 166666 ticks, one tick is a
            // ten-millionth of a second.
            scene->m_OnUpdate = [this](int) { m_Clock.Advance(166'666); };
            if (prepare) {
                prepare(*scene);
            }
        };
        return MainLoop(services);
    }

    fs::path m_Root;
    platform::ScriptedClock m_Clock;
    platform::ScriptedWindow m_Window;
    platform::ScriptedPadSource m_Pads;
    platform::MessageBoxHook m_OldHook;
    std::vector<ShownBox> m_Boxes;
    std::weak_ptr<ProbeScene> m_Scene;
    ProbeScene* m_Probe = nullptr;
};

TEST_F(RunLoopTest, RunsAFrameOnEachIdlePassAndQuitsOnEscape) {
    m_Window.EscapeAfterIdlePasses(5);
    m_Window.PushMessage(platform::WindowMessage::Other);
    platform::RawPadState held;
    held.buttons = platform::PadButton::A;
    m_Pads.SetPad(0, held);
    int updates = 0;
    int draws = 0;
    std::vector<float> seconds;
    std::vector<std::uint16_t> pressed;
    std::vector<std::uint64_t> presents;
    const int result = Run([&](ProbeScene& scene) {
        // This replaces the default callback, so it advances the clock itself, and it copies the
        // records out because the scene is gone before Run returns.
        scene.m_OnUpdate = [&](int) {
            m_Clock.Advance(166'666);
            updates = scene.m_Updates;
            draws = scene.m_Draws;
            seconds = scene.m_FrameSeconds;
            pressed = scene.m_Pad0Pressed;
            presents = scene.m_Presents;
        };
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(m_Boxes.empty());
    // Five frames; the event pass ran none. The last update's draw came after the copy above.
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(draws, 4);
    EXPECT_EQ(m_Pads.GetReadCount(0), 5);
    // The first step is whatever passed since the timer started (none here): a millisecond.
    ASSERT_EQ(seconds.size(), 5u);
    EXPECT_FLOAT_EQ(seconds[0], 0.001f);
    EXPECT_FLOAT_EQ(seconds[1], 0.0166666f);
    // Pads are polled before the update: the held button is a press on the first frame only.
    EXPECT_EQ(pressed, (std::vector<std::uint16_t>{platform::PadButton::A, 0, 0, 0, 0}));
    // Each drawn frame is presented once, after its update.
    EXPECT_EQ(presents, (std::vector<std::uint64_t>{0, 1, 2, 3, 4}));
    // The application, and with it the scene, is gone when the loop returns.
    EXPECT_TRUE(m_Scene.expired());
    EXPECT_FALSE(m_Window.Exists());
}

TEST_F(RunLoopTest, MissingMediaShowsTheStartUpTextAndExitsWithOne) {
    fs::remove_all(m_Root / "media");
    const int result = Run();
    EXPECT_EQ(result, 1);
    ASSERT_EQ(m_Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes[0].text,
              "mediaディレクトリを確認できません。\r\nif(RetCode == 0xFFFFFFFF)\r\nApp::App()");
    EXPECT_EQ(m_Boxes[0].caption, "エラー");
    EXPECT_TRUE(m_Boxes[0].owned);
    EXPECT_EQ(m_Probe, nullptr);
}

TEST_F(RunLoopTest, EveryKindOfFailureEndsInOneBox) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string text;
    };
    // The narrow exception carries Shift-JIS text, yet the expected box text is the plain source
    // literal: the box shows the message converted back, not the raw bytes.
    const std::string sjisMessage = platform::WideToSjis(L"以下はStageに型キャストできません。");
    const Case cases[] = {
        {"framework exception", [] { throw BaseException(L"キーが空白です", L"if(Key == L\"\")", L"f()"); },
         "キーが空白です\r\nif(Key == L\"\")\r\nf()"},
        {"Shift-JIS exception",
         [&] {
             throw BaseMBException(sjisMessage, "class tessera::TitleStage",
                                   "SceneBase::ResetActiveStage<T>()");
         },
         "以下はStageに型キャストできません。\r\nclass "
         "tessera::TitleStage\r\nSceneBase::ResetActiveStage<T>()"},
        {"standard exception", [] { throw std::runtime_error("vector too long"); }, "vector too long"},
        {"anything else", [] { throw 42; }, "原因不明のエラーです"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Boxes.clear();
        // Each case needs a fresh window, because the previous run left its own destroyed.
        m_Window = platform::ScriptedWindow();
        const int result = Run([&](ProbeScene& scene) {
            scene.m_OnUpdate = [&](int update) {
                // The failure comes on the third update, after frames have run normally; this
                // callback leaves the clock still.
                if (update == 3) {
                    c.fail();
                }
            };
        });
        EXPECT_EQ(result, 1);
        ASSERT_EQ(m_Boxes.size(), 1u);
        EXPECT_EQ(m_Boxes[0].text, c.text);
        EXPECT_EQ(m_Boxes[0].caption, "エラー");
        EXPECT_TRUE(m_Boxes[0].owned);
        // Even after a failure, the application and its scene are released before Run returns.
        EXPECT_TRUE(m_Scene.expired());
    }
}

TEST_F(RunLoopTest, FailureAfterTheWindowIsGoneShowsABoxWithoutOwner) {
    const int result = Run([&](ProbeScene& scene) {
        scene.m_OnUpdate = [&](int) {
            // With the window already destroyed, the box has no owner window to attach to.
            m_Window.Destroy();
            throw BaseException(L"m", L"c", L"f");
        };
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(m_Boxes.size(), 1u);
    EXPECT_FALSE(m_Boxes[0].owned);
}

TEST_F(RunLoopTest, AStallCountsAsATenthOfASecond) {
    m_Window.EscapeAfterIdlePasses(3);
    std::vector<float> seconds;
    Run([&](ProbeScene& scene) {
        scene.m_OnUpdate = [&](int update) {
            // The first update advances two seconds, so the second step is capped at 0.1; with no
            // time passing, the third reads 0.001 as the first did.
            m_Clock.AdvanceSeconds(update == 1 ? 2.0 : 0.0);
            seconds = scene.m_FrameSeconds;
        };
    });
    EXPECT_EQ(seconds, (std::vector<float>{0.001f, 0.1f, 0.001f}));
}

TEST_F(RunLoopTest, EachUpdateReadsTheRecordOfItsOwnFrame) {
    m_Window.EscapeAfterIdlePasses(3);
    std::vector<std::uint32_t> indices;
    std::vector<float> seconds;
    Run([&](ProbeScene& scene) {
        scene.m_OnUpdate = [&](int) {
            m_Clock.AdvanceSeconds(0.05);
            const FrameTime& frame = App::GetApp()->GetFrameTime();
            indices.push_back(frame.m_Index);
            seconds.push_back(frame.m_Seconds);
        };
    });
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{1, 2, 3}));
    // The frame record's index counts from 1; the first step reads 0.001, and each later one reads
    // the 0.05 advanced by the update before it.
    EXPECT_EQ(seconds, (std::vector<float>{0.001f, 0.05f, 0.05f}));
}

TEST_F(RunLoopTest, TheGamesLoopRunsTheWholeStepsEachFrameHoldsAndHandsEachEdgeToOneUpdate) {
    using platform::PadButton::A;
    // One fixed update step in ticks, the same 60 Hz frame the fixture's default callback
    // advances.
    constexpr std::int64_t step = 166'666;
    // Each drawn frame comes `ticks` after the last one with pad 0 as given; the first comes one
    // step after the scene was made. Per update: what it saw pressed and released.
    struct Frame {
        const char* name;
        std::int64_t ticks;
        std::uint16_t buttons;
        std::vector<std::uint16_t> pressed;
        std::vector<std::uint16_t> released;
    };
    // One row per drawn frame; an empty list means the frame was drawn with no update. The stall
    // row gets six updates from 20000000 ticks, as six steps of 166666 make 999996, within the
    // tenth-of-a-second cap seen above. The 1.5-step row runs one update and leaves 83333 ticks.
    // With the last row's 83334, these make 166667, enough for one more.
    const std::vector<Frame> frames = {
        {"the first step", step, 0, {0}, {0}},
        {"A goes down in a frame of three steps", 3 * step, A, {A, 0, 0}, {0, 0, 0}},
        {"held through a frame a quarter millisecond short of a step", step - 2'499, A, {0}, {0}},
        {"up in a frame 0.2 ms later: no update", 2'000, 0, {}, {}},
        {"the release reaches the next update", step, 0, {0}, {A}},
        {"down in a frame 0.2 ms later: no update", 2'000, A, {}, {}},
        {"up again before the next update: both edges reach it", step, 0, {A}, {A}},
        {"a stall of two seconds runs six steps", 20'000'000, 0, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"a frame of 1.5 steps", step + step / 2, 0, {0}, {0}},
        {"the half step left over completes one with the next half", step / 2 + 1, 0, {0}, {0}},
    };
    // Both lists start with one entry and each draw opens a new one, so entry i gathers the
    // updates of frame i. The draw after the last frame leaves a trailing empty entry that is not
    // checked.
    std::vector<std::vector<std::uint16_t>> pressed(1);
    std::vector<std::vector<std::uint16_t>> released(1);
    std::vector<float> seconds;
    int draws = 0;
    const auto setPad = [&](std::uint16_t buttons) {
        platform::RawPadState state;
        state.buttons = buttons;
        m_Pads.SetPad(0, state);
    };
    m_Window.EscapeAfterIdlePasses(static_cast<int>(frames.size()));
    const int result = Run(
        [&](ProbeScene& scene) {
            // On the fixed step, a draw may follow zero or several updates, so the
            // one-update-a-draw check is turned off.
            scene.m_OneUpdateADraw = false;
            // The first frame's time and pad state are set while the scene is made; each later
            // frame is scripted in the draw before it.
            m_Clock.Advance(frames[0].ticks);
            setPad(frames[0].buttons);
            scene.m_OnUpdate = [&](int) {
                const GamepadState& pad = App::GetApp()->GetInputState().GetGamepads()[0];
                pressed.back().push_back(pad.wPressedButtons);
                released.back().push_back(pad.wReleasedButtons);
                seconds.push_back(App::GetApp()->GetFrameSeconds());
            };
            scene.m_OnDraw = [&](int drawn) {
                draws = drawn;
                pressed.emplace_back();
                released.emplace_back();
                if (drawn < static_cast<int>(frames.size())) {
                    m_Clock.Advance(frames[static_cast<std::size_t>(drawn)].ticks);
                    setPad(frames[static_cast<std::size_t>(drawn)].buttons);
                }
            };
        },
        true);
    EXPECT_EQ(result, 0);
    // Every frame is drawn once, also those that ran no update.
    EXPECT_EQ(draws, static_cast<int>(frames.size()));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(frames[i].name);
        EXPECT_EQ(pressed[i], frames[i].pressed);
        EXPECT_EQ(released[i], frames[i].released);
    }
    // Every update is one step of 166666 ticks.
    EXPECT_EQ(seconds, std::vector<float>(seconds.size(), 0.0166666f));
    EXPECT_EQ(seconds.size(), 15u);
}

} // namespace
} // namespace tessera
