/*
 * Builds the game's screen pictures. SetUpScreenSprite places any game object and gives it a
 * centred white Sprite. SpriteQuad produces the four corners of a Sprite's quad. UISpriteObject
 * stores a position, scale and texture key until Create hands them to SetUpScreenSprite.
 */
#include "game/UISpriteObject.h"

#include "framework/Transform.h"
#include "render/Sprite.h"

namespace tessera {

std::shared_ptr<Sprite> SetUpScreenSprite(GameObject& object, const Vector3& position, const Vector3& scale,
                                          const std::wstring& textureKey) {
    const auto transform = object.GetComponent<Transform>();
    transform->SetPosition(position);
    transform->SetScale(scale);
    // Zero Euler angles replace any earlier rotation, so the picture is never left turned.
    transform->SetRotation(Quat4::FromEulerAngles(Vector3(0.0f, 0.0f, 0.0f)));

    auto sprite = object.AddComponent<Sprite>(ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 1.0f);
    if (textureKey != NoTextureKey) {
        sprite->SetTextureResource(textureKey);
    }
    // At 32 pixels per unit, the 1 by 1 quad covers 32 by 32 pixels at scale (1, 1, 1), matching
    // the screen units of the header.
    sprite->SetPixelsPerUnit(32.0f);
    sprite->SetOriginMode(Sprite::Center);
    object.SetAlphaEnabled(true);
    object.SetAlphaExEnabled(true);
    return sprite;
}

std::vector<VertexPositionColorTexture> SpriteQuad(const ColorRGBA& color, float bottom, float top, float u0,
                                                   float u1) {
    // v is 0 on the top corners and 1 on the bottom ones, so the texture stands upright. For
    // example, u0 0 and u1 0.5 show only its left half.
    return {
        {Vector3(-0.5f, top, 0.0f), color, {u0, 0.0f}},
        {Vector3(0.5f, top, 0.0f), color, {u1, 0.0f}},
        {Vector3(-0.5f, bottom, 0.0f), color, {u0, 1.0f}},
        {Vector3(0.5f, bottom, 0.0f), color, {u1, 1.0f}},
    };
}

struct UISpriteObject::Impl {
    Vector3 m_Position{};
    Vector3 m_Scale{};
    std::wstring m_TextureKey{};
};

UISpriteObject::UISpriteObject(const std::shared_ptr<Stage>& stage, const Vector3& position,
                               const Vector3& scale, const std::wstring& textureKey)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {
    pImpl->m_Position = position;
    pImpl->m_Scale = scale;
    pImpl->m_TextureKey = textureKey;
}

UISpriteObject::UISpriteObject(const std::shared_ptr<Stage>& stage, const Vector3& position)
    : UISpriteObject(stage, position, Vector3(1.0f, 1.0f, 1.0f), NoTextureKey) {}

UISpriteObject::~UISpriteObject() = default;

void UISpriteObject::Create() {
    // The returned Sprite is not kept here; it stays on the object as a component.
    SetUpScreenSprite(*this, pImpl->m_Position, pImpl->m_Scale, pImpl->m_TextureKey);
}

const Vector3& UISpriteObject::GetPosition() const {
    return pImpl->m_Position;
}
const Vector3& UISpriteObject::GetScale() const {
    return pImpl->m_Scale;
}
const std::wstring& UISpriteObject::GetTextureKey() const {
    return pImpl->m_TextureKey;
}

} // namespace tessera
