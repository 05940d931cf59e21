#pragma once
// The base of the components that draw their object's mesh in the normal pass, and the steps
// those draws share: bind the mesh, its texture and the shadow map, draw (an alpha mesh twice:
// back faces, then front faces over them) and reset every binding for the next draw.

#include "framework/Component.h"
#include "framework/MathTypes.h"
#include "platform/gpu/GpuDevice.h"

#include <memory>
#include <vector>

namespace tessera {

class MeshResource;
class RenderState;
class Stage;
class TextureResource;

// One bone of a skinned mesh; the shadow caster skins with the third matrix.
struct Bone {
    Matrix4 bindPose{};
    Matrix4 currentPose{};
    Matrix4 skinning{};
};

class DrawComponent : public Component {
public:
    explicit DrawComponent(const std::shared_ptr<GameObject>& gameObject);
    ~DrawComponent() override;

    // The bone matrices a skinned mesh would hand to the shadow caster; none here.
    virtual const std::vector<Bone>* GetBones() const { return nullptr; }

protected:
    // What the shared binding and drawing steps need of one mesh draw.
    struct MeshDraw {
        std::shared_ptr<Stage> stage{};
        std::shared_ptr<MeshResource> mesh{};
        std::shared_ptr<TextureResource> texture{};
        gpu::SamplerState* sampler = nullptr; // Null: LinearClamp.
        bool ownShadow = false;
        bool comparisonShadow = false; // The shadow map through the comparison sampler.
        bool depthTest = true;
        bool alpha = false;
        gpu::VertexShader* vertexShader = nullptr;
        gpu::InputLayout* inputLayout = nullptr;
        gpu::PixelShader* pixelShader = nullptr;
        gpu::Buffer* constantBuffer = nullptr;
        gpu::BlendState* alphaBlend = nullptr;
        gpu::RasterizerState* secondPass = nullptr; // The alpha mesh's front faces, or the opaque pass.
    };
    static void DrawMesh(const MeshDraw& draw);
};

} // namespace tessera
