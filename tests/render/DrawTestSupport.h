#pragma once
// A stage to draw components in: the active stage of a headless game on the chosen backend, with
// a white texture registered beside the scene's default meshes, and one view whose camera and
// lights the test sets.

#include "framework/App.h"
#include "framework/GameObject.h"
#include "framework/MultiView.h"
#include "framework/Stage.h"
#include "platform/TextConv.h"
#include "render/Camera.h"
#include "render/DeviceResources.h"
#include "render/Light.h"
#include "render/MeshResource.h"
#include "render/TextureResource.h"
#include "render/View.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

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
        m_Game = std::make_unique<HeadlessGame>(HeadlessOptions{.backend = backend});
        m_Device = m_Game->GetApp().GetDeviceResources();

        // A 2 x 2 white, opaque picture: the sprite and mesh colours show as they are.
        std::string tga(18, '\0');
        tga[2] = 2;
        tga[12] = 2;
        tga[14] = 2;
        tga[16] = 32;
        tga.append(16, '\xFF');
        const auto picture = m_Game->WriteMediaFile("white.tga", tga);
        m_Game->GetApp().RegisterResource(L"WHITE_TX",
                                          CreateObject<TextureResource>(picture.wstring(), L"TGA"));

        // The scene registers the default meshes.
        m_Stage = m_Game->MakeStage<PropStage>();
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
        m_Device.reset();
        m_Game.reset();
    }

    std::shared_ptr<Prop> AddProp(const Vector3& position, const Vector3& scale = Vector3(1, 1, 1)) {
        auto prop = m_Stage->CreateGameObject<Prop>();
        const auto transform = prop->GetComponent<Transform>();
        transform->SetScale(scale);
        transform->SetPosition(position);
        return prop;
    }

    // One frame of the game: the cameras and transforms are brought up to date, then the stage
    // draws.
    void Frame() { m_Game->Step(); }

    gpu::Context* Context() const { return m_Device->GetD3DDeviceContext(); }

    std::unique_ptr<HeadlessGame> m_Game{};
    std::shared_ptr<DeviceResources> m_Device{};
    std::shared_ptr<PropStage> m_Stage{};
    std::shared_ptr<View> m_View{};
    std::shared_ptr<Camera> m_Camera{};
    std::shared_ptr<MultiLight> m_Lights{};
};

} // namespace tessera::testing
