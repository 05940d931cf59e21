// The play screen's HUD drawn by llvmpipe: the time bar with a mark and the alert, the pause menu
// and the tutorial's first page. With MORROWGATE_SCREEN_SHOTS naming a folder, each picture is also
// written there as a binary PPM (run-alert.ppm, pause.ppm, tutorial.ppm).

#include "tests/game/HudTestSupport.h"

#include "game/TimeBarObject.h"
#include "game/TimeMarker.h"
#include "game/TutorialSprite.h"
#include "platform/Pads.h"
#include "render/DeviceResources.h"
#include "render/RenderTarget.h"
#include "tests/support/PpmFile.h"

#include <array>
#include <cstdlib>
#include <vector>
#include <string>

namespace tessera {
namespace {

using platform::PadButton::A;
using platform::PadButton::Start;

class HudDraw : public testing::HudTest {
protected:
    testing::HeadlessOptions GameOptions() const override { return {.backend = gpu::BackendKind::OpenGL}; }

    // The mean colour of the 5 x 5 pixels around a point in screen units (32 pixels a unit, the
    // origin at the centre, y up).
    std::array<int, 3> Patch(float ux, float uy) {
        const auto x = static_cast<std::uint32_t>(480.0f + ux * 32.0f);
        const auto y = static_cast<std::uint32_t>(270.0f - uy * 32.0f);
        return MeanAround(x, y);
    }
    static int Brightness(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }

    void Shoot(const char* name) {
        if (std::getenv("MORROWGATE_SCREEN_SHOTS")) {
            testing::WritePpmIntoFolderIfAsked("MORROWGATE_SCREEN_SHOTS", name, ReadPixels(0, 0, 960, 540),
                                               960, 540);
        }
    }
};

const char* const kField = "0,floor,floor,floor,floor,floor\n"
                           "0,floor,floor,floor,floor,floor\n"
                           "0,floor,floor,floor,floor,floor\n"
                           "1,player,0,0,0,goal\n";

TEST_F(HudDraw, ARunWithAGreenMarkAndTheRedAlert) {
    Play(kField);
    m_Game->Run(60);
    Step(A);
    WaitOutBanner();
    m_Stage->SetPhaseTime(12.0f);
    Step();
    Post(L"CreateMarkEvent,03");
    Post(L"CreateDotEvent,03");
    Step();
    // Just before the last five seconds the bar is as red as it gets, without the alert.
    m_Stage->SetPhaseTime(24.5f);
    m_Game->Run(2);
    const auto without = Patch(-2.0f, -6.8f);
    // On into the alert, to where its blink is opaque.
    m_Stage->SetPhaseTime(26.0f);
    FramesUntil([&] { return VertexColor(*Find<TimeBarRedUI>()).a > 0.95f; }, 120);
    Step();
    Shoot("run-alert.ppm");

    // The mark and its dot are green.
    for (const float y : {-6.2f, -6.6f}) {
        const auto mark = Patch(-0.8f, y);
        EXPECT_GT(mark[1], mark[0] + 100) << y;
        EXPECT_GT(mark[1], mark[2] + 100) << y;
    }
    // The bar behind is red, and the alert's glow brightens it.
    const auto with = Patch(-2.0f, -6.8f);
    EXPECT_GT(without[0], without[1] + 100);
    EXPECT_GT(with[0], without[0] + 20) << with[0] << " " << with[1] << " " << with[2] << " / " << without[0]
                                        << " " << without[1] << " " << without[2];
}

// A switch held down leaves a row of dots on the icon's own row (channel "01" drops them by 0):
// the icon slides over them, its face unchanged, while the dots beside it show.
TEST_F(HudDraw, TheTimeIconShowsOverARowOfDots) {
    Play(kField);
    m_Game->Run(60);
    Step(A);
    WaitOutBanner();
    const auto iconAt = [&](float t) {
        m_Stage->SetPhaseTime(t);
        Step();
        return PositionOf(*Find<TimeIconObject>());
    };
    // Inside the icon's face, and on the row where the dots lie left of it.
    const Vector3 icon = iconAt(15.0f);
    const struct { float dx, dy; } face[] = {{-0.3f, 0.0f}, {0.3f, 0.0f}, {0.0f, -0.3f}, {0.0f, 0.3f}};
    const float besideDx = -0.9f;
    std::vector<std::array<int, 3>> alone;
    for (const auto& p : face) {
        alone.push_back(Patch(icon.x + p.dx, icon.y + p.dy));
    }
    const auto rowAlone = Patch(icon.x + besideDx, icon.y);

    for (float t = 12.0f; t <= 15.0f; t += 0.25f) {
        iconAt(t);
        Post(L"CreateDotEvent,01");
    }
    ASSERT_EQ(iconAt(15.0f), icon);
    Shoot("icon-over-dots.ppm");
    ASSERT_GE(FindAll<TimeMarkerDots>().size(), 12u);
    for (std::size_t i = 0; i < std::size(face); ++i) {
        const auto over = Patch(icon.x + face[i].dx, icon.y + face[i].dy);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(over[c], alone[i][c], 2) << i << " " << c;
        }
    }
    // The dots are there: blue beside the icon, where the bar showed before.
    const auto row = Patch(icon.x + besideDx, icon.y);
    EXPECT_GT(row[2], row[0] + 60);
    EXPECT_GT(std::abs(row[2] - rowAlone[2]) + std::abs(row[0] - rowAlone[0]), 60);
}

TEST_F(HudDraw, ThePauseDarkensThePlayAndShowsItsMenu) {
    Play(kField);
    m_Game->Run(60);
    const auto before = Patch(-12.0f, 0.0f);
    Step(Start);
    m_Game->Run(40);
    m_Game->Step({.leftY = platform::StickMin});
    m_Game->Run(20);
    Shoot("pause.ppm");
    const auto after = Patch(-12.0f, 0.0f);
    EXPECT_LT(Brightness(after) * 3, Brightness(before) + 3);
    // The cursor's highlight stands on the second entry.
    EXPECT_GT(Brightness(Patch(0.0f, -2.0f)), Brightness(after) + 60);
}

TEST_F(HudDraw, TheFirstTutorialPageOpensInTheUpperRight) {
    m_Scene->Mode = GameMode::TutorialMode;
    m_Game->WriteMediaFile("GameStage/GameStage_Tutorial_1.csv", kField);
    m_Stage = m_Game->MakeStage<GameStage>(1u);
    m_Game->Run(60);
    Shoot("tutorial.ppm");
    // The page covers x from 3 to 15 and y from -0.75 to 8.25: its blue heading stands in the top
    // right corner, where the sky alone is black.
    const auto heading = Patch(13.0f, 7.6f);
    EXPECT_GT(heading[2], heading[0] + 60);
    EXPECT_LT(Brightness(Patch(-13.0f, 7.6f)), 30);
}

} // namespace
} // namespace tessera
