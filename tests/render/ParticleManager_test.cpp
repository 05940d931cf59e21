/*
 * Draws MultiParticle groups through a full scene draw, then reads the recorded command log to see
 * how the stage's particle manager batches quads. Each test acquires groups from the effect and
 * places items with Row. Draw clears the log and draws the scene, after which the test reads the
 * DrawIndexed records and the vertex bytes bound to them. Together the tests cover capacity
 * growth, far-to-near ordering and texture runs, the cap on quads per frame, reuse of finished
 * groups, quad placement and texture coordinates, and groups that have no texture.
 */
#include "render/ParticleManager.h"

#include "render/Particle.h"
#include "tests/framework/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace tessera {
namespace {

class ParticleTest : public testing::SceneTest {
protected:
    // Base setup runs before MakeStage and AddView are used. Two textures are registered so that
    // groups can be bound to different textures.
    void SetUp() override {
        testing::SceneTest::SetUp();
        m_Stage = MakeStage();
        AddView(m_Stage);
        m_Effect = m_Stage->CreateGameObject<MultiParticle>();
        RegisterTexture(L"A_TX", 255);
        RegisterTexture(L"B_TX", 128);
    }

    // A group of `count` items in a row along +z from z = `from`, one unit apart.
    std::shared_ptr<Particle> Row(unsigned count, const std::wstring& texture, float from) {
        // AcquireParticle can hand back a finished group instead of a new one, which the runs test
        // relies on after it empties every group.
        const auto group = m_Effect->AcquireParticle(count);
        group->SetTextureResource(texture);
        auto& items = group->GetParticleItems();
        for (unsigned i = 0; i < count; ++i) {
            items[i].m_LocalPos = Vector3(0.0f, 0.0f, from + static_cast<float>(i));
        }
        return group;
    }

    // The particle draws of the last frame's drawing.
    std::vector<gpu::CommandRecord> ParticleDraws() {
        std::vector<gpu::CommandRecord> draws;
        for (const auto& record : m_Device->GetD3DDeviceContext()->GetLog()) {
            if (record.kind == gpu::CommandKind::DrawIndexed) {
                draws.push_back(record);
            }
        }
        return draws;
    }

    void Draw() {
        // Clearing the log first leaves only this frame's commands in it.
        m_Device->GetD3DDeviceContext()->ClearLog();
        m_Scene->DrawScene();
    }

    // Vertex v of the buffer bound at the draw.
    static VertexPositionColorTexture VertexAt(const gpu::CommandRecord& record, std::size_t v) {
        VertexPositionColorTexture vertex;
        // Reads the buffer's current contents, which after a single Draw call hold that frame's
        // quads.
        const auto& bytes = record.state.vertexBuffers[0].buffer->GetContents();
        std::memcpy(static_cast<void*>(&vertex), bytes.data() + v * sizeof(vertex), sizeof(vertex));
        return vertex;
    }

    std::shared_ptr<testing::LogStage> m_Stage{};
    std::shared_ptr<MultiParticle> m_Effect{};
};

TEST_F(ParticleTest, CapacityDoublesToHoldTheLayerAndNeverShrinks) {
    const auto manager = m_Stage->GetParticleManager();
    // The manager starts at 256 quads. 300 quads exceed that, so one doubling gives 512.
    EXPECT_EQ(manager->GetCapacity(), 256u);
    const auto group = Row(300, L"A_TX", 1.0f);
    Draw();
    EXPECT_EQ(manager->GetCapacity(), 512u);
    const auto draws = ParticleDraws();
    // Each frame draws its particles in two indexed draws over the same indices; the second of
    // them is checked.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].count, 300u * 6u);
    // Buffers are sized to capacity, not to the quads drawn: 512 quads × 4 vertices × 36 bytes,
    // and 512 × 6 uint16 indices.
    EXPECT_EQ(draws[1].state.vertexBuffers[0].buffer->GetDesc().byteWidth, 512u * 4u * 36u);
    EXPECT_EQ(draws[1].state.indexBuffer->GetDesc().byteWidth, 512u * 6u * 2u);

    // Fewer later, and inactive items count for nothing.
    group->Reinitialize(100, 0);
    group->GetParticleItems()[0].m_Active = false;
    Draw();
    EXPECT_EQ(manager->GetCapacity(), 512u);
    // 100 items with one of them inactive leave 99 quads, or 594 indices, while capacity stays at
    // 512.
    EXPECT_EQ(ParticleDraws().at(1).count, 99u * 6u);
}

TEST_F(ParticleTest, RunsFollowTheTexturesInFarToNearOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<const wchar_t*, float>> groups; // texture and distance
        std::vector<std::uint32_t> runStarts;
    };
    // Run starts are index offsets, and one item per group gives 6 indices per quad. In the second
    // case the two A groups sort next to each other (30, then 20), so they merge into one 12-index
    // run before B at 10.
    const std::vector<Case> cases = {
        {"A, B, A", {{L"A_TX", 30.0f}, {L"B_TX", 20.0f}, {L"A_TX", 10.0f}}, {0, 6, 12}},
        {"A, A, B", {{L"B_TX", 10.0f}, {L"A_TX", 20.0f}, {L"A_TX", 30.0f}}, {0, 12}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        for (const auto& group : m_Effect->GetParticleVec()) {
            // Emptying the items of every group from earlier cases keeps their quads out of this
            // frame.
            group->GetParticleItems().clear();
        }
        for (const auto& [texture, distance] : each.groups) {
            Row(1, texture, distance);
        }
        Draw();
        const auto draws = ParticleDraws();
        ASSERT_EQ(draws.size(), each.runStarts.size() * 2);
        for (std::size_t run = 0; run < each.runStarts.size(); ++run) {
            // Back faces, then front faces, of the same run.
            EXPECT_EQ(draws[run * 2].start, each.runStarts[run]);
            EXPECT_EQ(draws[run * 2 + 1].start, each.runStarts[run]);
            // Both draws of a run share its texture, and each run's texture differs from the
            // texture of the run before it.
            EXPECT_EQ(draws[run * 2].state.pixelResources[0], draws[run * 2 + 1].state.pixelResources[0]);
            if (run > 0) {
                EXPECT_NE(draws[run * 2].state.pixelResources[0], draws[run * 2 - 1].state.pixelResources[0]);
            }
        }
        // The farthest quad comes first in the buffer.
        EXPECT_NEAR(VertexAt(draws[0], 0).position.z, 30.0f, 1e-4f);
    }
}

TEST_F(ParticleTest, MoreThanTheIndicesReachDrawsTheNearestAndGoesOn) {
    const auto manager = m_Stage->GetParticleManager();
    // 9000 quads at z = 1 .. 9000; the nearest 8192 reach z = 8192.
    Row(9000, L"A_TX", 1.0f);
    ASSERT_NO_THROW(Draw());
    EXPECT_EQ(manager->GetCapacity(), 8192u);
    // After the frame the quad count reads zero again, so the next frame starts from an empty
    // batch.
    EXPECT_EQ(manager->GetQuadCount(), 0u);
    const auto draws = ParticleDraws();
    ASSERT_EQ(draws.size(), 2u);
    // Only 8192 of the 9000 quads are drawn. The farthest 808, at z = 8193 .. 9000, are left out.
    EXPECT_EQ(draws[1].count, 8192u * 6u);
    // Far-to-near order puts z = 8192 at vertex 0 and z = 1 at the last quad, which starts at
    // vertex 4 × 8191.
    EXPECT_NEAR(VertexAt(draws[1], 0).position.z, 8192.0f, 1e-2f);
    EXPECT_NEAR(VertexAt(draws[1], 4 * 8191).position.z, 1.0f, 1e-4f);
    // The next frame draws as before.
    ASSERT_NO_THROW(Draw());
    EXPECT_EQ(ParticleDraws().size(), 2u);
}

TEST_F(ParticleTest, FinishedGroupsAreReused) {
    const auto first = m_Effect->AcquireParticle(2);
    // Every item of a newly acquired group is active, so neither group is finished yet.
    const auto second = m_Effect->AcquireParticle(3);
    EXPECT_NE(first, second);
    // Both busy: a third group.
    const auto third = m_Effect->AcquireParticle(1);
    EXPECT_EQ(m_Effect->GetParticleVec().size(), 3u);

    for (auto& item : second->GetParticleItems()) {
        item.m_Active = false;
    }
    second->SetTextureResource(L"B_TX");
    second->SetEmitterPos(Vector3(1.0f, 2.0f, 3.0f));
    second->SetTotalTime(4.0f);
    // Leaves one active item in first, so first is still busy while second has none.
    first->GetParticleItems()[1].m_Active = false;
    // The first has one item left; the finished second is handed out again, fresh but textured.
    const auto again = m_Effect->AcquireParticle(5);
    EXPECT_EQ(again, second);
    EXPECT_EQ(again->GetParticleItems().size(), 5u);
    EXPECT_TRUE(again->GetParticleItems()[4].m_Active);
    // Emitter position, total time and draw option return to zero, while the texture set before
    // the reuse stays.
    EXPECT_EQ(again->GetEmitterPos(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(again->GetTotalTime(), 0.0f);
    EXPECT_EQ(again->GetDrawOption(), 0);
    EXPECT_EQ(again->GetTextureResource(), App::GetApp()->GetResource<TextureResource>(L"B_TX"));
    EXPECT_EQ(m_Effect->GetParticleVec().size(), 3u);
    // Only referenced here; third just has to occupy a place in the group list.
    static_cast<void>(third);
}

TEST_F(ParticleTest, UnturnedQuadIsScaledInTheXYPlane) {
    const auto group = Row(1, L"A_TX", 0.0f);
    group->SetDrawOption(4);
    // The item's local position is zero, so its centre is the emitter at (1, 1, 6).
    group->SetEmitterPos(Vector3(1.0f, 1.0f, 6.0f));
    auto& item = group->GetParticleItems()[0];
    // Scale 2 in x widens the quad to span x = 0 .. 2 around the centre, while y keeps a unit
    // height of 0.5 .. 1.5.
    item.m_LocalScaleX = 2.0f;
    // Moving the left edge to u = 0.5 and the bottom edge to v = 0.5 leaves u from 0.5 to 1 and v
    // from 0 to 0.5.
    item.m_UVLeftTopU = 0.5f;
    item.m_UVRightBottomV = 0.5f;
    Draw();
    const auto draws = ParticleDraws();
    ASSERT_FALSE(draws.empty());
    // Top-left, top-right, bottom-left, bottom-right; the top-right quarter of the texture.
    const std::vector<std::pair<Vector3, TexCoord>> expected = {{Vector3(0.0f, 1.5f, 6.0f), {0.5f, 0.0f}},
                                                                {Vector3(2.0f, 1.5f, 6.0f), {1.0f, 0.0f}},
                                                                {Vector3(0.0f, 0.5f, 6.0f), {0.5f, 0.5f}},
                                                                {Vector3(2.0f, 0.5f, 6.0f), {1.0f, 0.5f}}};
    for (std::size_t v = 0; v < expected.size(); ++v) {
        const auto vertex = VertexAt(draws[0], v);
        EXPECT_NEAR((vertex.position - expected[v].first).Length(), 0.0f, 1e-5f) << v;
        EXPECT_FLOAT_EQ(vertex.textureCoordinate.u, expected[v].second.u) << v;
        EXPECT_FLOAT_EQ(vertex.textureCoordinate.v, expected[v].second.v) << v;
    }
}

TEST_F(ParticleTest, QuadFacesACameraLookingStraightDown) {
    const auto camera = m_Stage->GetMainCamera();
    // With the eye straight above the target, the view direction is parallel to the y axis. The
    // checks below require finite x and z and an edge of unit length.
    camera->SetEye(Vector3(0.0f, 10.0f, 0.0f));
    camera->SetAt(Vector3(0.0f, 0.0f, 0.0f));
    Row(1, L"A_TX", 0.0f);
    Draw();
    const auto draws = ParticleDraws();
    ASSERT_FALSE(draws.empty());
    // Flat on the ground plane, still a unit square.
    for (std::size_t v = 0; v < 4; ++v) {
        const auto position = VertexAt(draws[0], v).position;
        EXPECT_NEAR(position.y, 0.0f, 1e-5f) << v;
        EXPECT_FALSE(std::isnan(position.x) || std::isnan(position.z)) << v;
    }
    // Vertices 0 and 1 are adjacent corners, so the distance between them is one side of the unit
    // quad.
    EXPECT_NEAR((VertexAt(draws[0], 1).position - VertexAt(draws[0], 0).position).Length(), 1.0f, 1e-5f);
}

TEST_F(ParticleTest, GroupWithoutTextureDrawsNothingAndEmptyKeyThrows) {
    const auto group = m_Effect->AcquireParticle(4);
    Draw();
    // A group with no texture set produces no indexed draws, even though its four items are
    // active.
    EXPECT_TRUE(ParticleDraws().empty());
    try {
        // The expected text is the message, the condition and the function, joined by CRLF.
        group->SetTextureResource(L"");
        FAIL() << "no exception";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(),
                  L"テクスチャキーが空白です\r\nif (ResKey == L\"\"\r\nParticle::SetTextureResource()");
    }
}

} // namespace
} // namespace tessera
