#pragma once
// The play stage driven headless: the game's scene, a stage file written into the media folder,
// the stage made active, and logs of the sounds started and stopped and of the messages posted to
// the scene. Probes are plain objects a test adds to the stage to see what the field's objects see
// (they update before the stage) or to act where a field object would.

#include "framework/AudioManager.h"
#include "framework/AudioResource.h"
#include "framework/Event.h"
#include "framework/GameObjectGroup.h"
#include "frontend/Scene.h"
#include "game/FadePanel.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "platform/TextConv.h"
#include "render/TextureResource.h"
#include "tests/media/MediaList.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessera::testing {

class Probe : public GameObject {
public:
    explicit Probe(const std::shared_ptr<Stage>& stage) : GameObject(stage) {}
    void Update() override {
        if (m_OnUpdate) {
            m_OnUpdate();
        }
    }
    void LateUpdate() override {
        if (m_OnLateUpdate) {
            m_OnLateUpdate();
        }
    }
    void HandleEvent(const std::shared_ptr<Event>& event) override { m_Events.push_back(event->m_Message); }
    std::function<void()> m_OnUpdate{};
    std::function<void()> m_OnLateUpdate{};
    std::vector<std::wstring> m_Events{};
};

// A field of one alter, the main ball and the goal; and one without alters.
inline const char* const kOneAlterStage = "0,floor,floor,floor,floor\n1,player,alter,0,goal\n";
inline const char* const kNoAlterStage = "0,floor,floor,floor\n1,player,0,goal\n";
inline const char* const kTwoAlterStage = "0,floor,floor,floor,floor\n1,player,alter,alter,goal\n";

class GameStageTest : public HeadlessGameTest {
protected:
    void SetUp() override {
        HeadlessGameTest::SetUp();
        m_Scene = m_Game->MakeScene<Scene>();
        m_Scene->Mode = GameMode::ArcadeMode;
        // The title screen runs before any play stage and registers the keys they share.
        const auto app = App::GetApp();
        for (const auto& r : media_list::kTitle) {
            std::wstring path = app->GetRelativeDataDirectory() + platform::Utf8ToWide(r.path);
            if (std::string(r.path).rfind("Sounds/", 0) == 0) {
                app->RegisterAudioResource(platform::Utf8ToWide(r.key), path);
            } else {
                app->RegisterTextureResource(platform::Utf8ToWide(r.key), path, L"WIC");
            }
        }
        app->GetAudioManager()->SetSoundWatcher([this](const SoundRequest& r) {
            if (r.kind == SoundRequest::Kind::Stop) {
                m_Sounds.push_back(L"-" + r.key);
                return;
            }
            wchar_t text[64] = {};
            std::swprintf(text, 64, L" %u %.2f", r.loopCount, static_cast<double>(r.volume));
            m_Sounds.push_back(L"+" + r.key + text);
        });
        m_Scene->GetEventDispatcher()->SetWatcher(
            [this](EventDispatcher::EventStep step, const Event& event) {
                if (step == EventDispatcher::EventStep::Queued && event.m_Receiver.lock() == m_Scene) {
                    m_SceneMessages.push_back(event.m_Message);
                }
            });
    }
    void TearDown() override {
        m_Stage.reset();
        m_Scene.reset();
        HeadlessGameTest::TearDown();
    }

    // Writes the stage file and makes the play stage of that number active.
    std::shared_ptr<GameStage> Play(const std::string& field, unsigned number = 1) {
        m_Game->WriteMediaFile("GameStage/GameStage_" + std::to_string(number) + ".csv", field);
        m_Stage = m_Game->MakeStage<GameStage>(number);
        return m_Stage;
    }

    std::shared_ptr<Probe> AddProbe(const wchar_t* group = nullptr) {
        const auto probe = m_Stage->CreateGameObject<Probe>();
        if (group) {
            m_Stage->GetSharedObjectGroup(group)->AddObject(probe);
        }
        return probe;
    }

    void Step(std::uint16_t buttons = 0) { m_Game->Step({.buttons = buttons}); }
    void Press(std::uint16_t button) {
        Step(button);
        Step();
    }
    // Steps until the condition holds after a frame; the frames taken, or -1 past the limit.
    int FramesUntil(const std::function<bool()>& condition, int limit = 4000) {
        for (int frames = 1; frames <= limit; ++frames) {
            Step();
            if (condition()) {
                return frames;
            }
        }
        return -1;
    }
    std::wstring Phase() const { return m_Stage->GetStateName(); }
    std::shared_ptr<FadePanel> Panel() const {
        return m_Stage->GetSharedGameObject<FadePanel>(SharedKey::FadePanel);
    }
    void Post(const std::wstring& message) { QueueEvent(0.0f, m_Stage, m_Stage, message); }

    std::shared_ptr<Scene> m_Scene{};
    std::shared_ptr<GameStage> m_Stage{};
    std::vector<std::wstring> m_Sounds{};
    std::vector<std::wstring> m_SceneMessages{};
};

} // namespace tessera::testing
