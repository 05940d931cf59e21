/*
 * Draws a translucent, textured cylinder whose top diameter, bottom diameter and height may change
 * between frames. CreateBuffers builds a cylinder once, keeps its positions and texture
 * coordinates as base vertices, and makes this object's dynamic vertex buffer and index buffer.
 * Each Draw then does four things: it reshapes a copy of the base vertices with ShapedVertices,
 * writes that copy into the vertex buffer through VirtexUpdate, fills the shared constant buffer
 * from MakeConstants, and draws twice. Create must run before Draw, since Draw maps and binds the
 * buffers CreateBuffers made.
 */
#include "game/VertexCylinder.h"

#include "framework/App.h"
#include "framework/Stage.h"
#include "render/Camera.h"
#include "render/DeviceResources.h"
#include "render/RenderState.h"
#include "render/TextureResource.h"
#include "render/VertexUtil.h"

#include <cstring>

namespace tessera {

struct VertexCylinder::Impl {
    // Positions and texture coordinates as built, never reshaped; ShapedVertices starts from a
    // fresh copy of them each time.
    std::vector<VertexPositionTexture> m_BaseVertices{};
    std::shared_ptr<gpu::Buffer> m_VertexBuffer{};
    std::shared_ptr<gpu::Buffer> m_IndexBuffer{};
    std::uint32_t m_NumVertices = 0;
    std::uint32_t m_NumIndices = 0;
    // Weak, so the cylinder does not keep the texture alive; Draw locks it anew at every call.
    std::weak_ptr<TextureResource> m_Texture{};
    Vector3 m_Scale = Vector3(1.0f, 1.0f, 1.0f);
    Vector3 m_Rotation = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 m_Position = Vector3(0.0f, 0.0f, 0.0f);
};

VertexCylinder::VertexCylinder(const std::shared_ptr<Stage>& stage, const Vector3& scale,
                               const Vector3& rotation, const Vector3& position)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {
    pImpl->m_Scale = scale;
    pImpl->m_Rotation = rotation;
    pImpl->m_Position = position;
}

VertexCylinder::~VertexCylinder() = default;

void VertexCylinder::Create() {
    CreateBuffers();
    const auto transform = GetComponent<Transform>();
    transform->SetScale(pImpl->m_Scale);
    transform->SetRotation(Quat4::FromEulerAngles(pImpl->m_Rotation));
    transform->SetPosition(pImpl->m_Position);
    SetAlphaEnabled(true);
}

void VertexCylinder::CreateBuffers() {
    pImpl->m_BaseVertices.clear();
    VertexUtil::Vertices built;
    VertexUtil::Indices indices;
    VertexUtil::CreateCylinder(Height, TopDiameter, built, indices);
    // The built normals are dropped, because the shaders' input layout takes only position and
    // texture coordinate.
    for (const VertexPositionNormalTexture& v : built) {
        TexCoord uv = v.textureCoordinate;
        // The texture runs from the top ring down; each cap takes the v of its ring.
        if (v.position.y > 0.0f) {
            uv.v = 0.0f;
        } else if (v.position.y < 0.0f) {
            uv.v = 1.0f;
        }
        pImpl->m_BaseVertices.emplace_back(v.position, uv);
    }
    gpu::Device* device = App::GetApp()->GetDeviceResources()->GetD3DDevice();
    // Dynamic, because VirtexUpdate rewrites the whole buffer at every draw; its size is fixed
    // here by the number of base vertices.
    VertexUtil::CreateDynamicVertexBuffer(device, pImpl->m_BaseVertices, pImpl->m_VertexBuffer);
    pImpl->m_NumVertices = static_cast<std::uint32_t>(pImpl->m_BaseVertices.size());
    // Draw reads these indices as 16-bit values, so no index can address a vertex past 65535.
    VertexUtil::CreatePrimitiveBuffer(device, indices, pImpl->m_IndexBuffer);
    pImpl->m_NumIndices = static_cast<std::uint32_t>(indices.size());
    // Made by the first cylinder and kept for the run; a missing file fails this cylinder's Create.
    CBVertexCylinder::Instance()->GetBuffer();
    VSVertexCylinder::Instance()->GetShader();
    VSVertexCylinder::Instance()->GetInputLayout();
    PSVertexCylinder::Instance()->GetShader();
}

std::vector<VertexPositionTexture> VertexCylinder::ShapedVertices() const {
    std::vector<VertexPositionTexture> shaped = pImpl->m_BaseVertices;
    for (VertexPositionTexture& v : shaped) {
        Vector3& p = v.position;
        if (p.y > 0.0f) {
            // For a base top vertex (0.5, 0.5, 0) with Height 2 and TopDiameter 3, the result is
            // (1.5, 1, 0). The ring at base y 0.5 lands at Height / 2, and any point above it
            // keeps its offset scaled by the diameter.
            p = Vector3(p.x * TopDiameter, Height / 2.0f + (p.y - 0.5f) * TopDiameter, p.z * TopDiameter);
        } else if (p.y < 0.0f) {
            // Mirrors the top: with BottomDiameter 0.5 and Height 2, (0.5, -0.5, 0) becomes (0.25,
            // -1, 0). A vertex exactly at y 0 is left as built.
            p = Vector3(p.x * BottomDiameter, (p.y + 0.5f) * BottomDiameter - Height / 2.0f,
                        p.z * BottomDiameter);
        }
    }
    return shaped;
}

const std::vector<VertexPositionTexture>& VertexCylinder::GetBaseVertices() const {
    return pImpl->m_BaseVertices;
}

void VertexCylinder::VirtexUpdate() {
    const std::vector<VertexPositionTexture> shaped = ShapedVertices();
    gpu::Context* context = App::GetApp()->GetDeviceResources()->GetD3DDeviceContext();
    gpu::MappedSubresource mapped;
    // WriteDiscard drops the buffer's old contents, so every vertex must be written again, which
    // the full copy below does.
    if (Failed(context->Map(pImpl->m_VertexBuffer.get(), 0, gpu::MapType::WriteDiscard, 0, &mapped))) {
        throw BaseException(L"頂点のMapに失敗しました。", L"if(FAILED(pID3D11DeviceContext->Map()))",
                            L"VertexCylinder::VirtexUpdate()");
    }
    std::memcpy(mapped.data, shaped.data(), shaped.size() * sizeof(VertexPositionTexture));
    context->Unmap(pImpl->m_VertexBuffer.get(), 0);
}

void VertexCylinder::SetTexture(const std::wstring& key) {
    pImpl->m_Texture = App::GetApp()->GetResource<TextureResource>(key);
}

VertexCylinder::ConstantBuffer VertexCylinder::MakeConstants() const {
    // Read at each call, so the camera current at the draw supplies the view and projection, and
    // the Transform's latest world matrix is used.
    const auto camera = GetStage()->GetCurrentCamera();
    ConstantBuffer constants;
    constants.World = Matrix4::Transposed(GetComponent<Transform>()->GetWorldMatrix());
    constants.View = Matrix4::Transposed(camera->GetViewMatrix());
    constants.Projection = Matrix4::Transposed(camera->GetProjMatrix());
    constants.Color = Color;
    return constants;
}

void VertexCylinder::Draw() {
    VirtexUpdate();
    const auto resources = App::GetApp()->GetDeviceResources();
    gpu::Context* context = resources->GetD3DDeviceContext();
    const auto renderState = GetStage()->GetRenderState();

    const ConstantBuffer constants = MakeConstants();
    gpu::Buffer* constantBuffer = CBVertexCylinder::Instance()->GetBuffer();
    // The one constant buffer is shared by every cylinder, so it is refilled with this cylinder's
    // values before each draw.
    context->UpdateSubresource(constantBuffer, 0, nullptr, &constants, 0, 0);

    gpu::Buffer* vertexBuffers[1] = {pImpl->m_VertexBuffer.get()};
    const std::uint32_t stride = sizeof(VertexPositionTexture);
    const std::uint32_t offset = 0;
    context->SetVertexBuffers(0, 1, vertexBuffers, &stride, &offset);
    context->SetIndexBuffer(pImpl->m_IndexBuffer.get(), gpu::Format::R16_UINT, 0);
    context->SetPrimitiveTopology(gpu::PrimitiveTopology::TriangleList);

    gpu::ShaderView* texture[1] = {nullptr};
    gpu::SamplerState* sampler[1] = {nullptr};
    // With no texture left, null views and samplers are bound, which clears whatever an earlier
    // draw left in slot 0.
    if (const auto alive = pImpl->m_Texture.lock()) {
        texture[0] = alive->GetShaderResourceView();
        sampler[0] = renderState->GetLinearClamp();
    }
    context->SetShaderResources(gpu::ShaderStage::Pixel, 0, 1, texture);
    context->SetSamplers(gpu::ShaderStage::Pixel, 0, 1, sampler);

    context->SetVertexShader(VSVertexCylinder::Instance()->GetShader());
    context->SetPixelShader(PSVertexCylinder::Instance()->GetShader());
    context->SetInputLayout(VSVertexCylinder::Instance()->GetInputLayout());
    context->SetConstantBuffers(gpu::ShaderStage::Vertex, 0, 1, &constantBuffer);
    context->SetConstantBuffers(gpu::ShaderStage::Pixel, 0, 1, &constantBuffer);

    context->SetBlendState(renderState->GetAlphaBlend(), nullptr, 0xFFFFFFFFu);
    // Culling front faces first draws the inside, the far wall; the back-culled pass then blends
    // the outside over it.
    context->SetRasterizerState(renderState->GetCullFront());
    context->DrawIndexed(pImpl->m_NumIndices, 0, 0);
    context->SetRasterizerState(renderState->GetCullBack());
    context->DrawIndexed(pImpl->m_NumIndices, 0, 0);
    // Resets the device states through the render state after the blend and cull changes made by
    // this draw.
    resources->InitializeStates(renderState);
}

} // namespace tessera
