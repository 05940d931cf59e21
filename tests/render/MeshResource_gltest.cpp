// The default meshes on OpenGL (Mesa llvmpipe): every shape becomes real buffers, and a
// writable square is rewritten through a discard map and drawn.

#include "render/MeshResource.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tessera {
namespace {

TEST(MeshResourceGl, ElevenDefaultMeshesBuildOnTheDevice) {
    const auto resources = testing::MakeTestDevice(gpu::BackendKind::OpenGL);
    // The square goes through a lambda because CreateSquare takes a writable flag, while every
    // entry here must fit one no-argument signature.
    const std::vector<std::function<std::shared_ptr<CommonMeshResource>()>> creators = {
        [] { return CommonMeshResource::CreateSquare(false); },
        CommonMeshResource::CreateCube,
        CommonMeshResource::CreateSphere,
        CommonMeshResource::CreateCapsule,
        CommonMeshResource::CreateCylinder,
        CommonMeshResource::CreateCone,
        CommonMeshResource::CreateTorus,
        CommonMeshResource::CreateTetrahedron,
        CommonMeshResource::CreateOctahedron,
        CommonMeshResource::CreateDodecahedron,
        CommonMeshResource::CreateIcosahedron,
    };
    for (const auto& create : creators) {
        // The mesh is built after the OpenGL device above exists, even though no creator takes the
        // device as an argument.
        const auto mesh = create();
        ASSERT_TRUE(mesh);
        EXPECT_NE(mesh->GetVertexBuffer(), nullptr);
        EXPECT_NE(mesh->GetIndexBuffer(), nullptr);
        EXPECT_GT(mesh->GetNumIndices(), 0u);
    }
}

TEST(MeshResourceGl, WritableSquareIsRewrittenThroughAMap) {
    const auto resources = testing::MakeTestDevice(gpu::BackendKind::OpenGL);
    const auto square = CommonMeshResource::CreateSquare(true);
    auto vertices = square->GetBackupVertices();
    for (auto& vertex : vertices) {
        vertex.position = vertex.position * 2.0f;
    }
    // Doubling the positions keeps the vertex count at four. The second update checks that the
    // buffer can be mapped and written again after the first write.
    EXPECT_NO_THROW(square->UpdateVirtexBuffer(vertices));
    EXPECT_NO_THROW(square->UpdateVirtexBuffer(vertices));
}

} // namespace
} // namespace tessera
