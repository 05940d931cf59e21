// The title screen, frame by frame: it clears from black, shows the title and the prompt, waits
// for a newly pressed button, darkens and hands over to the mode menu.

#include "frontend/TitleStage.h"

#include "framework/App.h"
#include "frontend/Scene.h"
#include "game/FadePanel.h"
#include "game/GameVocabulary.h"
#include "platform/Pads.h"
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessera::testing {
namespace {

using platform::PadButton::A;

class TitleTest : public GameDriverTest {
protected:
    void SetUp() override {
        GameDriverTest::SetUp();
        Game().StartGame();
    }
    std::shared_ptr<FadePanel> Panel(const wchar_t* key) {
        return Game().GetGameScene()->GetActiveStage()->GetSharedGameObject<FadePanel>(key);
    }
};

TEST_F(TitleTest, TheTitleClearsFromBlackInFiftyOneFramesThenShowsItsPictures) {
    const auto fade = Panel(SharedKey::FadePanel);
    const auto title = Panel(SharedKey::Title);
    const auto prompt = Panel(SharedKey::FlashingObject);
    ASSERT_TRUE(Game().FirstStart(L"TITLEBGM_WAV"));
    EXPECT_EQ(Game().FirstStart(L"TITLEBGM_WAV")->loopCount, 255u);
    EXPECT_EQ(Game().FirstStart(L"TITLEBGM_WAV")->volume, 0.5f);
    EXPECT_EQ(Game().FramesOfSound(L"TITLEBGM_WAV"), std::vector<std::uint32_t>{0});

    Game().Run(50);
    EXPECT_GT(fade->Color.a, 0.0f);
    EXPECT_EQ(title->Color.a, 0.0f);
    Game().Run(1);
    EXPECT_EQ(fade->Color.a, 0.0f);
    EXPECT_EQ(Game().StageAt(51), L"TitleStage");
    // The reveal: both pictures rise from the next frame, the prompt blinks a second later.
    std::vector<std::wstring> posted;
    for (const auto& record : Game().Messages()) {
        if (record.frame == 51 && record.step == EventStep::Queued) {
            posted.push_back(record.receiver + L" " + record.message + L" " + std::to_wstring(record.delay));
        }
    }
    EXPECT_EQ(posted, (std::vector<std::wstring>{L"FadePanel FadeOut 0.000000", L"FadePanel FadeOut 0.000000",
                                                 L"FadePanel Flashing 1.000000"}));
    Game().Run(51);
    EXPECT_EQ(title->Color.a, 1.0f);
    EXPECT_EQ(prompt->Color.a, 1.0f);
    // A second after the clearing ended the prompt blinks down from full.
    Game().RunTo(51 + 61);
    EXPECT_LT(prompt->Color.a, 1.0f);
    EXPECT_FALSE(prompt->FadingIn || prompt->FadingOut);
    EXPECT_TRUE(Game().SceneMessages().empty());
}

TEST(Title, APressBeforeTheClearingHasEndedDoesNothing) {
    // The title reads the panel after the panel's own update: the clearing ends in frame 51, and
    // a press in that very frame already counts.
    const struct {
        std::uint32_t frame;
        bool counts;
    } cases[] = {{50, false}, {51, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        GameDriver game;
        game.StartGame();
        game.Press(A, c.frame);
        game.Run(c.frame + 1);
        EXPECT_EQ(game.Started(L"SELECT_WAV", c.frame), c.counts);
        EXPECT_EQ(game.FramesOfSound(L"SELECT_WAV").size(), c.counts ? 1u : 0u);
    }
}

TEST_F(TitleTest, TheFirstPressAfterTheClearingDarkensTheScreenAndOpensTheMenu) {
    const std::uint32_t press = 70;
    Game().Press(platform::PadButton::Start, press);
    Game().RunTo(press);
    EXPECT_TRUE(Game().Started(L"SELECT_WAV", press));
    EXPECT_EQ(Game().FirstStart(L"SELECT_WAV")->volume, 1.0f);
    EXPECT_EQ(Panel(SharedKey::FlashingObject)->AlphaStep, 0.2f);

    const auto fade = Panel(SharedKey::FadePanel);
    Game().RunTo(press + 50);
    EXPECT_LT(fade->Color.a, 1.0f);
    EXPECT_TRUE(Game().SceneMessages().empty());
    // Black in the 51st frame of the fade-out, which begins the frame after the press.
    Game().Run(1);
    EXPECT_EQ(fade->Color.a, 1.0f);
    EXPECT_EQ(Game().SceneMessages(), std::vector<std::wstring>{SceneMessage::ToMenu});
    EXPECT_EQ(Game().FrameOf(SceneMessage::ToMenu), press + 51);
    EXPECT_EQ(Game().StageAt(press + 51), L"TitleStage");

    Game().Run(1);
    EXPECT_EQ(Game().FrameOf(SceneMessage::ToMenu, EventStep::Delivered), press + 52);
    EXPECT_EQ(Game().StageAt(press + 52), L"MenuStage");
    // The title's music stops as the title goes; the menu's starts.
    EXPECT_EQ(Game().FramesOfSound(L"TITLEBGM_WAV", SoundRequest::Kind::Stop),
              std::vector<std::uint32_t>{press + 52});
    EXPECT_TRUE(Game().Started(L"MENUBGM_WAV", press + 52));
}

TEST_F(TitleTest, OnlyANewPressOfAButtonCounts) {
    // Held since before the clearing ended: nothing until it is released and pressed again.
    Game().Press(A, 10, 100);
    // Triggers, sticks and a disconnected pad's buttons start nothing.
    Game().Stick(32767, 32767, 120, 5);
    Game().Press(platform::PadButton::B, 130);
    Game().Disconnect(130);
    Game().Run(140);
    EXPECT_TRUE(Game().FramesOfSound(L"SELECT_WAV").empty());
    Game().Press(A, 150);
    Game().RunTo(150);
    EXPECT_EQ(Game().FramesOfSound(L"SELECT_WAV"), std::vector<std::uint32_t>{150});
}

TEST(Title, ThePromptBlinksAlsoWhenFramesAreSlow) {
    // At 21 frames a second of measured length (the timer's variable step) "Flashing" (a second of
    // measured time) comes while the prompt is still rising, and its falling steps sum to exactly
    // 0; the prompt must not stay invisible. On the game's fixed step the same frames run two or
    // three updates of 1/60 s each.
    for (const bool variableStep : {true, false}) {
        SCOPED_TRACE(variableStep ? "variable step" : "fixed step");
        GameDriver game({.variableStep = variableStep});
        game.StartGame();
        const auto prompt =
            game.GetGameScene()->GetActiveStage()->GetSharedGameObject<FadePanel>(SharedKey::FlashingObject);
        int darkInARow = 0;
        int longestDark = 0;
        int seen = 0;
        for (int frame = 0; frame < 300; ++frame) {
            game.StepSeconds(1.0 / 21.0);
            darkInARow = prompt->Color.a == 0.0f ? darkInARow + 1 : 0;
            if (frame > 120) {
                longestDark = std::max(longestDark, darkInARow);
                seen += prompt->Color.a > 0.5f ? 1 : 0;
            }
        }
        EXPECT_LE(longestDark, 1);
        EXPECT_GT(seen, 60);
    }
}

TEST_F(TitleTest, APressRightAfterTheClearingLeavesBeforeThePromptBlinks) {
    // The fade-out (51 frames) is shorter than the second before "Flashing": the late message is
    // dropped with the title.
    Game().Press(A, 51);
    Game().Run(120);
    EXPECT_EQ(Game().FrameOf(SceneMessage::ToMenu), 102u);
    bool dropped = false;
    for (const auto& record : Game().Messages()) {
        if (record.message == ObjectMessage::Flashing) {
            EXPECT_NE(record.step, EventStep::Delivered);
            dropped = dropped || record.step == EventStep::Dropped;
        }
    }
    EXPECT_TRUE(dropped);
}

} // namespace
} // namespace tessera::testing
