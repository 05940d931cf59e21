/*
 * Manages device meshes. MeshResource keeps a vertex buffer and a 16-bit index buffer in slots,
 * with their counts. CommonMeshResource fills them from position-normal-texture vertices. Every
 * creator makes the object, puts its vertices in the backup list, and calls CreateBuffers.
 * CreateBuffers builds both buffers, sets both counts, and drops the backup unless the mesh is
 * writable. UpdateVirtexBuffer later maps the writable buffer and overwrites it whole, checking
 * the new list against the backup's size.
 */
#include "render/MeshResource.h"

#include "framework/Exceptions.h"
#include "render/DeviceResources.h"
#include "render/VertexUtil.h"

#include <cstring>
#include <mutex>

namespace tessera {

// The slots are filled through VertexBufferSlot and IndexBufferSlot by the VertexUtil creators;
// the counts are set beside them.
struct MeshResource::Impl {
    OnceSlot<gpu::Buffer> m_VertexBuffer{};
    OnceSlot<gpu::Buffer> m_IndexBuffer{};
    std::uint32_t m_NumVertices = 0;
    std::uint32_t m_NumIndices = 0;
};

MeshResource::MeshResource() : pImpl(std::make_unique<Impl>()) {}
MeshResource::~MeshResource() = default;

gpu::Buffer* MeshResource::GetVertexBuffer() const {
    return pImpl->m_VertexBuffer.Get();
}
gpu::Buffer* MeshResource::GetIndexBuffer() const {
    return pImpl->m_IndexBuffer.Get();
}
std::uint32_t MeshResource::GetNumVertices() const {
    return pImpl->m_NumVertices;
}
std::uint32_t MeshResource::GetNumIndices() const {
    return pImpl->m_NumIndices;
}
// Protected so that derived meshes can build their own buffers and set the counts.
OnceSlot<gpu::Buffer>& MeshResource::VertexBufferSlot() {
    return pImpl->m_VertexBuffer;
}
OnceSlot<gpu::Buffer>& MeshResource::IndexBufferSlot() {
    return pImpl->m_IndexBuffer;
}
void MeshResource::SetNumVertices(std::uint32_t count) {
    pImpl->m_NumVertices = count;
}
void MeshResource::SetNumIndices(std::uint32_t count) {
    pImpl->m_NumIndices = count;
}

struct CommonMeshResource::Impl {
    // Holds the vertices that CreateBuffers reads. After creation it stays filled only for a
    // writable mesh.
    std::vector<VertexPositionNormalTexture> m_BackupVertices{};
    // Guards only the one-time creation of the two buffers.
    std::mutex m_Mutex{};
};

CommonMeshResource::CommonMeshResource() : pImpl(std::make_unique<Impl>()) {}
CommonMeshResource::~CommonMeshResource() = default;

const std::vector<VertexPositionNormalTexture>& CommonMeshResource::GetBackupVertices() const {
    return pImpl->m_BackupVertices;
}

// The backup must already hold the vertices; the indices come in as an argument.
void CommonMeshResource::CreateBuffers(const std::vector<std::uint16_t>& indices, bool accessWrite) {
    gpu::Device* device = GetCurrentDeviceResources()->GetD3DDevice();
    const auto& vertices = pImpl->m_BackupVertices;
    // A writable mesh gets a dynamic buffer so that UpdateVirtexBuffer can map it for writing.
    // Other meshes get a fixed one.
    if (accessWrite) {
        VertexUtil::CreateDynamicVertexBuffer(VertexBufferSlot(), pImpl->m_Mutex, device, vertices);
    } else {
        VertexUtil::CreatePrimitiveBuffer(VertexBufferSlot(), pImpl->m_Mutex, device, vertices);
    }
    SetNumVertices(static_cast<std::uint32_t>(vertices.size()));
    VertexUtil::CreatePrimitiveBuffer(IndexBufferSlot(), pImpl->m_Mutex, device, indices);
    SetNumIndices(static_cast<std::uint32_t>(indices.size()));
    // The clear comes after SetNumVertices has read the size; clearing earlier would record zero
    // vertices.
    if (!accessWrite) {
        pImpl->m_BackupVertices.clear();
    }
}

std::shared_ptr<CommonMeshResource>
CommonMeshResource::CreateFromVertices(const std::vector<VertexPositionNormalTexture>& vertices,
                                       const std::vector<std::uint16_t>& indices, bool accessWrite) {
    auto mesh = CreateObject<CommonMeshResource>();
    // Copied into the backup first, since CreateBuffers reads only the backup.
    mesh->pImpl->m_BackupVertices = vertices;
    mesh->CreateBuffers(indices, accessWrite);
    return mesh;
}

// The builder writes straight into the backup and a local index list. Meshes made this way are
// never writable.
std::shared_ptr<CommonMeshResource> CommonMeshResource::CreateFromBuilder(Builder builder) {
    auto mesh = CreateObject<CommonMeshResource>();
    std::vector<std::uint16_t> indices;
    builder(mesh->pImpl->m_BackupVertices, indices);
    mesh->CreateBuffers(indices, false);
    return mesh;
}

std::shared_ptr<CommonMeshResource> CommonMeshResource::CreateSquare(bool accessWrite) {
    auto mesh = CreateObject<CommonMeshResource>();
    const Vector3 normal(0.0f, 0.0f, -1.0f);
    // Corners run top-left, top-right, bottom-left, bottom-right, with texture v growing
    // downwards.
    mesh->pImpl->m_BackupVertices = {
        {Vector3(-0.5f, 0.5f, 0.0f), normal, TexCoord{0.0f, 0.0f}},
        {Vector3(0.5f, 0.5f, 0.0f), normal, TexCoord{1.0f, 0.0f}},
        {Vector3(-0.5f, -0.5f, 0.0f), normal, TexCoord{0.0f, 1.0f}},
        {Vector3(0.5f, -0.5f, 0.0f), normal, TexCoord{1.0f, 1.0f}},
    };
    // Two triangles, 0-1-2 and 1-3-2; both run clockwise as seen from -z.
    const std::vector<std::uint16_t> indices = {0, 1, 2, 1, 3, 2};
    mesh->CreateBuffers(indices, accessWrite);
    return mesh;
}

std::shared_ptr<CommonMeshResource> CommonMeshResource::CreateCube() {
    return CreateFromBuilder(&VertexUtil::CreateCube);
}
std::shared_ptr<CommonMeshResource> CommonMeshResource::CreateSphere() {
    return CreateFromBuilder(&VertexUtil::CreateSphere);
}
std::shared_ptr<CommonMeshResource> CommonMeshResource::CreateCapsule() {
    // A capture-less lambda converts to the Builder function pointer. This one runs the capsule
    // from y = -0.5 to y = 0.5.
    return CreateFromBuilder([](std::vector<VertexPositionNormalTexture>& vertices,
                                std::vector<std::uint16_t>& indices) {
        VertexUtil::CreateCapsule(Vector3(0.0f, -0.5f, 0.0f), Vector3(0.0f, 0.5f, 0.0f), vertices, indices);
    });
}
std::shared_ptr<CommonMeshResource> CommonMeshResource::CreateCylinder() {
    return CreateFromBuilder(
        [](std::vector<VertexPositionNormalTexture>& vertices, std::vector<std::uint16_t>& indices) {
            VertexUtil::CreateCylinder(1.0f, 1.0f, vertices, indices);
        });
}
std::shared_ptr<CommonMeshResource> CommonMeshResource::CreateCone() {
    return CreateFromBuilder(&VertexUtil::CreateCone);
}
std::shared_ptr<CommonMeshResource> CommonMeshResource::CreateTorus() {
    return CreateFromBuilder(&VertexUtil::CreateTorus);
}
std::shared_ptr<CommonMeshResource> CommonMeshResource::CreateTetrahedron() {
    return CreateFromBuilder(&VertexUtil::CreateTetrahedron);
}
std::shared_ptr<CommonMeshResource> CommonMeshResource::CreateOctahedron() {
    return CreateFromBuilder(&VertexUtil::CreateOctahedron);
}
std::shared_ptr<CommonMeshResource> CommonMeshResource::CreateDodecahedron() {
    return CreateFromBuilder(&VertexUtil::CreateDodecahedron);
}
std::shared_ptr<CommonMeshResource> CommonMeshResource::CreateIcosahedron() {
    return CreateFromBuilder(&VertexUtil::CreateIcosahedron);
}

void CommonMeshResource::UpdateVirtexBuffer(const std::vector<VertexPositionNormalTexture>& newVertices) {
    // The size is checked before anything is mapped, so a refused list leaves the buffer
    // untouched.
    if (newVertices.size() != pImpl->m_BackupVertices.size()) {
        throw BaseException(L"変更する頂点の数がバックアップと違います",
                            L"if (NewBuffer.size() != pImpl->m_BackupVertices.size())",
                            L"CommonMeshResource::UpdateVirtexBuffer()");
    }
    gpu::Context* context = GetCurrentDeviceResources()->GetD3DDeviceContext();
    gpu::MappedSubresource mapped;
    // WriteDiscard gives fresh memory with none of the old contents, which is why the whole list
    // is copied every time.
    const HRESULT hr = context->Map(GetVertexBuffer(), 0, gpu::MapType::WriteDiscard, 0, &mapped);
    if (Failed(hr) || !mapped.data) {
        throw BaseException(L"頂点のMapに失敗しました。", L"if(FAILED(pID3D11DeviceContext->Map()))",
                            L"CommonMeshResource::UpdateVirtexBuffer()");
    }
    // Copies count × sizeof(VertexPositionNormalTexture) bytes, the same size as the buffer made
    // from the backup.
    std::memcpy(mapped.data, newVertices.data(), newVertices.size() * sizeof(VertexPositionNormalTexture));
    context->Unmap(GetVertexBuffer(), 0);
}

} // namespace tessera
