#pragma once
// A stage to draw components in: an application over a throw-away media folder with a white
// texture and the cube and sphere meshes registered, a device on the chosen backend, and one
// view whose camera and lights the test sets.

#include "RenderTestSupport.h"

#include "framework/App.h"
#include "framework/GameObject.h"
#include "framework/MultiView.h"
#include "framework/Stage.h"
#include "platform/TextConv.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/MeshResource.h"
#include "render/TextureResource.h"
#include "render/View.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessera::testing {

class PropStage : public Stage {
public:
    void Create() override { CreateDefaultRenderTargets(); }
};

class Prop : public GameObject {
public:
    explicit Prop(const std::shared_ptr<Stage>& stage) : GameObject(stage) {}
};

class DrawTest : public ::testing::Test {
protected:
    void MakeScene(gpu::BackendKind backend) {
        namespace fs = std::filesystem;
        std::string buffer = (fs::temp_directory_path() / "morrowgate-draw-XXXXXX").string();
        ASSERT_NE(::mkdtemp(buffer.data()), nullptr);
        m_Root = buffer;
        fs::create_directories(m_Root / "media");
        App::SetModuleFilePath(platform::Utf8ToWide((m_Root / "morrowgate").string()));
        App::GetApp(nullptr, false, 960, 540);
        m_Device = MakeTestDevice(backend);

        // A 2 x 2 white, opaque picture: the sprite and mesh colours show as they are.
        std::vector<std::uint8_t> tga(18, 0);
        tga[2] = 2;
        tga[12] = 2;
        tga[14] = 2;
        tga[16] = 32;
        tga.insert(tga.end(), 16, 0xFF);
        const fs::path picture = m_Root / "media" / "white.tga";
        std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(tga.data()), tga.size());
        auto& app = App::GetApp();
        app->RegisterResource(L"WHITE_TX", CreateObject<TextureResource>(picture.wstring(), L"TGA"));
        app->RegisterResource(L"DEFAULT_CUBE", CommonMeshResource::CreateCube());
        app->RegisterResource(L"DEFAULT_SPHERE", CommonMeshResource::CreateSphere());

        m_Stage = CreateObject<PropStage>();
        m_View = m_Stage->GetComponent<MultiView>()->AddView();
        m_Camera = CreateObject<Camera>();
        m_Camera->SetEye(Vector3(0.0f, 5.0f, -8.0f));
        m_Lights = CreateObject<MultiLight>();
        m_View->SetParams(gpu::Viewport{0.0f, 0.0f, 960.0f, 540.0f, 0.0f, 1.0f}, ColorRGBA(0, 0, 0, 1),
                          m_Camera, m_Lights);
    }

    void TearDown() override {
        m_View.reset();
        m_Camera.reset();
        m_Lights.reset();
        m_Stage.reset();
        App::DeleteApp();
        SetCurrentDeviceResources(nullptr);
        m_Device.reset();
        App::SetModuleFilePath(L"");
        if (!m_Root.empty()) {
            std::filesystem::remove_all(m_Root);
        }
    }

    std::shared_ptr<Prop> AddProp(const Vector3& position, const Vector3& scale = Vector3(1, 1, 1)) {
        auto prop = m_Stage->CreateGameObject<Prop>();
        const auto transform = prop->GetComponent<Transform>();
        transform->SetScale(scale);
        transform->SetPosition(position);
        return prop;
    }

    // One frame: the cameras and transforms are brought up to date, then the stage draws.
    void Frame() {
        m_Stage->UpdateStage();
        m_Stage->DrawStage();
    }

    gpu::Context* Context() const { return m_Device->GetD3DDeviceContext(); }

    std::filesystem::path m_Root{};
    std::shared_ptr<DeviceResources> m_Device{};
    std::shared_ptr<PropStage> m_Stage{};
    std::shared_ptr<View> m_View{};
    std::shared_ptr<Camera> m_Camera{};
    std::shared_ptr<MultiLight> m_Lights{};
};

} // namespace tessera::testing
