// The title and the menu as llvmpipe draws them, at frames the game fixes: dark while the screen
// clears, the pictures once they are up. With MORROWGATE_SCREEN_SHOTS naming a folder, the two
// screens are written there as title.ppm and menu.ppm (the README's pictures in docs/ are made
// from them).

#include "framework/App.h"
#include "framework/Stage.h"
#include "frontend/Scene.h"
#include "platform/Pads.h"
#include "tests/support/StagePixels.h"
#include "tests/support/PpmFile.h"
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace tessera::testing {
namespace {

struct Box {
    int left;
    int top;
    int width;
    int height;
};

class ScreensOnGl : public GameDriverTest {
protected:
    HeadlessOptions GameOptions() const override { return {.backend = gpu::BackendKind::OpenGL}; }

    // The active stage's picture, top row first, RGBA.
    std::vector<std::uint8_t> Picture() {
        return testing::ReadStagePixels(*Game().GetGameScene()->GetActiveStage(), 0, 0, 960, 540);
    }
    // Pixels of the box with a channel above 200: white art on the dark sky.
    static int Bright(const std::vector<std::uint8_t>& rgba, const Box& box) {
        int count = 0;
        for (int y = box.top; y < box.top + box.height; ++y) {
            for (int x = box.left; x < box.left + box.width; ++x) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 960 + x) * 4];
                count += (p[0] > 200 || p[1] > 200 || p[2] > 200) ? 1 : 0;
            }
        }
        return count;
    }
    static void Save(const std::vector<std::uint8_t>& rgba, const char* name) {
        testing::WritePpmIntoFolderIfAsked("MORROWGATE_SCREEN_SHOTS", name, rgba, 960, 540);
    }
};

const Box Whole = {0, 0, 960, 540};
// The title's name, its prompt, the menu's heading and its tutorial entry with the cursor.
const Box TitleName = {200, 110, 560, 80};
const Box Prompt = {300, 330, 360, 70};
const Box Heading = {260, 60, 440, 70};
const Box TutorialEntry = {300, 175, 360, 55};

TEST_F(ScreensOnGl, TheTitleClearsToItsPicturesAndAKeyBringsTheMenu) {
    Game().StartGame();
    Game().Run(5);
    EXPECT_EQ(Bright(Picture(), Whole), 0) << "the screen starts black";

    // Cleared in frame 51, the pictures fully up 51 frames later.
    Game().RunTo(102);
    auto title = Picture();
    EXPECT_GT(Bright(title, TitleName), 8000);
    EXPECT_GT(Bright(title, Prompt), 2000);
    EXPECT_LT(Bright(title, Heading), 5000);
    Save(title, "title.ppm");

    Game().Press(platform::PadButton::A, 103);
    // Black in frame 154, the menu from frame 155, cleared 51 frames later.
    Game().RunTo(154);
    EXPECT_LT(Bright(Picture(), Whole), 50);
    Game().RunTo(155 + 50);
    EXPECT_EQ(Game().StageAt(205), L"MenuStage");
    const auto menu = Picture();
    EXPECT_GT(Bright(menu, Heading), 5000);
    EXPECT_GT(Bright(menu, TutorialEntry), 3000);
    EXPECT_LT(Bright(menu, TitleName), 5000);
    Save(menu, "menu.ppm");
}

} // namespace
} // namespace tessera::testing
