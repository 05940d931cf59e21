#pragma once
// A game object that draws a translucent textured cylinder with its own shaders and buffers. It
// keeps the base vertices of a unit cylinder and at every draw writes a reshaped copy into a
// dynamic vertex buffer, so the top and bottom diameters and the height can change at any time
// (a truncated cone). One pair of shaders, one input layout and one constant buffer serve every
// cylinder; each cylinder owns its vertex and index buffers.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"
#include "render/ShaderResource.h"
#include "render/VertexFormats.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tessera {

class Stage;

class VertexCylinder : public GameObject {
public:
    // Both shaders read it at slot 0; matrices go transposed, as for the framework's shaders.
    struct ConstantBuffer {
        Matrix4 World;
        Matrix4 View;
        Matrix4 Projection;
        ColorRGBA Color;
    };

    // rotation: Euler angles in radians.
    VertexCylinder(const std::shared_ptr<Stage>& stage, const Vector3& scale, const Vector3& rotation,
                   const Vector3& position);
    ~VertexCylinder() override;

    // The buffers, then the Transform; drawn in the sorted alpha pass.
    void Create() override;
    // The unit cylinder's base vertices, this cylinder's buffers and, for the first cylinder, the
    // shaders and the constant buffer. A missing shader file throws here.
    void CreateBuffers();
    // Writes the reshaped vertices into the vertex buffer.
    void VirtexUpdate();
    // The inner, far side, then the outer side over it, alpha-blended.
    void Draw() override;

    // An unregistered key throws. A texture gone by the draw leaves the cylinder untextured.
    void SetTexture(const std::wstring& key);

    // The vertices VirtexUpdate writes: a base vertex above the middle takes the top diameter and
    // sits at +Height / 2 for the top ring, one below takes the bottom diameter and -Height / 2.
    std::vector<VertexPositionTexture> ShapedVertices() const;
    const std::vector<VertexPositionTexture>& GetBaseVertices() const;
    // The constant buffer of a draw with the current camera.
    ConstantBuffer MakeConstants() const;

    float TopDiameter = 1.0f;
    float BottomDiameter = 1.0f;
    float Height = 1.0f;
    ColorRGBA Color = ColorRGBA(0.0f, 1.0f, 0.0f, 0.5f);

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

static_assert(sizeof(VertexCylinder::ConstantBuffer) == 208);
static_assert(offsetof(VertexCylinder::ConstantBuffer, View) == 64);
static_assert(offsetof(VertexCylinder::ConstantBuffer, Projection) == 128);
static_assert(offsetof(VertexCylinder::ConstantBuffer, Color) == 192);

TESSERA_CONSTANT_BUFFER(CBVertexCylinder, VertexCylinder::ConstantBuffer);
TESSERA_VERTEX_SHADER(VSVertexCylinder, VertexPositionTexture);
TESSERA_PIXEL_SHADER(PSVertexCylinder);

} // namespace tessera
