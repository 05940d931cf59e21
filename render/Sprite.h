#pragma once
// Draws its object as a textured, coloured quad in screen space, after every 3-D object of the
// view. The object's Transform places, scales and turns it in units of a number of pixels
// (32 in the game); the quad's own size, colours and texture coordinates are its four vertices.

#include "framework/Component.h"
#include "framework/MathTypes.h"
#include "render/VertexFormats.h"

#include <memory>
#include <string>
#include <vector>

namespace tessera {

class TextureResource;

class Sprite : public Component {
public:
    // Where the Transform's position (0, 0) lies on the view.
    enum OriginMode : int {
        TopLeft = 0,    // y down
        BottomLeft = 1, // y up
        Center = 2,     // y up; any other value too
    };

    // A quad of the given size (in units) centred on the object, in one colour, its texture
    // whole with (0, 0) at the top-left corner. Buffer failures throw BaseException.
    Sprite(const std::shared_ptr<GameObject>& gameObject, const ColorRGBA& color, float width, float height);
    ~Sprite() override;

    // An empty key throws BaseException; the registry's failures pass through.
    void SetTextureResource(const std::wstring& key);
    // Empty when none is set or it has gone.
    std::shared_ptr<TextureResource> GetTextureResource() const;

    bool IsWrapSampler() const;
    void SetWrapSampler(bool wrap);
    bool IsDepthTest() const;
    void SetDepthTest(bool depthTest);
    float GetPixelsPerUnit() const;
    void SetPixelsPerUnit(float pixels);
    int GetOriginMode() const;
    void SetOriginMode(int mode);

    // The first four vertices replace the quad's, in order; fewer than four throw
    // BaseException and change nothing.
    void UpdateVirtexBuffer(const std::vector<VertexPositionColorTexture>& vertices);
    // The quad's four vertices as last written.
    const std::vector<VertexPositionColorTexture>& GetVertices() const;

    // Quad units straight to clip space through the current view's viewport.
    void GetSpriteMatrix(Matrix4& matrix) const;

    void Update() override {}
    // Nothing without a texture.
    void Draw() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
