#pragma once
// Draws its object's position-normal-texture mesh lit by light 0 of the view, optionally with a
// texture and the shadow of the stage's shadow map. The game gives it meshes it builds itself.

#include "render/DrawComponent.h"

#include <memory>
#include <string>

namespace tessera {

class MeshResource;
class TextureResource;

class SimplePNTDraw : public DrawComponent {
public:
    explicit SimplePNTDraw(const std::shared_ptr<GameObject>& gameObject);
    ~SimplePNTDraw() override;

    // Held weakly: the giver keeps the mesh alive.
    void SetMeshResource(const std::shared_ptr<MeshResource>& mesh);
    // Throws BaseException when none is set or it has gone.
    std::shared_ptr<MeshResource> GetMeshResource() const;
    // An empty key throws BaseException; the registry's failures pass through.
    void SetTextureResource(const std::wstring& key);
    // Empty when none is set or it has gone.
    std::shared_ptr<TextureResource> GetTextureResource() const;

    const ColorRGBA& GetDiffuse() const;
    void SetDiffuse(const ColorRGBA& diffuse);
    bool IsReceiveShadow() const;
    void SetReceiveShadow(bool receive);
    // Null: LinearClamp.
    void SetSamplerState(gpu::SamplerState* sampler);
    bool IsDepthTest() const;
    void SetDepthTest(bool depthTest);
    // 2 and above read the shadow map through the comparison sampler.
    std::uint32_t GetShaderLevel() const;
    void SetShaderLevel(std::uint32_t level);

    void Update() override {}
    void Draw() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
