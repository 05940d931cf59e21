// The sky drawn after the opaque field, as the stages draw it, gives the picture of the sky drawn
// first, byte for byte: the largest shipped stage in play (sky, merged field, balls, traps, HUD),
// the title and a stage's opening screen, each drawn in both orders on llvmpipe.

#include "framework/App.h"
#include "framework/Event.h"
#include "framework/Stage.h"
#include "frontend/GameOpeningStage.h"
#include "frontend/Scene.h"
#include "game/BackGround.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "platform/Pads.h"
#include "tests/support/StagePixels.h"
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessera::testing {
namespace {

class SkyOrderOnGl : public GameDriverTest {
protected:
    HeadlessOptions GameOptions() const override { return {.backend = gpu::BackendKind::OpenGL}; }

    std::shared_ptr<Stage> Active() { return Game().GetGameScene()->GetActiveStage(); }

    // The active stage drawn once more, without an update, RGBA rows from the top.
    std::vector<std::uint8_t> Drawn(bool skyAfterOpaque) {
        const auto stage = Active();
        stage->SetSkyAfterOpaque(skyAfterOpaque);
        Game().GetGameScene()->DrawScene();
        return testing::ReadStagePixels(*stage, 0, 0, 960, 540);
    }

    static int DifferentPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int count = 0;
        for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            count += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
        }
        return count;
    }

    // The active stage's picture is the same in both orders; the sky is in it (the picture without
    // the sky differs over at least the pixels given) and drawing is repeatable.
    void ExpectTheSamePictureInBothOrders(int skyPixels) {
        const auto designed = Drawn(false);
        ASSERT_EQ(designed.size(), 960u * 540u * 4u);
        EXPECT_EQ(DifferentPixels(designed, Drawn(false)), 0) << "the same order twice";
        const auto skyAfter = Drawn(true);
        EXPECT_EQ(DifferentPixels(designed, skyAfter), 0);
        EXPECT_TRUE(designed == skyAfter) << "the pictures differ in a byte";

        int skies = 0;
        for (const auto& object : Active()->GetGameObjectVec()) {
            if (std::dynamic_pointer_cast<BackGround>(object)) {
                object->SetDrawEnabled(false);
                ++skies;
            }
        }
        EXPECT_EQ(skies, 1);
        EXPECT_GT(DifferentPixels(designed, Drawn(true)), skyPixels);
    }
};

TEST_F(SkyOrderOnGl, TheLargestStageInPlayLooksTheSameWithTheSkyAfterTheField) {
    const auto scene = Game().StartGame();
    scene->Mode = GameMode::TrialMode;
    QueueEvent(0.0f, nullptr, scene, MessageWithStage(SceneMessage::ToGame, 3));
    // The fade clears; then A records the first alter, steered to the right for a while, and A
    // again ends its recording, so balls, traps, the HUD and a banner are all on the screen.
    Game().Press(platform::PadButton::A, 100);
    Game().Stick(platform::StickMax, 0, 101, 120);
    Game().Press(platform::PadButton::A, 230);
    Game().RunTo(240);
    const auto stage = std::dynamic_pointer_cast<GameStage>(Active());
    ASSERT_TRUE(stage);
    EXPECT_EQ(Game().PhaseAt(200), PhaseName::RecordingState);
    EXPECT_TRUE(stage->IsSkyAfterOpaque()) << "the stage draws the sky after the field by default";
    ExpectTheSamePictureInBothOrders(960 * 540 / 5);
}

TEST_F(SkyOrderOnGl, TheTitleLooksTheSameWithTheSkyAfterTheField) {
    Game().StartGame();
    Game().RunTo(102);
    EXPECT_EQ(Game().StageAt(102), L"TitleStage");
    ExpectTheSamePictureInBothOrders(960 * 540 / 5);
}

TEST_F(SkyOrderOnGl, AStageOpeningLooksTheSameWithTheSkyAfterTheField) {
    const auto scene = Game().StartGame();
    scene->Mode = GameMode::ArcadeMode;
    QueueEvent(0.0f, nullptr, scene, MessageWithStage(SceneMessage::ToGameOpening, 20));
    Game().Run(90);
    ASSERT_TRUE(std::dynamic_pointer_cast<GameOpeningStage>(Active()));
    ExpectTheSamePictureInBothOrders(960 * 540 / 5);
}

} // namespace
} // namespace tessera::testing
