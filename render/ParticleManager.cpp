/*
 * Collects particle quads each frame and draws them far to near. AddParticle turns an item into
 * four world-space corners plus its distance from the eye. Draw sorts the quads and writes them
 * into one dynamic vertex buffer; a fixed index buffer holds two triangles per quad. Draw then
 * issues one draw per run of neighbouring quads that share a texture, and empties the list. Create
 * must run before the first Draw, since it makes both buffers; they are remade with doubled
 * capacity when a frame brings more quads.
 */
#include "render/ParticleManager.h"

#include "framework/Stage.h"
#include "render/ConstantBuffers.h"
#include "render/DeviceResources.h"
#include "render/RenderState.h"
#include "render/ShaderResource.h"
#include "render/SpriteQuadDraw.h"
#include "render/TextureResource.h"

#include "render/Camera.h"
#include "render/VertexUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tessera {

namespace {

// One item, already in world space, with its distance from the eye and its texture.
struct Quad {
    float m_Distance = 0.0f;
    std::array<VertexPositionColorTexture, 4> m_Corners{};
    std::shared_ptr<TextureResource> m_Texture{};
};

// Neighbouring sorted quads that share a texture. Start and count are in quads and become index
// positions at six per quad.
struct Run {
    std::shared_ptr<TextureResource> m_Texture{};
    std::uint32_t m_Start = 0;
    std::uint32_t m_Count = 0;
};

// NaN sorts as the nearest, so the order stays strict.
float SortKey(float distance) {
    // NaN compares false both ways, which would break the strict order stable_sort needs. Minus
    // infinity sorts last in the far-to-near order, so such quads are drawn last.
    return std::isnan(distance) ? -std::numeric_limits<float>::infinity() : distance;
}

} // namespace

struct ParticleManager::Impl {
    // Counted in quads, at four vertices and six indices each.
    std::uint32_t m_Capacity = kInitialCapacity;
    std::shared_ptr<gpu::Buffer> m_VertexBuffer{};
    std::shared_ptr<gpu::Buffer> m_IndexBuffer{};
    // Depth testing is on by default, and texture coordinates are not wrapped.
    bool m_ZBufferUse = true;
    bool m_SamplerWrap = false;
    std::vector<Quad> m_Quads{};
};

ParticleManager::ParticleManager(const std::shared_ptr<Stage>& stage)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {}

ParticleManager::~ParticleManager() = default;

void ParticleManager::Create() {
    CreateBuffers();
    SetAlphaEnabled(true);
}

// The vertex contents here are placeholders that Draw overwrites; only the buffer size and the
// index pattern matter. Example: quad k = 2 owns vertices 8 to 11 and indices 8, 9, 10, 9, 11, 10.
void ParticleManager::CreateBuffers() {
    const std::uint32_t capacity = pImpl->m_Capacity;
    std::vector<VertexPositionColorTexture> vertices;
    std::vector<std::uint16_t> indices;
    vertices.reserve(capacity * 4);
    indices.reserve(capacity * 6);
    const ColorRGBA clear(1.0f, 1.0f, 1.0f, 0.0f);
    for (std::uint32_t k = 0; k < capacity; ++k) {
        vertices.emplace_back(Vector3(-0.5f, 0.5f, 0.0f), clear, TexCoord{0.0f, 0.0f});
        vertices.emplace_back(Vector3(0.5f, 0.5f, 0.0f), clear, TexCoord{1.0f, 0.0f});
        vertices.emplace_back(Vector3(-0.5f, -0.5f, 0.0f), clear, TexCoord{0.0f, 1.0f});
        vertices.emplace_back(Vector3(0.5f, -0.5f, 0.0f), clear, TexCoord{1.0f, 1.0f});
        const auto base = static_cast<std::uint16_t>(k * 4);
        for (const std::uint16_t corner : {0, 1, 2, 1, 3, 2}) {
            indices.push_back(static_cast<std::uint16_t>(base + corner));
        }
    }
    gpu::Device* device = GetCurrentDeviceResources()->GetD3DDevice();
    // The vertex buffer is dynamic so Draw can map it; the index buffer never changes. On a regrow
    // both pointers are replaced.
    VertexUtil::CreateDynamicVertexBuffer(device, vertices, pImpl->m_VertexBuffer);
    VertexUtil::CreatePrimitiveBuffer(device, indices, pImpl->m_IndexBuffer);
}

void ParticleManager::AddParticle(const ParticleItem& item, int drawOption, const Vector3& emitterPos,
                                  const std::shared_ptr<TextureResource>& texture) {
    // Needs a stage with a current camera. The distance is taken to the item's centre, emitter
    // plus local position.
    const auto camera = GetStage()->GetCurrentCamera();
    const Vector3 eye = camera->GetEye();
    const Vector3 at = camera->GetAt();
    const Vector3 centre = emitterPos + item.m_LocalPos;
    Quad quad;
    quad.m_Distance = (eye - centre).Length();

    // Turns +z towards the direction: the inverse of a look-at from the origin.
    const auto facing = [](Vector3 direction) {
        // The horizontal length is measured before normalising. Under 0.1, the direction is near
        // vertical and a +y up would be almost parallel to it, so +z is used.
        const float flat = std::sqrt(direction.x * direction.x + direction.z * direction.z);
        const Vector3 up = flat < 0.1f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 1.0f, 0.0f);
        direction.Normalize();
        Matrix4 look;
        look.LookAt(Vector3(0.0f, 0.0f, 0.0f), direction, up);
        look.Inverse();
        Quat4 rotation = look.GetQuaternion();
        rotation.Normalize();
        return rotation;
    };
    Quat4 rotation;
    switch (drawOption) {
    case 0:
        // Every quad faces the same view direction, so they all lie parallel.
        rotation = facing(at - eye);
        break;
    case 1:
        // Each quad turns towards the eye on its own.
        rotation = facing(centre - eye);
        break;
    case 2: {
        const Vector3 direction = (centre - eye).Normalized();
        // Yaw only. atan2(x, z) of the direction gives the turn about y; for example, (1, 0, 0)
        // gives π/2.
        rotation = Quat4::FromEulerAngles(Vector3(0.0f, std::atan2(direction.x, direction.z), 0.0f));
        rotation.Normalize();
        break;
    }
    case 3:
        rotation = item.m_LocalQt;
        rotation.Normalize();
        break;
    default:
        // Any other option keeps the default-constructed rotation.
        break;
    }
    Matrix4 world;
    // The z scale is 1 because the quad is flat. The emitter position is added after the
    // transform, at each corner.
    world.ScaleRotateTranslate(Vector3(item.m_LocalScaleX, item.m_LocalScaleY, 1.0f), rotation,
                               item.m_LocalPos);
    const float left = item.m_UVLeftTopU;
    const float top = item.m_UVLeftTopV;
    const float right = item.m_UVRightBottomU;
    const float bottom = item.m_UVRightBottomV;
    // Same corner layout as the buffer's placeholder quad, with the item's texture rectangle.
    const std::array<std::pair<Vector3, TexCoord>, 4> corners = {{
        {Vector3(-0.5f, 0.5f, 0.0f), TexCoord{left, top}},
        {Vector3(0.5f, 0.5f, 0.0f), TexCoord{right, top}},
        {Vector3(-0.5f, -0.5f, 0.0f), TexCoord{left, bottom}},
        {Vector3(0.5f, -0.5f, 0.0f), TexCoord{right, bottom}},
    }};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        quad.m_Corners[i] = VertexPositionColorTexture(TransformPoint(corners[i].first, world) + emitterPos,
                                                       item.m_Color, corners[i].second);
    }
    quad.m_Texture = texture;
    pImpl->m_Quads.push_back(std::move(quad));
}

void ParticleManager::Draw() {
    auto& quads = pImpl->m_Quads;
    if (quads.empty()) {
        return;
    }
    // Far to near; equal distances keep the order they came in.
    std::stable_sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) {
        return SortKey(a.m_Distance) > SortKey(b.m_Distance);
    });
    // More than the 16-bit indices reach: the farthest are dropped, the game goes on.
    if (quads.size() > kMaxQuads) {
        // The farthest quads sit at the front after sorting; erasing from there keeps the
        // kMaxQuads nearest.
        quads.erase(quads.begin(), quads.end() - kMaxQuads);
    }
    const auto count = static_cast<std::uint32_t>(quads.size());
    if (pImpl->m_Capacity < count) {
        std::uint32_t capacity = pImpl->m_Capacity;
        // Doubles until the quads fit. Example: capacity c with 3c quads grows to 2c, then 4c.
        while (capacity < count) {
            capacity *= 2;
        }
        pImpl->m_Capacity = capacity;
        CreateBuffers();
    }

    gpu::Context* context = GetCurrentDeviceResources()->GetD3DDeviceContext();
    gpu::MappedSubresource mapped{};
    // A throw here leaves the list filled; it is not cleared.
    if (Failed(context->Map(pImpl->m_VertexBuffer.get(), 0, gpu::MapType::WriteDiscard, 0, &mapped))) {
        throw BaseException(L"頂点のMapに失敗しました。", L"if(FAILED(pID3D11DeviceContext->Map()))",
                            L"ParticleManager::Draw()");
    }
    auto* vertices = static_cast<VertexPositionColorTexture*>(mapped.data);
    std::vector<Run> runs;
    // Textures are compared by pointer, so two resource objects with the same image still start
    // separate runs.
    Run run{quads.front().m_Texture, 0, 0};
    for (std::uint32_t i = 0; i < count; ++i) {
        if (quads[i].m_Texture != run.m_Texture) {
            runs.push_back(run);
            run = Run{quads[i].m_Texture, i, 0};
        }
        // Quad i fills vertices 4i to 4i + 3, which the index buffer reaches from index 6i.
        std::copy(quads[i].m_Corners.begin(), quads[i].m_Corners.end(), vertices + 4 * i);
        ++run.m_Count;
    }
    runs.push_back(run);
    context->Unmap(pImpl->m_VertexBuffer.get(), 0);
    // Cleared before drawing, so the next frame starts empty.
    quads.clear();
    for (const Run& each : runs) {
        // Example: textures A, A, B give A at index 0 with 12 indices and B at index 12 with 6.
        DrawParticles(each.m_Texture, each.m_Start * 6, each.m_Count * 6);
    }
}

void ParticleManager::DrawParticles(const std::shared_ptr<TextureResource>& texture, std::uint32_t startIndex,
                                    std::uint32_t indexCount) {
    const auto stage = GetStage();
    if (!stage) {
        return;
    }
    const auto camera = stage->GetCurrentCamera();
    Matrix4 viewProjection = camera->GetViewMatrix();
    viewProjection *= camera->GetProjMatrix();
    // A run without a texture draws nothing.
    if (!texture) {
        return;
    }
    SpriteQuadDraw draw;
    draw.renderState = stage->GetRenderState();
    draw.transform = viewProjection;
    draw.vertexBuffer = pImpl->m_VertexBuffer.get();
    draw.indexBuffer = pImpl->m_IndexBuffer.get();
    draw.texture = texture->GetShaderResourceView();
    draw.wrapSampler = pImpl->m_SamplerWrap;
    draw.depthTest = pImpl->m_ZBufferUse;
    // Both alpha switches come from the object's own settings; Create turns the first on.
    draw.alpha = IsAlphaEnabled();
    draw.alphaEx = IsAlphaExEnabled();
    draw.indexCount = indexCount;
    draw.startIndex = startIndex;
    DrawSpriteQuads(draw);
}

std::uint32_t ParticleManager::GetCapacity() const {
    return pImpl->m_Capacity;
}

std::size_t ParticleManager::GetQuadCount() const {
    return pImpl->m_Quads.size();
}

bool ParticleManager::IsZBufferUse() const {
    return pImpl->m_ZBufferUse;
}

void ParticleManager::SetZBufferUse(bool use) {
    pImpl->m_ZBufferUse = use;
}

bool ParticleManager::IsSamplerWrap() const {
    return pImpl->m_SamplerWrap;
}

void ParticleManager::SetSamplerWrap(bool wrap) {
    pImpl->m_SamplerWrap = wrap;
}

} // namespace tessera
