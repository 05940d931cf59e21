#pragma once
// One way of looking at a stage: the viewport it is drawn into, its background colour, a
// camera and the lights. A new view has a default camera and no light at all.

#include "framework/Component.h"
#include "framework/MathTypes.h"
#include "platform/gpu/GpuTypes.h"
#include "render/Light.h"

#include <memory>

namespace tessera {

class Camera;
class MultiLight;

class View : public Object, public ShapeInterface {
public:
    // The viewport covers the application's client size.
    View();
    ~View() override;

    // Stores all four; the camera's viewport (and so its width, height and aspect) becomes
    // this one. The camera must not be empty.
    void SetParams(const gpu::Viewport& viewport, const ColorRGBA& backgroundColor,
                   const std::shared_ptr<Camera>& camera, const std::shared_ptr<MultiLight>& lights);

    // Makes a camera of class T and lights of one default light, then sets them with the viewport
    // from the corner (left, top) to (right, bottom), depth 0 to 1, and the background colour.
    template <typename T>
    void SetUpView(float left, float top, float right, float bottom, const ColorRGBA& backgroundColor) {
        auto lights = CreateObject<MultiLight>();
        lights->AddLight();
        SetParams(ViewportFromRect(left, top, right, bottom), backgroundColor, CreateObject<T>(), lights);
    }
    static gpu::Viewport ViewportFromRect(float left, float top, float right, float bottom);

    const gpu::Viewport& GetViewport() const;
    const ColorRGBA& GetBackgroundColor() const;
    std::shared_ptr<Camera> GetCamera() const;
    std::shared_ptr<MultiLight> GetMultiLight() const;

    // Brings the camera's matrices up to date, then updates the lights.
    void Update() override;
    void LateUpdate() override {}
    void FinalUpdate() override {}
    void Draw() override {}

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
