// The mode menu, frame by frame: the cursor steps with the left stick and writes the mode, A locks
// it and darkens the screen, and the scene is asked for the stage of the mode.

#include "frontend/MenuStage.h"

#include "framework/App.h"
#include "framework/AudioResource.h"
#include "framework/Event.h"
#include "frontend/ModeSelectUI.h"
#include "frontend/Scene.h"
#include "game/FadePanel.h"
#include "game/GameVocabulary.h"
#include "game/PauseSelectUI.h"
#include "platform/Pads.h"
#include "platform/TextConv.h"
#include "render/Sprite.h"
#include "render/TextureResource.h"
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tessera::testing {
namespace {

using platform::PadButton::A;

const std::int16_t Down = -32768;
const std::int16_t Up = 32767;

// The game's scene, noting where the stages it opens would lead.
class RouteScene : public Scene {
public:
    std::vector<std::wstring> m_Opened = {};

protected:
    // The play stage and the opening screen are only noted: these tests have no stage file to
    // build a field from.
    void OpenGame(unsigned stage) override { m_Opened.push_back(L"Game " + std::to_wstring(stage)); }
    void OpenGameOpening(unsigned stage) override {
        m_Opened.push_back(L"GameOpening " + std::to_wstring(stage));
    }
    void OpenStageSelect(unsigned stage) override {
        m_Opened.push_back(L"StageSelect " + std::to_wstring(stage));
        Scene::OpenStageSelect(stage);
    }
};

// The menu, opened in frame 1 from the title; it has cleared by the end of frame 51.
class MenuTest : public GameDriverTest {
protected:
    void SetUp() override {
        GameDriverTest::SetUp();
        m_Scene = Game().StartGame<RouteScene>();
        m_Scene->Mode = GameMode::ArcadeMode;
        QueueEvent(0.0f, nullptr, m_Scene, SceneMessage::ToMenu);
        Game().Run(1);
    }
    std::shared_ptr<ModeSelectUI> Cursor() {
        return m_Scene->GetActiveStage()->GetSharedGameObject<ModeSelectUI>(SharedKey::FlashingObject);
    }
    std::shared_ptr<FadePanel> Fade() {
        return m_Scene->GetActiveStage()->GetSharedGameObject<FadePanel>(SharedKey::FadePanel);
    }
    // Pushes the stick in the frame and releases it in the next; the run stops once the cursor is
    // at rest again.
    void Push(std::int16_t y) {
        const std::uint32_t frame = Game().GetFrame() + 1;
        Game().Stick(0, y, frame);
        Game().RunTo(frame + 8);
    }
    float CursorY() { return Cursor()->GetComponent<Transform>()->GetPosition().y; }
    std::size_t Steps() { return Game().FramesOfSound(L"STAGESELECT_WAV").size(); }

    std::shared_ptr<RouteScene> m_Scene = {};
};

TEST_F(MenuTest, TheMenuStartsOnTheTutorialEntryWithItsMusic) {
    EXPECT_EQ(Game().StageAt(1), L"MenuStage");
    EXPECT_EQ(m_Scene->Mode, GameMode::TutorialMode);
    EXPECT_EQ(Cursor()->GetStateMachine()->GetCurrentState(), TutorialState::Instance());
    EXPECT_EQ(CursorY(), 1.0f);
    EXPECT_EQ(Cursor()->GetComponent<Transform>()->GetScale(), Vector3(11, 4.5f, 1));
    ASSERT_TRUE(Game().FirstStart(L"MENUBGM_WAV"));
    EXPECT_EQ(Game().FirstStart(L"MENUBGM_WAV")->loopCount, 255u);
    EXPECT_EQ(Game().FirstStart(L"MENUBGM_WAV")->volume, 0.5f);
}

TEST_F(MenuTest, StickPushesStepTheCursorAndWriteTheMode) {
    // The stick works from the first frame on, also while the screen clears.
    const struct {
        std::int16_t y;
        const wchar_t* mode;
        float cursorY;
        std::size_t steps;
    } pushes[] = {
        {Down, GameMode::ArcadeMode, -1, 1}, {Down, GameMode::TrialMode, -3, 2},
        {Down, GameMode::SelectMode, -5, 3}, {Down, GameMode::SelectMode, -5, 3},
        {Up, GameMode::TrialMode, -3, 4},    {Up, GameMode::ArcadeMode, -1, 5},
        {Up, GameMode::TutorialMode, 1, 6},  {Up, GameMode::TutorialMode, 1, 6},
    };
    for (const auto& push : pushes) {
        SCOPED_TRACE(Game().GetFrame());
        Push(push.y);
        EXPECT_EQ(m_Scene->Mode, push.mode);
        EXPECT_NEAR(CursorY(), push.cursorY, 1e-5f);
        EXPECT_EQ(Steps(), push.steps);
    }
    EXPECT_EQ(Game().SceneMessages(), std::vector<std::wstring>{SceneMessage::ToMenu});
}

TEST_F(MenuTest, AHeldStickStepsOnceAndAPushDuringAStepIsLost) {
    Game().Stick(0, Down, 2, 40);
    Game().RunTo(45);
    EXPECT_EQ(m_Scene->Mode, GameMode::ArcadeMode);
    EXPECT_EQ(Steps(), 1u);
    // Pushed again in the frame after the step starts: the cursor is moving, the push is lost,
    // and holding on after the step has ended does not bring it back.
    Game().Stick(0, Down, 50);
    Game().Stick(0, 0, 51);
    Game().Stick(0, Down, 52, 20);
    Game().RunTo(75);
    EXPECT_EQ(m_Scene->Mode, GameMode::TrialMode);
    EXPECT_EQ(Steps(), 2u);
    // A stick right on the line does not count.
    Game().Stick(0, static_cast<std::int16_t>(-16384), 80);
    Game().RunTo(90);
    EXPECT_EQ(Steps(), 2u);
}

TEST_F(MenuTest, ADisconnectedPadNeitherStepsNorChooses) {
    Game().Disconnect(60, 20);
    Game().Stick(0, Down, 60, 20);
    Game().Press(A, 70);
    Game().RunTo(90);
    EXPECT_EQ(Steps(), 0u);
    EXPECT_TRUE(Game().FramesOfSound(L"SELECT_WAV").empty());
    EXPECT_EQ(m_Scene->Mode, GameMode::TutorialMode);
}

TEST_F(MenuTest, APressWhileTheScreenClearsDoesNothing) {
    Game().Press(A, 50);
    Game().RunTo(120);
    EXPECT_TRUE(Game().FramesOfSound(L"SELECT_WAV").empty());
    EXPECT_EQ(Game().SceneMessages(), std::vector<std::wstring>{SceneMessage::ToMenu});
}

// The frame's alpha is held within 0 and 1: the slow blink of the table, and the fast blink
// after "Flashing", whose curve would dip to about -9.
TEST(ModeCursor, TheBlinkAlphaStaysWithinZeroAndOne) {
    const struct {
        float period;
        float t;
        float alpha;
    } cases[] = {
        {1.0f, 1.0f, 1.0f},    {1.0f, 0.75f, 0.5f},  {1.0f, 0.5f, 0.0f},     {1.0f, 0.25f, 0.75f},
        {1.0f, 0.0f, 1.0f},    {0.05f, 0.05f, 1.0f}, {0.05f, 0.0375f, 0.5f}, {0.05f, 0.02f, 0.0f},
        {0.05f, 0.001f, 0.6f}, {0.05f, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(ModeSelectUI::BlinkAlpha(c.period, c.t), c.alpha, 1e-5f);
    }
}

// The mode menu's cursor and the pause's blink alike, as drawn: the slow blink of one second, and
// twenty times faster after "Flashing", whose second half would dip to about -5.7 at 60 frames a
// second.
TEST(MenuCursors, BothBlinkWithinZeroAndOne) {
    const struct {
        const char* name;
        bool flashing;
        int frames;
        float alpha;
    } cases[] = {
        {"slow, a quarter in", false, 15, 0.5f},       {"slow, past the half", false, 36, 0.6f},
        {"slow, three quarters in", false, 45, 0.75f}, {"fast, a third in", true, 1, 1.0f / 3.0f},
        {"fast, in its second half", true, 2, 0.0f},   {"fast, starting again", true, 3, 1.0f},
    };
    HeadlessGame game;
    const auto& app = App::GetApp();
    const std::wstring media = app->GetRelativeDataDirectory();
    app->RegisterTextureResource(L"MODEICON_TX", media + L"Texture\\ModeIcon.png", L"WIC");
    app->RegisterAudioResource(L"STAGESELECT_WAV", media + L"Sounds\\StageSelect.wav");
    app->RegisterAudioResource(L"STAGELIMIT_WAV", media + L"Sounds\\StageLimit.wav");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stage = game.MakeStage();
        const std::shared_ptr<GameObject> cursors[] = {stage->CreateGameObject<ModeSelectUI>(),
                                                       stage->CreateGameObject<PauseSelectUI>()};
        for (const auto& cursor : cursors) {
            if (c.flashing) {
                QueueEvent(0.0f, cursor, cursor, ObjectMessage::Flashing);
            }
        }
        game.Run(c.frames);
        for (const auto& cursor : cursors) {
            SCOPED_TRACE(platform::WideToUtf8(ClassName(*cursor)));
            EXPECT_NEAR(cursor->GetComponent<Sprite>()->GetVertices()[0].color.a, c.alpha, 1e-3f);
        }
    }
}

TEST_F(MenuTest, APressLocksTheCursorIntoAFastBlink) {
    Game().Stick(0, Down, 60);
    Game().Press(A, 70);
    Game().RunTo(71);
    const auto cursor = Cursor();
    EXPECT_EQ(cursor->GetStateMachine()->GetCurrentState(), LockState::Instance());
    EXPECT_FLOAT_EQ(cursor->GetBlinkPeriod(), 0.05f);
    // Locked: the stick moves nothing any more.
    Game().Stick(0, Up, 75);
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int frame = 0; frame < 20; ++frame) {
        Game().Run(1);
        lowest = std::min(lowest, cursor->GetBlinkAlpha());
        highest = std::max(highest, cursor->GetBlinkAlpha());
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_EQ(m_Scene->Mode, GameMode::ArcadeMode);
    EXPECT_EQ(Steps(), 1u);
}

TEST(Menu, AChoosesTheStageOfTheModeWhenTheScreenIsBlack) {
    const struct {
        int downs;
        const wchar_t* message;
        const wchar_t* opened;
    } cases[] = {
        {0, SceneMessage::ToGame, L"Game 1"},
        {1, SceneMessage::ToGameOpening, L"GameOpening 1"},
        {2, SceneMessage::ToGameOpening, L"GameOpening 1"},
        {3, SceneMessage::ToStageSelect, L"StageSelect 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.downs);
        GameDriver game;
        const auto scene = game.StartGame<RouteScene>();
        QueueEvent(0.0f, nullptr, scene, SceneMessage::ToMenu);
        for (int i = 0; i < c.downs; ++i) {
            game.Stick(0, Down, 2 + 10 * i);
        }
        // The menu opens in frame 1 and has cleared by the end of frame 51.
        const std::uint32_t press = 52;
        game.Press(A, press);
        game.RunTo(press + 53);
        EXPECT_TRUE(game.Started(L"SELECT_WAV", press));
        // "Flashing" and "FadeOut" reach the cursor and the panel in the next frame; the fade-out's
        // 51st step makes the screen black and the menu asks the scene.
        EXPECT_EQ(game.FrameOf(c.message), press + 51);
        EXPECT_EQ(game.FramesOfSound(L"MENUBGM_WAV", SoundRequest::Kind::Stop),
                  std::vector<std::uint32_t>{press + 51});
        EXPECT_EQ(game.SceneMessages(), (std::vector<std::wstring>{SceneMessage::ToMenu, c.message}));
        EXPECT_EQ(game.FrameOf(c.message, EventStep::Delivered), press + 52);
        EXPECT_EQ(scene->m_Opened, std::vector<std::wstring>{c.opened});
    }
}

} // namespace
} // namespace tessera::testing
