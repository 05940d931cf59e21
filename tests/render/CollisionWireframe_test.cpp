// The colliders' debug wireframe, drawn by the renderer in the collider's slot of its object.

#include "render/CollisionWireframe.h"

#include "physics/CollisionObb.h"
#include "physics/CollisionSphere.h"
#include "render/ConstantBuffers.h"
#include "render/MeshResource.h"
#include "render/RenderState.h"
#include "tests/framework/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace tessera {
namespace {

// Scene fixture whose device context logs each command, so the draws of one DrawScene can be
// inspected.
class CollisionWireframe : public testing::SceneTest {};

TEST_F(CollisionWireframe, DrawsTheVolumeOnlyWhileSwitchedOn) {
    const auto stage = MakeStage();
    AddView(stage, Vector3(0.0f, 5.0f, -10.0f), Vector3(0.0f, 0.0f, 0.0f));
    const struct {
        const char* name;
        std::function<std::shared_ptr<Collision>(GameObject&)> add;
        const wchar_t* mesh;
    } kinds[] = {
        {"sphere", [](GameObject& o) { return o.AddComponent<CollisionSphere>(); }, L"DEFAULT_SPHERE"},
        {"box", [](GameObject& o) { return o.AddComponent<CollisionObb>(); }, L"DEFAULT_CUBE"},
    };
    gpu::Context* context = m_Device->GetD3DDeviceContext();
    // Picks from the log the indexed draws whose rasterizer state is the stage's wireframe state,
    // compared by pointer.
    const auto wireframes = [&] {
        std::vector<gpu::CommandRecord> found;
        for (const auto& record : context->GetLog()) {
            if (record.kind == gpu::CommandKind::DrawIndexed &&
                record.state.rasterizerState.get() == stage->GetRenderState()->GetWireframe()) {
                found.push_back(record);
            }
        }
        return found;
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto object = stage->CreateGameObject<GameObject>();
        object->GetComponent<Transform>()->SetPosition(Vector3(1.0f, 2.0f, 3.0f));
        const auto collider = kind.add(*object);
        const auto mesh = App::GetApp()->GetResource<MeshResource>(kind.mesh);
        // Each collider kind names the built-in mesh it is drawn with.
        EXPECT_EQ(collider->GetDebugMeshKey(), kind.mesh);

        // Off from creation.
        EXPECT_FALSE(collider->IsDrawEnabled());
        // The log is cleared before every draw, so only that frame's commands are counted.
        context->ClearLog();
        m_Scene->DrawScene();
        EXPECT_TRUE(wireframes().empty());

        collider->SetDrawEnabled(true);
        context->ClearLog();
        m_Scene->DrawScene();
        const auto drawn = wireframes();
        // Exactly one wireframe draw per switched-on collider, covering every index of its mesh's
        // index buffer.
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].count, mesh->GetNumIndices());
        EXPECT_EQ(drawn[0].state.indexBuffer.get(), mesh->GetIndexBuffer());
        // The world matrix is the collision matrix, transposed.
        SimpleConstantBuffer constants{};
        ASSERT_EQ(drawn[0].vertexConstants.size(), sizeof(constants));
        // The sizes are checked first so the byte copy into the struct cannot overrun it.
        std::memcpy(static_cast<void*>(&constants), drawn[0].vertexConstants.data(), sizeof(constants));
        EXPECT_EQ(constants.World, Matrix4::Transposed(collider->GetCollisionMatrix()));
        EXPECT_EQ(constants.Diffuse, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
        // The component's own draw adds nothing.
        context->ClearLog();
        // The wireframe comes from the scene's draw, not from the component's own Draw.
        collider->Draw();
        EXPECT_TRUE(context->GetLog().empty());
        // Switching the object off ends this kind's case, so its wireframe does not add to the
        // single draw expected for the next kind.
        object->SetDrawEnabled(false);
    }
}

} // namespace
} // namespace tessera
