/*
 * Tests a light's direction and colors, the indexed light list, and the view that holds a
 * viewport, a background color, a camera and lights. The light list's index errors are checked by
 * their exact exception text. The view is checked for its defaults, and for how SetParams pushes
 * its viewport into the camera while the view matrix waits for View::Update.
 */
#include "render/View.h"

#include "render/Camera.h"
#include "render/Light.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessera {
namespace {

// Builds the exact text GetLight throws: a fixed first line, then the failing condition with the
// index written in, then the function name, joined by CR LF.
std::wstring RangeText(const std::wstring& condition, const std::wstring& function) {
    return L"インデックスが範囲外です\r\n" + condition + L"\r\n" + function;
}

// Compares each component within 1e-6, since a normalized value such as 1/sqrt(3) = 0.5773503 is
// not exact in float.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

TEST(Light, DefaultsAndDirectionFromPosition) {
    Light light;
    ExpectNear(light.GetDirection(), {0.5773503f, -0.5773503f, 0.5773503f});
    const ColorRGBA warm(1.0f, 0.9607844f, 0.8078432f, 1.0f);
    EXPECT_EQ(light.GetDiffuseColor(), warm);
    EXPECT_EQ(light.GetSpecularColor(), warm);

    // The direction is the negated, normalized position: (0, 10, 0) gives (0, -1, 0), and (-1, 1,
    // -1) gives (1, -1, 1)/sqrt(3), which is also the default.
    light.SetDirectionFromPosition({0, 10, 0});
    ExpectNear(light.GetDirection(), {0, -1, 0});
    light.SetDirectionFromPosition({-1, 1, -1});
    ExpectNear(light.GetDirection(), {0.5773503f, -0.5773503f, 0.5773503f});
}

TEST(MultiLight, LightsByIndexWithTheRangeText) {
    MultiLight lights;
    EXPECT_EQ(lights.GetLightCount(), 0u);
    try {
        lights.GetLight(0);
        FAIL() << "an empty list gave a light";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(), RangeText(L"if (0 >= pImpl->m_LightVec.size())", L"MultiLight::GetLight()"));
    }
    const auto first = lights.AddLight();
    const auto second = lights.AddLight();
    EXPECT_NE(first, second);
    EXPECT_EQ(lights.GetLightCount(), 2u);
    EXPECT_EQ(lights.GetLight(0), first);
    EXPECT_EQ(lights.GetLight(1), second);
    try {
        lights.GetLight(2);
        FAIL() << "index 2 of two lights was given";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(), RangeText(L"if (2 >= pImpl->m_LightVec.size())", L"MultiLight::GetLight()"));
    }
    EXPECT_NO_THROW(lights.Update());
}

// The view tests run under the headless game fixture, whose 960 by 540 client the default viewport
// spans.
class ViewTest : public testing::HeadlessGameTest {};

TEST_F(ViewTest, DefaultsCoverTheClientWithACameraAndNoLight) {
    View view;
    const gpu::Viewport& viewport = view.GetViewport();
    EXPECT_EQ(viewport.topLeftX, 0.0f);
    EXPECT_EQ(viewport.topLeftY, 0.0f);
    EXPECT_EQ(viewport.width, 960.0f);
    EXPECT_EQ(viewport.height, 540.0f);
    EXPECT_EQ(viewport.minDepth, 0.0f);
    EXPECT_EQ(viewport.maxDepth, 1.0f);
    EXPECT_EQ(view.GetBackgroundColor(), ColorRGBA(0.0f, 0.125f, 0.3f, 1.0f));
    ASSERT_TRUE(view.GetCamera());
    EXPECT_EQ(view.GetCamera()->GetEye(), Vector3(0, 10, -20));
    ASSERT_TRUE(view.GetMultiLight());
    EXPECT_EQ(view.GetMultiLight()->GetLightCount(), 0u);
}

TEST_F(ViewTest, SetParamsHandsTheViewportToTheNewCamera) {
    View view;
    auto camera = CreateObject<Camera>();
    gpu::Viewport square;
    square.width = 10.0f;
    square.height = 10.0f;
    // SetParams replaces the camera's own 10 by 10 viewport with the view's, so width 480 and
    // height 270 give an aspect of 480/270 = 1.7777778.
    camera->SetViewport(square);
    auto lights = std::make_shared<MultiLight>();
    lights->AddLight();

    gpu::Viewport quarter;
    quarter.topLeftX = 480.0f;
    quarter.width = 480.0f;
    quarter.height = 270.0f;
    view.SetParams(quarter, ColorRGBA(1, 0, 0, 1), camera, lights);
    EXPECT_EQ(view.GetViewport().topLeftX, 480.0f);
    EXPECT_EQ(view.GetViewport().width, 480.0f);
    EXPECT_EQ(view.GetBackgroundColor(), ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(view.GetCamera(), camera);
    EXPECT_EQ(view.GetMultiLight(), lights);
    EXPECT_EQ(camera->GetWidth(), 480.0f);
    EXPECT_EQ(camera->GetHeight(), 270.0f);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 1.7777778f);
    EXPECT_EQ(camera->GetViewport().topLeftX, 480.0f);

    // The view matrix stays the default until View::Update recomputes it from the camera's eye (0,
    // 10, -20).
    EXPECT_EQ(camera->GetViewMatrix(), Matrix4());
    view.Update();
    Matrix4 expected;
    expected.LookAt({0, 10, -20}, {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(camera->GetViewMatrix(), expected);
}

} // namespace
} // namespace tessera
