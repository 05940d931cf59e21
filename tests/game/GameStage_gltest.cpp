// The play stage drawn by llvmpipe: the merged floor lit by the stage's light, with the shadow of a
// raised block on it.

#include "tests/game/GameStageTestSupport.h"

#include "render/Camera.h"
#include "render/DeviceResources.h"
#include "render/RenderTarget.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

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

    // Where a world point lands in the 960 x 540 picture of the stage's camera.
    std::pair<std::uint32_t, std::uint32_t> ToPixel(const Vector3& p) const {
        const auto camera = m_Stage->GetMainCamera();
        const Matrix4 m = camera->GetViewMatrix() * camera->GetProjMatrix();
        const float x = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
        const float y = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
        const float w = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
        return {static_cast<std::uint32_t>((x / w * 0.5f + 0.5f) * 960.0f),
                static_cast<std::uint32_t>((0.5f - y / w * 0.5f) * 540.0f)};
    }

    // The mean colour of a 5 x 5 patch around the world point.
    std::array<int, 3> Patch(const Vector3& world) {
        const auto [x, y] = ToPixel(world);
        EXPECT_TRUE(x >= 2 && x < 958 && y >= 2 && y < 538) << x << ", " << y;
        return MeanAround(x, y);
    }
};

TEST_F(GameStageDraw, TheMergedFloorIsLitAndTakesTheBlocksShadow) {
    Play(kShadowStage);
    // Past the opening fade-in, into the run, whose colour the blocks take the frame after.
    Run(60);
    Step(platform::PadButton::A);
    Run(2);

    if (const char* file = std::getenv("MORROWGATE_STAGE_SHOT")) {
        const auto rgba = ReadPixels(0, 0, 960, 540);
        if (FILE* out = std::fopen(file, "wb")) {
            std::fprintf(out, "P6\n960 540\n255\n");
            for (std::size_t i = 0; i < rgba.size(); i += 4)
                std::fwrite(&rgba[i], 1, 3, out);
            std::fclose(out);
        }
    }

    // Two points of the floor's top in view, one behind the block from the light, one in the open.
    const auto shadowed = Patch(Vector3(4.2f, 0.5f, 0.8f));
    const auto lit = Patch(Vector3(5.5f, 0.5f, 0.8f));
    const auto brightness = [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; };
    EXPECT_GT(brightness(lit), brightness(shadowed) + 60)
        << "lit " << lit[0] << " " << lit[1] << " " << lit[2] << ", shadowed " << shadowed[0] << " "
        << shadowed[1] << " " << shadowed[2];
    // The run's red tint over the block picture.
    EXPECT_GT(lit[0], lit[1] + 20);
    EXPECT_GT(brightness(lit), 150);
    // The block's own top, facing up into the light, is lit too.
    EXPECT_GT(brightness(Patch(Vector3(2.5f, 1.5f, 0.5f))), brightness(shadowed) + 60);
}

} // namespace
} // namespace tessera
