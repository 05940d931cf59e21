#pragma once
// Scripted scenes in a headless game: objects, components and stages that write what the passes
// call into a log.

#include "framework/App.h"
#include "framework/Component.h"
#include "framework/Event.h"
#include "framework/GameObject.h"
#include "framework/MultiView.h"
#include "framework/SceneBase.h"
#include "framework/Stage.h"
#include "platform/TextConv.h"
#include "render/Camera.h"
#include "render/DeviceResources.h"
#include "render/TextureResource.h"
#include "render/View.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessera::testing {

using Log = std::vector<std::wstring>;

// Writes "<name>.<step>" for every call the passes make.
class LogObject : public GameObject {
public:
    LogObject(const std::shared_ptr<Stage>& stage, std::shared_ptr<Log> log, std::wstring name)
        : GameObject(stage), m_Log(std::move(log)), m_Name(std::move(name)) {}

    void Update() override {
        Write(L"update");
        if (m_OnUpdate) {
            m_OnUpdate();
        }
    }
    void LateUpdate() override { Write(L"late"); }
    void FinalUpdate() override { Write(L"final"); }
    void BeforeDraw() override { Write(L"before"); }
    void Draw() override {
        Write(L"draw");
        // A mark in the device's log: a draw of no vertices starting at the marker.
        if (m_Marker != 0) {
            GetCurrentDeviceResources()->GetD3DDeviceContext()->Draw(0, m_Marker);
        }
    }
    void HandleEvent(const std::shared_ptr<Event>& event) override {
        Write(L"event:" + event->m_Message);
        if (m_OnEvent) {
            m_OnEvent(event);
        }
    }

    void Write(const std::wstring& step) {
        if (m_Log) {
            m_Log->push_back(m_Name + L"." + step);
        }
    }

    std::shared_ptr<Log> m_Log{};
    std::wstring m_Name{};
    std::function<void(const std::shared_ptr<Event>&)> m_OnEvent{};
    std::function<void()> m_OnUpdate{};
    std::uint32_t m_Marker = 0;
};

class LogComponent : public Component {
public:
    explicit LogComponent(const std::shared_ptr<GameObject>& owner) : Component(owner) {}
    void Update() override { Write(L"component"); }
    void LateUpdate() override { Write(L"componentLate"); }
    void Draw() override {}
    void Write(const std::wstring& step) {
        if (const auto owner = std::dynamic_pointer_cast<LogObject>(GetGameObject())) {
            owner->Write(step);
        }
    }
};

// A stage with render targets and nothing else; its own calls go to the log as "stage.<step>".
class LogStage : public Stage {
public:
    void Create() override { CreateDefaultRenderTargets(); }
    void Update() override { Write(L"update"); }
    void LateUpdate() override {
        Write(L"late");
        if (m_OnLate) {
            m_OnLate();
        }
    }
    void FinalUpdate() override { Write(L"final"); }
    void HandleEvent(const std::shared_ptr<Event>& event) override {
        Write(L"event:" + event->m_Message);
        if (m_OnEvent) {
            m_OnEvent(event);
        }
    }
    void Write(const std::wstring& step) {
        if (m_Log) {
            m_Log->push_back(L"stage." + step);
        }
    }
    std::shared_ptr<Log> m_Log{};
    std::function<void(const std::shared_ptr<Event>&)> m_OnEvent{};
    std::function<void()> m_OnLate{};
};

class TestScene : public SceneBase {
public:
    void HandleEvent(const std::shared_ptr<Event>& event) override {
        if (m_OnEvent) {
            m_OnEvent(event);
        }
    }
    std::function<void(const std::shared_ptr<Event>&)> m_OnEvent{};
};

// A headless game with a logging scene; stages and objects write what the passes call into the
// log.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Game = std::make_unique<HeadlessGame>(GameOptions());
        m_Root = m_Game->GetScratchFolder();
        m_Device = App::GetApp()->GetDeviceResources();
        m_Scene = m_Game->MakeScene<TestScene>();
        m_Log = std::make_shared<Log>();
    }
    void TearDown() override {
        m_Scene.reset();
        m_Device.reset();
        m_Game.reset();
    }
    virtual HeadlessOptions GameOptions() const { return {}; }

    template <typename T = LogStage> std::shared_ptr<T> MakeStage() {
        auto stage = m_Game->MakeStage<T>();
        stage->m_Log = m_Log;
        return stage;
    }

    std::shared_ptr<LogObject> AddObject(const std::shared_ptr<Stage>& stage, const std::wstring& name) {
        return stage->CreateGameObject<LogObject>(m_Log, name);
    }

    // A view whose camera looks from the eye towards the at point, matrices up to date.
    std::shared_ptr<Camera> AddView(const std::shared_ptr<Stage>& stage,
                                    const Vector3& eye = Vector3(0, 0, 0),
                                    const Vector3& at = Vector3(0, 0, 1)) {
        const auto view = stage->GetComponent<MultiView>()->AddView();
        const auto camera = view->GetCamera();
        camera->SetEye(eye);
        camera->SetAt(at);
        view->Update();
        return camera;
    }

    // A 1 x 1 TGA of the given colour registered under the key.
    void RegisterTexture(const std::wstring& key, std::uint8_t red) {
        const auto path = m_Root / (platform::WideToUtf8(key) + ".tga");
        const unsigned char bytes[] = {0, 0, 2, 0, 0, 0,  0,    0, 0, 0,   0,
                                       0, 1, 0, 1, 0, 32, 0x28, 0, 0, red, 255};
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
        App::GetApp()->RegisterTextureResource(key, platform::Utf8ToWide(path.string()), L"TGA");
    }

    // One frame of the game of the given length: its updates (one of that length on the variable
    // step), then the scene's draw.
    void Frame(double seconds = 1.0 / 60.0) { m_Game->StepSeconds(seconds); }

    // The log's entries that begin with the prefix, in order.
    std::vector<std::wstring> Matching(const std::wstring& prefix) const {
        std::vector<std::wstring> found;
        for (const auto& entry : *m_Log) {
            if (entry.find(prefix) != std::wstring::npos) {
                found.push_back(entry);
            }
        }
        return found;
    }

    std::unique_ptr<HeadlessGame> m_Game{};
    std::filesystem::path m_Root{};
    std::shared_ptr<DeviceResources> m_Device{};
    std::shared_ptr<TestScene> m_Scene{};
    std::shared_ptr<Log> m_Log{};
};

} // namespace tessera::testing
