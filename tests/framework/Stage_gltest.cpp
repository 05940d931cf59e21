#include "framework/Stage.h"

#include "framework/MultiView.h"
#include "render/RenderTarget.h"
#include "render/View.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessera {
namespace {

TEST(StageOnGl, EachViewPaintsItsBackgroundIntoItsViewport) {
    const auto resources = testing::MakeTestDevice(gpu::BackendKind::OpenGL);
    const auto stage = testing::MakeTestStage();
    stage->CreateDefaultRenderTargets();
    const auto views = stage->GetComponent<MultiView>();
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
    EXPECT_EQ(pixel(100, 270), (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(860, 270), (std::vector<std::uint8_t>{0, 0, 255, 255}));
}

} // namespace
} // namespace tessera
