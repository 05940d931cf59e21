/*
 * Checks stage drawing on the OpenGL backend by reading back single pixels of the default render
 * target. One test splits the 960-pixel-wide target between two views, red on the left and blue on
 * the right, and samples each half. The other sweeps 97 colour levels and compares a background
 * covering the whole 540-row viewport with one a row shorter. It does this both into the window
 * and offscreen.
 */
#include "framework/Stage.h"

#include "framework/MultiView.h"
#include "render/RenderTarget.h"
#include "render/View.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tessera {
namespace {

TEST(StageOnGl, EachViewPaintsItsBackgroundIntoItsViewport) {
    const auto resources = testing::MakeTestDevice(gpu::BackendKind::OpenGL);
    const auto stage = testing::MakeTestStage();
    stage->CreateDefaultRenderTargets();
    const auto views = stage->GetComponent<MultiView>();
    // The default render targets give the stage a first view, which becomes the left half here.
    const auto left = views->GetView(0);
    left->SetParams(gpu::Viewport{0.0f, 0.0f, 480.0f, 540.0f, 0.0f, 1.0f}, ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f),
                    left->GetCamera(), left->GetMultiLight());
    const auto right = views->AddView();
    right->SetParams(gpu::Viewport{480.0f, 0.0f, 480.0f, 540.0f, 0.0f, 1.0f},
                     ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f), right->GetCamera(), right->GetMultiLight());
    stage->DrawStage();

    gpu::Context* context = resources->GetD3DDeviceContext();
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        std::vector<std::uint8_t> rgba;
        EXPECT_EQ(
            context->ReadPixels(stage->GetDefaultRenderTarget()->GetRenderTargetView(), x, y, 1, 1, &rgba),
            S_OK);
        return rgba;
    };
    // Column 100 falls in the left 480 columns and 860 in the right, both at mid-height of 540.
    EXPECT_EQ(pixel(100, 270), (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(860, 270), (std::vector<std::uint8_t>{0, 0, 255, 255}));
}

// A full-screen opaque background is cleared to, where a smaller one is blended as a quad: the
// two must give the same bytes, for colours on and between the 8-bit steps, into the window and
// into the offscreen back buffer.
TEST(StageOnGl, AClearedBackgroundHasTheBytesOfTheBlendedOne) {
    for (const bool intoWindow : {true, false}) {
        SCOPED_TRACE(intoWindow ? "into the window" : "offscreen");
        // Each pass makes its own device, so the window and offscreen settings do not share state.
        const auto resources = testing::MakeTestDevice(gpu::BackendKind::OpenGL);
        resources->GetSwapChain()->SetDrawIntoWindow(intoWindow);
        const auto stage = testing::MakeTestStage();
        stage->CreateDefaultRenderTargets();
        const auto view = stage->GetComponent<MultiView>()->GetView(0);
        gpu::Context* context = resources->GetD3DDeviceContext();
        const auto paint = [&](const ColorRGBA& colour, float height) {
            view->SetParams(gpu::Viewport{0.0f, 0.0f, 960.0f, height, 0.0f, 1.0f}, colour, view->GetCamera(),
                            view->GetMultiLight());
            stage->DrawStage();
            std::vector<std::uint8_t> rgba;
            EXPECT_EQ(context->ReadPixels(stage->GetDefaultRenderTarget()->GetRenderTargetView(), 100, 100, 1,
                                          1, &rgba),
                      S_OK);
            return rgba;
        };
        for (int step = 0; step <= 96; ++step) {
            // Whole steps, half steps (where rounding shows) and values between, past both ends.
            const float level = static_cast<float>(step) * (255.0f / 96.0f) / 255.0f;
            // A value exactly half-way between two bytes: step 10 gives floor(26.5) + 0.5 = 26.5,
            // then 26.5/255.
            const float half = (std::floor(static_cast<float>(step) * 2.65f) + 0.5f) / 255.0f;
            const ColorRGBA colour(level, half, 1.2f - level * 1.4f, 1.0f);
            SCOPED_TRACE(step);
            // The 539-row viewport stops one row short of the target, while pixel row 100 lies
            // inside both.
            EXPECT_EQ(paint(colour, 540.0f), paint(colour, 539.0f));
        }
    }
}

} // namespace
} // namespace tessera
