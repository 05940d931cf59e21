/*
 * Holds the settings for one lit mesh draw, which is optionally textured and shadowed, and on each
 * Draw turns them into a SimpleConstantBuffer and a MeshDraw passed to DrawMesh. Draw reads the
 * view camera and light 0 and writes the matrices, light direction and diffuse colour. When
 * receiving is on, it adds the shadow-receiver fields through ShadowLightCamera, and it flags
 * whether a texture is present. The shader level picks the pixel shader and whether the comparison
 * sampler is used; the object's alpha switch picks blending.
 */
#include "render/SimplePNTDraw.h"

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

namespace tessera {

struct SimplePNTDraw::Impl {
    // Mid grey, opaque, until SetDiffuse is called.
    ColorRGBA m_Diffuse{0.5f, 0.5f, 0.5f, 1.0f};
    // Off by default; only when it is on does Draw write the light camera fields and
    // ActiveFlags[1], which otherwise stay zero.
    bool m_OwnShadowActive = false;
    std::weak_ptr<MeshResource> m_MeshResource{};
    std::weak_ptr<TextureResource> m_TextureResource{};
    gpu::SamplerState* m_SamplerState = nullptr;
    bool m_DepthTest = true;
    // The default of 2 selects PSSimplePNT2 with the comparison shadow sampler.
    std::uint32_t m_ShaderLevel = 2;
};

SimplePNTDraw::SimplePNTDraw(const std::shared_ptr<GameObject>& gameObject)
    : DrawComponent(gameObject), pImpl(std::make_unique<Impl>()) {}

SimplePNTDraw::~SimplePNTDraw() = default;

void SimplePNTDraw::SetMeshResource(const std::shared_ptr<MeshResource>& mesh) {
    pImpl->m_MeshResource = mesh;
}

std::shared_ptr<MeshResource> SimplePNTDraw::GetMeshResource() const {
    // lock yields null both when nothing was set and when the giver has released the mesh.
    auto mesh = pImpl->m_MeshResource.lock();
    if (!mesh) {
        throw BaseException(L"メッシュリソースが見つかりません", L"if (pImpl->m_MeshResource.expired())",
                            L"SimplePNTDraw::GetMeshResource()");
    }
    return mesh;
}

void SimplePNTDraw::SetTextureResource(const std::wstring& key) {
    if (key.empty()) {
        throw BaseException(L"テクスチャキーが空白です", L"if (ResKey == L\"\"",
                            L"SimplePNTDraw::SetTextureResource()");
    }
    // Assigned only after GetResource returns, so a failed lookup leaves the previous texture in
    // place.
    pImpl->m_TextureResource = App::GetApp()->GetResource<TextureResource>(key);
}

std::shared_ptr<TextureResource> SimplePNTDraw::GetTextureResource() const {
    // Never throws; Draw treats the empty result as untextured.
    return pImpl->m_TextureResource.lock();
}

const ColorRGBA& SimplePNTDraw::GetDiffuse() const {
    return pImpl->m_Diffuse;
}
void SimplePNTDraw::SetDiffuse(const ColorRGBA& diffuse) {
    pImpl->m_Diffuse = diffuse;
}
bool SimplePNTDraw::IsReceiveShadow() const {
    return pImpl->m_OwnShadowActive;
}
void SimplePNTDraw::SetReceiveShadow(bool receive) {
    pImpl->m_OwnShadowActive = receive;
}
void SimplePNTDraw::SetSamplerState(gpu::SamplerState* sampler) {
    pImpl->m_SamplerState = sampler;
}
bool SimplePNTDraw::IsDepthTest() const {
    return pImpl->m_DepthTest;
}
void SimplePNTDraw::SetDepthTest(bool depthTest) {
    pImpl->m_DepthTest = depthTest;
}
std::uint32_t SimplePNTDraw::GetShaderLevel() const {
    return pImpl->m_ShaderLevel;
}
void SimplePNTDraw::SetShaderLevel(std::uint32_t level) {
    // Any value is accepted: 0 and 1 both select PSSimplePNT without the comparison sampler, and 2
    // and above select PSSimplePNT2 with it.
    pImpl->m_ShaderLevel = level;
}

void SimplePNTDraw::Draw() {
    const auto owner = GetGameObject();
    const auto stage = owner->GetStage();
    if (!stage) {
        return;
    }
    const auto transform = owner->GetComponent<Transform>();
    const auto mesh = GetMeshResource();
    const auto texture = GetTextureResource();
    const auto camera = stage->GetCurrentCamera();
    const auto light = stage->GetCurrentLight(0);
    // Without a camera or light 0, nothing is drawn.
    if (!mesh || !camera || !light) {
        return;
    }

    // Value-initialised, so every field left unwritten, including the shadow fields when receiving
    // is off, is zero.
    SimpleConstantBuffer constants{};
    const Matrix4& world = transform->GetWorldMatrix();
    constants.World = Matrix4::Transposed(world);
    constants.View = Matrix4::Transposed(camera->GetViewMatrix());
    constants.Projection = Matrix4::Transposed(camera->GetProjMatrix());
    constants.LightDir = light->GetDirection();
    constants.Diffuse = pImpl->m_Diffuse;
    if (pImpl->m_OwnShadowActive) {
        // Uses the same light camera as Shadowmap::Draw, so the depths the shader compares match
        // those the casters wrote.
        ShadowLightCamera::WriteReceiverConstants(constants, world, camera->GetAt(), light->GetDirection(),
                                                  camera->GetEye());
    }
    // Flag 0 tells the shader whether to sample the texture; flag 1 was set above only when
    // receiving.
    constants.ActiveFlags[0] = texture ? 1 : 0;

    const auto resources = GetCurrentDeviceResources();
    gpu::Buffer* constantBuffer = CBSimple::Instance()->GetBuffer();
    // Uploaded here, before DrawMesh binds the buffer.
    resources->GetD3DDeviceContext()->UpdateSubresource(constantBuffer, 0, nullptr, &constants, 0, 0);

    const auto renderState = stage->GetRenderState();
    MeshDraw draw;
    draw.stage = stage;
    draw.mesh = mesh;
    draw.texture = texture;
    draw.sampler = pImpl->m_SamplerState;
    draw.ownShadow = pImpl->m_OwnShadowActive;
    // Uses the same threshold as the pixel shader choice below: level 2 and above.
    draw.comparisonShadow = pImpl->m_ShaderLevel > 1;
    draw.depthTest = pImpl->m_DepthTest;
    draw.alpha = owner->IsAlphaEnabled();
    // Both come from the VSSimplePNT holder, made on first use and reused on later draws.
    draw.vertexShader = VSSimplePNT::Instance()->GetShader();
    draw.inputLayout = VSSimplePNT::Instance()->GetInputLayout();
    draw.pixelShader = pImpl->m_ShaderLevel >= 2 ? PSSimplePNT2::Instance()->GetShader()
                                                 : PSSimplePNT::Instance()->GetShader();
    draw.constantBuffer = constantBuffer;
    // Simple meshes blend plainly, whatever the object's special-blend switch says.
    draw.alphaBlend = renderState->GetAlphaBlend();
    draw.secondPass = renderState->GetCullBack();
    DrawMesh(draw);
}

} // namespace tessera
