// The play stage drawn by llvmpipe: the merged floor lit by the stage's light, with the shadow of a
// raised block on it.

#include "tests/game/GameStageTestSupport.h"

#include "render/Camera.h"
#include "render/DeviceResources.h"
#include "render/RenderTarget.h"
#include "tests/support/PpmFile.h"

#include <array>
#include <cstdlib>

namespace tessera {
namespace {

// A 6 x 4 floor with a 2 x 2 block on its near left corner; the light falls along (1, -1, 1), so the
// block's shadow lies one unit further right and back on the floor.
const char* const kShadowStage = "0,floor,floor,floor,floor,floor,floor\n"
                                 "0,floor,floor,floor,floor,floor,floor\n"
                                 "0,floor,floor,floor,floor,floor,floor\n"
                                 "0,floor,floor,floor,floor,floor,floor\n"
                                 "1,floor,floor\n"
                                 "1,floor,floor\n";

class GameStageDraw : public testing::GameStageTest {
protected:
    testing::HeadlessOptions GameOptions() const override { return {.backend = gpu::BackendKind::OpenGL}; }
};

TEST_F(GameStageDraw, TheMergedFloorIsLitAndTakesTheBlocksShadow) {
    Play(kShadowStage);
    // Past the opening fade-in, into the run, whose colour the blocks take the frame after.
    Run(60);
    Step(platform::PadButton::A);
    Run(2);

    testing::WritePpmIfAsked("MORROWGATE_STAGE_SHOT", ReadPixels(0, 0, 960, 540), 960, 540);

    // Two points of the floor's top in view, one behind the block from the light, one in the open.
    const auto shadowed = MeanAt(Vector3(4.2f, 0.5f, 0.8f));
    const auto lit = MeanAt(Vector3(5.5f, 0.5f, 0.8f));
    const auto brightness = [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; };
    EXPECT_GT(brightness(lit), brightness(shadowed) + 60)
        << "lit " << lit[0] << " " << lit[1] << " " << lit[2] << ", shadowed " << shadowed[0] << " "
        << shadowed[1] << " " << shadowed[2];
    // The run's red tint over the block picture.
    EXPECT_GT(lit[0], lit[1] + 20);
    EXPECT_GT(brightness(lit), 150);
    // The block's own top, facing up into the light, is lit too.
    EXPECT_GT(brightness(MeanAt(Vector3(2.5f, 1.5f, 0.5f))), brightness(shadowed) + 60);
}

} // namespace
} // namespace tessera
