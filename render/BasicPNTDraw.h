#pragma once
// Draws its object's registered position-normal-texture mesh lit by up to three lights of the
// view with three material colours (diffuse, ambient tint, specular tint), optionally with a
// texture and the shadow of the stage's shadow map. The game's players, blocks, traps and items.

#include "render/DrawComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tessera {

class MeshResource;
class TextureResource;

class BasicPNTDraw : public DrawComponent {
public:
    explicit BasicPNTDraw(const std::shared_ptr<GameObject>& gameObject);
    ~BasicPNTDraw() override;

    // The registered mesh under the key. An empty key throws BaseException; the registry's
    // failures pass through. Either way the mesh held before stays.
    void SetMeshResource(const std::wstring& key);
    // A mesh that is not registered (the field's merged blocks), held weakly: its owner keeps it.
    void SetMeshResource(const std::shared_ptr<MeshResource>& mesh);
    // Throws BaseException when none is set or it has gone.
    std::shared_ptr<MeshResource> GetMeshResource() const;
    // As SetMeshResource, for the registered texture.
    void SetTextureResource(const std::wstring& key);
    // Empty when none is set or it has gone.
    std::shared_ptr<TextureResource> GetTextureResource() const;

    const ColorRGBA& GetDiffuse() const;
    void SetDiffuse(const ColorRGBA& diffuse);
    const ColorRGBA& GetSecondColor() const;
    void SetSecondColor(const ColorRGBA& color);
    const ColorRGBA& GetThirdColor() const;
    void SetThirdColor(const ColorRGBA& color);
    bool IsReceiveShadow() const;
    void SetReceiveShadow(bool receive);
    // Both faces of an opaque mesh, and the front faces of an alpha one, without culling.
    bool IsCullNone() const;
    void SetCullNone(bool cullNone);
    bool IsDepthTest() const;
    void SetDepthTest(bool depthTest);
    // 2 and above read the shadow map through the comparison sampler.
    std::uint32_t GetShaderLevel() const;
    void SetShaderLevel(std::uint32_t level);
    // Null: LinearClamp. Not owned: the stage's presets outlive the draws.
    void SetSamplerState(gpu::SamplerState* sampler);

    void Update() override {}
    void Draw() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
