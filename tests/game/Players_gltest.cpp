// The players drawn by llvmpipe as a recording starts: the main ball with its crown, the alter that
// was recorded before, and the newly selected alter with its sign, its number and the selection
// ring. The picture in docs/ is this frame: set MORROWGATE_PLAYERS_SHOT to a file name to have it
// written as a binary PPM.

#include "tests/game/PlayersTestSupport.h"

#include "render/Camera.h"
#include "render/DeviceResources.h"
#include "render/RenderTarget.h"
#include "tests/support/PpmFile.h"

#include <array>
#include <cstdlib>

namespace tessera {
namespace {

using platform::StickMax;
using platform::PadButton::A;

class PlayersDraw : public testing::PlayersTest {
protected:
    testing::HeadlessOptions GameOptions() const override { return {.backend = gpu::BackendKind::OpenGL}; }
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

    testing::WritePpmIfAsked("MORROWGATE_PLAYERS_SHOT", ReadPixels(0, 0, 960, 540), 960, 540);

    const auto brightness = [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; };
    const Vector3 main = PositionOf(*MainBall());
    const Vector3 second = PositionOf(*Alter(2));
    // The main ball is dimmed red; the selected alter blue at full strength.
    const auto red = MeanAt(main, 1);
    EXPECT_GT(red[0], red[2] + 20);
    const auto blue = MeanAt(second, 1);
    EXPECT_GT(blue[2], blue[0] + 40);
    // The ring (its circle four tenths of the square out from the centre) lies around the selected
    // alter, facing the camera; the floor beside the main ball at the same offset is dark.
    const auto camera = m_Stage->GetMainCamera();
    const Vector3 view = camera->GetAt() - camera->GetEye();
    const Vector3 right = Vector3(view.z, 0, -view.x).Normalized() * (ring->RingScale.x * 0.4f);
    const auto ringEdge = MeanAt(second + right, 1);
    const auto floorEdge = MeanAt(main + right, 1);
    EXPECT_GT(brightness(ringEdge), 250);
    EXPECT_GT(brightness(ringEdge), brightness(floorEdge) + 150) << brightness(floorEdge);
    // The sign over the selected alter and the crown over the main ball.
    EXPECT_GT(brightness(MeanAt(second + Vector3(0, 0.75f, 0), 1)), 100);
    EXPECT_GT(brightness(MeanAt(main + Vector3(0, 0.75f, 0), 1)), 150);
}

} // namespace
} // namespace tessera
