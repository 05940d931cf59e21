#pragma once
// The play stage of a small stage file, driven frame by frame on the null device, for the traps,
// switches, shooters, the goal and the items. Until a test needs a real alter, a Presser stands
// in for one: it sets or clears a switch's pressed flag in its late update, on the frames the test
// scripts. An alter's contact rule does so in the final pass of the same update; the switches read
// the flag only in the next update, so both reach them alike. The messages posted to the stage are
// logged.

#include "framework/AudioManager.h"
#include "framework/AudioResource.h"
#include "framework/Event.h"
#include "frontend/Scene.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/SwitchTrap.h"
#include "platform/Pads.h"
#include "platform/TextConv.h"
#include "render/TextureResource.h"
#include "tests/media/MediaList.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessera::testing {

// Late-updates after the stage's field, so a press it makes in frame N is one an alter's final pass
// would make in frame N.
class Presser : public GameObject {
public:
    explicit Presser(const std::shared_ptr<Stage>& stage) : GameObject(stage) {}
    void LateUpdate() override {
        if (m_OnLate) {
            m_OnLate();
        }
    }
    std::function<void()> m_OnLate{};
};

class TrapsTest : public HeadlessGameTest {
protected:
    void SetUp() override {
        HeadlessGameTest::SetUp();
        m_Scene = m_Game->MakeScene<Scene>();
        m_Scene->Mode = GameMode::ArcadeMode;
        // The title screen runs before any play stage and registers the keys they share.
        Register(media_list::kTitle);
        const auto app = App::GetApp();
        app->GetAudioManager()->SetSoundWatcher([this](const SoundRequest& r) {
            if (r.kind != SoundRequest::Kind::Stop) {
                m_Sounds.push_back(r.key);
            }
        });
        m_Scene->GetEventDispatcher()->SetWatcher([this](EventDispatcher::EventStep step,
                                                         const Event& event) {
            if (step == EventDispatcher::EventStep::Queued && m_Stage && event.m_Receiver.lock() == m_Stage) {
                m_StageMessages.push_back(event.m_Message);
                m_MessageFrames.push_back(Frame());
            }
        });
    }
    void TearDown() override {
        m_Presser.reset();
        m_Stage.reset();
        m_Scene.reset();
        HeadlessGameTest::TearDown();
    }

    static void Register(const std::vector<media_list::Registration>& list) {
        const auto app = App::GetApp();
        for (const auto& r : list) {
            const std::wstring path = app->GetRelativeDataDirectory() + platform::Utf8ToWide(r.path);
            if (std::string(r.path).rfind("Sounds/", 0) == 0) {
                app->RegisterAudioResource(platform::Utf8ToWide(r.key), path);
            } else {
                app->RegisterTextureResource(platform::Utf8ToWide(r.key), path, L"WIC");
            }
        }
    }

    // Writes the stage file and makes its play stage active: the operation phase, control on.
    std::shared_ptr<GameStage> Play(const std::string& field) {
        m_Game->WriteMediaFile("GameStage/GameStage_1.csv", field);
        m_Stage = m_Game->MakeStage<GameStage>(1u);
        m_Presser = m_Stage->CreateGameObject<Presser>();
        return m_Stage;
    }

    template <typename T> std::shared_ptr<T> Shared(const std::wstring& name) const {
        return m_Stage->GetSharedGameObject<T>(name);
    }
    // The field's objects of class T, in the stage's order.
    template <typename T> std::vector<std::shared_ptr<T>> All() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& object : m_Stage->GetGameObjectVec()) {
            if (auto typed = std::dynamic_pointer_cast<T>(object)) {
                found.push_back(typed);
            }
        }
        return found;
    }
    template <typename T> std::shared_ptr<T> One() const {
        const auto all = All<T>();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? nullptr : all.front();
    }

    // The number of the frame being run, or of the last one run.
    std::uint32_t Frame() const { return m_Game->GetApp().GetFrameTime().m_Index; }
    void Step(std::uint16_t buttons = 0) { m_Game->Step({.buttons = buttons}); }
    void Run(int frames) { m_Game->Run(frames); }
    // The next frame's late pass sets (or clears) the switch's pressed flag, as an alter's final pass
    // would.
    void PressNextFrame(const std::wstring& name, bool pressed = true) {
        const auto target = Shared<SwitchTrap>(name);
        m_Presser->m_OnLate = [this, target, pressed] {
            target->Pressed = pressed;
            m_Presser->m_OnLate = nullptr;
        };
    }
    // The press (or release) and its frame: the frame's number.
    std::uint32_t PressNow(const std::wstring& name, bool pressed = true) {
        PressNextFrame(name, pressed);
        Step();
        return Frame();
    }
    void ClearMessages() {
        m_StageMessages.clear();
        m_MessageFrames.clear();
    }
    // A with control on: from the operation phase to a recording or to the run.
    void PressA() {
        Step(platform::PadButton::A);
        Step();
    }
    // The frames in which the message was posted.
    std::vector<std::uint32_t> FramesOf(const std::wstring& text) const {
        std::vector<std::uint32_t> frames;
        for (std::size_t i = 0; i < m_StageMessages.size(); ++i) {
            if (m_StageMessages[i] == text) {
                frames.push_back(m_MessageFrames[i]);
            }
        }
        return frames;
    }

    std::shared_ptr<Scene> m_Scene{};
    std::shared_ptr<GameStage> m_Stage{};
    std::shared_ptr<Presser> m_Presser{};
    std::vector<std::wstring> m_Sounds{};
    std::vector<std::wstring> m_StageMessages{};
    // The frame in which each message was posted.
    std::vector<std::uint32_t> m_MessageFrames{};
};

} // namespace tessera::testing
