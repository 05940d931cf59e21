/*
 * Draws one caster's mesh depth-only from light 0's point of view and builds the light camera that
 * receivers reuse. Draw gathers the transform, mesh, light and view camera, and fills a
 * ShadowConstantBuffer with the world matrix and the light camera's view and projection. When the
 * mesh is skinned and the object's draw component has bones, it copies up to kMaxBones bone
 * matrices and picks the skinned shader and layout; otherwise it picks the plain ones. It binds no
 * pixel shader and resets the device states through the stage's render state afterwards.
 */
#include "render/Shadowmap.h"

#include "framework/App.h"
#include "framework/GameObject.h"
#include "framework/Stage.h"
#include "render/Camera.h"
#include "render/DeviceResources.h"
#include "render/DrawComponent.h"
#include "render/Light.h"
#include "render/MeshResource.h"
#include "render/ShaderResource.h"

#include <algorithm>

namespace tessera {

ShadowLightCamera ShadowLightCamera::Make(const Vector3& at, const Vector3& lightDirection) {
    ShadowLightCamera camera;
    // The eye sits 20 units back from the at point, against the light direction: at (0,0,0) with
    // direction (0,-1,0) gives eye (0,20,0).
    camera.eye = at - lightDirection * 20.0f;
    // A light straight down would leave the look-at with no sideways axis and fill it with NaN.
    camera.view.LookAt(camera.eye, at, SafeUpVector(lightDirection));
    // 64 units wide and high, near plane 1, far plane 200; with the eye 20 units away, the at
    // point lies at depth 20.
    camera.projection.Orthographic(64.0f, 64.0f, 1.0f, 200.0f);
    return camera;
}

struct Shadowmap::Impl {
    std::weak_ptr<MeshResource> m_MeshResource{};
    // Comes first in the product with the transform's world matrix in Draw.
    Matrix4 m_MeshToTransformMatrix{};
};

Shadowmap::Shadowmap(const std::shared_ptr<GameObject>& gameObject)
    : Component(gameObject), pImpl(std::make_unique<Impl>()) {}

Shadowmap::~Shadowmap() = default;

void Shadowmap::SetMeshResource(const std::wstring& key) {
    if (key.empty()) {
        throw BaseException(L"メッシュキーが空白です", L"if (ResKey == L\"\"",
                            L"ShadowmapComp::SetMeshResource()");
    }
    pImpl->m_MeshResource = App::GetApp()->GetResource<MeshResource>(key);
}

void Shadowmap::SetMeshResource(const std::shared_ptr<MeshResource>& mesh) {
    pImpl->m_MeshResource = mesh;
}

std::shared_ptr<MeshResource> Shadowmap::GetMeshResource() const {
    // lock yields null both when nothing was set and when the owner has released the mesh.
    auto mesh = pImpl->m_MeshResource.lock();
    if (!mesh) {
        throw BaseException(L"メッシュリソースが見つかりません", L"if (pImpl->m_MeshResource.expired())",
                            L"ShadowmapComp::GetMeshResource()");
    }
    return mesh;
}

void Shadowmap::Draw() {
    const auto owner = GetGameObject();
    const auto stage = owner->GetStage();
    // An object taken off its stage draws nothing.
    if (!stage) {
        return;
    }
    // Asked with false and then checked for null, so an object without a transform is skipped.
    const auto transform = owner->GetComponent<Transform>(false);
    // Fetched before the null checks, so a missing mesh throws even when the draw would be
    // skipped.
    const auto mesh = GetMeshResource();
    const auto light = stage->GetCurrentLight(0);
    const auto camera = stage->GetCurrentCamera();
    if (!transform || !light || !camera) {
        return;
    }
    const Matrix4 world = pImpl->m_MeshToTransformMatrix * transform->GetWorldMatrix();
    const ShadowLightCamera lightCamera = ShadowLightCamera::Make(camera->GetAt(), light->GetDirection());

    // Bones start as zeros; the three matrices are all written.
    ShadowConstantBuffer constants{};
    // Every matrix is transposed before upload, as the other mesh draws do.
    constants.World = Matrix4::Transposed(world);
    constants.View = Matrix4::Transposed(lightCamera.view);
    constants.Projection = Matrix4::Transposed(lightCamera.projection);

    bool skinned = false;
    // The skinned path needs both a skinned mesh and bones from the object's draw component; every
    // other case takes the plain shader.
    if (mesh->IsSkinned()) {
        if (const auto drawer = owner->GetDynamicComponent<DrawComponent>(false)) {
            if (const auto* bones = drawer->GetBones()) {
                const std::size_t count =
                    std::min<std::size_t>(bones->size(), ShadowConstantBuffer::kMaxBones);
                for (std::size_t i = 0; i < count; ++i) {
                    const Matrix4 transposed = Matrix4::Transposed((*bones)[i].skinning);
                    for (int row = 0; row < 3; ++row) {
                        // Each bone takes the first three rows of its transposed matrix, so bone i
                        // fills slots 3i to 3i+2: bone 2 fills 6, 7 and 8.
                        constants.Bones[i * 3 + row] = transposed.GetRow(row);
                    }
                }
                skinned = true;
            }
        }
    }

    const auto resources = GetCurrentDeviceResources();
    gpu::Context* context = resources->GetD3DDeviceContext();
    gpu::Buffer* constantBuffer = CBShadow::Instance()->GetBuffer();
    // A whole-buffer update with a null box and zero pitches; CBShadow is sized by
    // sizeof(ShadowConstantBuffer), so the sizes match.
    context->UpdateSubresource(constantBuffer, 0, nullptr, &constants, 0, 0);

    gpu::Buffer* vertexBuffers[1] = {mesh->GetVertexBuffer()};
    const std::uint32_t stride =
        skinned ? sizeof(VertexPositionNormalTextureSkinning) : sizeof(VertexPositionNormalTexture);
    const std::uint32_t offset = 0;
    if (skinned) {
        context->SetInputLayout(VSShadowmapBone::Instance()->GetInputLayout());
        context->SetVertexBuffers(0, 1, vertexBuffers, &stride, &offset);
        context->SetVertexShader(VSShadowmapBone::Instance()->GetShader());
    } else {
        context->SetInputLayout(VSShadowmap::Instance()->GetInputLayout());
        context->SetVertexBuffers(0, 1, vertexBuffers, &stride, &offset);
        context->SetVertexShader(VSShadowmap::Instance()->GetShader());
    }
    // 16-bit indices: every index of a mesh drawn here must fit in 16 bits.
    context->SetIndexBuffer(mesh->GetIndexBuffer(), gpu::Format::R16_UINT, 0);
    context->SetPrimitiveTopology(gpu::PrimitiveTopology::TriangleList);
    // With no pixel shader bound, only depth is written.
    context->SetPixelShader(nullptr);
    context->ClearGeometryShader();
    context->SetConstantBuffers(gpu::ShaderStage::Vertex, 0, 1, &constantBuffer);
    context->SetConstantBuffers(gpu::ShaderStage::Pixel, 0, 1, nullptr);
    context->DrawIndexed(mesh->GetNumIndices(), 0, 0);
    resources->InitializeStates(stage->GetRenderState());
}

} // namespace tessera
