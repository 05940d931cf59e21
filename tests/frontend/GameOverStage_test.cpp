// The game-over screen, reached by posting "ToGameOver" to the scene: A plays the stage again,
// START leads to the title.

#include "frontend/GameOverStage.h"

#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "tests/frontend/ScreenTestSupport.h"

namespace tessera {
namespace {

using testing::Press;

// Every test starts from a game given stages 1 and 7, so the 7 carried by the messages below names
// a stage the scene was started with.
class GameOverScreen : public testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        StartGame({1, 7});
    }
};

TEST_F(GameOverScreen, ItAppearsWithTheConfirmSoundAndItsPictures) {
    // Posting only queues the message; the next Step delivers it, and only then is the game-over
    // screen the active stage.
    Post(L"ToGameOver,7");
    Step();
    const auto screen = Active<GameOverStage>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->GetStageNumber(), 7u);
    // The title's music stops as the title goes, after the new screen is built.
    EXPECT_EQ(Sounds(), (std::vector<std::wstring>{L"start SELECT_WAV", L"stop TITLEBGM_WAV"}));
    // Each of the three pictures must be built exactly once; the key is printed with a failure so
    // the missing or doubled one is named.
    for (const wchar_t* key : {L"GAMEOVER_TX", L"STARTRT_TX", L"STARTSELECT2_TX"}) {
        EXPECT_EQ(Pictures(key).size(), 1u) << platform::WideToUtf8(key);
    }
    // Nothing happens without a button.
    Forget();
    // Ten frames with no button must post nothing; the message below, with no stage number, gives
    // stage 0.
    Run(10);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(Open<GameOverStage>(L"ToGameOver")->GetStageNumber(), 0u);
}

TEST_F(GameOverScreen, APlaysTheStageAgainSilentlyAndStartGoesToTheTitle) {
    const struct {
        const wchar_t* message;
        std::uint16_t buttons;
        std::vector<std::wstring> posted;
        std::vector<std::wstring> sounds;
    } cases[] = {
        {L"ToGameOver,7", platform::PadButton::A, {L"ToGame,7"}, {}},
        {L"ToGameOver", platform::PadButton::A, {L"ToGame,0"}, {}},
        {L"ToGameOver,7", platform::PadButton::Start, {L"ToTitle"}, {L"start SELECT_WAV"}},
        // Together: A comes first, and START is not heard in that frame.
        {L"ToGameOver,7", platform::PadButton::A | platform::PadButton::Start, {L"ToGame,7"}, {}},
        {L"ToGameOver,7", platform::PadButton::B | platform::PadButton::LeftShoulder, {}, {}},
    };
    // Holds the scene back from building the play stage that "ToGame" asks for, so the game-over
    // screen can be reopened for every case.
    m_Scene->m_HoldPlay = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.message) + " " + std::to_string(c.buttons));
        Open<GameOverStage>(c.message);
        Step(Press(c.buttons));
        EXPECT_EQ(Posted(), c.posted);
        EXPECT_EQ(Sounds(), c.sounds);
        // An empty frame between cases lets the buttons go, so the next case's press is a new one.
        Step();
    }
}

TEST_F(GameOverScreen, AAndStartInOneFramePlayTheStageAgainAndNothingElse) {
    m_Scene->Mode = GameMode::ArcadeMode;
    Open<GameOverStage>(L"ToGameOver,7");
    // Emptied after the screen opens so that only what the press leads to is recorded.
    m_Scene->m_Opened.clear();
    Step(Press(platform::PadButton::A | platform::PadButton::Start));
    // The press posts in the first frame; this second frame delivers the message and the play
    // stage opens.
    Step();
    EXPECT_EQ(m_Scene->m_Opened, std::vector<std::wstring>{L"Game 7"});
    EXPECT_TRUE(Active<GameStage>());
    // The play stage stays for three more frames, with only its own music looping, so START did
    // not also lead to the title.
    Run(3);
    EXPECT_TRUE(Active<GameStage>());
    EXPECT_EQ(Game().LoopsPlaying(), std::vector<std::wstring>{L"D_BGM_WAV"});
}

TEST_F(GameOverScreen, AButtonHeldWhileTheScreenIsBuiltDoesNothingUntilPressedAgain) {
    // A and START are held from before the screen exists, through its first frame and five more.
    Run(3, Press(platform::PadButton::A | platform::PadButton::Start));
    Open<GameOverStage>(L"ToGameOver,7", Press(platform::PadButton::A | platform::PadButton::Start));
    Run(5, Press(platform::PadButton::A | platform::PadButton::Start));
    EXPECT_TRUE(Posted().empty());
    // A frame without buttons releases them; only a press after that counts.
    Step();
    m_Scene->m_HoldPlay = true;
    Step(Press(platform::PadButton::A));
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"ToGame,7"});
}

} // namespace
} // namespace tessera
