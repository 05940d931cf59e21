// The screens around play as llvmpipe draws them. Set MORROWGATE_SCREEN_SHOTS to a folder to have
// each picture written there as a binary PPM (the pictures in docs/ come from these).

#include "frontend/GameOpeningStage.h"
#include "frontend/ResultStage.h"
#include "frontend/StageSelectStage.h"

#include "tests/support/StagePixels.h"
#include "tests/support/PpmFile.h"
#include "tests/frontend/ScreenTestSupport.h"

#include <cstdlib>

namespace tessera {
namespace {

using testing::Stick;

class ScreensAroundPlayOnGl : public testing::ScreenTest {
protected:
    testing::HeadlessOptions GameOptions() const override { return {.backend = gpu::BackendKind::OpenGL}; }

    // The last drawn picture, RGBA top row first.
    std::vector<std::uint8_t> Picture() const {
        return testing::ReadStagePixels(*m_Scene->GetActiveStage(), 0, 0, 960, 540);
    }

    // The sum of red, green and blue over the square of screen units around (x, y).
    static long Brightness(const std::vector<std::uint8_t>& rgba, float x, float y, float half) {
        long sum = 0;
        const int left = static_cast<int>(480 + 32 * (x - half));
        const int right = static_cast<int>(480 + 32 * (x + half));
        const int top = static_cast<int>(270 - 32 * (y + half));
        const int bottom = static_cast<int>(270 - 32 * (y - half));
        for (int row = top; row < bottom; ++row) {
            for (int column = left; column < right; ++column) {
                const std::size_t at = (static_cast<std::size_t>(row) * 960 + column) * 4;
                sum += rgba[at] + rgba[at + 1] + rgba[at + 2];
            }
        }
        return sum;
    }

    static void Save(const std::vector<std::uint8_t>& rgba, const char* name) {
        testing::WritePpmIntoFolderIfAsked("MORROWGATE_SCREEN_SHOTS", std::string(name) + ".ppm", rgba, 960,
                                           540);
    }
};

TEST_F(ScreensAroundPlayOnGl, TheResultScreenDrawsItsCountedTotal) {
    StartGame({1, 2, 3});
    m_Scene->Mode = GameMode::ArcadeMode;
    m_Scene->ItemCount = 3;
    m_Scene->ItemTotal = 4;
    m_Scene->Score = 2050;
    const auto result = Open<ResultStage>(L"ToResult,2,30.000000,1");
    const auto before = Picture();
    // A jumps to the end of the count; the next frame stores it.
    Step(testing::Press(platform::PadButton::A));
    Step();
    EXPECT_EQ(result->GetStateMachine()->GetCurrentState(), ScoreCountEndState::Instance());
    const auto after = Picture();
    Save(after, "result-screen");
    // The total's ones went from 0 to 5: the cell is drawn anew, bright over the dark sky (which
    // turns a little meanwhile).
    const long zero = Brightness(before, 8.0f, -4.5f, 0.8f);
    const long five = Brightness(after, 8.0f, -4.5f, 0.8f);
    EXPECT_GT(std::labs(zero - five), five / 10);
    EXPECT_GT(five, 5 * Brightness(after, -12.0f, -7.0f, 0.8f));
    EXPECT_EQ(m_Scene->Score, 3075);
}

TEST_F(ScreensAroundPlayOnGl, TheStageSelectScreenGreysTheArrowAtTheEnd) {
    StartGame({1, 2, 3});
    Open<StageSelectStage>(L"ToStageSelect,3");
    Run(12);
    const auto last = Picture();
    Save(last, "stage-select-screen");
    // On the last stage the right arrow is grey and the left one white; one step back, both white.
    const long left = Brightness(last, -4.0f, -5.5f, 0.9f);
    const long right = Brightness(last, 4.0f, -5.5f, 0.9f);
    EXPECT_GT(left, right * 2);
    Step(Stick(platform::StickMin, 0));
    Step();
    const auto middle = Picture();
    EXPECT_GT(Brightness(middle, 4.0f, -5.5f, 0.9f), right * 2);
    EXPECT_GT(Brightness(middle, -4.0f, -5.5f, 0.9f), right * 2);
}

TEST_F(ScreensAroundPlayOnGl, TheOpeningScreenShowsTheFieldUnderItsCaption) {
    StartGame({1, 2, 3});
    // A floor with a raised step and a wall at the back.
    Game().WriteMediaFile("GameStage/GameStage_2.csv", "0,floor,floor,floor,floor,floor,floor\n"
                                                       "0,floor,floor,floor,floor,floor,floor\n"
                                                       "0,floor,floor,floor,floor,floor,floor\n"
                                                       "0,floor,floor,floor,floor,floor,floor\n"
                                                       "1,0,0,0,0,0,0\n"
                                                       "1,0,floor,floor,0,0,0\n"
                                                       "1,0,0,0,0,0,0\n"
                                                       "1,floor,floor,floor,floor,floor,floor\n");
    m_Scene->Mode = GameMode::ArcadeMode;
    Open<GameOpeningStage>(L"ToGameOpening,2");
    Run(90);
    const auto shown = Picture();
    Save(shown, "opening-screen");
    // LB hides the caption and the prompt; the digits stay.
    Step(testing::Press(platform::PadButton::LeftShoulder));
    const auto hidden = Picture();
    EXPECT_GT(Brightness(shown, -3.0f, 6.0f, 1.0f), 2 * Brightness(hidden, -3.0f, 6.0f, 1.0f));
    EXPECT_GT(Brightness(hidden, 4.0f, 6.0f, 1.0f), Brightness(hidden, -3.0f, 6.0f, 1.0f));
}

} // namespace
} // namespace tessera
