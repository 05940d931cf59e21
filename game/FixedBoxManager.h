#pragma once
// Draws every fixed box of the field as one textured mesh, built once from the stage's group
// "FIXED_BOX" after the floor is laid, and tints it by the play phase.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"
#include "render/VertexFormats.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessera {

class CommonMeshResource;
class Stage;

class FixedBoxManager : public GameObject {
public:
    // 16-bit indices reach 65536 vertices: 2730 boxes of 24.
    static constexpr std::size_t MaxBoxes = 65536 / 24;

    explicit FixedBoxManager(const std::shared_ptr<Stage>& stage);
    ~FixedBoxManager() override;

    // Joins the boxes of "FIXED_BOX" that still exist into the mesh and sets up its draw and
    // shadow. No box: no mesh and nothing to draw. More than MaxBoxes throws BaseException.
    void Create() override;
    // The diffuse colour of the play stage's phase.
    void Update() override;

    // The merged mesh of boxes given by their world matrices, in their order: a unit cube per box
    // moved into the world, 24 vertices and 36 indices each, its texture repeated once per repeat
    // length along x and z of the box's scale (sides once upwards).
    static void BuildMesh(const std::vector<Matrix4>& boxWorlds, float repeatX, float repeatZ,
                          std::vector<VertexPositionNormalTexture>& vertices,
                          std::vector<std::uint16_t>& indices);

    // Empty when the field has no box.
    std::shared_ptr<CommonMeshResource> GetMesh() const;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
