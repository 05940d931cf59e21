// The game scene: which stage files it finds, and where each scene message leads. The scene here
// notes the screen it would open instead of building it, so no screen's media is needed.

#include "frontend/Scene.h"

#include "framework/App.h"
#include "framework/Event.h"
#include "platform/TextConv.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tessera::testing {
namespace {

namespace fs = std::filesystem;

class RouteScene : public Scene {
public:
    // Where each message led, with the counters as they stood when the screen was opened.
    std::vector<std::wstring> m_Opened = {};

protected:
    void Note(const std::wstring& screen) {
        m_Opened.push_back(screen + L" | " + std::to_wstring(ItemCount) + L"/" + std::to_wstring(ItemTotal) +
                           L" " + std::to_wstring(Score));
    }
    void OpenTitle() override { Note(L"Title"); }
    void OpenMenu() override { Note(L"Menu"); }
    void OpenGameOpening(unsigned stage) override { Note(L"GameOpening " + std::to_wstring(stage)); }
    void OpenGame(unsigned stage) override { Note(L"Game " + std::to_wstring(stage)); }
    void OpenResult(unsigned stage, float playTime, int misses) override {
        Note(L"Result " + std::to_wstring(stage) + L" " + std::to_wstring(playTime) + L" " +
             std::to_wstring(misses));
    }
    void OpenPause(unsigned stage) override { Note(L"Pause " + std::to_wstring(stage)); }
    void OpenGameOver(unsigned stage) override { Note(L"GameOver " + std::to_wstring(stage)); }
    void OpenStageSelect(unsigned stage) override { Note(L"StageSelect " + std::to_wstring(stage)); }
};

// A game whose media folder holds only the given stage files (and the built shaders), and whose
// scene is made by Start.
class SceneGame {
public:
    explicit SceneGame(const std::vector<std::string>& stageFiles) {
        std::string buffer = (fs::temp_directory_path() / "morrowgate-stages-XXXXXX").string();
        if (!::mkdtemp(buffer.data())) {
            throw std::runtime_error("no scratch folder");
        }
        m_Media = buffer;
        fs::create_directories(m_Media / "GameStage");
        for (const auto& name : stageFiles) {
            std::ofstream(m_Media / "GameStage" / name) << "0,1,1\n";
        }
        HeadlessOptions options;
        options.media = m_Media;
        m_Game = std::make_unique<HeadlessGame>(options);
    }
    SceneGame& Start() {
        m_Scene = m_Game->MakeScene<RouteScene>();
        return *this;
    }
    ~SceneGame() {
        m_Scene.reset();
        m_Game.reset();
        std::error_code ignored;
        fs::remove_all(m_Media, ignored);
    }

    // What the message opens, the counters as they stand afterwards, starting from 5 of 7 items
    // collected and a score of 100.
    std::wstring Send(const std::wstring& message) {
        m_Scene->ItemCount = 5;
        m_Scene->ItemTotal = 7;
        m_Scene->Score = 100;
        m_Scene->m_Opened.clear();
        m_Scene->HandleEvent(std::make_shared<Event>(0.0f, nullptr, m_Scene, message));
        std::wstring opened;
        for (const auto& screen : m_Scene->m_Opened) {
            opened += screen;
        }
        return opened + L" -> " + std::to_wstring(m_Scene->ItemCount) + L"/" +
               std::to_wstring(m_Scene->ItemTotal) + L" " + std::to_wstring(m_Scene->Score);
    }

    fs::path m_Media = {};
    std::unique_ptr<HeadlessGame> m_Game = {};
    std::shared_ptr<RouteScene> m_Scene = {};
};

const std::vector<std::string> OneToFiveAndNine = {
    "GameStage_1.csv",
    "GameStage_2.csv",
    "GameStage_3.csv",
    "GameStage_4.csv",
    "GameStage_5.csv",
    "GameStage_9.csv",
    // Mode files are never looked at.
    "GameStage_Tutorial_6.csv",
    "GameStage_Trial_7.csv",
};

TEST(Scene, TheScanRecordsThePlainStageFilesAfterOpeningTheTitle) {
    SceneGame game(OneToFiveAndNine);
    game.Start();
    const auto& scene = *game.m_Scene;
    EXPECT_EQ(scene.m_Opened, std::vector<std::wstring>{L"Title | 0/0 0"});
    EXPECT_EQ(scene.LastStage, 9);
    ASSERT_EQ(scene.StageExists.size(), 99u);
    for (unsigned stage = 1; stage <= 99; ++stage) {
        EXPECT_EQ(scene.StageExists[stage - 1], stage <= 5 || stage == 9) << stage;
    }
    EXPECT_EQ(scene.Mode, L"TutorialMode");
    EXPECT_EQ(scene.GetMode(), L"TutorialMode");

    const struct {
        unsigned asked;
        unsigned next;
    } nexts[] = {{0, 0}, {1, 1}, {5, 5}, {6, 9}, {9, 9}, {10, 0}, {99, 0}, {100, 0}, {4294967295u, 0}};
    for (const auto& n : nexts) {
        EXPECT_EQ(scene.NextExistingStage(n.asked), n.next) << n.asked;
    }
}

TEST(Scene, EachMessageOpensItsScreenAndResetsItsCounters) {
    SceneGame game(OneToFiveAndNine);
    game.Start();
    // What each message opens, with the counters (collected/placed score) when it opens, then
    // the counters afterwards; the counters start at 5/7 100.
    const struct {
        const wchar_t* message;
        const wchar_t* outcome;
    } cases[] = {
        {L"ToMenu", L"Menu | 5/7 100 -> 0/0 0"},
        {L"ToTitle", L"Title | 5/7 100 -> 5/7 100"},
        {L"ToGame,7", L"Game 9 | 0/0 100 -> 0/0 100"},
        {L"ToGame,5", L"Game 5 | 0/0 100 -> 0/0 100"},
        {L"ToGame,2.9", L"Game 2 | 0/0 100 -> 0/0 100"},
        {L"ToGame, 3", L"Game 3 | 0/0 100 -> 0/0 100"},
        {L"ToGame,3,8", L"Game 3 | 0/0 100 -> 0/0 100"},
        {L"ToGame,10", L"Title | 0/0 100 -> 0/0 100"},
        {L"ToGame,100", L"Title | 0/0 100 -> 0/0 100"},
        {L"ToGame", L"Game 1 | 0/0 100 -> 0/0 100"},
        {L"ToGameOpening,7", L"GameOpening 9 | 0/0 100 -> 0/0 100"},
        {L"ToGameOpening", L"GameOpening 1 | 0/0 100 -> 0/0 100"},
        {L"ToResult", L"Result 1 0.000000 0 | 5/7 100 -> 5/7 100"},
        {L"ToResult,3", L"Result 3 0.000000 0 | 5/7 100 -> 5/7 100"},
        {L"ToResult,3,41.5", L"Result 3 0.000000 0 | 5/7 100 -> 5/7 100"},
        {L"ToResult,3,41.500000,2", L"Result 3 41.500000 2 | 5/7 100 -> 5/7 100"},
        {L"ToResult,12,1.25,0,9", L"Result 12 1.250000 0 | 5/7 100 -> 5/7 100"},
        {L"ToPause", L"Pause 0 | 5/7 100 -> 5/7 100"},
        {L"ToPause,4", L"Pause 4 | 5/7 100 -> 5/7 100"},
        {L"ToGameOver", L"GameOver 0 | 5/7 100 -> 5/7 100"},
        {L"ToGameOver,6", L"GameOver 6 | 5/7 100 -> 5/7 100"},
        {L"ToStageSelect", L"StageSelect 1 | 5/7 100 -> 5/7 100"},
        {L"ToStageSelect,12", L"StageSelect 12 | 5/7 100 -> 5/7 100"},
        // Whole texts for these two, exact commands for all.
        {L"ToMenu,1", L" -> 5/7 100"},
        {L"ToTitle,3", L" -> 5/7 100"},
        {L"toGame,1", L" -> 5/7 100"},
        {L"ToGames,1", L" -> 5/7 100"},
        {L"", L" -> 5/7 100"},
        // Stage numbers that fit no stage open the title; 0 still means 0 where it is no stage file.
        {L"ToGame,0", L"Title | 0/0 100 -> 0/0 100"},
        {L"ToGame,", L"Title | 0/0 100 -> 0/0 100"},
        {L"ToGame,abc", L"Title | 0/0 100 -> 0/0 100"},
        {L"ToGameOpening,0", L"Title | 0/0 100 -> 0/0 100"},
        {L"ToGame,-1", L"Title | 0/0 100 -> 0/0 100"},
        {L"ToGame,-0.5", L"Title | 0/0 100 -> 0/0 100"},
        {L"ToGame,4294967295", L"Title | 0/0 100 -> 0/0 100"},
        {L"ToGame,4294967296", L"Title | 0/0 100 -> 0/0 100"},
        {L"ToGameOpening,1e999", L"Title | 0/0 100 -> 0/0 100"},
        {L"ToResult,-3,1,1", L"Title | 5/7 100 -> 5/7 100"},
        {L"ToResult,1e10,1,1", L"Title | 5/7 100 -> 5/7 100"},
        {L"ToResult,0", L"Result 0 0.000000 0 | 5/7 100 -> 5/7 100"},
        {L"ToPause,-1", L"Title | 5/7 100 -> 5/7 100"},
        {L"ToPause,0", L"Pause 0 | 5/7 100 -> 5/7 100"},
        {L"ToGameOver,1e999", L"Title | 5/7 100 -> 5/7 100"},
        {L"ToStageSelect,-2", L"Title | 5/7 100 -> 5/7 100"},
        {L"ToStageSelect,0", L"StageSelect 0 | 5/7 100 -> 5/7 100"},
        {L"ToStageSelect,4294967295", L"StageSelect 4294967295 | 5/7 100 -> 5/7 100"},
        // Miss counts beyond an int are held at its ends.
        {L"ToResult,3,1,1e12", L"Result 3 1.000000 2147483647 | 5/7 100 -> 5/7 100"},
        {L"ToResult,3,1,-1e12", L"Result 3 1.000000 -2147483648 | 5/7 100 -> 5/7 100"},
        {L"ToResult,3,1,2.7", L"Result 3 1.000000 2 | 5/7 100 -> 5/7 100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game.Send(c.message), c.outcome) << platform::WideToUtf8(c.message);
    }
    // The mode outlives every message.
    EXPECT_EQ(game.m_Scene->Mode, L"TutorialMode");
}

TEST(Scene, WithoutStageFilesOnlyTheNumberlessMessagesOpenAStage) {
    SceneGame game({});
    game.Start();
    EXPECT_EQ(game.m_Scene->LastStage, 20);
    EXPECT_EQ(game.m_Scene->StageExists, std::vector<bool>(99, false));
    EXPECT_EQ(game.Send(L"ToGame"), L"Game 1 | 0/0 100 -> 0/0 100");
    EXPECT_EQ(game.Send(L"ToGameOpening"), L"GameOpening 1 | 0/0 100 -> 0/0 100");
    EXPECT_EQ(game.Send(L"ToGame,1"), L"Title | 0/0 100 -> 0/0 100");
    EXPECT_EQ(game.Send(L"ToGameOpening,3"), L"Title | 0/0 100 -> 0/0 100");
}

TEST(Scene, AStageFileThatCannotBeReadStopsTheStart) {
    SceneGame game({"GameStage_1.csv"});
    // A folder under a stage file's name exists but cannot be read as a file.
    fs::create_directories(game.m_Media / "GameStage" / "GameStage_2.csv");
    try {
        game.Start();
        FAIL() << "the scan read a folder";
    } catch (const BaseException& e) {
        EXPECT_NE(e.GetText().find(L"Csvファイル名のオープンに失敗しました。"), std::wstring::npos)
            << platform::WideToUtf8(e.GetText());
    }
}

} // namespace
} // namespace tessera::testing
