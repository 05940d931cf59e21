/*
 * Checks on the Null backend how CommonMeshResource turns vertex and index lists into GPU buffers.
 * The default shapes are compared byte for byte with the lists VertexUtil builds, and writable
 * meshes must keep a backup and accept rewrites only of the same length. Empty lists must fail
 * with the CreateBuffer failure text. Expected exception texts are rebuilt with Joined to match
 * the message, condition and function lines of BaseException text. The last test goes past the
 * mesh class to the VertexUtil buffer helpers, including the once-only form that fills a slot
 * under a mutex.
 */
#include "render/MeshResource.h"

#include "RenderTestSupport.h"
#include "render/VertexUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessera {
namespace {

using Vertices = std::vector<VertexPositionNormalTexture>;
using Indices = std::vector<std::uint16_t>;

// Separates the three parts with CRLF, so the comparison with e.GetText() fails if the exception
// joins them any other way.
std::wstring Joined(const std::wstring& message, const std::wstring& condition,
                    const std::wstring& function) {
    return message + L"\r\n" + condition + L"\r\n" + function;
}

// Copies the raw element bytes, padding included, so the result can be compared with
// GetContents(); 3 uint16 indices give 6 bytes.
template <typename T> std::vector<std::uint8_t> BytesOf(const std::vector<T>& elements) {
    std::vector<std::uint8_t> bytes(elements.size() * sizeof(T));
    std::memcpy(bytes.data(), elements.data(), bytes.size());
    return bytes;
}

std::wstring BufferFailure(const wchar_t* function) {
    // Every buffer helper reports the same message and condition, so only the function line varies
    // between cases.
    return Joined(L"バッファ作成に失敗しました。", L"if(FAILED(pDx11Device->CreateBuffer()))", function);
}

class MeshResourceTest : public ::testing::Test {
protected:
    // A Null-backend device is enough here, because its buffers still report descriptions and
    // contents, and every test reads those back.
    void SetUp() override { m_Resources = testing::MakeTestDevice(gpu::BackendKind::Null); }

    std::shared_ptr<DeviceResources> m_Resources;
};

// One row per default shape. The key only labels the trace, create makes the mesh and build fills
// the reference lists. A null build means there is no VertexUtil counterpart, so the shape is
// checked by fixed counts instead.
struct DefaultMesh {
    const char* key;
    std::function<std::shared_ptr<CommonMeshResource>()> create;
    std::function<void(Vertices&, Indices&)> build;
};

const std::vector<DefaultMesh>& DefaultMeshes() {
    // Built once, on the first call. The capsule and cylinder entries wrap VertexUtil in lambdas
    // that pass the arguments the default mesh must match: ends at y = -0.5 and 0.5, and 1.0, 1.0.
    static const std::vector<DefaultMesh> meshes = {
        {"DEFAULT_SQUARE", [] { return CommonMeshResource::CreateSquare(false); }, nullptr},
        {"DEFAULT_CUBE", CommonMeshResource::CreateCube, VertexUtil::CreateCube},
        {"DEFAULT_SPHERE", CommonMeshResource::CreateSphere, VertexUtil::CreateSphere},
        {"DEFAULT_CAPSULE", CommonMeshResource::CreateCapsule,
         [](Vertices& v, Indices& i) {
             VertexUtil::CreateCapsule({0, -0.5f, 0}, {0, 0.5f, 0}, v, i);
         }},
        {"DEFAULT_CYLINDER", CommonMeshResource::CreateCylinder,
         [](Vertices& v, Indices& i) { VertexUtil::CreateCylinder(1.0f, 1.0f, v, i); }},
        {"DEFAULT_CONE", CommonMeshResource::CreateCone, VertexUtil::CreateCone},
        {"DEFAULT_TORUS", CommonMeshResource::CreateTorus, VertexUtil::CreateTorus},
        {"DEFAULT_TETRAHEDRON", CommonMeshResource::CreateTetrahedron, VertexUtil::CreateTetrahedron},
        {"DEFAULT_OCTAHEDRON", CommonMeshResource::CreateOctahedron, VertexUtil::CreateOctahedron},
        {"DEFAULT_DODECAHEDRON", CommonMeshResource::CreateDodecahedron, VertexUtil::CreateDodecahedron},
        {"DEFAULT_ICOSAHEDRON", CommonMeshResource::CreateIcosahedron, VertexUtil::CreateIcosahedron},
    };
    return meshes;
}

TEST_F(MeshResourceTest, DefaultMeshesHoldTheirShapesInFixedBuffers) {
    for (const auto& entry : DefaultMeshes()) {
        SCOPED_TRACE(entry.key);
        const auto mesh = entry.create();
        ASSERT_TRUE(mesh);
        EXPECT_FALSE(mesh->IsSkinned());
        EXPECT_TRUE(mesh->GetBackupVertices().empty());
        gpu::Buffer* vertexBuffer = mesh->GetVertexBuffer();
        gpu::Buffer* indexBuffer = mesh->GetIndexBuffer();
        ASSERT_NE(vertexBuffer, nullptr);
        ASSERT_NE(indexBuffer, nullptr);
        EXPECT_EQ(vertexBuffer->GetDesc().usage, gpu::Usage::Default);
        EXPECT_EQ(vertexBuffer->GetDesc().bindFlags, gpu::BindFlag::VertexBuffer);
        // Default usage with no CPU access makes these fixed buffers, which is why mapping one for
        // an update fails in a later test.
        EXPECT_EQ(vertexBuffer->GetDesc().cpuAccessFlags, 0u);
        EXPECT_EQ(indexBuffer->GetDesc().usage, gpu::Usage::Default);
        EXPECT_EQ(indexBuffer->GetDesc().bindFlags, gpu::BindFlag::IndexBuffer);
        // Each VertexPositionNormalTexture takes 32 bytes (three floats of position, three of
        // normal and two of texture) and each uint16 index takes 2. The 24-vertex octahedron below
        // therefore needs 768 bytes.
        EXPECT_EQ(vertexBuffer->GetDesc().byteWidth, mesh->GetNumVertices() * 32u);
        EXPECT_EQ(indexBuffer->GetDesc().byteWidth, mesh->GetNumIndices() * 2u);
        if (entry.build) {
            Vertices vertices;
            Indices indices;
            entry.build(vertices, indices);
            EXPECT_EQ(mesh->GetNumVertices(), vertices.size());
            EXPECT_EQ(mesh->GetNumIndices(), indices.size());
            EXPECT_EQ(vertexBuffer->GetContents(), BytesOf(vertices));
            EXPECT_EQ(indexBuffer->GetContents(), BytesOf(indices));
        } else {
            // The square has 4 corners and two triangles, 0-1-2 and 1-3-2, which share the 1-2
            // edge.
            EXPECT_EQ(mesh->GetNumVertices(), 4u);
            EXPECT_EQ(mesh->GetNumIndices(), 6u);
            EXPECT_EQ(indexBuffer->GetContents(), BytesOf(Indices{0, 1, 2, 1, 3, 2}));
        }
    }
}

TEST_F(MeshResourceTest, WritableSquareKeepsItsVerticesAndTakesRewritesOfTheSameCount) {
    const auto square = CommonMeshResource::CreateSquare(true);
    const Vertices& backup = square->GetBackupVertices();
    ASSERT_EQ(backup.size(), 4u);
    // Corner 0 is top-left and corner 3 bottom-right, and the normal faces -z. Texture coordinates
    // run from 0 to 1 across the square, as corners 1 and 2 show.
    EXPECT_EQ(backup[0].position, Vector3(-0.5f, 0.5f, 0));
    EXPECT_EQ(backup[3].position, Vector3(0.5f, -0.5f, 0));
    EXPECT_EQ(backup[3].normal, Vector3(0, 0, -1));
    EXPECT_EQ(backup[1].textureCoordinate.u, 1.0f);
    EXPECT_EQ(backup[2].textureCoordinate.v, 1.0f);
    gpu::Buffer* buffer = square->GetVertexBuffer();
    // Writable squares get a Dynamic buffer with CPU write access, unlike the Default buffers of
    // fixed shapes.
    EXPECT_EQ(buffer->GetDesc().usage, gpu::Usage::Dynamic);
    EXPECT_EQ(buffer->GetDesc().cpuAccessFlags, gpu::CpuAccess::Write);

    Vertices moved = backup;
    for (auto& vertex : moved) {
        vertex.position.z = 2.0f;
    }
    square->UpdateVirtexBuffer(moved);
    EXPECT_EQ(buffer->GetContents(), BytesOf(moved));
    // The backup keeps the vertices the mesh was made with.
    EXPECT_EQ(square->GetBackupVertices()[0].position.z, 0.0f);

    const std::wstring wrongCount = Joined(L"変更する頂点の数がバックアップと違います",
                                           L"if (NewBuffer.size() != pImpl->m_BackupVertices.size())",
                                           L"CommonMeshResource::UpdateVirtexBuffer()");
    // One vertex too few and one too many are both refused before the buffer is written, as the
    // contents check after the loop confirms.
    for (std::size_t count : {3u, 5u}) {
        try {
            square->UpdateVirtexBuffer(Vertices(count));
            FAIL() << count << " vertices were taken";
        } catch (const BaseException& e) {
            EXPECT_EQ(e.GetText(), wrongCount);
        }
    }
    EXPECT_EQ(buffer->GetContents(), BytesOf(moved));

    // A fixed square keeps no backup, so its count is zero and four vertices fail the count check
    // rather than the map.
    const auto fixed = CommonMeshResource::CreateSquare(false);
    try {
        fixed->UpdateVirtexBuffer(Vertices(4));
        FAIL() << "a fixed mesh was rewritten";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(), wrongCount);
    }
}

// With zero vertices the count check passes (0 equals the empty backup), so the call goes on to
// map a Default buffer, and that map is what throws.
TEST_F(MeshResourceTest, UpdateOfAFixedMeshWithNoVerticesFailsToMap) {
    const auto fixed = CommonMeshResource::CreateCube();
    try {
        fixed->UpdateVirtexBuffer(Vertices());
        FAIL() << "a fixed buffer was mapped";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(),
                  Joined(L"頂点のMapに失敗しました。", L"if(FAILED(pID3D11DeviceContext->Map()))",
                         L"CommonMeshResource::UpdateVirtexBuffer()"));
    }
}

TEST_F(MeshResourceTest, FromVerticesCopiesCountsAndDropsTheBackup) {
    Vertices vertices;
    Indices indices;
    VertexUtil::CreateOctahedron(vertices, indices);
    const auto mesh = CommonMeshResource::CreateFromVertices(vertices, indices);
    // The octahedron has 8 triangular faces of 3 vertices each, which gives 24 vertices and 24
    // indices.
    EXPECT_EQ(mesh->GetNumVertices(), 24u);
    EXPECT_EQ(mesh->GetNumIndices(), 24u);
    EXPECT_TRUE(mesh->GetBackupVertices().empty());
    EXPECT_EQ(mesh->GetVertexBuffer()->GetContents(), BytesOf(vertices));

    // Passing true keeps all 24 vertices as the backup and switches the vertex buffer to Dynamic
    // usage.
    const auto writable = CommonMeshResource::CreateFromVertices(vertices, indices, true);
    EXPECT_EQ(writable->GetBackupVertices().size(), 24u);
    EXPECT_EQ(writable->GetVertexBuffer()->GetDesc().usage, gpu::Usage::Dynamic);
}

TEST_F(MeshResourceTest, EmptyListsAreRefusedLikeAZeroSizeBuffer) {
    Vertices vertices;
    Indices indices;
    VertexUtil::CreateCube(vertices, indices);
    // The function line names the helper that refused the list, so each case also shows which
    // helper the mesh call went through.
    struct Case {
        const char* name;
        std::function<void()> call;
        const wchar_t* function;
    };
    const Case cases[] = {
        {"no vertices", [&] { CommonMeshResource::CreateFromVertices({}, indices); },
         L"VertexUtil::CreatePrimitiveBuffer()"},
        {"no indices", [&] { CommonMeshResource::CreateFromVertices(vertices, {}); },
         L"VertexUtil::CreatePrimitiveBuffer()"},
        {"no writable vertices", [&] { CommonMeshResource::CreateFromVertices({}, indices, true); },
         L"VertexUtil::CreateDynamicVertexBuffer()"},
        {"no sprite vertices",
         [&] {
             std::shared_ptr<gpu::Buffer> buffer;
             VertexUtil::CreateDynamicVertexBuffer(m_Resources->GetD3DDevice(),
                                                   std::vector<VertexPositionColorTexture>(), buffer);
         },
         L"VertexUtil::CreateDynamicVertexBuffer()"},
        {"no quad positions",
         [&] {
             std::shared_ptr<gpu::Buffer> buffer;
             VertexUtil::CreatePrimitiveBuffer(m_Resources->GetD3DDevice(), std::vector<VertexPosition>(),
                                               buffer);
         },
         L"VertexUtil::CreatePrimitiveBuffer()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            FAIL() << "an empty list was accepted";
        } catch (const BaseException& e) {
            EXPECT_EQ(e.GetText(), BufferFailure(c.function));
        }
    }
}

TEST_F(MeshResourceTest, BufferFunctionsChooseUsageAndBindingByElement) {
    gpu::Device* device = m_Resources->GetD3DDevice();
    std::shared_ptr<gpu::Buffer> sprite;
    VertexUtil::CreateDynamicVertexBuffer(device, std::vector<VertexPositionColorTexture>(4), sprite);
    // Each VertexPositionColorTexture takes 36 bytes, so 4 sprite vertices take 144.
    EXPECT_EQ(sprite->GetDesc().byteWidth, 4u * 36u);
    EXPECT_EQ(sprite->GetDesc().usage, gpu::Usage::Dynamic);
    EXPECT_EQ(sprite->GetDesc().bindFlags, gpu::BindFlag::VertexBuffer);

    std::shared_ptr<gpu::Buffer> quad;
    VertexUtil::CreatePrimitiveBuffer(device, std::vector<VertexPosition>(4), quad);
    // Each VertexPosition takes 12 bytes, so 4 positions take 48.
    EXPECT_EQ(quad->GetDesc().byteWidth, 48u);
    EXPECT_EQ(quad->GetDesc().bindFlags, gpu::BindFlag::VertexBuffer);

    // The once-only form makes the buffer on the first call and hands it back afterwards.
    OnceSlot<gpu::Buffer> slot;
    std::mutex mutex;
    gpu::Buffer* first = VertexUtil::CreatePrimitiveBuffer(slot, mutex, device, Indices{0, 1, 2});
    // The slot is already filled, so these six indices are ignored and the buffer keeps its first
    // size of 3 × 2 = 6 bytes.
    gpu::Buffer* second = VertexUtil::CreatePrimitiveBuffer(slot, mutex, device, Indices{0, 1, 2, 3, 4, 5});
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetDesc().byteWidth, 6u);
    EXPECT_EQ(first->GetDesc().bindFlags, gpu::BindFlag::IndexBuffer);
}

} // namespace
} // namespace tessera
