#pragma once
// Indexed triangle meshes on the device: a vertex buffer and a 16-bit index buffer with their
// counts. CommonMeshResource holds position-normal-texture vertices and makes the default
// shapes; a writable one keeps the vertices it was made with, and every rewrite must bring as
// many.

#include "framework/BaseResource.h"
#include "platform/gpu/GpuObjects.h"
#include "render/ShaderResource.h"
#include "render/VertexFormats.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessera {

class MeshResource : public BaseResource {
public:
    MeshResource();
    ~MeshResource() override;

    virtual bool IsSkinned() const { return false; }

    // Not null once a creator has returned. Stride: sizeof(VertexPositionNormalTexture).
    gpu::Buffer* GetVertexBuffer() const;
    // 16-bit indices of a triangle list.
    gpu::Buffer* GetIndexBuffer() const;
    std::uint32_t GetNumVertices() const;
    std::uint32_t GetNumIndices() const;

protected:
    OnceSlot<gpu::Buffer>& VertexBufferSlot();
    OnceSlot<gpu::Buffer>& IndexBufferSlot();
    void SetNumVertices(std::uint32_t count);
    void SetNumIndices(std::uint32_t count);

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

class CommonMeshResource : public MeshResource {
public:
    CommonMeshResource();
    ~CommonMeshResource() override;

    bool IsSkinned() const override { return false; }

    // Failures (an empty list among them) throw BaseException and leave no mesh behind.
    static std::shared_ptr<CommonMeshResource>
    CreateFromVertices(const std::vector<VertexPositionNormalTexture>& vertices,
                       const std::vector<std::uint16_t>& indices, bool accessWrite = false);
    // The unit square in the XY plane facing -z.
    static std::shared_ptr<CommonMeshResource> CreateSquare(bool accessWrite);
    static std::shared_ptr<CommonMeshResource> CreateCube();
    static std::shared_ptr<CommonMeshResource> CreateSphere();
    static std::shared_ptr<CommonMeshResource> CreateCapsule();
    static std::shared_ptr<CommonMeshResource> CreateCylinder();
    static std::shared_ptr<CommonMeshResource> CreateCone();
    static std::shared_ptr<CommonMeshResource> CreateTorus();
    static std::shared_ptr<CommonMeshResource> CreateTetrahedron();
    static std::shared_ptr<CommonMeshResource> CreateOctahedron();
    static std::shared_ptr<CommonMeshResource> CreateDodecahedron();
    static std::shared_ptr<CommonMeshResource> CreateIcosahedron();

    // Rewrites the whole vertex buffer of a writable mesh. The count must equal the backup's, so
    // a mesh that is not writable (empty backup) refuses any non-empty list.
    void UpdateVirtexBuffer(const std::vector<VertexPositionNormalTexture>& newVertices);

    // The vertices the mesh was made with; empty unless it is writable.
    const std::vector<VertexPositionNormalTexture>& GetBackupVertices() const;

private:
    using Builder = void (*)(std::vector<VertexPositionNormalTexture>&, std::vector<std::uint16_t>&);
    static std::shared_ptr<CommonMeshResource> CreateFromBuilder(Builder builder);
    void CreateBuffers(const std::vector<std::uint16_t>& indices, bool accessWrite);

    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
