#pragma once
// A picture on the screen: a game object whose Sprite shows one registered texture, placed in screen
// units. A unit is 32 pixels, the origin is the centre of the view, y grows upwards, and a quad of
// scale (sx, sy) covers sx by sy units around the position; the visible area of the 960 x 540 view
// is x from -15 to 15 and y from -8.4375 to 8.4375. The position's z orders the pictures: a smaller
// z lies on top.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"
#include "render/VertexFormats.h"

#include <memory>
#include <string>
#include <vector>

namespace tessera {

class Sprite;

// The texture key that stands for no texture: such a picture is drawn only once a texture is set.
inline constexpr const wchar_t* NoTextureKey = L"hoge";

// Places the object in screen units and gives it a white screen Sprite with the texture (none for
// NoTextureKey), blended with straight alpha. Every screen picture of the game is set up this way.
std::shared_ptr<Sprite> SetUpScreenSprite(GameObject& object, const Vector3& position, const Vector3& scale,
                                          const std::wstring& textureKey);

// The four corners of a sprite's quad in the order the Sprite keeps them (top left, top right,
// bottom left, bottom right), x from -0.5 to 0.5 and y from bottom to top, all in one colour, with
// the texture's columns u0 to u1 and its whole height.
std::vector<VertexPositionColorTexture> SpriteQuad(const ColorRGBA& color, float bottom = -0.5f,
                                                   float top = 0.5f, float u0 = 0.0f, float u1 = 1.0f);

class UISpriteObject : public GameObject {
public:
    UISpriteObject(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& scale,
                   const std::wstring& textureKey);
    // Scale (1, 1, 1) and no texture, for owners that size and dress the picture themselves.
    UISpriteObject(const std::shared_ptr<Stage>& stage, const Vector3& position);
    ~UISpriteObject() override;

    // A derived class calls it first from its own Create.
    void Create() override;

    const Vector3& GetPosition() const;
    const Vector3& GetScale() const;
    const std::wstring& GetTextureKey() const;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
