// The stage select screen through the game scene: the stick steps the number within the stages
// found, A starts a stage that exists, START goes back to the menu, and the screenshot, digits and
// arrows follow the selection.

#include "frontend/StageSelectStage.h"

#include "game/FadePanel.h"
#include "game/GameVocabulary.h"
#include "render/Sprite.h"
#include "render/TextureResource.h"
#include "tests/frontend/ScreenTestSupport.h"

#include <fstream>
#include <iterator>

namespace tessera {
namespace {

using testing::PadInput;
using testing::Press;
using testing::Stick;

const std::int16_t Full = platform::StickMax;
const std::int16_t FullBack = platform::StickMin;

class StageSelectScreen : public testing::ScreenTest {
protected:
    std::shared_ptr<StageSelectStage> Select(unsigned stage) {
        return Open<StageSelectStage>(L"ToStageSelect," + std::to_wstring(stage));
    }
    // One push of the stick, then the stick back in the middle.
    void Push(const PadInput& stick) {
        Step(stick);
        Step();
    }
    std::wstring ScreenShot() const {
        for (const auto& object : m_Scene->GetActiveStage()->GetGameObjectVec()) {
            if (const auto shot = std::dynamic_pointer_cast<StageScreenShotSprite>(object)) {
                return shot->GetTextureKey();
            }
        }
        return L"";
    }
    template <typename T> float ArrowShade() const {
        for (const auto& object : m_Scene->GetActiveStage()->GetGameObjectVec()) {
            if (const auto arrow = std::dynamic_pointer_cast<T>(object)) {
                return arrow->template GetComponent<Sprite>()->GetVertices()[0].color.r;
            }
        }
        return -1.0f;
    }
    std::string MediaBytes(const std::string& relative) const {
        std::ifstream in(m_Game->GetMediaFolder() / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int StepSounds() const { return Heard(L"start STAGESELECT_WAV"); }
};

TEST_F(StageSelectScreen, TheStickStepsByOneAndTenWithinTheStagesFound) {
    StartGame({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const struct {
        const char* name;
        unsigned from;
        PadInput stick;
        std::int32_t selected;
        int sounds;
    } cases[] = {
        {"up, clamped", 7, Stick(0, Full), 12, 1},
        {"down, clamped", 7, Stick(0, FullBack), 1, 1},
        {"right", 7, Stick(Full, 0), 8, 1},
        {"left", 7, Stick(FullBack, 0), 6, 1},
        {"right at the end", 12, Stick(Full, 0), 12, 0},
        {"left at the start", 1, Stick(FullBack, 0), 1, 0},
        {"up from 1", 1, Stick(0, Full), 11, 1},
        // A diagonal push crossing both lines steps sideways.
        {"diagonal", 7, Stick(Full, Full), 8, 1},
        {"diagonal back", 7, Stick(FullBack, FullBack), 6, 1},
        // Half-way is not past the line.
        {"half way", 7, Stick(Full / 2, 0), 7, 0},
        {"just past half way", 7, Stick(Full / 2 + 1, 0), 8, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto screen = Select(c.from);
        Push(c.stick);
        EXPECT_EQ(screen->GetSelected(), c.selected);
        EXPECT_EQ(StepSounds(), c.sounds);
    }

    // Held over the line: one step; back inside and out again: the next.
    const auto screen = Select(3);
    Run(20, Stick(Full, 0));
    EXPECT_EQ(screen->GetSelected(), 4);
    Step();
    Push(Stick(Full, 0));
    EXPECT_EQ(screen->GetSelected(), 5);
    EXPECT_EQ(DigitRow(-5.0f), "05");
}

TEST_F(StageSelectScreen, TheArrowsGreyAtTheEndsOfTheRange) {
    StartGame({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const struct {
        unsigned stage;
        float left, right;
    } cases[] = {{1, 0.2f, 1.0f}, {7, 1.0f, 1.0f}, {12, 1.0f, 0.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        Select(c.stage);
        EXPECT_EQ(ArrowShade<LeftSprite>(), c.left);
        EXPECT_EQ(ArrowShade<RightSprite>(), c.right);
    }
    // The arrow's quad stands on its position: 2 units across, 1 up.
    for (const auto& object : m_Scene->GetActiveStage()->GetGameObjectVec()) {
        if (const auto arrow = std::dynamic_pointer_cast<RightSprite>(object)) {
            const auto& quad = arrow->GetComponent<Sprite>()->GetVertices();
            EXPECT_EQ(quad[0].position, Vector3(-1, 1, 0));
            EXPECT_EQ(quad[3].position, Vector3(1, 0, 0));
            EXPECT_EQ(quad[3].color, ColorRGBA(0.2f, 0.2f, 0.2f, 1));
        }
    }
}

TEST_F(StageSelectScreen, AStartsOnlyAStageThatExists) {
    StartGame({1, 2, 4});
    m_Scene->m_HoldPlay = true;
    const auto screen = Select(2);
    Push(Stick(Full, 0));
    EXPECT_EQ(screen->GetSelected(), 3);
    EXPECT_EQ(ScreenShot(), L"STAGE_NULL_TX");
    Forget();
    Step(Press(platform::PadButton::A));
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(Sounds().empty());

    Push(Stick(Full, 0));
    EXPECT_EQ(screen->GetSelected(), 4);
    Forget();
    Step(Press(platform::PadButton::A));
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"ToGameOpening,4"});
    EXPECT_EQ(Sounds(), (std::vector<std::wstring>{L"start SELECT_WAV", L"stop SELECTBGM_WAV"}));
}

TEST_F(StageSelectScreen, WithNoStageFileOrOneOnlyStartLeavesAStageThatIsMissing) {
    const struct {
        const char* name;
        std::vector<unsigned> stages;
        float right; // the right arrow's shade on stage 1; the left one is grey there
        std::int32_t afterRight;
        std::vector<std::wstring> onA;
    } cases[] = {
        // The scan keeps 20 as the last stage when it finds none: every number up to it can be
        // chosen, and none can be played.
        {"no stage file", {}, 1.0f, 2, {}},
        {"one stage file", {1}, 0.2f, 1, {L"ToGameOpening,1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Scene.reset();
        m_Game.reset();
        m_Game = std::make_unique<testing::GameDriver>(GameOptions());
        StartGame(c.stages);
        m_Scene->Mode = GameMode::SelectMode;
        const auto screen = Select(1);
        EXPECT_EQ(ArrowShade<LeftSprite>(), 0.2f);
        EXPECT_EQ(ArrowShade<RightSprite>(), c.right);
        Push(Stick(Full, 0));
        EXPECT_EQ(screen->GetSelected(), c.afterRight);
        EXPECT_EQ(StepSounds(), c.afterRight == 1 ? 0 : 1);
        EXPECT_EQ(ScreenShot(), c.stages.empty() ? L"STAGE_NULL_TX" : L"STAGE_1_TX");
        Push(Stick(FullBack, 0));
        Forget();
        Step(Press(platform::PadButton::A));
        EXPECT_EQ(Posted(), c.onA);
        EXPECT_EQ(Heard(L"start SELECT_WAV"), c.onA.empty() ? 0 : 1);
        // START leaves from any stage, also one without a file.
        Select(c.afterRight);
        Step(Press(platform::PadButton::Start));
        EXPECT_EQ(Posted(), std::vector<std::wstring>{L"ToMenu"});
        EXPECT_EQ(Sounds(), (std::vector<std::wstring>{L"start SELECT_WAV", L"stop SELECTBGM_WAV"}));
    }
}

TEST_F(StageSelectScreen, StartGoesBackToTheMenuAfterWhatAHasDone) {
    StartGame({1, 2});
    m_Scene->m_HoldPlay = true;
    Select(2);
    Step(Press(platform::PadButton::Start));
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"ToMenu"});
    EXPECT_EQ(Sounds(), (std::vector<std::wstring>{L"start SELECT_WAV", L"stop SELECTBGM_WAV"}));

    // The menu has written its first mode meanwhile.
    Select(2);
    m_Scene->Mode = GameMode::SelectMode;
    Step(Press(platform::PadButton::A | platform::PadButton::Start));
    EXPECT_EQ(Posted(), (std::vector<std::wstring>{L"ToGameOpening,2", L"ToMenu"}));
    m_Scene->m_Opened.clear();
    Step();
    EXPECT_EQ(m_Scene->m_Opened, (std::vector<std::wstring>{L"GameOpening 2", L"Menu"}));
}

TEST_F(StageSelectScreen, TheScreenComesOutOfBlackInTenFramesAndStartsANewRun) {
    StartGame({1, 2, 3});
    m_Scene->Score = 4321;
    Post(L"ToStageSelect,2");
    Step();
    const auto screen = Active<StageSelectStage>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(m_Scene->Score, 0);
    EXPECT_EQ(screen->GetFirstStage(), 1);
    EXPECT_EQ(screen->GetLastStage(), 3);
    EXPECT_EQ(Heard(L"start SELECTBGM_WAV"), 1);
    // The panel is not published; it is the one fade panel of the stage.
    std::shared_ptr<FadePanel> panel;
    for (const auto& object : screen->GetGameObjectVec()) {
        if (const auto found = std::dynamic_pointer_cast<FadePanel>(object)) {
            panel = found;
        }
    }
    ASSERT_TRUE(panel);
    EXPECT_FALSE(screen->FindSharedGameObject(SharedKey::FadePanel));
    // One update so far.
    EXPECT_NEAR(panel->Color.a, 0.9f, 1e-6f);
    Run(8);
    EXPECT_GT(panel->Color.a, 0.0f);
    EXPECT_TRUE(panel->FadingIn);
    Step();
    EXPECT_EQ(panel->Color.a, 0.0f);
    EXPECT_FALSE(panel->FadingIn);
}

TEST_F(StageSelectScreen, ASelectionBeyondTheLastStageIsClampedOnTheFirstUpdate) {
    StartGame({1, 2, 3});
    Post(L"ToStageSelect,30");
    Step();
    EXPECT_EQ(Active<StageSelectStage>()->GetSelected(), 3);
    EXPECT_EQ(StepSounds(), 1);
    EXPECT_EQ(DigitRow(-5.0f), "03");
}

TEST_F(StageSelectScreen, WithPadZeroGoneNothingIsRefreshedButTheScreenshot) {
    StartGame({1, 2, 3});
    Game().WriteMediaFile("Texture/StageSelect/Stage_3.png",
                          MediaBytes("Texture/StageSelect/Stage_NULL.png"));
    PadInput gone;
    gone.connected = false;
    Step(gone);
    Post(L"ToStageSelect,3");
    Step(gone);
    const auto screen = Active<StageSelectStage>();
    EXPECT_EQ(DigitRow(-5.0f), "01");
    EXPECT_EQ(ScreenShot(), L"STAGE_3_TX");
    Step();
    EXPECT_EQ(DigitRow(-5.0f), "03");
}

TEST_F(StageSelectScreen, TheScreenshotShowsThePictureOrWhyThereIsNone) {
    StartGame({1, 2, 4});
    // Stage 2 has a picture; stage 1 has a file but no picture; stage 3 has no file.
    Game().WriteMediaFile("Texture/StageSelect/Stage_2.png",
                          MediaBytes("Texture/StageSelect/Stage_NULL.png"));
    Game().WriteMediaFile("Texture/StageSelect/Stage_3.png",
                          MediaBytes("Texture/StageSelect/Stage_NULL.png"));
    // The shipped pictures of stages 1 and 4 stay out.
    std::filesystem::remove(Game().GetMediaFolder() / "Texture/StageSelect/Stage_1.png");
    std::filesystem::remove(Game().GetMediaFolder() / "Texture/StageSelect/Stage_4.png");
    const struct {
        unsigned stage;
        const wchar_t* key;
    } cases[] = {
        // Without a screenshot of stage 1 the screen still opens.
        {1, L"STAGE_TEXTURE_NULL_TX"},
        {2, L"STAGE_2_TX"},
        {3, L"STAGE_NULL_TX"},
        {4, L"STAGE_TEXTURE_NULL_TX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        Select(c.stage);
        EXPECT_EQ(ScreenShot(), c.key);
    }
    EXPECT_TRUE(App::GetApp()->CheckResource<TextureResource>(L"STAGE_3_TX"));
    EXPECT_FALSE(App::GetApp()->CheckResource<TextureResource>(L"STAGE_1_TX"));
}

} // namespace
} // namespace tessera
