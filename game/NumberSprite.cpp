/*
 * Draws one digit. Create makes the NUMBER_TX screen sprite at the stored position and scale.
 * Every Update rebuilds the sprite's quad from the current Digit's texture columns and Color, so a
 * change to either shows on the next frame.
 */
#include "game/NumberSprite.h"

#include "game/UISpriteObject.h"
#include "render/Sprite.h"

namespace tessera {

struct NumberSprite::Impl {
    Vector3 m_Position{};
    Vector3 m_Scale{};
};

NumberSprite::NumberSprite(const std::shared_ptr<Stage>& stage, const Vector3& scale, const Vector3& position,
                           int digit)
    : GameObject(stage), Digit(digit), pImpl(std::make_unique<Impl>()) {
    pImpl->m_Position = position;
    pImpl->m_Scale = scale;
}

NumberSprite::~NumberSprite() = default;

void NumberSprite::Create() {
    SetUpScreenSprite(*this, pImpl->m_Position, pImpl->m_Scale, L"NUMBER_TX");
}

void NumberSprite::CellColumns(int digit, float& u0, float& u1) {
    const unsigned cell = static_cast<unsigned>(digit) % 11u;
    // Digit 3 gives u0 = 3 * CellWidth, about 0.273, and u1 about 0.364.
    u0 = static_cast<float>(cell) * CellWidth;
    u1 = u0 + CellWidth;
}

void NumberSprite::Update() {
    float u0 = 0.0f;
    float u1 = 0.0f;
    CellColumns(Digit, u0, u1);
    GetComponent<Sprite>()->UpdateVirtexBuffer(SpriteQuad(Color, -0.5f, 0.5f, u0, u1));
}

} // namespace tessera
