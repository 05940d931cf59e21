#include "framework/Stage.h"

#include "framework/App.h"
#include "framework/GameObjectGroup.h"
#include "framework/Utilities.h"
#include "render/ConstantBuffers.h"
#include "render/DeviceResources.h"
#include "render/ParticleManager.h"
#include "render/RenderState.h"
#include "render/RenderTarget.h"
#include "framework/MultiView.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/ShaderResource.h"
#include "render/Shadowmap.h"
#include "render/Sprite.h"
#include "render/VertexFormats.h"
#include "render/VertexUtil.h"
#include "render/View.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <set>

namespace tessera {

namespace {

// A sort key that keeps the order strict: NaN sorts as the lowest value.
float SortKey(float value) {
    return std::isnan(value) ? -std::numeric_limits<float>::infinity() : value;
}

// Larger keys first; each key is computed once per object.
void SortByKeyDescending(std::vector<std::shared_ptr<GameObject>>& objects,
                         const std::function<float(const GameObject&)>& key) {
    std::vector<std::pair<float, std::shared_ptr<GameObject>>> keyed;
    keyed.reserve(objects.size());
    for (auto& object : objects) {
        keyed.emplace_back(SortKey(key(*object)), std::move(object));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        objects[i] = std::move(keyed[i].second);
    }
}

bool IsSpriteObject(const GameObject& object) {
    if (object.GetDynamicComponent<Sprite>(false)) {
        return true;
    }
    return object.IsSpriteDrawEnabled();
}

// The objects of the list in the layer, in list order.
void DrawLayer(const std::vector<std::shared_ptr<GameObject>>& objects, int layer) {
    for (const auto& object : objects) {
        if (object->GetDrawLayer() == layer) {
            object->Draw();
        }
    }
}

bool CastsShadow(const GameObject& object) {
    return object.GetDynamicComponent<Shadowmap>(false) != nullptr;
}

void DrawShadow(const GameObject& object) {
    // Whatever the component's own draw flag says.
    if (const auto caster = object.GetDynamicComponent<Shadowmap>(false)) {
        caster->Draw();
    }
}

} // namespace

struct Stage::Impl {
    std::shared_ptr<ShadowMapRenderTarget> m_ShadowMapRenderTarget{};
    std::shared_ptr<DefaultRenderTarget> m_DefaultRenderTarget{};
    std::shared_ptr<RenderState> m_RenderState{};
    std::vector<std::shared_ptr<GameObject>> m_GameObjectVec{};
    std::vector<std::weak_ptr<GameObject>> m_RemoveVec{};
    std::shared_ptr<ParticleManager> m_ParticleManager{};
    std::map<std::wstring, std::weak_ptr<GameObject>> m_SharedMap{};
    std::map<std::wstring, std::shared_ptr<GameObjectGroup>> m_SharedGroupMap{};
    unsigned m_ViewIndex = 0;
    std::shared_ptr<gpu::Buffer> m_BackgroundVertexBuffer{};
    unsigned m_BackgroundVertexCount = 0;
    std::vector<std::shared_ptr<Stage>> m_ChildStageVec{};
    std::weak_ptr<Stage> m_ParentStage{};
    std::vector<std::shared_ptr<GameObject>> m_SpriteVec{};
    std::vector<std::shared_ptr<GameObject>> m_DrawVec{};
    std::vector<std::shared_ptr<GameObject>> m_OpaqueVec{};
    std::vector<std::shared_ptr<GameObject>> m_AlphaVec{};
    bool m_SkyAfterOpaque = true;
};

Stage::Stage() : GameObject(nullptr), pImpl(std::make_unique<Impl>()) {}

Stage::~Stage() = default;

void Stage::BeforeCreate() {
    GameObject::BeforeCreate();
    pImpl->m_ParticleManager = CreateObject<ParticleManager>(GetThis<Stage>());
    // A full-screen rectangle on the far plane, in clip space, drawn as a strip.
    const std::vector<VertexPosition> corners = {
        VertexPosition(Vector3(-1.0f, 1.0f, 1.0f)), VertexPosition(Vector3(1.0f, 1.0f, 1.0f)),
        VertexPosition(Vector3(-1.0f, -1.0f, 1.0f)), VertexPosition(Vector3(1.0f, -1.0f, 1.0f))};
    VertexUtil::CreatePrimitiveBuffer(GetCurrentDeviceResources()->GetD3DDevice(), corners,
                                      pImpl->m_BackgroundVertexBuffer);
    pImpl->m_BackgroundVertexCount = static_cast<unsigned>(corners.size());
    AddComponent<MultiView>();
}

void Stage::AppendGameObject(const std::shared_ptr<GameObject>& object) {
    pImpl->m_GameObjectVec.push_back(object);
}

const std::vector<std::shared_ptr<GameObject>>& Stage::GetGameObjectVec() const {
    return pImpl->m_GameObjectVec;
}

void Stage::RemoveGameObject(const std::shared_ptr<GameObject>& object) {
    pImpl->m_RemoveVec.push_back(object);
}

// Shared objects and groups.

void Stage::SetSharedGameObjectEx(const std::wstring& name, const std::shared_ptr<GameObject>& object) {
    if (pImpl->m_SharedMap.count(name) != 0) {
        throw BaseException(L"同名のシェアオブジェクトがあります", name, L"Stage::SetSharedGameObjectEx()");
    }
    pImpl->m_SharedMap[name] = object;
}

std::shared_ptr<GameObject> Stage::GetSharedGameObject(const std::wstring& name, bool throwIfMissing) const {
    const auto found = pImpl->m_SharedMap.find(name);
    if (found == pImpl->m_SharedMap.end()) {
        if (throwIfMissing) {
            throw BaseException(L"オブジェクトが見つかりません", name, L"Stage::GetSharedGameObject()");
        }
        return nullptr;
    }
    auto object = found->second.lock();
    if (!object && throwIfMissing) {
        throw BaseException(L"オブジェクトが無効です", name, L"Stage::GetSharedGameObject()");
    }
    return object;
}

void Stage::ThrowSharedCastFailure(const std::wstring& name) {
    throw BaseException(L"オブジェクトをT型にキャストできません", name, L"Stage::GetSharedGameObject()");
}

std::shared_ptr<GameObject> Stage::FindSharedGameObject(const std::wstring& name) const {
    return GetSharedGameObject(name, false);
}

std::shared_ptr<GameObjectGroup> Stage::CreateSharedObjectGroup(const std::wstring& name) {
    if (pImpl->m_SharedGroupMap.count(name) != 0) {
        throw BaseException(L"同名のシェアオブジェクト配列があります", name,
                            L"Stage::CreateSharedObjectGroup()");
    }
    auto group = CreateObject<GameObjectGroup>();
    pImpl->m_SharedGroupMap[name] = group;
    return group;
}

std::shared_ptr<GameObjectGroup> Stage::GetSharedObjectGroup(const std::wstring& name,
                                                             bool throwIfMissing) const {
    const auto found = pImpl->m_SharedGroupMap.find(name);
    if (found == pImpl->m_SharedGroupMap.end()) {
        if (throwIfMissing) {
            throw BaseException(L"オブジェクトが見つかりません", name,
                                L"Stage::GetSharedObjectGroup() const");
        }
        return nullptr;
    }
    return found->second;
}

// Drawing resources and views.

std::shared_ptr<ShadowMapRenderTarget> Stage::GetShadowMapRenderTarget() const {
    return pImpl->m_ShadowMapRenderTarget;
}

std::shared_ptr<DefaultRenderTarget> Stage::GetDefaultRenderTarget() const {
    return pImpl->m_DefaultRenderTarget;
}

std::shared_ptr<RenderState> Stage::GetRenderState() const {
    return pImpl->m_RenderState;
}

std::shared_ptr<ParticleManager> Stage::GetParticleManager() const {
    return pImpl->m_ParticleManager;
}

std::shared_ptr<Stage> Stage::GetParentStage() const {
    return pImpl->m_ParentStage.lock();
}

void Stage::SetSkyAfterOpaque(bool after) {
    pImpl->m_SkyAfterOpaque = after;
}

bool Stage::IsSkyAfterOpaque() const {
    return pImpl->m_SkyAfterOpaque;
}

unsigned Stage::GetViewIndex() const {
    return pImpl->m_ViewIndex;
}

namespace {

std::shared_ptr<View> ViewOf(const Stage& stage, unsigned index) {
    return stage.GetDynamicComponent<MultiView>()->GetView(index);
}

unsigned ViewCountOf(const Stage& stage) {
    return static_cast<unsigned>(stage.GetComponent<MultiView>()->GetViewCount());
}

// A view can be given no light list at all. It then has no lights, and asking it for one gives
// the out-of-range answer of an empty list rather than a null dereference.
std::shared_ptr<Light> LightOf(const std::shared_ptr<MultiLight>& lights, unsigned index) {
    return lights ? lights->GetLight(index) : MultiLight().GetLight(index);
}

Vector3 CurrentEyeOf(const Stage& stage) {
    return stage.GetCurrentCamera()->GetEye();
}

} // namespace

const gpu::Viewport& Stage::GetCurrentViewport() const {
    return ViewOf(*this, pImpl->m_ViewIndex)->GetViewport();
}

const ColorRGBA& Stage::GetCurrentBackgroundColor() const {
    return ViewOf(*this, pImpl->m_ViewIndex)->GetBackgroundColor();
}

std::shared_ptr<Camera> Stage::GetCurrentCamera() const {
    return ViewOf(*this, pImpl->m_ViewIndex)->GetCamera();
}

std::shared_ptr<MultiLight> Stage::GetCurrentMultiLight() const {
    return ViewOf(*this, pImpl->m_ViewIndex)->GetMultiLight();
}

std::shared_ptr<Light> Stage::GetCurrentLight(unsigned index) const {
    return LightOf(GetCurrentMultiLight(), index);
}

std::shared_ptr<Camera> Stage::GetMainCamera() const {
    return ViewOf(*this, 0)->GetCamera();
}

std::shared_ptr<Light> Stage::GetMainLight() const {
    return LightOf(ViewOf(*this, 0)->GetMultiLight(), 0);
}

namespace {

// One shadow map (2048 x 2048, 16 MB) serves every stage of a device: a stage clears and fills it
// in its own shadow pass right before its main pass samples it, so a new stage built beside the
// old one needs no second map.
std::shared_ptr<ShadowMapRenderTarget> SharedShadowMap() {
    static std::mutex mutex;
    static std::weak_ptr<ShadowMapRenderTarget> shared;
    static std::uint64_t serial = 0;
    const std::uint64_t device = GetCurrentDeviceResources()->GetSerial();
    const std::lock_guard<std::mutex> lock(mutex);
    auto map = shared.lock();
    if (!map || serial != device) {
        map = std::make_shared<ShadowMapRenderTarget>();
        shared = map;
        serial = device;
    }
    return map;
}

} // namespace

void Stage::CreateDefaultRenderTargets() {
    const auto transform = GetComponent<Transform>();
    transform->SetScale(Vector3(1.0f, 1.0f, 1.0f));
    transform->SetRotation(Quat4::FromEulerAngles(Vector3(0.0f, 0.0f, 0.0f)));
    transform->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
    pImpl->m_ShadowMapRenderTarget = SharedShadowMap();
    pImpl->m_DefaultRenderTarget = std::make_shared<DefaultRenderTarget>(GetThis<Stage>());
    pImpl->m_RenderState = std::make_shared<RenderState>();
}

// The passes.

namespace {

// Visits the positions that existed when the pass began: an object appended during the pass
// waits for the next one. The flag is read at each visit, the object held for its call.
template <typename Step>
void RunPass(Stage& stage, const std::vector<std::shared_ptr<GameObject>>& objects, Step step) {
    const std::size_t count = objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<GameObject> object = objects[i];
        if (object->IsUpdateEnabled()) {
            step(*object);
        }
    }
    if (stage.IsUpdateEnabled()) {
        step(stage);
    }
}

} // namespace

void Stage::UpdateStage() {
    // The stage itself is held too, in case it releases its own last reference.
    const auto self = GetThis<Stage>();
    const auto& objects = pImpl->m_GameObjectVec;
    RunPass(*this, objects, [](GameObject& o) { o.GetComponent<Transform>()->SnapshotBefore(); });
    RunPass(*this, objects, [](GameObject& o) { o.Update(); });
    RunPass(*this, objects, [](GameObject& o) { o.UpdateComponents(); });
    RunPass(*this, objects, [](GameObject& o) { o.LateUpdate(); });
    RunPass(*this, objects, [](GameObject& o) { o.LateUpdateComponents(); });
    RunPass(*this, objects, [](GameObject& o) { o.FinalUpdate(); });
    RemovePendingObjects();
    const auto children = pImpl->m_ChildStageVec;
    for (const auto& child : children) {
        child->UpdateStage();
    }
}

void Stage::RemovePendingObjects() {
    if (pImpl->m_RemoveVec.empty()) {
        return;
    }
    const auto pending = std::move(pImpl->m_RemoveVec);
    pImpl->m_RemoveVec.clear();
    auto& objects = pImpl->m_GameObjectVec;
    const auto isPending = [&pending](const std::shared_ptr<GameObject>& object) {
        return std::any_of(pending.begin(), pending.end(),
                           [&object](const std::weak_ptr<GameObject>& p) { return p.lock() == object; });
    };
    objects.erase(std::remove_if(objects.begin(), objects.end(), isPending), objects.end());
}

void Stage::DrawStage() {
    const auto self = GetThis<Stage>();
    auto& impl = *pImpl;
    if (!impl.m_DefaultRenderTarget || !impl.m_ShadowMapRenderTarget || !impl.m_RenderState) {
        throw BaseException(L"描画ターゲットがありません", L"if (!pImpl->m_DefaultRenderTarget)",
                            L"Stage::DrawStage()");
    }
    for (const auto& object : impl.m_GameObjectVec) {
        if (!object->IsDrawEnabled()) {
            continue;
        }
        if (IsSpriteObject(*object)) {
            impl.m_SpriteVec.push_back(object);
        } else {
            impl.m_DrawVec.push_back(object);
        }
    }
    std::set<int> layers;
    for (const auto& object : impl.m_DrawVec) {
        layers.insert(object->GetDrawLayer());
        if (object->IsAlphaEnabled()) {
            impl.m_AlphaVec.push_back(object);
        } else {
            impl.m_OpaqueVec.push_back(object);
        }
    }
    const auto castsShadow = [](const std::shared_ptr<GameObject>& object) { return CastsShadow(*object); };
    const bool casters = std::any_of(impl.m_OpaqueVec.begin(), impl.m_OpaqueVec.end(), castsShadow) ||
                         std::any_of(impl.m_AlphaVec.begin(), impl.m_AlphaVec.end(), castsShadow);
    const unsigned viewCount = ViewCountOf(*this);
    if (!GetParentStage()) {
        impl.m_DefaultRenderTarget->ClearRenderTarget();
    }
    for (unsigned i = 0; i < viewCount; ++i) {
        impl.m_ViewIndex = i;

        // With no caster a map that holds only its clear depth (the stages share it) would be
        // cleared to the same depth again: on llvmpipe a whole pass over 2048 x 2048 texels for
        // nothing, the most of a frame with no shadows.
        const auto& shadowMap = impl.m_ShadowMapRenderTarget;
        if (casters || !shadowMap->HoldsOnlyClearDepth()) {
            shadowMap->ClearRenderTarget();
            shadowMap->StartRenderTarget();
            for (const auto& object : impl.m_OpaqueVec) {
                DrawShadow(*object);
            }
            for (const auto& object : impl.m_AlphaVec) {
                DrawShadow(*object);
            }
            shadowMap->EndRenderTarget();
            if (casters) {
                shadowMap->NoteCastersDrawn();
            }
        }

        impl.m_DefaultRenderTarget->StartRenderTarget();
        DrawBackground();

        const Vector3 eye = CurrentEyeOf(*this);
        SortByKeyDescending(impl.m_AlphaVec, [&eye](const GameObject& object) {
            return (object.GetComponent<Transform>()->GetPosition() - eye).Length();
        });
        for (const auto& object : impl.m_OpaqueVec) {
            object->BeforeDraw();
        }
        for (const auto& object : impl.m_AlphaVec) {
            object->BeforeDraw();
        }
        if (impl.m_ParticleManager) {
            impl.m_ParticleManager->BeforeDraw();
        }
        for (const auto& object : impl.m_SpriteVec) {
            object->BeforeDraw();
        }
        SortByKeyDescending(impl.m_SpriteVec, [](const GameObject& object) {
            return object.GetComponent<Transform>()->GetPosition().z;
        });

        // The alpha objects of the layers below 0 (the sky: a lit, blended sphere the whole
        // screen wide) are drawn after the opaque objects of the layers up to 0 (the game has no
        // opaque ones above) and before the alpha objects of layers 0 and above, not first. With
        // the depth test on the picture stays the same for every object inside the sky: where the
        // field covers a pixel the sky now fails the depth test instead of being shaded, blended
        // and overdrawn, elsewhere it blends over the background as before, and the later alpha
        // objects still blend over it. Particles handed over below 0 go with the next layer's.
        bool belowZeroDrawn = !impl.m_SkyAfterOpaque;
        const auto drawBelowZero = [&] {
            for (const int layer : layers) {
                if (layer >= 0) {
                    break;
                }
                DrawLayer(impl.m_AlphaVec, layer);
            }
            belowZeroDrawn = true;
        };
        for (const int layer : layers) {
            DrawLayer(impl.m_OpaqueVec, layer);
            if (!belowZeroDrawn) {
                if (layer < 0) {
                    continue;
                }
                drawBelowZero();
            }
            DrawLayer(impl.m_AlphaVec, layer);
            if (impl.m_ParticleManager) {
                impl.m_ParticleManager->Draw();
            }
        }
        if (!belowZeroDrawn) {
            drawBelowZero();
            if (impl.m_ParticleManager) {
                impl.m_ParticleManager->Draw();
            }
        }
        for (const auto& object : impl.m_SpriteVec) {
            object->Draw();
        }
        Draw();
        impl.m_DefaultRenderTarget->EndRenderTarget();
    }
    impl.m_DrawVec.clear();
    impl.m_SpriteVec.clear();
    impl.m_OpaqueVec.clear();
    impl.m_AlphaVec.clear();
    const auto children = impl.m_ChildStageVec;
    for (const auto& child : children) {
        child->DrawStage();
    }
}

namespace {

// Whether the viewport holds every pixel of a target of the given size.
bool CoversTarget(const gpu::Viewport& viewport, float width, float height) {
    return viewport.topLeftX <= 0.0f && viewport.topLeftY <= 0.0f &&
           viewport.topLeftX + viewport.width >= width && viewport.topLeftY + viewport.height >= height;
}

} // namespace

void Stage::DrawBackground() {
    const auto resources = GetCurrentDeviceResources();
    gpu::Context* context = resources->GetD3DDeviceContext();
    const auto& renderState = pImpl->m_RenderState;
    const ColorRGBA& colour = GetCurrentBackgroundColor();

    // An opaque colour blended over the whole target replaces every pixel with itself, as a clear
    // does: one step instead of a pass over every pixel (the same bytes on the GL backend, whose
    // pixel test holds it to that).
    if (colour.a == 1.0f && CoversTarget(GetCurrentViewport(), static_cast<float>(resources->GetWidth()),
                                         static_cast<float>(resources->GetHeight()))) {
        const float rgba[4] = {colour.r, colour.g, colour.b, colour.a};
        context->ClearRenderTargetView(pImpl->m_DefaultRenderTarget->GetRenderTargetView(), rgba);
        resources->InitializeStates(renderState);
        return;
    }

    SimpleDirectConstantBuffer constants{};
    constants.Color = colour;
    gpu::Buffer* constantBuffer = CBSimpleDirect::Instance()->GetBuffer();
    context->UpdateSubresource(constantBuffer, 0, nullptr, &constants, 0, 0);

    gpu::Buffer* vertexBuffers[1] = {pImpl->m_BackgroundVertexBuffer.get()};
    const std::uint32_t stride = sizeof(VertexPosition);
    const std::uint32_t offset = 0;
    context->SetVertexBuffers(0, 1, vertexBuffers, &stride, &offset);
    context->SetPrimitiveTopology(gpu::PrimitiveTopology::TriangleStrip);
    context->SetConstantBuffers(gpu::ShaderStage::Vertex, 0, 1, nullptr);
    context->SetConstantBuffers(gpu::ShaderStage::Pixel, 0, 1, &constantBuffer);
    context->SetVertexShader(VSSimpleDirect::Instance()->GetShader());
    context->SetPixelShader(PSSimpleDirect::Instance()->GetShader());
    context->SetInputLayout(VSSimpleDirect::Instance()->GetInputLayout());
    context->SetBlendState(renderState->GetOpaque(), nullptr, 0xFFFFFFFFu);
    context->SetDepthStencilState(renderState->GetDepthNone(), 0);
    // AlphaBlend, set last, is the one in force for the draw.
    context->SetBlendState(renderState->GetAlphaBlend(), nullptr, 0xFFFFFFFFu);
    context->Draw(pImpl->m_BackgroundVertexCount, 0);
    resources->InitializeStates(renderState);
}

} // namespace tessera
