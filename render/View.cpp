/*
 * Keeps a view's state behind a private Impl: the viewport, the clear colour, a shared camera and
 * a shared set of lights. SetParams replaces all four at once and pushes the viewport into the
 * camera. Update forwards to the camera and then to the lights, skipping either one if it is
 * empty.
 */
#include "render/View.h"

#include "framework/App.h"
#include "render/Camera.h"
#include "render/Light.h"

#include <cmath>

namespace tessera {

struct View::Impl {
    gpu::Viewport m_Viewport{};
    ColorRGBA m_BackgroundColor{0.0f, 0.125f, 0.3f, 1.0f};
    // Made directly: their creation hooks are empty.
    std::shared_ptr<Camera> m_Camera = std::make_shared<Camera>();
    std::shared_ptr<MultiLight> m_MultiLight = std::make_shared<MultiLight>();

    // Only width and height come from the application's game size. The other viewport fields keep
    // their value-initialised state.
    Impl() {
        const auto& app = App::GetApp();
        m_Viewport.width = static_cast<float>(app->GetGameWidth());
        m_Viewport.height = static_cast<float>(app->GetGameHeight());
    }
};

View::View() : pImpl(std::make_unique<Impl>()) {}
View::~View() = default;

void View::SetParams(const gpu::Viewport& viewport, const ColorRGBA& backgroundColor,
                     const std::shared_ptr<Camera>& camera, const std::shared_ptr<MultiLight>& lights) {
    pImpl->m_Viewport = viewport;
    pImpl->m_BackgroundColor = backgroundColor;
    pImpl->m_Camera = camera;
    pImpl->m_Camera->SetViewport(viewport);
    pImpl->m_MultiLight = lights;
}

gpu::Viewport View::ViewportFromRect(float left, float top, float right, float bottom) {
    gpu::Viewport viewport;
    viewport.topLeftX = left;
    viewport.topLeftY = top;
    // The absolute value lets the corners come in either order for the size, but the top-left is
    // taken as given. For example, left 800 and right 0 give width 800 with topLeftX 800.
    viewport.width = std::fabs(right - left);
    viewport.height = std::fabs(bottom - top);
    viewport.minDepth = 0.0f;
    viewport.maxDepth = 1.0f;
    return viewport;
}

const gpu::Viewport& View::GetViewport() const {
    return pImpl->m_Viewport;
}
const ColorRGBA& View::GetBackgroundColor() const {
    return pImpl->m_BackgroundColor;
}
// Returns a copy of the shared pointer, so the caller shares ownership with the view.
std::shared_ptr<Camera> View::GetCamera() const {
    return pImpl->m_Camera;
}
std::shared_ptr<MultiLight> View::GetMultiLight() const {
    return pImpl->m_MultiLight;
}

void View::Update() {
    if (pImpl->m_Camera) {
        pImpl->m_Camera->Update();
    }
    if (pImpl->m_MultiLight) {
        pImpl->m_MultiLight->Update();
    }
}

} // namespace tessera
