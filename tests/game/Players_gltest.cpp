// The players drawn by llvmpipe as a recording starts: the main ball with its crown, the alter that
// was recorded before, and the newly selected alter with its sign, its number and the selection
// ring. The picture in docs/ is this frame: set MORROWGATE_PLAYERS_SHOT to a file name to have it
// written as a binary PPM.

#include "tests/game/PlayersTestSupport.h"

#include "render/Camera.h"
#include "render/DeviceResources.h"
#include "render/RenderTarget.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tessera {
namespace {

using platform::StickMax;
using platform::PadButton::A;

class PlayersDraw : public testing::PlayersTest {
protected:
    testing::HeadlessOptions GameOptions() const override { return {.backend = gpu::BackendKind::OpenGL}; }

    // Where a world point lands in the 960 x 540 picture of the stage's camera.
    std::pair<int, int> ToPixel(const Vector3& p) const {
        const auto camera = m_Stage->GetMainCamera();
        const Matrix4 m = camera->GetViewMatrix() * camera->GetProjMatrix();
        const float x = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
        const float y = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
        const float w = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
        return {static_cast<int>((x / w * 0.5f + 0.5f) * 960.0f),
                static_cast<int>((0.5f - y / w * 0.5f) * 540.0f)};
    }

    std::vector<std::uint8_t> Read(int x, int y, int width, int height) {
        std::vector<std::uint8_t> rgba;
        EXPECT_EQ(App::GetApp()->GetDeviceResources()->GetD3DDeviceContext()->ReadPixels(
                      m_Stage->GetDefaultRenderTarget()->GetRenderTargetView(), static_cast<std::uint32_t>(x),
                      static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(width),
                      static_cast<std::uint32_t>(height), &rgba),
                  S_OK);
        return rgba;
    }

    // The mean colour of a 3 x 3 patch around the world point.
    std::array<int, 3> Patch(const Vector3& world) {
        const auto [x, y] = ToPixel(world);
        EXPECT_TRUE(x >= 1 && x < 959 && y >= 1 && y < 539) << x << ", " << y;
        const auto rgba = Read(x - 1, y - 1, 3, 3);
        std::array<int, 3> sum = {0, 0, 0};
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            for (int c = 0; c < 3; ++c) {
                sum[c] += rgba[i + c];
            }
        }
        for (int& c : sum) {
            c /= 9;
        }
        return sum;
    }
};

TEST_F(PlayersDraw, ARecordingStartsUnderTheSelectionRing) {
    PlayField();
    // Alter 1 records a short run to the right; a second later alter 2 is selected.
    Run(60);
    Step(A);
    // Each recording's start and end banners hold control for two seconds.
    WaitOutBanner();
    Stick(StickMax, 0, 30);
    Step(A);
    ASSERT_GT(FramesUntil([&] { return m_Stage->GetPlayerNumber() == 2 && m_Stage->IsControlEnabled(); }), 0);
    // Its selection ring burst under the end banner; select it afresh so the ring bursts again as
    // its recording starts.
    m_Stage->SetPlayerNumber(1);
    Step();
    m_Stage->SetPlayerNumber(2);
    Step();
    Step(A);
    ASSERT_EQ(Phase(), PhaseName::RecordingState);
    const auto ring = ObjectsOf<ChangeEffect>()[2];
    ASSERT_TRUE(ring->IsDrawEnabled());

    if (const char* file = std::getenv("MORROWGATE_PLAYERS_SHOT")) {
        const auto rgba = Read(0, 0, 960, 540);
        if (FILE* out = std::fopen(file, "wb")) {
            std::fprintf(out, "P6\n960 540\n255\n");
            for (std::size_t i = 0; i < rgba.size(); i += 4) {
                std::fwrite(&rgba[i], 1, 3, out);
            }
            std::fclose(out);
        }
    }

    const auto brightness = [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; };
    const Vector3 main = PositionOf(*MainBall());
    const Vector3 second = PositionOf(*Alter(2));
    // The main ball is dimmed red; the selected alter blue at full strength.
    const auto red = Patch(main);
    EXPECT_GT(red[0], red[2] + 20);
    const auto blue = Patch(second);
    EXPECT_GT(blue[2], blue[0] + 40);
    // The ring (its circle four tenths of the square out from the centre) lies around the selected
    // alter, facing the camera; the floor beside the main ball at the same offset is dark.
    const auto camera = m_Stage->GetMainCamera();
    const Vector3 view = camera->GetAt() - camera->GetEye();
    const Vector3 right = Vector3(view.z, 0, -view.x).Normalized() * (ring->RingScale.x * 0.4f);
    const auto ringEdge = Patch(second + right);
    const auto floorEdge = Patch(main + right);
    EXPECT_GT(brightness(ringEdge), 250);
    EXPECT_GT(brightness(ringEdge), brightness(floorEdge) + 150) << brightness(floorEdge);
    // The sign over the selected alter and the crown over the main ball.
    EXPECT_GT(brightness(Patch(second + Vector3(0, 0.75f, 0))), 100);
    EXPECT_GT(brightness(Patch(main + Vector3(0, 0.75f, 0))), 150);
}

} // namespace
} // namespace tessera
