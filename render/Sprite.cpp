/*
 * Draws a screen-space textured quad. The constructor builds a four-corner dynamic vertex buffer
 * and a six-index buffer for the given size and colour, and keeps a CPU copy of the corners.
 * UpdateVirtexBuffer rewrites the first four corners in both the buffer and the copy. On Draw,
 * GetSpriteMatrix maps the transform's position, rotation and scale into clip space from the
 * viewport size and the pixels-per-unit value. The quad then goes to DrawSpriteQuads with the
 * texture, sampler, depth and alpha switches, unless blending would leave it invisible.
 */
#include "render/Sprite.h"

#include "framework/App.h"
#include "framework/GameObject.h"
#include "framework/Stage.h"
#include "render/DeviceResources.h"
#include "render/RenderState.h"
#include "render/ShaderResource.h"
#include "render/SpriteQuadDraw.h"
#include "render/TextureResource.h"
#include "render/VertexUtil.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace tessera {

struct Sprite::Impl {
    OnceSlot<gpu::Buffer> m_VertexBuffer{};
    OnceSlot<gpu::Buffer> m_IndexBuffer{};
    // Two triangles of three indices each.
    std::uint32_t m_NumIndices = 6;
    std::weak_ptr<TextureResource> m_TextureResource{};
    bool m_WrapSampler = false;
    bool m_DepthTest = false;
    // Viewport pixels per world unit: a 1280-pixel-wide viewport at 32 is 40 units across.
    float m_PixelsPerUnit = 32.0f;
    // TopLeft by default: positions count right and down from the viewport's top-left corner.
    int m_OriginMode = TopLeft;
    // What the vertex buffer holds, for reading back without the device.
    std::vector<VertexPositionColorTexture> m_Vertices{};
    // Passed to VertexUtil while the buffers are created.
    std::mutex m_Mutex{};
};

Sprite::Sprite(const std::shared_ptr<GameObject>& gameObject, const ColorRGBA& color, float width,
               float height)
    : Component(gameObject), pImpl(std::make_unique<Impl>()) {
    const float halfWidth = width * 0.5f;
    const float halfHeight = height * 0.5f;
    // Corners in the order top-left, top-right, bottom-left, bottom-right, centred on the origin,
    // with texture coordinates from (0,0) at top-left to (1,1) at bottom-right.
    const std::vector<VertexPositionColorTexture> vertices = {
        {Vector3(-halfWidth, halfHeight, 0.0f), color, {0.0f, 0.0f}},
        {Vector3(halfWidth, halfHeight, 0.0f), color, {1.0f, 0.0f}},
        {Vector3(-halfWidth, -halfHeight, 0.0f), color, {0.0f, 1.0f}},
        {Vector3(halfWidth, -halfHeight, 0.0f), color, {1.0f, 1.0f}},
    };
    // Triangles 0-1-2 and 1-3-2 cover the quad with the same winding.
    const std::vector<std::uint16_t> indices = {0, 1, 2, 1, 3, 2};
    gpu::Device* device = GetCurrentDeviceResources()->GetD3DDevice();
    // Dynamic, so UpdateVirtexBuffer can Map it with write-discard.
    VertexUtil::CreateDynamicVertexBuffer(pImpl->m_VertexBuffer, pImpl->m_Mutex, device, vertices);
    VertexUtil::CreatePrimitiveBuffer(pImpl->m_IndexBuffer, pImpl->m_Mutex, device, indices);
    pImpl->m_NumIndices = static_cast<std::uint32_t>(indices.size());
    pImpl->m_Vertices = vertices;
}

Sprite::~Sprite() = default;

void Sprite::SetTextureResource(const std::wstring& key) {
    if (key.empty()) {
        throw BaseException(L"テクスチャキーが空白です", L"if (ResKey == L\"\"",
                            L"Sprite::SetTextureResource()");
    }
    pImpl->m_TextureResource = App::GetApp()->GetResource<TextureResource>(key);
}

std::shared_ptr<TextureResource> Sprite::GetTextureResource() const {
    return pImpl->m_TextureResource.lock();
}

bool Sprite::IsWrapSampler() const {
    return pImpl->m_WrapSampler;
}
void Sprite::SetWrapSampler(bool wrap) {
    pImpl->m_WrapSampler = wrap;
}
bool Sprite::IsDepthTest() const {
    return pImpl->m_DepthTest;
}
void Sprite::SetDepthTest(bool depthTest) {
    pImpl->m_DepthTest = depthTest;
}
float Sprite::GetPixelsPerUnit() const {
    return pImpl->m_PixelsPerUnit;
}
void Sprite::SetPixelsPerUnit(float pixels) {
    pImpl->m_PixelsPerUnit = pixels;
}
int Sprite::GetOriginMode() const {
    return pImpl->m_OriginMode;
}
void Sprite::SetOriginMode(int mode) {
    pImpl->m_OriginMode = mode;
}

void Sprite::UpdateVirtexBuffer(const std::vector<VertexPositionColorTexture>& vertices) {
    // More than four vertices are accepted, but only the first four are written.
    if (vertices.size() < 4) {
        throw BaseException(L"変更する頂点の数が足りません", L"if (NewBuffer.size() < 4)",
                            L"Sprite::UpdateVirtexBuffer()");
    }
    gpu::Context* context = GetCurrentDeviceResources()->GetD3DDeviceContext();
    gpu::Buffer* buffer = pImpl->m_VertexBuffer.Get();
    gpu::MappedSubresource mapped{};
    // WriteDiscard hands back fresh memory, so all four corners have to be written each time.
    if (Failed(context->Map(buffer, 0, gpu::MapType::WriteDiscard, 0, &mapped))) {
        throw BaseException(L"頂点のMapに失敗しました。", L"if(FAILED(pID3D11DeviceContext->Map()))",
                            L"Sprite::UpdateVirtexBuffer()");
    }
    // Exactly four vertices, the size of the buffer the constructor made.
    std::memcpy(mapped.data, vertices.data(), 4 * sizeof(VertexPositionColorTexture));
    context->Unmap(buffer, 0);
    // The copy changes only after Map succeeds, so a failed Map leaves it matching the buffer.
    pImpl->m_Vertices.assign(vertices.begin(), vertices.begin() + 4);
}

const std::vector<VertexPositionColorTexture>& Sprite::GetVertices() const {
    return pImpl->m_Vertices;
}

void Sprite::GetSpriteMatrix(Matrix4& matrix) const {
    const auto owner = GetGameObject();
    const gpu::Viewport& viewport = owner->GetStage()->GetCurrentViewport();
    // A 1280 x 720 viewport at 32 pixels per unit gives 40 x 22.5 units.
    const float unitsAcross = viewport.width / pImpl->m_PixelsPerUnit;
    const float unitsDown = viewport.height / pImpl->m_PixelsPerUnit;

    const Matrix4& world = owner->GetComponent<Transform>()->GetWorldMatrix();
    const Vector3 scale = world.GetScale();
    const Quat4 rotation = world.GetQuaternion();
    const Vector3 position = world.GetTranslation();

    // Scales units to a 0 to 2 range across the viewport: x of 20 out of 40 units gives 1.
    float x = 2.0f * position.x / unitsAcross;
    float y = 2.0f * position.y / unitsDown;
    switch (pImpl->m_OriginMode) {
    // TopLeft shifts x to -1..1 and flips y so it grows downward: y of 0 becomes 1, the top edge.
    // BottomLeft keeps y growing upward from -1. Any other mode keeps the scaled values, so
    // position (0,0) lands at the viewport centre.
    case TopLeft:
        x -= 1.0f;
        y = 1.0f - y;
        break;
    case BottomLeft:
        x -= 1.0f;
        y -= 1.0f;
        break;
    default:
        break;
    }
    // Depth is clamped into clip space's 0 to 1.
    const float z = std::clamp(position.z, 0.0f, 1.0f);

    Matrix4 inUnits;
    // Scale is doubled because clip space spans 2 across the viewport: a quad 4 units wide at
    // scale 1 in a 40-unit viewport spans 2*4/40 = 0.2, a tenth of the width.
    inUnits.ScaleRotateTranslate(Vector3(2.0f * scale.x, 2.0f * scale.y, 1.0f), rotation, Vector3());
    Matrix4 toClip;
    toClip.MakeScale(Vector3(1.0f / unitsAcross, 1.0f / unitsDown, 1.0f));
    Matrix4 move;
    move.MakeTranslation(Vector3(x, y, z));
    // The rotation happens in units, before the uneven scale to clip space, so a rotated quad
    // keeps its shape on a non-square viewport.
    matrix = inUnits * toClip * move;
}

namespace {

// Whether the quad leaves the colour of every pixel under it as it was: with no alpha at any
// corner the straight alpha blend keeps the destination's colour whatever the quad's colour; the
// premultiplied one adds the quad's colour, so that has to be zero too.
bool LeavesColourAlone(const std::vector<VertexPositionColorTexture>& vertices, bool straightAlpha) {
    return std::all_of(
        vertices.begin(), vertices.end(), [straightAlpha](const VertexPositionColorTexture& vertex) {
            // These are exact comparisons: any alpha above zero, however small, means the quad is
            // drawn.
            return vertex.color.a == 0.0f &&
                   (straightAlpha ||
                    (vertex.color.r == 0.0f && vertex.color.g == 0.0f && vertex.color.b == 0.0f));
        });
}

} // namespace

void Sprite::Draw() {
    const auto owner = GetGameObject();
    const auto stage = owner->GetStage();
    if (!stage) {
        return;
    }
    // A faded-out panel over the whole screen costs a full pass for nothing: it leaves every
    // pixel's colour as it was and, without the depth test, writes no depth either. The straight
    // alpha blend would still write the quad's alpha into the target's alpha channel, which
    // nothing reads: no blend takes the destination's alpha and the window shows the colour only.
    if (owner->IsAlphaEnabled() && !pImpl->m_DepthTest &&
        LeavesColourAlone(pImpl->m_Vertices, owner->IsAlphaExEnabled())) {
        return;
    }
    Matrix4 spriteMatrix;
    GetSpriteMatrix(spriteMatrix);
    const auto texture = GetTextureResource();
    // A sprite without a texture draws nothing.
    if (!texture) {
        return;
    }

    SpriteQuadDraw draw;
    draw.renderState = stage->GetRenderState();
    draw.transform = spriteMatrix;
    draw.vertexBuffer = pImpl->m_VertexBuffer.Get();
    draw.indexBuffer = pImpl->m_IndexBuffer.Get();
    draw.texture = texture->GetShaderResourceView();
    draw.wrapSampler = pImpl->m_WrapSampler;
    draw.depthTest = pImpl->m_DepthTest;
    draw.alpha = owner->IsAlphaEnabled();
    draw.alphaEx = owner->IsAlphaExEnabled();
    // Six indices from the constructor.
    draw.indexCount = pImpl->m_NumIndices;
    DrawSpriteQuads(draw);
}

} // namespace tessera
