/*
 * Checks how FixedBoxManager turns the fixed boxes of a stage into one textured mesh. The static
 * BuildMesh takes a world matrix per box and two texture repeat lengths, and fills the vertex and
 * index vectors; the first tests check the texture coordinates, the world corners, the index
 * offset of each box and the MaxBoxes cap that keeps every index within 16 bits. The fixture tests
 * need the FBLOCK_TX texture and the FixedBox shared group to exist before any box or manager is
 * made. They then check that each FixedBox is an undrawn fixed collider in that group, and that
 * the manager builds its draw and shadow components only from the boxes still alive.
 */
#include "game/FixedBoxManager.h"

#include "framework/GameObjectGroup.h"
#include "game/FixedBox.h"
#include "game/GameVocabulary.h"
#include "physics/CollisionObb.h"
#include "render/BasicPNTDraw.h"
#include "render/MeshResource.h"
#include "render/Shadowmap.h"
#include "tests/framework/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace tessera {
namespace {

using Vertices = std::vector<VertexPositionNormalTexture>;
using Indices = std::vector<std::uint16_t>;
using UV = std::pair<float, float>;

// No rotation, so the unit cube is only scaled and then moved, which is the input BuildMesh
// expects for each box.
Matrix4 BoxWorld(const Vector3& scale, const Vector3& position) {
    Matrix4 world;
    world.ScaleRotateTranslate(scale, Quat4(), position);
    return world;
}

// The texture coordinates used by the faces whose normal satisfies the test.
template <typename Face> std::set<UV> FaceUVs(const Vertices& vertices, Face face) {
    // A set, so corners shared by the two opposite faces of one axis count once.
    std::set<UV> found;
    for (const auto& v : vertices)
        if (face(v.normal))
            found.insert({v.textureCoordinate.u, v.textureCoordinate.v});
    return found;
}

TEST(FixedBoxMesh, TheBlockTextureRepeatsOncePerUnitOfTheBoxScale) {
    Vertices vertices;
    Indices indices;
    // Scale (3, 1, 2) at (4, 0, 0.5) puts the corners at x = 4 ± 1.5, y = ±0.5 and z = 0.5 ± 1,
    // and with a repeat length of 1 the top face spans 3 by 2 texture units.
    FixedBoxManager::BuildMesh({BoxWorld(Vector3(3, 1, 2), Vector3(4, 0, 0.5f))}, 1.0f, 1.0f, vertices,
                               indices);
    // Six faces of four corners each, so every face keeps its own normal; 12 triangles take 36
    // indices.
    ASSERT_EQ(vertices.size(), 24u);
    ASSERT_EQ(indices.size(), 36u);
    const std::set<UV> top = {{0, 0}, {3, 0}, {0, 2}, {3, 2}};
    const std::set<UV> acrossX = {{0, 0}, {2, 0}, {0, 1}, {2, 1}};
    const std::set<UV> acrossZ = {{0, 0}, {3, 0}, {0, 1}, {3, 1}};
    EXPECT_EQ(FaceUVs(vertices, [](const Vector3& n) { return n.y != 0; }), top);
    // The faces across x span z (2) by y (1); those across z span x (3) by y (1).
    EXPECT_EQ(FaceUVs(vertices, [](const Vector3& n) { return n.x != 0; }), acrossX);
    EXPECT_EQ(FaceUVs(vertices, [](const Vector3& n) { return n.z != 0; }), acrossZ);
    // The corners are the box's in the world; normals stay as the cube has them.
    for (const auto& v : vertices) {
        EXPECT_TRUE(v.position.x == 2.5f || v.position.x == 5.5f) << v.position.x;
        EXPECT_TRUE(v.position.y == -0.5f || v.position.y == 0.5f) << v.position.y;
        EXPECT_TRUE(v.position.z == -0.5f || v.position.z == 1.5f) << v.position.z;
        // The scale moves the corners but leaves every normal at unit length.
        EXPECT_EQ(v.normal.Length(), 1.0f);
    }
    // A longer repeat length stretches the picture.
    Vertices wide;
    // The index vector is reused, so it is emptied and the second build starts from empty vectors
    // as the first did.
    indices.clear();
    // On the top face the x span is divided by the first length, 3 / 2 = 1.5, and the z span by
    // the second, 2 / 4 = 0.5.
    FixedBoxManager::BuildMesh({BoxWorld(Vector3(3, 1, 2), Vector3())}, 2.0f, 4.0f, wide, indices);
    EXPECT_EQ(FaceUVs(wide, [](const Vector3& n) { return n.y != 0; }),
              (std::set<UV>{{0, 0}, {1.5f, 0}, {0, 0.5f}, {1.5f, 0.5f}}));
}

TEST(FixedBoxMesh, EachBoxIndexesItsOwnVertices) {
    Vertices vertices;
    Indices indices;
    FixedBoxManager::BuildMesh({BoxWorld(Vector3(1, 1, 1), Vector3(2, 0, 0)),
                                BoxWorld(Vector3(2, 1, 1), Vector3(4, 0, 0)),
                                BoxWorld(Vector3(1, 1, 3), Vector3(2, 1, 2))},
                               1.0f, 1.0f, vertices, indices);
    ASSERT_EQ(vertices.size(), 72u);
    ASSERT_EQ(indices.size(), 108u);
    for (int box = 0; box < 3; ++box) {
        const auto first = indices.begin() + box * 36;
        // Box k's 36 indices reach exactly its own vertices, 24k to 24k + 23.
        EXPECT_EQ(*std::min_element(first, first + 36), box * 24);
        EXPECT_EQ(*std::max_element(first, first + 36), box * 24 + 23);
    }
    // The second box's triangles are the first box's, 24 further on.
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(indices[36 + i], indices[i] + 24);
}

TEST(FixedBoxMesh, MoreBoxesThanSixteenBitIndicesReachAreRefused) {
    Vertices vertices;
    Indices indices;
    std::vector<Matrix4> boxes(FixedBoxManager::MaxBoxes, BoxWorld(Vector3(1, 1, 1), Vector3()));
    // 2730 boxes × 24 = 65520 vertices, the highest index being 65519, inside the 65535 of a
    // 16-bit index; a 2731st box would need 65543.
    ASSERT_EQ(FixedBoxManager::MaxBoxes, 2730u);
    FixedBoxManager::BuildMesh(boxes, 1.0f, 1.0f, vertices, indices);
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 2730 * 24 - 1);

    boxes.push_back(boxes.back());
    vertices.clear();
    indices.clear();
    try {
        FixedBoxManager::BuildMesh(boxes, 1.0f, 1.0f, vertices, indices);
        ADD_FAILURE() << "no exception";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(), L"ブロックが多すぎて一つのメッシュにできません。\r\nboxes: 2731 > "
                               L"2730\r\nFixedBoxManager::Create()");
    }
    // The refusal comes before any vertex is written.
    EXPECT_TRUE(vertices.empty());
}

class FixedBoxManagerTest : public testing::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        RegisterTexture(L"FBLOCK_TX", 200);
        m_Stage = MakeStage();
        m_Stage->CreateSharedObjectGroup(GroupName::FixedBox);
    }
    std::shared_ptr<testing::LogStage> m_Stage{};
};

TEST_F(FixedBoxManagerTest, BoxesAreFixedUndrawnCollidersOfTheGroup) {
    const auto box =
        m_Stage->CreateGameObject<FixedBox>(Vector3(2, 1, 3), Vector3(0, 0, 0), Vector3(2.5f, 1, 1));
    const auto transform = box->GetComponent<Transform>();
    EXPECT_EQ(transform->GetScale(), Vector3(2, 1, 3));
    EXPECT_EQ(transform->GetPosition(), Vector3(2.5f, 1, 1));
    EXPECT_FALSE(box->IsDrawEnabled());
    ASSERT_TRUE(box->GetComponent<Rigidbody>(false));
    const auto collider = box->GetComponent<CollisionObb>(false);
    ASSERT_TRUE(collider);
    EXPECT_TRUE(collider->IsFixed());
    EXPECT_FALSE(collider->IsDrawEnabled());
    EXPECT_EQ(m_Stage->GetSharedObjectGroup(GroupName::FixedBox)->at(0), box);
}

TEST_F(FixedBoxManagerTest, TheMeshJoinsTheBoxesThatStillExistWithoutGaps) {
    m_Stage->CreateGameObject<FixedBox>(Vector3(1, 1, 1), Vector3(), Vector3(2, 0, 0));
    // A box that is gone by the time the mesh is built.
    CreateObject<FixedBox>(m_Stage, Vector3(1, 1, 1), Vector3(), Vector3(3, 0, 0)).reset();
    m_Stage->CreateGameObject<FixedBox>(Vector3(2, 1, 1), Vector3(), Vector3(4.5f, 0, 0));
    ASSERT_EQ(m_Stage->GetSharedObjectGroup(GroupName::FixedBox)->GetMembers().size(), 3u);

    const auto manager = m_Stage->CreateGameObject<FixedBoxManager>();
    const auto mesh = manager->GetMesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->GetNumVertices(), 48u);
    EXPECT_EQ(mesh->GetNumIndices(), 72u);
    // Drawn and shadowed from the one mesh, which only the manager owns.
    const auto draw = manager->GetComponent<BasicPNTDraw>();
    EXPECT_EQ(draw->GetMeshResource(), mesh);
    EXPECT_EQ(manager->GetComponent<Shadowmap>()->GetMeshResource(), mesh);
    EXPECT_EQ(draw->GetTextureResource(), App::GetApp()->GetResource<TextureResource>(L"FBLOCK_TX"));
    EXPECT_TRUE(draw->IsReceiveShadow());
    EXPECT_EQ(draw->GetDiffuse(), ColorRGBA(1.0f, 0.5f, 0.5f, 1.0f));
    // The draw and shadow components do not raise the count, so they hold no shared pointer of
    // their own to the mesh.
    EXPECT_EQ(mesh.use_count(), 2); // the manager's and this test's
}

TEST_F(FixedBoxManagerTest, NoBoxMakesNoMesh) {
    const auto manager = m_Stage->CreateGameObject<FixedBoxManager>();
    EXPECT_FALSE(manager->GetMesh());
    EXPECT_FALSE(manager->GetComponent<BasicPNTDraw>(false));
    EXPECT_FALSE(manager->GetComponent<Shadowmap>(false));
    // With no mesh and no draw components, a frame and a draw of the stage must still run.
    Frame();
    m_Stage->DrawStage();
}

TEST_F(FixedBoxManagerTest, AStageWithoutTheGroupCannotHaveBoxes) {
    const auto bare = MakeStage();
    EXPECT_THROW(bare->CreateGameObject<FixedBox>(Vector3(1, 1, 1), Vector3(), Vector3()), BaseException);
    EXPECT_THROW(bare->CreateGameObject<FixedBoxManager>(), BaseException);
}

} // namespace
} // namespace tessera
