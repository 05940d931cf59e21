// The pause screen, reached by posting "ToPause" to the scene: the cursor chooses, A confirms.

#include "frontend/PauseStage.h"

#include "game/PauseSelectUI.h"
#include "tests/frontend/ScreenTestSupport.h"

namespace tessera {
namespace {

using testing::Press;
using testing::Stick;

class PauseScreen : public testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        StartGame({1, 3});
        m_Scene->m_HoldPlay = true;
    }
    // The cursor moved down by the given number of pushes, each glide left to end.
    void PushDown(int pushes) {
        for (int i = 0; i < pushes; ++i) {
            Step(Stick(0, platform::StickMin));
            Run(10);
        }
    }
};

TEST_F(PauseScreen, ItAppearsWithTheConfirmSoundAndTheCursorOnResume) {
    Post(L"ToPause,3");
    Step();
    const auto screen = Active<PauseStage>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->GetStageNumber(), 3u);
    EXPECT_EQ(Sounds().front(), L"start SELECT_WAV");
    for (const wchar_t* key : {L"PAUSE_TX", L"STARTRT_TX", L"STARTSELECT2_TX", L"ABUTTONSELECT2_TX"}) {
        EXPECT_EQ(Pictures(key).size(), 1u) << platform::WideToUtf8(key);
    }
    const auto cursor = screen->GetSharedGameObject<PauseSelectUI>(SharedKey::FlashingObject);
    EXPECT_EQ(cursor->GetSelectName(), L"Resume");
    EXPECT_EQ(Open<PauseStage>(L"ToPause")->GetStageNumber(), 0u);
}

TEST_F(PauseScreen, AActsOnTheChosenEntry) {
    const struct {
        const wchar_t* message;
        int pushes;
        std::vector<std::wstring> posted;
        std::vector<std::wstring> opened;
    } cases[] = {
        {L"ToPause,3", 0, {}, {}},
        {L"ToPause,3", 1, {L"ToTitle"}, {L"Title"}},
        {L"ToPause,3", 2, {L"ToGame,3"}, {L"Game 3"}},
        // No stage: the scene finds none to play.
        {L"ToPause", 2, {L"ToGame,0"}, {L"Title"}},
        // The cursor stops at the last entry.
        {L"ToPause,3", 3, {L"ToGame,3"}, {L"Game 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.message) + " " + std::to_string(c.pushes));
        Open<PauseStage>(c.message);
        PushDown(c.pushes);
        Forget();
        Step(Press(platform::PadButton::A));
        EXPECT_EQ(Posted(), c.posted);
        // A sounds whatever the entry.
        EXPECT_EQ(Sounds(), std::vector<std::wstring>{L"start SELECT_WAV"});
        m_Scene->m_Opened.clear();
        Step();
        EXPECT_EQ(m_Scene->m_Opened, c.opened);
    }
}

} // namespace
} // namespace tessera
