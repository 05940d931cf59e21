// The goal's cylinder shaders on OpenGL, and a play field with every kind of trap drawn by llvmpipe.

#include "tests/game/TrapsTestSupport.h"

#include "game/AuraVertexCylinder.h"
#include "game/Bullet.h"
#include "render/Camera.h"
#include "render/DeviceResources.h"
#include "render/RenderTarget.h"
#include "tests/support/PpmFile.h"
#include "tests/support/StagePixels.h"

#include <map>

namespace tessera {
namespace {

class TrapsOnGl : public testing::TrapsTest {
protected:
    testing::HeadlessOptions GameOptions() const override { return {.backend = gpu::BackendKind::OpenGL}; }

    // The pixel where a world point lands.
    std::vector<std::uint8_t> ReadOneAt(const Vector3& world) {
        const auto [x, y] = testing::StagePixelOf(*m_Stage, world);
        return testing::ReadStagePixels(*m_Stage, x, y, 1, 1);
    }
};

TEST_F(TrapsOnGl, TheCylinderShadersReadTheirBlockAsTheStructLaysItOut) {
    gpu::Device* device = App::GetApp()->GetDeviceResources()->GetD3DDevice();
    for (gpu::DeviceObject* shader : std::initializer_list<gpu::DeviceObject*>{
             VSVertexCylinder::Instance()->GetShader(), PSVertexCylinder::Instance()->GetShader()}) {
        std::vector<gpu::ConstantBlock> blocks;
        ASSERT_EQ(device->ReflectConstantBlocks(shader, &blocks), S_OK);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].name, "VertexCylinderConstantBuffer");
        EXPECT_EQ(blocks[0].slot, 0u);
        EXPECT_EQ(blocks[0].size, sizeof(VertexCylinder::ConstantBuffer));
        const std::map<std::string, std::uint32_t> offsets = {
            {"World", offsetof(VertexCylinder::ConstantBuffer, World)},
            {"View", offsetof(VertexCylinder::ConstantBuffer, View)},
            {"Projection", offsetof(VertexCylinder::ConstantBuffer, Projection)},
            {"Color", offsetof(VertexCylinder::ConstantBuffer, Color)}};
        std::size_t matched = 0;
        for (const gpu::ConstantMember& member : blocks[0].members) {
            const auto found = offsets.find(member.name);
            if (found != offsets.end()) {
                EXPECT_EQ(member.offset, found->second) << member.name;
                ++matched;
            }
        }
        EXPECT_EQ(matched, offsets.size());
    }
    EXPECT_NE(VSVertexCylinder::Instance()->GetInputLayout(), nullptr);
}

// The picture in docs/: a piston and a lift raised, a ghost block, two switches, a shooter with a
// bullet in flight, an item and the goal's aura. Set MORROWGATE_TRAPS_SHOT to a file name to have
// it written as a binary PPM.
TEST_F(TrapsOnGl, AFieldWithEveryKindOfTrap) {
    Play("0,floor,floor,floor,floor,floor,floor,floor\n"
         "0,floor,piston:true:01,floor,lift:0:0.5:0:1:true:02,floor,floor,floor\n"
         "0,floor,floor,floor,floor,floor,floor,floor\n"
         "1,switch:01,0,goast:true:03,0,score,0,goal\n"
         "1,0,0,0,0,0,0,0\n"
         "1,shot:1.5:0:0:0.5,0,0,0,0,0,switch:02\n");
    const auto camera = m_Stage->GetMainCamera();
    camera->SetEye(Vector3(5.0f, 8.0f, -4.0f));
    camera->SetAt(Vector3(5.0f, 0.5f, 1.5f));
    Run(110);
    ASSERT_FALSE(All<Bullet>().empty());
    const auto rgba = testing::ReadStagePixels(*m_Stage, 0, 0, 960, 540);
    testing::WritePpmIfAsked("MORROWGATE_TRAPS_SHOT", rgba, 960, 540);
    // Above the goal the aura's grey veils the sky; the raised blue piston shows blue.
    const auto goalTop = ReadOneAt(Vector3(8.0f, 1.4f, 0.0f));
    const auto sky = testing::ReadStagePixels(*m_Stage, 480, 2, 1, 1);
    EXPECT_NE(goalTop, sky);
    const auto piston = ReadOneAt(Vector3(3.0f, 1.0f, 1.0f));
    EXPECT_GT(piston[2], piston[0] + 40);
}

} // namespace
} // namespace tessera
