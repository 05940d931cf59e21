/*
 * Carries out one quad draw described by a SpriteQuadDraw. It writes the transform into the sprite
 * constant buffer and binds the vertex and index buffers, the sampler, the texture, the sprite
 * shaders and the depth and blend states. It then issues the indexed draw once, or twice for alpha
 * quads, and hands the render state back through InitializeStates. Every binding goes to the
 * current device resources' context, so a view must be current when this is called.
 */
#include "render/SpriteQuadDraw.h"

#include "render/ConstantBuffers.h"
#include "render/DeviceResources.h"
#include "render/RenderState.h"
#include "render/ShaderResource.h"
#include "render/VertexFormats.h"

namespace tessera {

void DrawSpriteQuads(const SpriteQuadDraw& draw) {
    const auto resources = GetCurrentDeviceResources();
    gpu::Context* context = resources->GetD3DDeviceContext();
    const auto& renderState = draw.renderState;

    // The transform goes into a value-initialised SpriteConstantBuffer, so any other fields it has
    // are uploaded as zero.
    SpriteConstantBuffer constants{};
    constants.Transform = draw.transform;
    gpu::Buffer* constantBuffer = CBSprite::Instance()->GetBuffer();
    context->UpdateSubresource(constantBuffer, 0, nullptr, &constants, 0, 0);

    gpu::Buffer* vertexBuffers[1] = {draw.vertexBuffer};
    // The stride is one position-colour-texture vertex, so the vertex buffer must hold exactly
    // that format, starting at offset zero.
    const std::uint32_t stride = sizeof(VertexPositionColorTexture);
    const std::uint32_t offset = 0;
    context->SetVertexBuffers(0, 1, vertexBuffers, &stride, &offset);
    // Indices are 16-bit, so one buffer can address at most 65536 vertices.
    context->SetIndexBuffer(draw.indexBuffer, gpu::Format::R16_UINT, 0);
    context->SetPrimitiveTopology(gpu::PrimitiveTopology::TriangleList);

    // Wrap lets texture coordinates outside 0..1 repeat; without wrapSampler they clamp to the
    // edge.
    gpu::SamplerState* sampler[1] = {draw.wrapSampler ? renderState->GetLinearWrap()
                                                      : renderState->GetLinearClamp()};
    context->SetSamplers(gpu::ShaderStage::Pixel, 0, 1, sampler);
    gpu::ShaderView* view[1] = {draw.texture};
    context->SetShaderResources(gpu::ShaderStage::Pixel, 0, 1, view);

    context->SetPixelShader(PSSpritePCT::Instance()->GetShader());
    context->SetVertexShader(VSSpritePCT::Instance()->GetShader());
    context->SetInputLayout(VSSpritePCT::Instance()->GetInputLayout());
    context->SetDepthStencilState(
        draw.depthTest ? renderState->GetDepthDefault() : renderState->GetDepthNone(), 0);

    // Opaque unless alpha is set. alphaEx only chooses between the two alpha blend states and has
    // no effect on its own.
    gpu::BlendState* blend = renderState->GetOpaque();
    if (draw.alpha) {
        blend = draw.alphaEx ? renderState->GetAlphaBlendEx() : renderState->GetAlphaBlend();
    }
    context->SetBlendState(blend, nullptr, 0xFFFFFFFFu);
    context->SetConstantBuffers(gpu::ShaderStage::Vertex, 0, 1, &constantBuffer);
    context->SetConstantBuffers(gpu::ShaderStage::Pixel, 0, 1, nullptr);

    if (draw.alpha) {
        // Back faces first, so a turned quad blends over its own far side.
        context->SetRasterizerState(renderState->GetCullFront());
        context->DrawIndexed(draw.indexCount, draw.startIndex, 0);
    }
    // Front faces are always drawn with the same index range: as the only pass for opaque quads
    // and as the second pass for alpha quads.
    context->SetRasterizerState(renderState->GetCullBack());
    context->DrawIndexed(draw.indexCount, draw.startIndex, 0);
    resources->InitializeStates(renderState);
}

} // namespace tessera
