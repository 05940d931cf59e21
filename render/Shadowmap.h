#pragma once
// Draws its object's mesh into the stage's shadow map as light 0 sees it. The stage's shadow
// pass draws every caster, whatever its draw flag says; the object's own component draw skips it.

#include "framework/Component.h"
#include "framework/MathTypes.h"

#include <memory>
#include <string>

namespace tessera {

class MeshResource;

// The light's camera over the shadow map, shared by the casters and by the meshes that receive
// the shadow, so both use the same depths: it looks along the light at the view camera's at
// point from 20 units away, over a 64 x 64 square, depths 1 to 200.
struct ShadowLightCamera {
    Vector3 eye{};
    Matrix4 view{};
    Matrix4 projection{};

    static ShadowLightCamera Make(const Vector3& at, const Vector3& lightDirection);

    // Fills the own-shadow fields of a mesh draw's constant buffer (both mesh buffers carry the
    // same ones) for an object with the given world matrix, and marks the shadow active.
    template <typename Constants>
    static void WriteReceiverConstants(Constants& constants, const Matrix4& world, const Vector3& at,
                                       const Vector3& lightDirection, const Vector3& eye) {
        const ShadowLightCamera lightCamera = Make(at, lightDirection);
        constants.LightWorldViewProj = Matrix4::Transposed(world * lightCamera.view * lightCamera.projection);
        constants.LightPos = lightCamera.eye;
        constants.LightView = Matrix4::Transposed(lightCamera.view);
        constants.LightProjection = Matrix4::Transposed(lightCamera.projection);
        constants.EyePos = eye;
        constants.ActiveFlags[1] = 1;
    }
};

class Shadowmap : public Component {
public:
    // The object's component draw passes it by, whatever its draw switch says; only the stage's
    // shadow pass draws it.
    explicit Shadowmap(const std::shared_ptr<GameObject>& gameObject);
    ~Shadowmap() override;

    // The registered mesh under the key. An empty key throws BaseException; the registry's
    // failures pass through. Either way the mesh held before stays.
    void SetMeshResource(const std::wstring& key);
    // A mesh that is not registered (the field's merged blocks), held weakly: its owner keeps it.
    void SetMeshResource(const std::shared_ptr<MeshResource>& mesh);
    // Throws BaseException when none is set or it has gone.
    std::shared_ptr<MeshResource> GetMeshResource() const;

    void Update() override {}
    // Draws nothing once the stage is gone.
    void Draw() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
