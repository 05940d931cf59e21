// The readers of pad 0's presses around play: a press acts once, and a pad that stops answering
// after it leaves nothing for the frames that follow to act on.

#include "frontend/GameOpeningStage.h"
#include "frontend/GameOverStage.h"
#include "frontend/StageSelectStage.h"
#include "game/GameStage.h"
#include "game/TutorialSprite.h"
#include "tests/frontend/ScreenTestSupport.h"

#include <functional>
#include <string>

namespace tessera {
namespace {

using testing::PadInput;
using testing::Press;

class PadGone : public testing::ScreenTest {
protected:
    std::shared_ptr<TutorialSprite> Panel() const {
        for (const auto& object : m_Scene->GetActiveStage()->GetGameObjectVec()) {
            if (const auto panel = std::dynamic_pointer_cast<TutorialSprite>(object)) {
                return panel;
            }
        }
        return nullptr;
    }
};

TEST_F(PadGone, APressActsOnceWhenThePadIsGoneInTheFramesAfterIt) {
    StartGame({1});
    Game().WriteMediaFile("GameStage/GameStage_Tutorial_1.csv", SmallField());
    struct Case {
        const char* name;
        std::function<void()> open;
        // What the screen shows of a press besides the messages it posts; empty for none.
        std::function<std::string()> shown;
    };
    const auto nothingShown = [] { return std::string(); };
    const Case cases[] = {
        {"the game-over screen", [&] { Open<GameOverStage>(L"ToGameOver,1"); }, nothingShown},
        {"the stage opening", [&] { Open<GameOpeningStage>(L"ToGameOpening,1"); }, nothingShown},
        {"the stage select",
         [&] {
             // The opening it asks for is only noted, so the screen stays to see the frames after.
             m_Scene->m_HoldOpening = true;
             Open<StageSelectStage>(L"ToStageSelect,1");
         },
         nothingShown},
        {"the tutorial panel",
         [&] {
             m_Scene->Mode = GameMode::TutorialMode;
             m_Scene->m_HoldPlay = false;
             Open<GameStage>(L"ToGame,1");
         },
         [&] {
             const auto panel = Panel();
             return panel ? "page " + std::to_string(panel->Page) + (panel->IsClosed() ? " shut" : " open")
                          : std::string("no panel");
         }},
    };
    PadInput gone;
    gone.connected = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Scene->m_HoldPlay = true;
        c.open();
        const std::string before = c.shown();
        Step(Press(platform::PadButton::A));
        const auto posted = Posted();
        const std::string pressed = c.shown();
        EXPECT_TRUE(!posted.empty() || pressed != before) << "the press acts";
        Run(4, gone);
        EXPECT_EQ(Posted(), posted);
        EXPECT_EQ(c.shown(), pressed);
        Step();
        m_Scene->m_HoldOpening = false;
    }
}

} // namespace
} // namespace tessera
