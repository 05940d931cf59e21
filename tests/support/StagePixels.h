#pragma once
// Reading back what an OpenGL test drew of a stage: its pixels, and where a world point lands in
// its 960 x 540 picture.

#include "framework/App.h"
#include "framework/Stage.h"
#include "render/Camera.h"
#include "render/DeviceResources.h"
#include "render/RenderTarget.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace tessera::testing {

// The stage's picture as the device drew it, RGBA rows from the top.
inline std::vector<std::uint8_t> ReadStagePixels(const Stage& stage, std::uint32_t x, std::uint32_t y,
                                                 std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> rgba;
    EXPECT_EQ(App::GetApp()->GetDeviceResources()->GetD3DDeviceContext()->ReadPixels(
                  stage.GetDefaultRenderTarget()->GetRenderTargetView(), x, y, width, height, &rgba),
              S_OK);
    return rgba;
}

// Where a world point lands in the 960 x 540 picture of the stage's camera.
inline std::pair<std::uint32_t, std::uint32_t> StagePixelOf(const Stage& stage, const Vector3& p) {
    const auto camera = stage.GetMainCamera();
    const Matrix4 m = camera->GetViewMatrix() * camera->GetProjMatrix();
    const float x = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
    const float y = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
    const float w = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
    return {static_cast<std::uint32_t>((x / w * 0.5f + 0.5f) * 960.0f),
            static_cast<std::uint32_t>((0.5f - y / w * 0.5f) * 540.0f)};
}

// The mean colour of the square of pixels reaching `reach` pixels around a pixel.
inline std::array<int, 3> MeanStageColour(const Stage& stage, std::uint32_t x, std::uint32_t y,
                                          std::uint32_t reach) {
    const std::uint32_t side = 2 * reach + 1;
    const auto rgba = ReadStagePixels(stage, x - reach, y - reach, side, side);
    std::array<int, 3> sum = {0, 0, 0};
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            sum[c] += rgba[i + c];
        }
    }
    for (int& c : sum) {
        c /= static_cast<int>(side * side);
    }
    return sum;
}

} // namespace tessera::testing
