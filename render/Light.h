#pragma once
// Directional lights and the ordered list of them that lights a view. Index 0 is the main
// light: the shadow map is cast from it.

#include "framework/Component.h"
#include "framework/MathTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace tessera {

// The up vector for a look-at along `direction`: `up` itself, unless the two are parallel (a
// light straight overhead), where the look-at would have no sideways axis; then +z, or +x
// when the direction lies along z.
Vector3 SafeUpVector(const Vector3& direction, const Vector3& up = Vector3(0.0f, 1.0f, 0.0f));

class Light : public Object, public ShapeInterface {
public:
    // Shines from (-1, 1, -1) towards the origin in a warm white.
    Light();
    ~Light() override;

    // Unit length: the way the light travels.
    const Vector3& GetDirection() const;
    void SetDirection(const Vector3& direction);
    // The light shines from `position` towards the origin.
    void SetDirectionFromPosition(const Vector3& position);
    const ColorRGBA& GetDiffuseColor() const;
    void SetDiffuseColor(const ColorRGBA& color);
    const ColorRGBA& GetSpecularColor() const;
    void SetSpecularColor(const ColorRGBA& color);

    void Update() override {}
    void LateUpdate() override {}
    void FinalUpdate() override {}
    void Draw() override {}

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

class MultiLight : public Object, public ShapeInterface {
public:
    MultiLight();
    ~MultiLight() override;

    // A new light with its defaults, appended.
    std::shared_ptr<Light> AddLight();
    // Throws BaseException for an index past the end.
    std::shared_ptr<Light> GetLight(std::size_t index) const;
    std::size_t GetLightCount() const;

    // Updates every light in index order.
    void Update() override;
    void LateUpdate() override {}
    void FinalUpdate() override {}
    void Draw() override {}

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
