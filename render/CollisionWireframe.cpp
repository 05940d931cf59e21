/*
 * Draws one collider's debug mesh as white lines through the stage's current camera. It fills the
 * simple constant buffer, binds the mesh with the simple position-normal-texture shaders and the
 * stage's opaque blend and wireframe rasterizer, issues one indexed draw, and then resets the
 * device states from the stage's render state.
 */
#include "render/CollisionWireframe.h"

#include "framework/App.h"
#include "framework/GameObject.h"
#include "framework/Stage.h"
#include "physics/Collision.h"
#include "render/Camera.h"
#include "render/ConstantBuffers.h"
#include "render/DeviceResources.h"
#include "render/MeshResource.h"
#include "render/RenderState.h"
#include "render/ShaderResource.h"
#include "render/VertexFormats.h"

namespace tessera {

void DrawCollisionWireframe(const GameObject& owner, const Collision& collider) {
    const auto stage = owner.GetStage();
    if (!stage || collider.GetDebugMeshKey().empty()) {
        return;
    }
    const auto mesh = App::GetApp()->GetResource<MeshResource>(collider.GetDebugMeshKey());
    // The mesh is looked up before the camera check, so a stage without a camera still costs one
    // resource lookup.
    const auto camera = stage->GetCurrentCamera();
    if (!camera) {
        return;
    }

    SimpleConstantBuffer constants{};
    // All three matrices are transposed, the way mesh matrices are sent to the shaders; the
    // collision matrix is the world, so the mesh is placed by the collider.
    constants.World = Matrix4::Transposed(collider.GetCollisionMatrix());
    constants.View = Matrix4::Transposed(camera->GetViewMatrix());
    constants.Projection = Matrix4::Transposed(camera->GetProjMatrix());
    // A straight-down light and white diffuse; ActiveFlags stay zero from the initializer, so the
    // shader is told there is no texture and no shadow.
    constants.LightDir = Float4(0.0f, -1.0f, 0.0f, 0.0f);
    constants.Diffuse = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    const auto resources = GetCurrentDeviceResources();
    gpu::Context* context = resources->GetD3DDeviceContext();
    gpu::Buffer* constantBuffer = CBSimple::Instance()->GetBuffer();
    context->UpdateSubresource(constantBuffer, 0, nullptr, &constants, 0, 0);

    const auto renderState = stage->GetRenderState();
    gpu::Buffer* vertexBuffers[1] = {mesh->GetVertexBuffer()};
    // The stride must match the mesh's vertex type, and the indices are read as 16-bit.
    const std::uint32_t stride = sizeof(VertexPositionNormalTexture);
    const std::uint32_t offset = 0;
    context->SetVertexBuffers(0, 1, vertexBuffers, &stride, &offset);
    context->SetIndexBuffer(mesh->GetIndexBuffer(), gpu::Format::R16_UINT, 0);
    context->SetPrimitiveTopology(gpu::PrimitiveTopology::TriangleList);
    // Both pixel-stage texture and sampler slots are set to null so nothing bound by an earlier
    // draw is read.
    gpu::ShaderView* noViews[2] = {nullptr, nullptr};
    gpu::SamplerState* noSamplers[2] = {nullptr, nullptr};
    context->SetShaderResources(gpu::ShaderStage::Pixel, 0, 2, noViews);
    context->SetSamplers(gpu::ShaderStage::Pixel, 0, 2, noSamplers);
    context->SetPixelShader(PSSimplePNT::Instance()->GetShader());
    context->SetVertexShader(VSSimplePNT::Instance()->GetShader());
    context->SetInputLayout(VSSimplePNT::Instance()->GetInputLayout());
    context->SetConstantBuffers(gpu::ShaderStage::Vertex, 0, 1, &constantBuffer);
    context->SetConstantBuffers(gpu::ShaderStage::Pixel, 0, 1, &constantBuffer);
    context->SetBlendState(renderState->GetOpaque(), nullptr, 0xFFFFFFFFu);
    context->SetRasterizerState(renderState->GetWireframe());
    context->DrawIndexed(mesh->GetNumIndices(), 0, 0);
    // Runs after the draw so the wireframe rasterizer set here is not left bound for later draws.
    resources->InitializeStates(renderState);
}

} // namespace tessera
