// The stage opening screen through the game scene: the caption and number by mode, A to play, LB
// and RB to hide and show the pictures, the camera circling the field and the music stopped on
// leaving.

#include "frontend/GameOpeningStage.h"

#include "framework/GameObjectGroup.h"
#include "render/Camera.h"

#include <cmath>
#include "tests/frontend/ScreenTestSupport.h"

namespace tessera {
namespace {

using testing::Press;

class OpeningScreen : public testing::ScreenTest {
protected:
    // The mode's own stage file beside the plain one, as the field loader reads it.
    void WriteModeFile(const char* infix, unsigned stage) {
        Game().WriteMediaFile("GameStage/GameStage_" + std::string(infix) + std::to_string(stage) + ".csv",
                              SmallField());
    }
    std::shared_ptr<GameOpeningStage> OpenStage(const std::wstring& mode, unsigned stage) {
        m_Scene->Mode = mode;
        return Open<GameOpeningStage>(L"ToGameOpening," + std::to_wstring(stage));
    }
    // Whether every member of "Sprites" is drawn (1), none is (0), or some are (-1).
    int SpritesShown(const std::shared_ptr<GameOpeningStage>& stage) const {
        int drawn = 0;
        int count = 0;
        for (const auto& member : stage->GetSharedObjectGroup(GroupName::Sprites)->GetMembers()) {
            const auto sprite = member.lock();
            drawn += sprite && sprite->IsDrawEnabled() ? 1 : 0;
            ++count;
        }
        return drawn == count ? 1 : drawn == 0 ? 0 : -1;
    }
};

TEST_F(OpeningScreen, TheCaptionAndNumberGoByMode) {
    StartGame({1, 4, 5, 12, 13});
    for (unsigned stage : {4u, 5u}) {
        WriteModeFile("Trial_", stage);
        WriteModeFile("Tutorial_", stage);
    }
    const struct {
        const wchar_t* mode;
        unsigned stage;
        const wchar_t* caption; // none: nullptr
        const char* digits;
        std::size_t sprites;
    } cases[] = {
        {GameMode::ArcadeMode, 12, L"STAGETEXT_TX", "12", 2},
        {GameMode::ArcadeMode, 13, L"FINALSTAGE_TX", "__", 2},
        {GameMode::SelectMode, 13, L"FINALSTAGE_TX", "__", 2},
        {GameMode::SelectMode, 5, L"STAGETEXT_TX", "05", 2},
        // Trial stage 5 is the last whatever files follow it; the tens digit shows 0.
        {GameMode::TrialMode, 4, L"STAGETEXT_TX", "04", 2},
        {GameMode::TrialMode, 5, L"FINALSTAGE_TX", "__", 2},
        {GameMode::TutorialMode, 4, nullptr, "__", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.mode) + " " + std::to_string(c.stage));
        const auto opening = OpenStage(c.mode, c.stage);
        ASSERT_TRUE(opening);
        EXPECT_EQ(opening->GetStageNumber(), c.stage);
        for (const wchar_t* key : {L"STAGETEXT_TX", L"FINALSTAGE_TX"}) {
            EXPECT_EQ(Pictures(key).size(), c.caption && std::wstring(c.caption) == key ? 1u : 0u);
        }
        EXPECT_EQ(Pictures(L"ABUTTONSTART_TX").size(), 1u);
        EXPECT_EQ(opening->GetSharedObjectGroup(GroupName::Sprites)->GetMembers().size(), c.sprites);
        EXPECT_EQ(DigitRow(6.0f), c.digits);
        // No phase runs here.
        EXPECT_EQ(opening->GetStateName(), PhaseName::NotStarted);
        EXPECT_EQ(opening->GetPreviousStateName(), PhaseName::NotStarted);
        EXPECT_EQ(opening->GetPlayerNumber(), 0);
    }
}

TEST_F(OpeningScreen, APlaysTheStageOncePerPress) {
    StartGame({1, 2, 3});
    m_Scene->m_HoldPlay = true;
    OpenStage(GameMode::ArcadeMode, 2);
    Run(5, Press(platform::PadButton::A));
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"ToGame,2"});
    // START does nothing here.
    Step(Press(platform::PadButton::Start));
    EXPECT_EQ(Posted().size(), 1u);
}

TEST_F(OpeningScreen, LbHidesAndRbShowsThePicturesButNotTheDigits) {
    StartGame({1, 2, 3});
    m_Scene->m_HoldPlay = true;
    m_Scene->Mode = GameMode::ArcadeMode;
    const auto opening = Open<GameOpeningStage>(L"ToGameOpening,2");
    EXPECT_EQ(SpritesShown(opening), 1);
    Step(Press(platform::PadButton::LeftShoulder));
    EXPECT_EQ(SpritesShown(opening), 0);
    EXPECT_EQ(DigitRow(6.0f), "02");
    Step(Press(platform::PadButton::RightShoulder));
    EXPECT_EQ(SpritesShown(opening), 1);
    // LB and A in one frame: hidden, and the play is asked for.
    Step(Press(platform::PadButton::LeftShoulder | platform::PadButton::A));
    EXPECT_EQ(SpritesShown(opening), 0);
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"ToGame,2"});
}

TEST_F(OpeningScreen, TheMusicPlaysUntilTheScreenGoes) {
    StartGame({1, 2});
    m_Scene->Mode = GameMode::ArcadeMode;
    Post(L"ToGameOpening,2");
    Step();
    EXPECT_EQ(Heard(L"start D_BGM_WAV"), 1);
    Forget();
    Post(L"ToTitle");
    Step();
    EXPECT_EQ(Heard(L"stop D_BGM_WAV"), 1);
}

TEST_F(OpeningScreen, AClearOrAFailureAskedOfTheScreenDoesNothing) {
    StartGame({1, 2});
    m_Scene->m_HoldPlay = true;
    const auto opening = OpenStage(GameMode::ArcadeMode, 2);
    ASSERT_TRUE(opening);
    // The screen has no phases to change.
    opening->GoStageClear();
    opening->GoStageFailed();
    Run(60);
    EXPECT_EQ(opening->GetStateName(), PhaseName::NotStarted);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(Active<GameOpeningStage>(), opening);
}

TEST_F(OpeningScreen, TheCameraCirclesTheFieldsCentre) {
    StartGame({1, 2});
    const auto opening = OpenStage(GameMode::ArcadeMode, 2);
    const Vector3 extent = opening->GetFieldExtent();
    const Vector3 centre(extent.x / 2, extent.y / 2, extent.z / 2);
    const auto camera = opening->GetMainCamera();
    EXPECT_EQ(camera->GetAt(), centre);
    const Vector3 first = camera->GetEye();
    Run(10);
    const Vector3 later = camera->GetEye();
    EXPECT_EQ(camera->GetAt(), centre);
    EXPECT_NE(first, later);
    // At one height and one distance from the centre.
    EXPECT_NEAR(first.y, later.y, 1e-4f);
    const auto flat = [&](const Vector3& eye) { return std::hypot(eye.x - centre.x, eye.z - centre.z); };
    EXPECT_NEAR(flat(first), flat(later), 1e-3f);
}

} // namespace
} // namespace tessera
