/*
 * Implements the component that draws a position-normal-texture mesh. Its setters only store
 * material colours, flags, weak references to the mesh and texture, and a borrowed sampler pointer
 * in Impl. Draw is the only method that reaches the stage and GPU: it collects camera, lights and
 * transform, fills a BasicConstantBuffer, writes it into the shared CBBasic buffer, then describes
 * the pass in a MeshDraw and hands it to DrawMesh. Any setter change takes effect at the next
 * Draw.
 */
#include "render/BasicPNTDraw.h"

#include "framework/App.h"
#include "framework/GameObject.h"
#include "framework/Stage.h"
#include "render/Camera.h"
#include "render/DeviceResources.h"
#include "render/Light.h"
#include "render/MeshResource.h"
#include "render/RenderState.h"
#include "render/ShaderResource.h"
#include "render/Shadowmap.h"
#include "render/TextureResource.h"

#include <algorithm>

namespace tessera {

// The mesh and texture are held weakly, so this component never keeps them alive. The default
// shader level of 1 selects PSBasicPNT without a comparison shadow.
struct BasicPNTDraw::Impl {
    ColorRGBA m_Diffuse{0.7f, 0.7f, 0.7f, 1.0f};
    ColorRGBA m_SecondColor{0.4f, 0.4f, 0.4f, 1.0f};
    ColorRGBA m_ThirdColor{0.4f, 0.4f, 0.4f, 1.0f};
    bool m_OwnShadowActive = false;
    bool m_CullNone = false;
    bool m_DepthTest = true;
    std::uint32_t m_ShaderLevel = 1;
    std::weak_ptr<MeshResource> m_MeshResource{};
    std::weak_ptr<TextureResource> m_TextureResource{};
    // Borrowed and passed straight to the draw; it stays null unless SetSamplerState is called.
    gpu::SamplerState* m_SamplerState = nullptr;
};

BasicPNTDraw::BasicPNTDraw(const std::shared_ptr<GameObject>& gameObject)
    : DrawComponent(gameObject), pImpl(std::make_unique<Impl>()) {}

BasicPNTDraw::~BasicPNTDraw() = default;

void BasicPNTDraw::SetMeshResource(const std::wstring& key) {
    if (key.empty()) {
        throw BaseException(L"メッシュキーが空白です", L"if (ResKey == L\"\"",
                            L"BasicPNTDraw::SetMeshResource()");
    }
    pImpl->m_MeshResource = App::GetApp()->GetResource<MeshResource>(key);
}

void BasicPNTDraw::SetMeshResource(const std::shared_ptr<MeshResource>& mesh) {
    pImpl->m_MeshResource = mesh;
}

std::shared_ptr<MeshResource> BasicPNTDraw::GetMeshResource() const {
    auto mesh = pImpl->m_MeshResource.lock();
    if (!mesh) {
        throw BaseException(L"メッシュリソースが見つかりません", L"if (pImpl->m_MeshResource.expired())",
                            L"BasicPNTDraw::GetMeshResource()");
    }
    return mesh;
}

void BasicPNTDraw::SetTextureResource(const std::wstring& key) {
    if (key.empty()) {
        throw BaseException(L"テクスチャキーが空白です", L"if (ResKey == L\"\"",
                            L"BasicPNTDraw::SetTextureResource()");
    }
    pImpl->m_TextureResource = App::GetApp()->GetResource<TextureResource>(key);
}

std::shared_ptr<TextureResource> BasicPNTDraw::GetTextureResource() const {
    return pImpl->m_TextureResource.lock();
}

const ColorRGBA& BasicPNTDraw::GetDiffuse() const {
    return pImpl->m_Diffuse;
}
void BasicPNTDraw::SetDiffuse(const ColorRGBA& diffuse) {
    pImpl->m_Diffuse = diffuse;
}
const ColorRGBA& BasicPNTDraw::GetSecondColor() const {
    return pImpl->m_SecondColor;
}
void BasicPNTDraw::SetSecondColor(const ColorRGBA& color) {
    pImpl->m_SecondColor = color;
}
const ColorRGBA& BasicPNTDraw::GetThirdColor() const {
    return pImpl->m_ThirdColor;
}
void BasicPNTDraw::SetThirdColor(const ColorRGBA& color) {
    pImpl->m_ThirdColor = color;
}
bool BasicPNTDraw::IsReceiveShadow() const {
    return pImpl->m_OwnShadowActive;
}
void BasicPNTDraw::SetReceiveShadow(bool receive) {
    pImpl->m_OwnShadowActive = receive;
}
bool BasicPNTDraw::IsCullNone() const {
    return pImpl->m_CullNone;
}
void BasicPNTDraw::SetCullNone(bool cullNone) {
    pImpl->m_CullNone = cullNone;
}
bool BasicPNTDraw::IsDepthTest() const {
    return pImpl->m_DepthTest;
}
void BasicPNTDraw::SetDepthTest(bool depthTest) {
    pImpl->m_DepthTest = depthTest;
}
std::uint32_t BasicPNTDraw::GetShaderLevel() const {
    return pImpl->m_ShaderLevel;
}
void BasicPNTDraw::SetShaderLevel(std::uint32_t level) {
    pImpl->m_ShaderLevel = level;
}
void BasicPNTDraw::SetSamplerState(gpu::SamplerState* sampler) {
    pImpl->m_SamplerState = sampler;
}

// The constant upload must come before DrawMesh: every BasicPNTDraw writes the same CBBasic
// buffer, so each object fills it right before its own draw.
void BasicPNTDraw::Draw() {
    const auto owner = GetGameObject();
    const auto transform = owner->GetComponent<Transform>(false);
    const auto stage = owner->GetStage();
    // With no stage, nothing is written or drawn.
    if (!stage) {
        return;
    }
    const auto camera = stage->GetCurrentCamera();
    const auto lights = stage->GetCurrentMultiLight();
    const auto light = stage->GetCurrentLight(0);
    // GetMeshResource throws when the mesh is unset or gone, so such an object raises
    // BaseException here instead of being skipped.
    const auto mesh = GetMeshResource();
    const auto texture = GetTextureResource();
    // A missing transform, camera or first light skips the draw before any constants are written.
    if (!transform || !camera || !mesh || !light) {
        return;
    }

    BasicConstantBuffer constants;
    constants.Diffuse = pImpl->m_Diffuse;
    constants.SecondColor = pImpl->m_SecondColor;
    constants.ThirdColor = pImpl->m_ThirdColor;
    // Capped at three lights: with five lights in the stage, entries 0-2 are filled and
    // ActiveFlags[2] becomes 3.
    const std::size_t lightCount = std::min<std::size_t>(lights->GetLightCount(), 3);
    for (std::size_t i = 0; i < lightCount; ++i) {
        const auto each = stage->GetCurrentLight(static_cast<unsigned>(i));
        constants.LightDirection[i] = each->GetDirection();
        constants.LightDiffuse[i] = each->GetDiffuseColor();
        constants.LightSpecular[i] = each->GetSpecularColor();
    }
    constants.ActiveFlags[2] = static_cast<std::uint32_t>(lightCount);

    const Matrix4& view = camera->GetViewMatrix();
    const Matrix4& projection = camera->GetProjMatrix();
    Matrix4 inverseView = view;
    inverseView.Inverse();
    // Row 3 of the inverse view matrix is the camera's position in world space, given the
    // row-vector order used in world * view * projection below.
    constants.EyePosition = inverseView.GetRow(3);

    const Matrix4& world = transform->GetWorldMatrix();
    // World and WorldViewProj are stored transposed, while WorldInverseRows takes rows 0-2 of the
    // untransposed inverse.
    constants.World = Matrix4::Transposed(world);
    Matrix4 inverseWorld = world;
    inverseWorld.Inverse();
    for (int row = 0; row < 3; ++row) {
        constants.WorldInverseRows[row] = inverseWorld.GetRow(row);
    }
    // The product runs object to world, world to view, then view to clip.
    constants.WorldViewProj = Matrix4::Transposed(world * view * projection);

    // Receiver constants are written only for shadow receivers; otherwise they keep
    // BasicConstantBuffer's initial values.
    if (pImpl->m_OwnShadowActive) {
        ShadowLightCamera::WriteReceiverConstants(constants, world, camera->GetAt(), light->GetDirection(),
                                                  camera->GetEye());
    }
    // Tells the shader whether a texture is bound; a texture that has gone counts as none.
    constants.ActiveFlags[0] = texture ? 1 : 0;

    const auto resources = GetCurrentDeviceResources();
    gpu::Buffer* constantBuffer = CBBasic::Instance()->GetBuffer();
    // Replaces the whole buffer with these constants.
    resources->GetD3DDeviceContext()->UpdateSubresource(constantBuffer, 0, nullptr, &constants, 0, 0);

    const auto renderState = stage->GetRenderState();
    MeshDraw draw;
    draw.stage = stage;
    draw.mesh = mesh;
    draw.texture = texture;
    draw.sampler = pImpl->m_SamplerState;
    draw.ownShadow = pImpl->m_OwnShadowActive;
    // This uses the same test as the pixel shader choice below: levels 0 and 1 take PSBasicPNT
    // without comparison sampling, and 2 and above take PSBasicPNT2 with it.
    draw.comparisonShadow = pImpl->m_ShaderLevel > 1;
    draw.depthTest = pImpl->m_DepthTest;
    draw.alpha = owner->IsAlphaEnabled();
    draw.vertexShader = VSBasicPNT::Instance()->GetShader();
    draw.inputLayout = VSBasicPNT::Instance()->GetInputLayout();
    draw.pixelShader = pImpl->m_ShaderLevel >= 2 ? PSBasicPNT2::Instance()->GetShader()
                                                 : PSBasicPNT::Instance()->GetShader();
    draw.constantBuffer = constantBuffer;
    // Objects flagged for the extended alpha mode get the stage's AlphaBlendEx state; all others
    // get the plain alpha blend.
    draw.alphaBlend =
        owner->IsAlphaExEnabled() ? renderState->GetAlphaBlendEx() : renderState->GetAlphaBlend();
    // The cull state chosen by SetCullNone goes into the second pass.
    draw.secondPass = pImpl->m_CullNone ? renderState->GetCullNone() : renderState->GetCullBack();
    DrawMesh(draw);
}

} // namespace tessera
