/*
 * Gives draw components one routine that binds a mesh draw on the current device's immediate
 * context, issues it and resets the context. A subclass fills a MeshDraw with its stage, mesh,
 * texture, shaders, constant buffer and states and calls DrawMesh; the stage supplies the render
 * state presets and the shadow map.
 */
#include "render/DrawComponent.h"

#include "framework/Stage.h"
#include "render/DeviceResources.h"
#include "render/MeshResource.h"
#include "render/RenderState.h"
#include "render/RenderTarget.h"
#include "render/TextureResource.h"

namespace tessera {

DrawComponent::DrawComponent(const std::shared_ptr<GameObject>& gameObject) : Component(gameObject) {}

DrawComponent::~DrawComponent() = default;

void DrawComponent::DrawMesh(const MeshDraw& draw) {
    const auto resources = GetCurrentDeviceResources();
    gpu::Context* context = resources->GetD3DDeviceContext();
    const auto renderState = draw.stage->GetRenderState();

    gpu::Buffer* vertexBuffers[1] = {draw.mesh->GetVertexBuffer()};
    // The stride and the R16_UINT index format are fixed, so meshes drawn here need
    // VertexPositionNormalTexture vertices and 16-bit indices.
    const std::uint32_t stride = sizeof(VertexPositionNormalTexture);
    const std::uint32_t offset = 0;
    context->SetVertexBuffers(0, 1, vertexBuffers, &stride, &offset);
    context->SetIndexBuffer(draw.mesh->GetIndexBuffer(), gpu::Format::R16_UINT, 0);
    context->SetPrimitiveTopology(gpu::PrimitiveTopology::TriangleList);

    // Without a texture, pixel slot 0 is bound to null for both view and sampler, and draw.sampler
    // is ignored.
    gpu::ShaderView* texture[1] = {nullptr};
    gpu::SamplerState* sampler[1] = {nullptr};
    if (draw.texture) {
        texture[0] = draw.texture->GetShaderResourceView();
        sampler[0] = draw.sampler ? draw.sampler : renderState->GetLinearClamp();
    }
    context->SetShaderResources(gpu::ShaderStage::Pixel, 0, 1, texture);
    context->SetSamplers(gpu::ShaderStage::Pixel, 0, 1, sampler);

    context->SetPixelShader(draw.pixelShader);
    context->SetVertexShader(draw.vertexShader);
    context->SetInputLayout(draw.inputLayout);

    gpu::ShaderView* shadowMap[1] = {nullptr};
    gpu::SamplerState* shadowSampler[1] = {nullptr};
    // The shadow map occupies pixel slot 1; when ownShadow is off, that slot is bound to null.
    if (draw.ownShadow) {
        shadowMap[0] = draw.stage->GetShadowMapRenderTarget()->GetShaderResourceView();
        shadowSampler[0] =
            draw.comparisonShadow ? renderState->GetComparisonLinear() : renderState->GetLinearClamp();
    }
    context->SetShaderResources(gpu::ShaderStage::Pixel, 1, 1, shadowMap);
    context->SetSamplers(gpu::ShaderStage::Pixel, 1, 1, shadowSampler);

    context->SetDepthStencilState(
        draw.depthTest ? renderState->GetDepthDefault() : renderState->GetDepthNone(), 0);
    context->SetConstantBuffers(gpu::ShaderStage::Vertex, 0, 1, &draw.constantBuffer);
    // The one constant buffer feeds slot 0 of both the vertex and pixel stages.
    context->SetConstantBuffers(gpu::ShaderStage::Pixel, 0, 1, &draw.constantBuffer);

    const std::uint32_t indexCount = draw.mesh->GetNumIndices();
    // Both alpha passes use alphaBlend: CullFront first draws the back faces, then secondPass
    // draws over them. An opaque mesh gets one pass with secondPass.
    if (draw.alpha) {
        context->SetBlendState(draw.alphaBlend, nullptr, 0xFFFFFFFFu);
        context->SetRasterizerState(renderState->GetCullFront());
        context->DrawIndexed(indexCount, 0, 0);
        context->SetRasterizerState(draw.secondPass);
        context->DrawIndexed(indexCount, 0, 0);
    } else {
        context->SetBlendState(renderState->GetOpaque(), nullptr, 0xFFFFFFFFu);
        context->SetRasterizerState(draw.secondPass);
        context->DrawIndexed(indexCount, 0, 0);
    }
    // Leaves the context in the shared reset state for whatever draws next.
    resources->InitializeStates(renderState);
}

} // namespace tessera
