#pragma once
// The game scene in a headless game, for the screens around play: stage files written into the
// media folder before the scene scans them, messages posted to the scene, and logs of what the
// screens post to the scene and of the sounds they start and stop.

#include "framework/App.h"
#include "framework/AudioManager.h"
#include "framework/Event.h"
#include "frontend/Scene.h"
#include "frontend/ScreenSetUp.h"
#include "game/GameResources.h"
#include "game/NumberSprite.h"
#include "game/UISpriteObject.h"
#include "platform/TextConv.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tessera::testing {

// One button pressed for a frame, or held.
inline PadInput Press(std::uint16_t buttons) {
    PadInput pad;
    pad.buttons = buttons;
    return pad;
}
inline PadInput Stick(std::int16_t x, std::int16_t y) {
    PadInput pad;
    pad.leftX = x;
    pad.leftY = y;
    return pad;
}

// The game scene, telling which screen each message opened. With HoldPlay set, the play stage is
// only noted, not built, so a test can follow a screen's message without playing.
class ScreenScene : public Scene {
public:
    std::vector<std::wstring> m_Opened = {};
    bool m_HoldPlay = false;

protected:
    void OpenTitle() override {
        m_Opened.push_back(L"Title");
        Scene::OpenTitle();
    }
    void OpenMenu() override {
        m_Opened.push_back(L"Menu");
        Scene::OpenMenu();
    }
    void OpenGameOpening(unsigned stage) override {
        m_Opened.push_back(L"GameOpening " + std::to_wstring(stage));
        Scene::OpenGameOpening(stage);
    }
    void OpenGame(unsigned stage) override {
        m_Opened.push_back(L"Game " + std::to_wstring(stage));
        if (!m_HoldPlay) {
            Scene::OpenGame(stage);
        }
    }
    void OpenResult(unsigned stage, float playTime, int misses) override {
        m_Opened.push_back(L"Result " + std::to_wstring(stage));
        Scene::OpenResult(stage, playTime, misses);
    }
    void OpenPause(unsigned stage) override {
        m_Opened.push_back(L"Pause " + std::to_wstring(stage));
        Scene::OpenPause(stage);
    }
    void OpenGameOver(unsigned stage) override {
        m_Opened.push_back(L"GameOver " + std::to_wstring(stage));
        Scene::OpenGameOver(stage);
    }
    void OpenStageSelect(unsigned stage) override {
        m_Opened.push_back(L"StageSelect " + std::to_wstring(stage));
        Scene::OpenStageSelect(stage);
    }
};

class ScreenTest : public HeadlessGameTest {
protected:
    // A stage file the scan finds and the field loader reads: a floor with the ball and the goal.
    static std::string SmallField() { return "0,floor,floor,floor\n1,player,0,goal\n"; }

    // Writes the plain stage files of the numbers, then makes the game scene, whose title stage
    // registers what every later screen shares, and the play stage's keys, which are there before
    // any screen after play.
    void StartGame(std::initializer_list<unsigned> stages) {
        for (unsigned stage : stages) {
            m_Game->WriteMediaFile("GameStage/GameStage_" + std::to_string(stage) + ".csv", SmallField());
        }
        m_Scene = m_Game->MakeScene<ScreenScene>();
        RegisterGameResources();
        m_Scene->GetEventDispatcher()->SetWatcher(
            [this](EventDispatcher::EventStep step, const Event& event) {
                if (step == EventDispatcher::EventStep::Queued && event.m_Receiver.lock() == m_Scene) {
                    m_SceneMessages.push_back(event.m_Message);
                }
            });
        App::GetApp()->GetAudioManager()->SetSoundWatcher([this](const SoundRequest& request) {
            m_Sounds.push_back((request.kind == SoundRequest::Kind::Start ? L"start " : L"stop ") +
                               request.key);
        });
    }

    // Read by the scene at the start of the next frame.
    void Post(const std::wstring& message) { QueueEvent(0.0f, nullptr, m_Scene, message); }
    // Posts and runs the frame that builds the screen and updates it once.
    template <typename T> std::shared_ptr<T> Open(const std::wstring& message, const PadInput& pad = {}) {
        Post(message);
        m_Game->Step(pad);
        m_SceneMessages.clear();
        m_Sounds.clear();
        return Active<T>();
    }
    template <typename T> std::shared_ptr<T> Active() const {
        return std::dynamic_pointer_cast<T>(m_Scene->GetActiveStage());
    }

    // The pictures of the active stage with a texture, by key.
    std::vector<std::shared_ptr<UISpriteObject>> Pictures(const std::wstring& key) const {
        std::vector<std::shared_ptr<UISpriteObject>> found;
        for (const auto& object : m_Scene->GetActiveStage()->GetGameObjectVec()) {
            const auto picture = std::dynamic_pointer_cast<UISpriteObject>(object);
            if (picture && picture->GetTextureKey() == key) {
                found.push_back(picture);
            }
        }
        return found;
    }

    // The digits of the active stage on the row at height y, left to right, as text: a digit, '.'
    // for the decimal point, and '_' for a hidden one.
    std::string DigitRow(float y) const {
        std::map<float, char> row;
        for (const auto& object : m_Scene->GetActiveStage()->GetGameObjectVec()) {
            const auto number = std::dynamic_pointer_cast<NumberSprite>(object);
            if (!number) {
                continue;
            }
            const Vector3 at = number->GetComponent<Transform>()->GetPosition();
            if (at.y != y) {
                continue;
            }
            const int digit = number->Digit;
            char shown = digit == NumberSprite::DecimalPoint ? '.' : static_cast<char>('0' + digit % 11);
            row[at.x] = number->IsDrawEnabled() ? shown : '_';
        }
        std::string text;
        for (const auto& [x, c] : row) {
            text += c;
        }
        return text;
    }

    std::shared_ptr<ScreenScene> m_Scene = {};
    std::vector<std::wstring> m_SceneMessages = {};
    // "start KEY" and "stop KEY", in order.
    std::vector<std::wstring> m_Sounds = {};
};

} // namespace tessera::testing
