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

testing::Solution SolutionOf(const ShippedStage& stage) {
    const auto path =
        std::filesystem::path(MORROWGATE_SOURCE_DIR) / "tests" / "game" / "solutions" / (stage.name + ".txt");
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("no solution " + path.string());
    }
    std::stringstream text;
    text << in.rdbuf();
    return testing::ParseSolution(text.str());
}

std::string Log(const testing::SolutionOutcome& outcome) {
    std::string text;
    for (const auto& line : outcome.log) {
        text += line + "\n";
    }
    return text;
}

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

class StageSolution : public ::testing::TestWithParam<ShippedStage> {};

TEST_P(StageSolution, ClearsTheStageWithoutAMiss) {
    const ShippedStage& stage = GetParam();
    const testing::Solution solution = SolutionOf(stage);
    testing::GameDriver game;
    const auto outcome = testing::PlaySolution(game, solution, {stage.mode, stage.number});
    ASSERT_TRUE(outcome.cleared) << Log(outcome);
    EXPECT_EQ(outcome.failures, 0) << Log(outcome);
    EXPECT_LE(outcome.executionFrames, kExecutionLimit) << Log(outcome);
    std::vector<std::wstring> parts;
    Tokenize(parts, outcome.result, L',');
    ASSERT_EQ(parts.size(), 4u) << platform::WideToUtf8(outcome.result);
    EXPECT_EQ(parts[1], UIntToWString(stage.number));
    EXPECT_EQ(parts[3], L"0") << "misses";
}

class StagePuzzle : public ::testing::TestWithParam<ShippedStage> {};

TEST_P(StagePuzzle, TheMainRunAloneDoesNotReachTheGoal) {
    const ShippedStage& stage = GetParam();
    const testing::Solution solution = SolutionOf(stage);
    testing::GameDriver game;
    testing::SolutionOptions options{stage.mode, stage.number};
    options.withAlters = false;
    // The run ends by a fall, a bullet or the time; one execution and its set-up is enough.
    options.frameLimit = 600 + kExecutionLimit + 60;
    const auto outcome = testing::PlaySolution(game, solution, options);
    EXPECT_FALSE(outcome.cleared) << Log(outcome);
    EXPECT_GT(outcome.executionFrames, 0u) << Log(outcome);
}

// The tutorial's pictures are taken at moments of the plays: the watcher sees every frame of each
// recording and of the execution, numbered from 1 without a gap, and the end of a recording's commands.
TEST(StageSolutionWatch, SeesEachFrameOfTheRecordingAndTheRun) {
    const ShippedStage stage{"Tutorial_1", GameMode::TutorialMode, 1};
    testing::GameDriver game;
    testing::SolutionOptions options{stage.mode, stage.number};
    std::vector<testing::SolutionMoment> seen;
    options.watch = [&](GameStage&, const testing::SolutionMoment& moment) { seen.push_back(moment); };
    const auto outcome = testing::PlaySolution(game, SolutionOf(stage), options);
    ASSERT_TRUE(outcome.cleared) << Log(outcome);
    const auto frames = [&](std::size_t run, const wchar_t* phase) {
        std::vector<testing::SolutionMoment> of;
        std::copy_if(seen.begin(), seen.end(), std::back_inserter(of),
                     [&](const auto& m) { return m.run == run && m.phase == phase; });
        return of;
    };
    const auto recording = frames(0, PhaseName::RecordingState);
    const auto run = frames(1, PhaseName::ExecutionPhaseState);
    ASSERT_FALSE(recording.empty());
    ASSERT_FALSE(run.empty());
    for (std::size_t i = 0; i < recording.size(); ++i) {
        EXPECT_EQ(recording[i].phaseFrame, static_cast<int>(i) + 1);
    }
    for (std::size_t i = 0; i < run.size(); ++i) {
        EXPECT_EQ(run[i].phaseFrame, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(static_cast<std::uint32_t>(run.back().phaseFrame), outcome.executionFrames);
    // The alter's commands are done only as its recording ends.
    EXPECT_FALSE(recording.front().stepsDone);
    EXPECT_TRUE(recording.back().stepsDone);
    // Between them, the operation phase counts its settled frames with the main ball selected.
    const auto waiting = frames(1, PhaseName::OperationPhaseState);
    ASSERT_FALSE(waiting.empty());
    EXPECT_GE(waiting.back().phaseFrame, 150);
}

INSTANTIATE_TEST_SUITE_P(Stage, StageSolution, ::testing::ValuesIn(testing::ShippedStages()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Stage, StagePuzzle, ::testing::ValuesIn(Puzzles()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tessera
