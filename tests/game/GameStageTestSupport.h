#pragma once
// The play stage on the game driver: the game's scene (its title registers the keys the play stage
// shares), a stage file written into the media folder and its play stage made active. Probes are
// plain objects a test adds to the stage to see what the field's objects see (they update before
// the stage) or to act where a field object would.

#include "framework/GameObjectGroup.h"
#include "framework/Utilities.h"
#include "game/FadePanel.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "tests/support/GameDriver.h"
#include "tests/support/StagePixels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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

// A field of one alter, the main ball and the goal; one without alters; one with two.
inline const char* const kOneAlterStage = "0,floor,floor,floor,floor\n1,player,alter,0,goal\n";
inline const char* const kNoAlterStage = "0,floor,floor,floor\n1,player,0,goal\n";
inline const char* const kTwoAlterStage = "0,floor,floor,floor,floor\n1,player,alter,alter,goal\n";

class GameStageTest : public GameDriverTest {
protected:
    void SetUp() override {
        GameDriverTest::SetUp();
        m_Scene = Game().StartGame();
        m_Scene->Mode = GameMode::ArcadeMode;
    }
    void TearDown() override {
        m_Stage.reset();
        m_Scene.reset();
        GameDriverTest::TearDown();
    }

    // Writes the stage file and makes the play stage of that number active; the sound log starts
    // there.
    std::shared_ptr<GameStage> Play(const std::string& field, unsigned number = 1) {
        Game().WriteMediaFile("GameStage/GameStage_" + std::to_string(number) + ".csv", field);
        m_SoundsSeen = Game().Sounds().size();
        m_Stage = Game().MakeStage<GameStage>(number);
        return m_Stage;
    }

    std::shared_ptr<Probe> AddProbe(const wchar_t* group = nullptr) {
        const auto probe = m_Stage->CreateGameObject<Probe>();
        if (group) {
            m_Stage->GetSharedObjectGroup(group)->AddObject(probe);
        }
        return probe;
    }

    // One frame with the buttons held (pressed, when they were up in the frame before).
    void Step(std::uint16_t buttons = 0) {
        if (buttons != 0) {
            Game().Press(buttons, Game().GetFrame() + 1);
        }
        Game().Run(1);
    }
    void Run(std::uint32_t frames) { Game().Run(frames); }
    // The frames taken until the condition holds after a frame; -1 past the limit.
    int FramesUntil(const std::function<bool()>& condition, std::uint32_t limit = 4000) {
        const std::uint32_t start = Game().GetFrame();
        const std::uint32_t frame = Game().RunUntil(condition, limit);
        return frame == 0 ? -1 : static_cast<int>(frame - start);
    }

    // The sounds started ("+KEY loops volume") and stopped ("-KEY") since the last call.
    std::vector<std::wstring> Sounds() {
        std::vector<std::wstring> texts;
        const auto& log = Game().Sounds();
        for (; m_SoundsSeen < log.size(); ++m_SoundsSeen) {
            const SoundRequest& r = log[m_SoundsSeen].request;
            if (r.kind == SoundRequest::Kind::Stop) {
                texts.push_back(L"-" + r.key);
            } else {
                texts.push_back(L"+" + r.key + L" " + UIntToWString(r.loopCount) + L" " +
                                FloatToWString(r.volume).substr(0, 4));
            }
        }
        return texts;
    }
    void ForgetSounds() { Sounds(); }

    // Steps past the banner that a recording's start or end or a run's start in the last frame
    // brings: its lock reaches the stage two frames on and control comes back about two seconds
    // later. The phase clock runs in the first of those frames and in the last.
    void WaitOutBanner() {
        Run(2);
        FramesUntil([&] { return m_Stage->IsControlEnabled(); });
    }

    // The stage's picture as the device drew it, RGBA rows from the top (OpenGL tests).
    std::vector<std::uint8_t> ReadPixels(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                         std::uint32_t height) {
        return ReadStagePixels(*m_Stage, x, y, width, height);
    }
    std::pair<std::uint32_t, std::uint32_t> ToPixel(const Vector3& world) const {
        return StagePixelOf(*m_Stage, world);
    }
    // The mean colour of the square of pixels reaching `reach` pixels around a pixel.
    std::array<int, 3> MeanAround(std::uint32_t x, std::uint32_t y, std::uint32_t reach = 2) {
        return MeanStageColour(*m_Stage, x, y, reach);
    }
    // The same around the pixel where a world point lands, which must lie inside the picture.
    std::array<int, 3> MeanAt(const Vector3& world, std::uint32_t reach = 2) {
        const auto [x, y] = ToPixel(world);
        EXPECT_TRUE(x >= reach && x < 960 - reach && y >= reach && y < 540 - reach) << x << ", " << y;
        return MeanAround(x, y, reach);
    }

    std::wstring Phase() const { return m_Stage->GetStateName(); }
    std::shared_ptr<FadePanel> Panel() const {
        return m_Stage->GetSharedGameObject<FadePanel>(SharedKey::FadePanel);
    }
    void Post(const std::wstring& message) { QueueEvent(0.0f, m_Stage, m_Stage, message); }

    std::shared_ptr<Scene> m_Scene{};
    std::shared_ptr<GameStage> m_Stage{};
    std::size_t m_SoundsSeen = 0;
};

} // namespace tessera::testing
