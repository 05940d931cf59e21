// The result screen through the game scene: the stage score, the count-up of the total and the
// way on by mode, with pad 0 scripted frame by frame.

#include "frontend/ResultStage.h"

#include "tests/frontend/ScreenTestSupport.h"

#include <cmath>
#include <limits>

namespace tessera {
namespace {

using testing::Press;

// Opens the result screen through the game scene, after setting the counts the screen reads when
// it is built.
class ResultScreen : public testing::ScreenTest {
protected:
    // The screen for a cleared stage in the mode, with the scene's counts as the stage left them.
    std::shared_ptr<ResultStage> Clear(const std::wstring& mode, const std::wstring& message,
                                       std::uint32_t items = 0, std::uint32_t placed = 0,
                                       std::int32_t score = 0) {
        // These are set before Open because the screen shows the running score and the item counts
        // from its first frame, as the "0005000" row in the running-score test shows.
        m_Scene->Mode = mode;
        m_Scene->ItemCount = items;
        m_Scene->ItemTotal = placed;
        m_Scene->Score = score;
        return Open<ResultStage>(message);
    }
    // Frames without a button until the count has stored its total.
    int CountToTheEnd(const std::shared_ptr<ResultStage>& result) {
        int frames = 0;
        // The count is stepped one frame at a time; the 10000-frame cap makes a count that never
        // ends fail the test instead of hanging it.
        while (result->GetStateMachine()->GetCurrentState() != ScoreCountEndState::Instance() &&
               frames < 10000) {
            Step();
            ++frames;
        }
        return frames;
    }
    // A jumps to the target; the next frame stores it.
    void FinishCount() {
        // The press shows the target at once, but the scene's score only changes in the next
        // frame, when the count stores it.
        Step(Press(platform::PadButton::A));
        Step();
    }
};

// The expected scores follow (100 + 10 × k) × (1 + items / 2), with k = trunc(61 − time) held at 0
// or more: for 30 s and 3 items, k is 31, so (100 + 310) × 2.5 = 1025.
TEST(ResultScoring, TheStageScoreComesFromTimeAndItems) {
    const struct {
        float time;
        std::uint32_t items;
        std::int32_t score;
    } cases[] = {
        {30.0f, 3, 1025},                   // k 31, b 310: 2.5 x 410
        {0.0f, 0, 710},                     // k 61
        {0.0f, 1, 1065},  {60.0f, 0, 110},  // k 1, b 10
        {60.5f, 0, 100},  {60.5f, 4, 300},  // k 0: the base alone
        {99.99f, 2, 200}, {59.99f, 0, 110}, // k trunc(1.01) = 1
        {41.25f, 0, 290},                   // k trunc(19.75) = 19
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // For 0xFFFFFFFF items the expected value is 2147483520, which is 2^31 − 128, the greatest
        // float below 2^31, so the result stays within int32.
        EXPECT_EQ(ResultStage::StageScore(c.time, c.items), c.score) << c.items << " items";
    }
    // Items beyond reason give the largest score rather than an undefined conversion.
    EXPECT_EQ(ResultStage::StageScore(0.0f, 0xFFFFFFFFu), 2147483520);
}

TEST(ResultScoring, PlayTimesAndMissesAreHeldToWhatTheScreenShows) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float time;
        float clamped;
    } times[] = {{nan, 99.99f},    {-5.0f, 0.0f},    {-inf, 0.0f},     {1e9f, 99.99f}, {inf, 99.99f},
                 {100.0f, 99.99f}, {99.99f, 99.99f}, {41.25f, 41.25f}, {-0.0f, 0.0f}};
    for (const auto& c : times) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(ResultStage::ClampPlayTime(c.time), c.clamped);
    }
    // Misses are held within 0 and 99; int's largest value shows that the clamp does not overflow.
    const int misses[][2] = {{-1, 0},  {0, 0},    {98, 98},
                             {99, 99}, {120, 99}, {std::numeric_limits<int>::max(), 99}};
    for (const auto& c : misses) {
        EXPECT_EQ(ResultStage::ClampMissCount(c[0]), c[1]) << c[0];
    }
}

TEST_F(ResultScreen, TheTotalCountsUpByTenAndStoresItsTarget) {
    StartGame({1, 2, 3});
    // Three items at 30 s give a target of 1025.
    const auto result = Clear(GameMode::ArcadeMode, L"ToResult,1,30.000000,0", 3, 5);
    // The first update only starts the count.
    EXPECT_EQ(result->GetStateMachine()->GetCurrentState(), ScoreCountUpState::Instance());
    EXPECT_EQ(result->GetShownScore(), 0);
    EXPECT_EQ(result->GetTargetScore(), 1025);

    std::vector<std::int32_t> shown;
    int sounds = 0;
    // Each frame adds 10: 103 frames reach 1030, one step past the target, and the 104th frame
    // stores 1025 in its place.
    for (int frame = 0; frame < 104; ++frame) {
        Step();
        shown.push_back(result->GetShownScore());
        sounds += Heard(L"start SCORECOUNT_WAV");
        Forget();
    }
    EXPECT_EQ(shown[0], 10);
    EXPECT_EQ(shown[1], 20);
    EXPECT_EQ(shown[102], 1030);
    EXPECT_EQ(shown[103], 1025);
    // One count sound for each frame that added 10, and none for the frame that stores the total.
    EXPECT_EQ(sounds, 103);
    EXPECT_EQ(m_Scene->Score, 1025);
    EXPECT_EQ(result->GetStateMachine()->GetCurrentState(), ScoreCountEndState::Instance());
    // The total row is seven digits, zero-padded.
    EXPECT_EQ(testing::ScreenTest::DigitRow(-4.5f), "0001025");

    // Waiting changes nothing; A moves on with the confirm sound.
    Run(30);
    EXPECT_TRUE(Posted().empty());
    Step(Press(platform::PadButton::A));
    // In arcade mode, after stage 1 comes the opening of stage 2.
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"ToGameOpening,2"});
    EXPECT_EQ(Sounds(), std::vector<std::wstring>{L"start SELECT_WAV"});
}

TEST_F(ResultScreen, TheCountStartsFromTheRunningScore) {
    StartGame({1, 2});
    const auto result = Clear(GameMode::ArcadeMode, L"ToResult,1,0.000000,0", 0, 0, 5000);
    // The total row starts at the running score, and the row below it shows this stage's 710.
    EXPECT_EQ(DigitRow(-4.5f), "0005000");
    EXPECT_EQ(DigitRow(-2.5f), "0000710");
    // The count starts from 5000: 71 steps of 10 reach 5710 exactly, and one more frame stores it,
    // so 72 frames.
    EXPECT_EQ(CountToTheEnd(result), 72);
    EXPECT_EQ(m_Scene->Score, 5710);
    EXPECT_EQ(DigitRow(-4.5f), "0005710");
}

TEST_F(ResultScreen, AJumpsToTheEndOfTheCountAndOnlyALaterAMovesOn) {
    StartGame({1, 2});
    const auto result = Clear(GameMode::ArcadeMode, L"ToResult,1,30.000000,0", 3, 3);
    Run(5);
    // Five frames of the count show 50.
    EXPECT_EQ(result->GetShownScore(), 50);
    Step(Press(platform::PadButton::A));
    EXPECT_EQ(result->GetShownScore(), 1025);
    // The jump changes only what is shown; the scene's score is written in the next frame.
    EXPECT_EQ(m_Scene->Score, 0);
    // The next frame finishes the count; A held on is no new press.
    Step(Press(platform::PadButton::A));
    EXPECT_EQ(result->GetStateMachine()->GetCurrentState(), ScoreCountEndState::Instance());
    EXPECT_EQ(m_Scene->Score, 1025);
    // Still the same held press, so it does not move on.
    Step(Press(platform::PadButton::A));
    EXPECT_TRUE(Posted().empty());
    // Releasing A first, then pressing it again, moves on.
    Step();
    Step(Press(platform::PadButton::A));
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"ToGameOpening,2"});
}

TEST_F(ResultScreen, AnAOnTheFrameTheCountEndsDoesNothing) {
    StartGame({1, 2});
    // 20 items past 60 s: 100 x 11 = 1100, 110 steps and the frame that stores it.
    const auto result = Clear(GameMode::ArcadeMode, L"ToResult,1,75.000000,0", 20, 20);
    EXPECT_EQ(result->GetTargetScore(), 1100);
    // After 110 steps of 10 the total shows 1100, but the storing frame has not run yet.
    Run(110);
    EXPECT_EQ(result->GetShownScore(), 1100);
    EXPECT_EQ(result->GetStateMachine()->GetCurrentState(), ScoreCountUpState::Instance());
    // The press lands on the frame that stores the total; the screen ends the count but does not
    // take the press as moving on.
    Step(Press(platform::PadButton::A));
    EXPECT_EQ(result->GetStateMachine()->GetCurrentState(), ScoreCountEndState::Instance());
    Step();
    EXPECT_TRUE(Posted().empty());
}

TEST_F(ResultScreen, TimesThatAreNoTimeStillGiveAScore) {
    StartGame({1, 2});
    m_Scene->Mode = GameMode::ArcadeMode;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float time;
        std::int32_t score;
        const char* digits;
    } cases[] = {
        {nan, 100, "99.99"},
        {-5.0f, 710, "00.00"},
        {1e9f, 100, "99.99"},
        {150.0f, 100, "99.99"},
        {std::numeric_limits<float>::infinity(), 100, "99.99"},
        {41.25f, 290, "41.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // Reset for every case so each score is the stage score alone.
        m_Scene->Score = 0;
        // The screen is built directly with stage 1, the time and no misses, without going through
        // the scene's message.
        m_Scene->ResetActiveStage<ResultStage>(1u, c.time, 0);
        // The time row shows the clamped time: NaN and large times as 99.99, and −5 as 00.00,
        // whose score is the full 710.
        EXPECT_EQ(DigitRow(2.0f), c.digits);
        Step(); // the first update starts the count
        FinishCount();
        EXPECT_EQ(m_Scene->Score, c.score);
    }
    // The same through the scene's message.
    for (const wchar_t* time : {L"-5", L"1e9"}) {
        SCOPED_TRACE(platform::WideToUtf8(time));
        Clear(GameMode::ArcadeMode, std::wstring(L"ToResult,1,") + time + L",0");
        FinishCount();
        EXPECT_EQ(m_Scene->Score, time[0] == L'-' ? 710 : 100);
    }
}

TEST_F(ResultScreen, TheRowsShowItemsMissesAndTheStage) {
    // With 13 as the last stage started, stage 13 in arcade mode shows the final-stage label with
    // "__" in place of its digits, one row lower.
    StartGame({1, 2, 3, 4, 5, 12, 13});
    const struct {
        const wchar_t* mode;
        const wchar_t* message;
        std::uint32_t items, placed;
        const char* stageLabel; // the label's texture key, "" for none
        const char* stageDigits;
        float stageDigitHeight;
        const char* itemDigits;
        const char* missDigits;
        float titleX;
    } cases[] = {
        {GameMode::ArcadeMode, L"ToResult,12,30.000000,3", 12, 15, "STAGETEXT_TX", "12", 4.25f, "1215", "03",
         -2},
        {GameMode::ArcadeMode, L"ToResult,13,30.000000,120", 0, 0, "FINALSTAGE_TX", "__", 3.75f, "0000", "99",
         -2},
        {GameMode::SelectMode, L"ToResult,5,30.000000,0", 7, 9, "STAGETEXT_TX", "05", 4.25f, "0709", "00",
         -2},
        {GameMode::TrialMode, L"ToResult,4,30.000000,9", 1, 2, "STAGETEXT_TX", "04", 4.25f, "0102", "09", -2},
        {GameMode::TrialMode, L"ToResult,5,30.000000,0", 0, 1, "FINALSTAGE_TX", "__", 3.75f, "0001", "00",
         -2},
        {GameMode::TutorialMode, L"ToResult,2,30.000000,0", 0, 0, "", "__", 4.25f, "0000", "00", 0},
        // Counts of 100 and more keep their last two digits.
        {GameMode::TutorialMode, L"ToResult,123,30.000000,-4", 345, 100, "", "__", 4.25f, "4500", "00", 0},
    };
    // Misses of 120 show as 99 and −4 as 00; items 345 of 100 show as "4500".
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.message));
        Clear(c.mode, c.message, c.items, c.placed);
        const std::wstring label = platform::Utf8ToWide(c.stageLabel);
        // Each label key is drawn once when it is the case's label and never otherwise, so an
        // empty label means neither is drawn.
        for (const wchar_t* key : {L"STAGETEXT_TX", L"FINALSTAGE_TX"}) {
            EXPECT_EQ(Pictures(key).size(), label == key ? 1u : 0u) << platform::WideToUtf8(key);
        }
        EXPECT_EQ(DigitRow(c.stageDigitHeight), c.stageDigits);
        EXPECT_EQ(DigitRow(0.5f), c.itemDigits);
        EXPECT_EQ(Pictures(L"DIAGONAL_TX").size(), 1u);
        EXPECT_EQ(DigitRow(-1.0f), c.missDigits);
        ASSERT_EQ(Pictures(L"RESULT_TX").size(), 1u);
        // Every mode shown here except tutorial puts the result title at x −2; tutorial puts it at
        // 0.
        EXPECT_EQ(Pictures(L"RESULT_TX")[0]->GetPosition().x, c.titleX);
    }
}

TEST_F(ResultScreen, TheNextStepGoesByMode) {
    StartGame({1, 2, 3, 5});
    // Trial stage 5 needs its own file for the trial rows below.
    Game().WriteMediaFile("GameStage/GameStage_Trial_5.csv", SmallField());
    m_Scene->m_HoldPlay = true;
    const struct {
        const wchar_t* mode;
        const wchar_t* message;
        const wchar_t* next;
    } cases[] = {
        // Arcade goes on through the numbers up to the last stage file; the scene skips gaps.
        {GameMode::ArcadeMode, L"ToResult,2,10.000000,0", L"ToGameOpening,3"},
        {GameMode::ArcadeMode, L"ToResult,3,10.000000,0", L"ToGameOpening,4"},
        {GameMode::ArcadeMode, L"ToResult,5,10.000000,0", L"ToTitle"},
        {GameMode::SelectMode, L"ToResult,3,10.000000,0", L"ToStageSelect,3"},
        {GameMode::SelectMode, L"ToResult,5,10.000000,0", L"ToStageSelect,5"},
        {GameMode::TrialMode, L"ToResult,4,10.000000,0", L"ToGameOpening,5"},
        {GameMode::TrialMode, L"ToResult,5,10.000000,0", L"ToTitle"},
        {GameMode::TutorialMode, L"ToResult,2,10.000000,0", L"ToGame,3"},
        {GameMode::TutorialMode, L"ToResult,5,10.000000,0", L"ToTitle"},
        {L"NoSuchMode", L"ToResult,1,10.000000,0", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.mode) + " " + platform::WideToUtf8(c.message));
        Clear(c.mode, c.message);
        FinishCount();
        Step(Press(platform::PadButton::A));
        EXPECT_EQ(Posted(), std::vector<std::wstring>{c.next});
        // The record is cleared so each case's Posted() holds only its own message.
        Forget();
    }
}

TEST_F(ResultScreen, TheScreenAppearsWithItsSoundAndTheSceneLeavesTheItemCountsAlone) {
    StartGame({1, 2});
    m_Scene->ItemCount = 2;
    m_Scene->ItemTotal = 4;
    Post(L"ToResult,1,12.500000,1");
    Step();
    const auto result = Active<ResultStage>();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetStageNumber(), 1u);
    EXPECT_EQ(result->GetPlayTime(), 12.5f);
    EXPECT_EQ(result->GetMissCount(), 1);
    // The scene does not change the item counts when it opens the result screen; the items row
    // shows them as "0204".
    EXPECT_EQ(m_Scene->ItemCount, 2u);
    EXPECT_EQ(m_Scene->ItemTotal, 4u);
    EXPECT_EQ(DigitRow(0.5f), "0204");
    EXPECT_EQ(Sounds().front(), L"start RESULT_WAV");

    // Without its numbers: stage 1, no time, no misses.
    const auto bare = Open<ResultStage>(L"ToResult");
    EXPECT_EQ(bare->GetStageNumber(), 1u);
    EXPECT_EQ(bare->GetPlayTime(), 0.0f);
    EXPECT_EQ(bare->GetMissCount(), 0);
    const auto noTime = Open<ResultStage>(L"ToResult,3");
    EXPECT_EQ(noTime->GetStageNumber(), 3u);
    EXPECT_EQ(noTime->GetPlayTime(), 0.0f);
}

} // namespace
} // namespace tessera
