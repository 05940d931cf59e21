// Every shipped stage is played from its first frame to the result with its committed solution
// (tests/game/solutions), as a player would with pad 0; and where the stage is a real puzzle, the
// main ball's run alone, without the alters' recordings, does not reach the goal.

#include "tests/game/ShippedStages.h"
#include "tests/support/StageSolution.h"

#include "framework/Utilities.h"
#include "platform/TextConv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tessera {
namespace {

using testing::ShippedStage;

// One execution lasts at most 30 s of enabled control.
constexpr std::uint32_t kExecutionLimit = 1800;

// Stages whose puzzle needs the alters: every arcade stage from 3 on and every trial stage.
bool NeedsAlters(const ShippedStage& stage) {
    return std::wstring(stage.mode) == GameMode::TrialMode ||
           (std::wstring(stage.mode) == GameMode::ArcadeMode && stage.number >= 3);
}

std::vector<ShippedStage> Puzzles() {
    std::vector<ShippedStage> puzzles;
    for (const auto& stage : testing::ShippedStages()) {
        if (NeedsAlters(stage)) {
            puzzles.push_back(stage);
        }
    }
    return puzzles;
}

class StageSolution : public ::testing::TestWithParam<ShippedStage> {
protected:
    // The stage played by its committed solution, to the result or the first miss.
    testing::SolutionOutcome Play() const {
        testing::GameDriver game;
        return testing::PlaySolution(game, m_Solution, {GetParam().mode, GetParam().number});
    }
    const testing::Solution m_Solution = testing::ReadCommittedSolution(GetParam().name);
};

TEST_P(StageSolution, ClearsTheStageWithoutAMiss) {
    const ShippedStage& stage = GetParam();
    const auto outcome = Play();
    ASSERT_TRUE(outcome.cleared) << testing::LogText(outcome);
    EXPECT_EQ(outcome.failures, 0) << testing::LogText(outcome);
    EXPECT_LE(outcome.executionUpdates, kExecutionLimit) << testing::LogText(outcome);
    std::vector<std::wstring> parts;
    Tokenize(parts, outcome.result, L',');
    ASSERT_EQ(parts.size(), 4u) << platform::WideToUtf8(outcome.result);
    EXPECT_EQ(parts[1], UIntToWString(stage.number));
    EXPECT_EQ(parts[3], L"0") << "misses";
}

class StagePuzzle : public ::testing::TestWithParam<ShippedStage> {};

TEST_P(StagePuzzle, TheMainRunAloneDoesNotReachTheGoal) {
    const ShippedStage& stage = GetParam();
    const testing::Solution solution = testing::ReadCommittedSolution(stage.name);
    testing::GameDriver game;
    testing::SolutionOptions options{stage.mode, stage.number};
    options.withAlters = false;
    // The run ends by a fall, a bullet or the time; one execution and its set-up is enough.
    options.updateLimit = 600 + kExecutionLimit + 60;
    const auto outcome = testing::PlaySolution(game, solution, options);
    EXPECT_FALSE(outcome.cleared) << testing::LogText(outcome);
    EXPECT_GT(outcome.executionUpdates, 0u) << testing::LogText(outcome);
}

bool HasSwitches(const ShippedStage& stage) {
    std::ifstream file(testing::ShippedStageFile(stage.name));
    std::stringstream text;
    text << file.rdbuf();
    return text.str().find("switch:") != std::string::npos;
}

// A replay does what its recording did: every alter's replays, during the later recordings and in
// the run, press and let go of the switches on the updates of their own start that its recording
// did, with no press missing or extra.
TEST_P(StageSolution, ReplaysMeetTheSwitchesOnTheUpdatesTheirRecordingsDid) {
    const auto outcome = Play();
    ASSERT_TRUE(outcome.cleared) << testing::LogText(outcome);
    const testing::ReplayComparison replays = testing::CompareReplays(outcome);
    // Alter k of n replays in each of the n - k later recordings and in the run.
    const int alters = static_cast<int>(m_Solution.runs.size()) - 1;
    EXPECT_EQ(replays.replays, alters * (alters + 1) / 2);
    if (HasSwitches(GetParam())) {
        EXPECT_GT(replays.recordedPresses, 0) << "the recordings press no switch";
    }
    for (const auto& mismatch : replays.mismatches) {
        ADD_FAILURE() << mismatch;
    }
    EXPECT_EQ(replays.differing, 0) << "of " << replays.replayedPresses << " replayed presses";
    EXPECT_EQ(replays.missing, 0) << "recorded presses that a replay leaves out";
}

// The tutorial's pictures are taken at moments of the plays: the watcher sees every update of each
// recording and of the execution, numbered from 1 without a gap, and the end of a recording's commands.
TEST(StageSolutionWatch, SeesEachUpdateOfTheRecordingAndTheRun) {
    const ShippedStage stage{"Tutorial_1", GameMode::TutorialMode, 1};
    testing::GameDriver game;
    testing::SolutionOptions options{stage.mode, stage.number};
    std::vector<testing::SolutionMoment> seen;
    options.watch = [&](GameStage&, const testing::SolutionMoment& moment) { seen.push_back(moment); };
    const auto outcome = testing::PlaySolution(game, testing::ReadCommittedSolution(stage.name), options);
    ASSERT_TRUE(outcome.cleared) << testing::LogText(outcome);
    const auto moments = [&](std::size_t run, const wchar_t* phase) {
        std::vector<testing::SolutionMoment> of;
        std::copy_if(seen.begin(), seen.end(), std::back_inserter(of),
                     [&](const auto& m) { return m.run == run && m.phase == phase; });
        return of;
    };
    const auto recording = moments(0, PhaseName::RecordingState);
    const auto run = moments(1, PhaseName::ExecutionPhaseState);
    ASSERT_FALSE(recording.empty());
    ASSERT_FALSE(run.empty());
    for (std::size_t i = 0; i < recording.size(); ++i) {
        EXPECT_EQ(recording[i].phaseUpdate, static_cast<int>(i) + 1);
    }
    for (std::size_t i = 0; i < run.size(); ++i) {
        EXPECT_EQ(run[i].phaseUpdate, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(static_cast<std::uint32_t>(run.back().phaseUpdate), outcome.executionUpdates);
    // The alter's commands are done only as its recording ends.
    EXPECT_FALSE(recording.front().stepsDone);
    EXPECT_TRUE(recording.back().stepsDone);
    // Between them, the operation phase counts its settled updates with the main ball selected.
    const auto waiting = moments(1, PhaseName::OperationPhaseState);
    ASSERT_FALSE(waiting.empty());
    EXPECT_GE(waiting.back().phaseUpdate, 150);
}

INSTANTIATE_TEST_SUITE_P(Stage, StageSolution, ::testing::ValuesIn(testing::ShippedStages()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Stage, StagePuzzle, ::testing::ValuesIn(Puzzles()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tessera
