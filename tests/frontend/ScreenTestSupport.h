#pragma once
// The game scene on the headless game driver, for the screens around play: stage files written
// into the media folder before the scene scans them, messages posted to the scene, frames stepped
// one at a time with pad 0 as given, and what the screens posted to the scene and the sounds they
// started and stopped since the test last looked.

#include "framework/App.h"
#include "framework/Event.h"
#include "frontend/Scene.h"
#include "frontend/ScreenSetUp.h"
#include "game/GameResources.h"
#include "game/NumberSprite.h"
#include "game/UISpriteObject.h"
#include "platform/TextConv.h"
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
// only noted, not built, so a test can follow a screen's message without playing; HoldOpening does
// the same for the stage opening, so the screen that asked for it stays.
class ScreenScene : public Scene {
public:
    std::vector<std::wstring> m_Opened = {};
    bool m_HoldPlay = false;
    bool m_HoldOpening = false;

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
        if (!m_HoldOpening) {
            Scene::OpenGameOpening(stage);
        }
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

class ScreenTest : public GameDriverTest {
protected:
    // A stage file the scan finds and the field loader reads: a floor with the ball and the goal.
    static std::string SmallField() { return "0,floor,floor,floor\n1,player,0,goal\n"; }

    // Writes the plain stage files of the numbers, then makes the game scene, whose title stage
    // registers what every later screen shares, and the play stage's keys, which are there before
    // any screen after play.
    void StartGame(const std::vector<unsigned>& stages) {
        // The shipped stages stay out: the scan is to find the named ones only.
        std::filesystem::remove_all(m_Game->GetMediaFolder() / "GameStage");
        for (unsigned stage : stages) {
            Game().WriteMediaFile("GameStage/GameStage_" + std::to_string(stage) + ".csv", SmallField());
        }
        m_Scene = Game().StartGame<ScreenScene>();
        RegisterGameResources();
        // The title's own start is not what the tests look at.
        Forget();
    }

    // One frame with pad 0 as given, and frames in a row with the same pad.
    void Step(const PadInput& pad = {}) {
        const std::uint32_t frame = Game().GetFrame() + 1;
        if (!pad.connected) {
            Game().Disconnect(frame);
        } else {
            Game().Press(pad.buttons, frame);
            Game().Stick(pad.leftX, pad.leftY, frame);
        }
        Game().Run(1);
    }
    void Run(int frames, const PadInput& pad = {}) {
        for (int i = 0; i < frames; ++i) {
            Step(pad);
        }
    }

    // Read by the scene at the start of the next frame.
    void Post(const std::wstring& message) { QueueEvent(0.0f, nullptr, m_Scene, message); }
    // Posts and runs the frame that builds the screen and updates it once; what happened up to
    // then is forgotten.
    template <typename T> std::shared_ptr<T> Open(const std::wstring& message, const PadInput& pad = {}) {
        Post(message);
        Step(pad);
        Forget();
        return Active<T>();
    }

    // The scene messages queued, and the sounds started or stopped ("start KEY", "stop KEY"),
    // since the last Forget.
    std::vector<std::wstring> Posted() const {
        std::vector<std::wstring> posted;
        for (std::size_t i = m_MessagesSeen; i < m_Game->Messages().size(); ++i) {
            const auto& record = m_Game->Messages()[i];
            if (record.toScene && record.step == EventStep::Queued) {
                posted.push_back(record.message);
            }
        }
        return posted;
    }
    std::vector<std::wstring> Sounds() const {
        std::vector<std::wstring> sounds;
        for (std::size_t i = m_SoundsSeen; i < m_Game->Sounds().size(); ++i) {
            const auto& request = m_Game->Sounds()[i].request;
            sounds.push_back((request.kind == SoundRequest::Kind::Start ? L"start " : L"stop ") +
                             request.key);
        }
        return sounds;
    }
    // How often the entry ("start KEY") is among Sounds().
    int Heard(const std::wstring& entry) const {
        const auto sounds = Sounds();
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), entry));
    }
    void Forget() {
        m_MessagesSeen = Game().Messages().size();
        m_SoundsSeen = Game().Sounds().size();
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
    std::size_t m_MessagesSeen = 0;
    std::size_t m_SoundsSeen = 0;
};

} // namespace tessera::testing
