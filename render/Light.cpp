/*
 * Holds directional lights and an ordered list of them. Each Light keeps a travel direction and
 * diffuse and specular colours in a private Impl. MultiLight keeps shared lights in the order they
 * were added. SafeUpVector picks an up vector that a look-at along a light's direction can use.
 */
#include "render/Light.h"

#include "framework/Exceptions.h"
#include "framework/Utilities.h"

#include <cmath>

namespace tessera {

// Both inputs are normalised first, so the cross product's length is the sine of their angle
// whatever lengths the caller passed.
Vector3 SafeUpVector(const Vector3& direction, const Vector3& up) {
    const Vector3 d = direction.Normalized();
    const Vector3 u = up.Normalized();
    // Sine of the angle between them; 1e-4 is well below any tilt a scene would set on purpose.
    if (Cross(d, u).Length() > 1e-4f) {
        // The caller's vector is returned as passed, not its normalised copy.
        return up;
    }
    // A direction whose z part is under 0.9 in size is far from +z, so +z works as up; otherwise
    // +x. Example: straight down (0, -1, 0) has z = 0 and gets (0, 0, 1).
    return std::fabs(d.z) < 0.9f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(1.0f, 0.0f, 0.0f);
}

struct Light::Impl {
    Vector3 m_Directional{};
    ColorRGBA m_DiffuseColor{1.0f, 0.9607844f, 0.8078432f, 1.0f};
    ColorRGBA m_SpecularColor{1.0f, 0.9607844f, 0.8078432f, 1.0f};
};

Light::Light() : pImpl(std::make_unique<Impl>()) {
    // Negated and normalised, (-1, 1, -1) becomes about (0.577, -0.577, 0.577).
    SetDirectionFromPosition(Vector3(-1.0f, 1.0f, -1.0f));
}
Light::~Light() = default;

const Vector3& Light::GetDirection() const {
    return pImpl->m_Directional;
}
// Stored as given with no normalising, so a caller must pass a unit vector to keep GetDirection
// unit length.
void Light::SetDirection(const Vector3& direction) {
    pImpl->m_Directional = direction;
}
void Light::SetDirectionFromPosition(const Vector3& position) {
    pImpl->m_Directional = -position;
    pImpl->m_Directional.Normalize();
}
const ColorRGBA& Light::GetDiffuseColor() const {
    return pImpl->m_DiffuseColor;
}
void Light::SetDiffuseColor(const ColorRGBA& color) {
    pImpl->m_DiffuseColor = color;
}
const ColorRGBA& Light::GetSpecularColor() const {
    return pImpl->m_SpecularColor;
}
void Light::SetSpecularColor(const ColorRGBA& color) {
    pImpl->m_SpecularColor = color;
}

struct MultiLight::Impl {
    std::vector<std::shared_ptr<Light>> m_LightVec{};
};

MultiLight::MultiLight() : pImpl(std::make_unique<Impl>()) {}
MultiLight::~MultiLight() = default;

// The new light's index is the count before the call. The caller shares it and can change it in
// place.
std::shared_ptr<Light> MultiLight::AddLight() {
    auto light = CreateObject<Light>();
    pImpl->m_LightVec.push_back(light);
    return light;
}

std::shared_ptr<Light> MultiLight::GetLight(std::size_t index) const {
    if (index >= pImpl->m_LightVec.size()) {
        throw BaseException(L"インデックスが範囲外です",
                            L"if (" + IntToWString(static_cast<int>(index)) +
                                L" >= pImpl->m_LightVec.size())",
                            L"MultiLight::GetLight()");
    }
    return pImpl->m_LightVec[index];
}

std::size_t MultiLight::GetLightCount() const {
    return pImpl->m_LightVec.size();
}

// Each light is held by its own reference while its Update runs.
void MultiLight::Update() {
    for (const auto& light : pImpl->m_LightVec) {
        const std::shared_ptr<Light> held = light;
        held->Update();
    }
}

} // namespace tessera
