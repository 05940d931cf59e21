// Every shipped stage's committed solution played through the game's run loop with drawn frames of
// other lengths than 1/60 s: steady 1/30 s; seeded random lengths between 1/90 s and 1/20 s (a
// frame shorter than an update runs none, the longest run three); the alters' recordings at 1/60 s
// and the main ball's run at 1/30 s; and the reverse. The game runs whole 1/60 s updates whatever
// the frames, so the solution's waits, counted in updates, mean the same at every rate.
//
// The player looks once a drawn frame, so at longer frames it steers more coarsely: recordings
// made at 1/30 s are not the 60 Hz ones (their presses come up to a few updates apart) and the main
// ball's path differs a little. What is compared, exactly:
//   - every pattern clears with no miss, its clear time within 0.2 s of the 60 Hz one;
//   - the same recordings replay alike whatever the run's frames: the play with its recordings at
//     1/60 s and its run at 1/30 s is the 60 Hz play update for update up to the run (every
//     recording starts and ends on the same updates with the same presses), and in the run every
//     alter presses its switches on the same updates of the phase as in the 60 Hz run; the same
//     holds between the steady 1/30 s play and the one whose run is at 1/60 s;
//   - the random play is the 60 Hz play of the same input: played again in 60 Hz frames with pad 0
//     as each of its updates saw it, every recording and the run start and end on the same
//     updates, with the same presses, and the result is the same.
//   - at every rate, every alter's replays press and let go of the switches on the updates of their
//     own start that its recording did (as StageSolution checks at 60 Hz).

#include "tests/game/ShippedStages.h"
#include "tests/support/StageSolution.h"

#include "framework/App.h"
#include "framework/Utilities.h"
#include "platform/TextConv.h"
#include "render/DeviceResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace tessera {
namespace {

using testing::ShippedStage;
using testing::SolutionOutcome;
using FrameSeconds = std::function<double(bool run)>;

constexpr double kShortest = 1.0 / 90.0;
constexpr double kLongest = 1.0 / 20.0;
constexpr std::uint32_t kSeed = 30;
// How far a clear time may come from the 60 Hz one.
constexpr float kClearTimeSlack = 0.2f;

FrameSeconds Steady(double seconds) {
    return [seconds](bool) { return seconds; };
}

// One length while the alters are recorded, another from the main ball's turn on.
FrameSeconds Split(double recordings, double run) {
    return [recordings, run](bool isRun) { return isRun ? run : recordings; };
}

// Lengths spread evenly between the shortest and the longest, the same sequence on every play.
FrameSeconds Random() {
    return [generator = std::mt19937(kSeed)](bool) mutable {
        return kShortest + (static_cast<double>(generator()) / 4294967296.0) * (kLongest - kShortest);
    };
}

// The play time of the "ToResult,<stage>,<time>,<misses>" text; NaN without one.
float ClearTime(const SolutionOutcome& outcome) {
    std::vector<std::wstring> parts;
    Tokenize(parts, outcome.result, L',');
    return parts.size() == 4 ? std::wcstof(parts[2].c_str(), nullptr) : NAN;
}

void ExpectClearsAsAt60Hz(const SolutionOutcome& outcome, float clearTime60) {
    ASSERT_TRUE(outcome.cleared) << testing::LogText(outcome);
    EXPECT_EQ(outcome.failures, 0) << testing::LogText(outcome);
    EXPECT_EQ(outcome.result.substr(outcome.result.rfind(L',')), L",0") << "misses";
    EXPECT_NEAR(ClearTime(outcome), clearTime60, kClearTimeSlack) << platform::WideToUtf8(outcome.result);
}

// Two plays with the same recordings: the same up to the run, and in the run the same presses.
void ExpectTheSameRecordingsAndPresses(const SolutionOutcome& a, const SolutionOutcome& b) {
    ASSERT_EQ(a.phases.size(), b.phases.size());
    for (std::size_t i = 0; i < a.phases.size(); ++i) {
        if (a.phases[i].player != 0) {
            EXPECT_EQ(a.phases[i], b.phases[i]);
        } else {
            EXPECT_EQ(b.phases[i].player, 0);
            EXPECT_EQ(a.phases[i].presses, b.phases[i].presses) << "run " << i;
        }
    }
}

class StageSolutionAtFrameRates : public ::testing::TestWithParam<ShippedStage> {};

TEST_P(StageSolutionAtFrameRates, ClearsAsAt60HzAndTheReplaysPressOnTheSameUpdates) {
    const ShippedStage& stage = GetParam();
    const testing::Solution solution = testing::ReadCommittedSolution(stage.name);
    const auto play = [&](FrameSeconds frames) {
        testing::GameDriver game;
        testing::SolutionOptions options{stage.mode, stage.number};
        options.frameSeconds = std::move(frames);
        return testing::PlaySolution(game, solution, options);
    };
    const SolutionOutcome at60 = play({});
    ASSERT_TRUE(at60.cleared) << testing::LogText(at60);
    const float clearTime60 = ClearTime(at60);

    const bool withAlters = solution.runs.size() > 1;
    const struct {
        const char* name;
        SolutionOutcome outcome;
        // Fewer frames than updates: frames longer than 1/60 s on the whole.
        bool longerFrames;
    } plays[] = {
        {"steady 1/30 s", play(Steady(1.0 / 30.0)), true},
        {"recordings at 1/60 s, the run at 1/30 s", play(Split(1.0 / 60.0, 1.0 / 30.0)), true},
        {"recordings at 1/30 s, the run at 1/60 s", play(Split(1.0 / 30.0, 1.0 / 60.0)), withAlters},
        {"random", play(Random()), true},
    };
    for (const auto& [name, outcome, longerFrames] : plays) {
        SCOPED_TRACE(name);
        EXPECT_EQ(outcome.frames < outcome.updates, longerFrames);
        ExpectClearsAsAt60Hz(outcome, clearTime60);
        for (const auto& mismatch : testing::CompareReplays(outcome).mismatches) {
            ADD_FAILURE() << mismatch;
        }
    }
    {
        SCOPED_TRACE("recordings at 1/60 s");
        ExpectTheSameRecordingsAndPresses(at60, plays[1].outcome);
    }
    {
        SCOPED_TRACE("recordings at 1/30 s");
        ExpectTheSameRecordingsAndPresses(plays[0].outcome, plays[2].outcome);
    }

    const SolutionOutcome& random = plays[3].outcome;
    testing::GameDriver game;
    const SolutionOutcome again = testing::PlayInput(game, random.input, {stage.mode, stage.number});
    EXPECT_EQ(again.phases, random.phases);
    EXPECT_EQ(again.cleared, random.cleared);
    EXPECT_EQ(again.failures, random.failures);
    EXPECT_EQ(again.result, random.result);
    EXPECT_EQ(again.frames, again.updates);
}

// What the null device logged of the last frame's draws and clears: the commands, the constants
// the shaders read and what was bound.
struct Command {
    gpu::CommandKind kind{};
    std::uint32_t count = 0;
    std::uint32_t start = 0;
    std::vector<std::uint8_t> vertexConstants{};
    std::vector<std::uint8_t> pixelConstants{};
    std::array<float, 4> clearColor{};
    const void* vertexShader = nullptr;
    const void* pixelShader = nullptr;
    const void* texture = nullptr;
    const void* vertices = nullptr;
    bool operator==(const Command&) const = default;
};

std::vector<Command> LastFrameCommands(const testing::GameDriver& game) {
    std::vector<Command> commands;
    for (const auto& record : game.GetApp().GetDeviceResources()->GetD3DDeviceContext()->GetLog()) {
        if (record.kind == gpu::CommandKind::ClearRenderTarget ||
            record.kind == gpu::CommandKind::ClearDepthStencil) {
            // A clear reads none of the state bound at it: that is whatever the frame before drew last.
            commands.push_back({record.kind, 0, 0, {}, {}, record.clearColor});
            continue;
        }
        commands.push_back({record.kind, record.count, record.start, record.vertexConstants,
                            record.pixelConstants, record.clearColor, record.state.vertexShader.get(),
                            record.state.pixelShader.get(), record.state.pixelResources[0].get(),
                            record.state.vertexBuffers[0].buffer.get()});
    }
    return commands;
}

class StageSolutionRedrawn : public ::testing::TestWithParam<std::string> {};

// A frame that runs no update draws what the one before drew: drawing advances nothing. After every
// frame of the play a frame that comes at once (no time for an update) is drawn as well; the play
// clears as at 60 Hz, as the random frames above show for every stage.
TEST_P(StageSolutionRedrawn, AFrameWithoutAnUpdateDrawsTheSameAgain) {
    const std::vector<ShippedStage> stages = testing::ShippedStages();
    const ShippedStage stage = *std::find_if(stages.begin(), stages.end(),
                                             [&](const ShippedStage& s) { return s.name == GetParam(); });
    testing::GameDriver game;
    testing::SolutionOptions options{stage.mode, stage.number};
    int redrawn = 0;
    options.afterFrame = [&] {
        const std::vector<Command> drawn = LastFrameCommands(game);
        ASSERT_EQ(game.StepSeconds(0.0, game.PadAt(game.GetFrame())), 0);
        EXPECT_TRUE(LastFrameCommands(game) == drawn) << "frame " << game.GetFrame();
        ++redrawn;
    };
    const SolutionOutcome outcome =
        testing::PlaySolution(game, testing::ReadCommittedSolution(stage.name), options);
    EXPECT_TRUE(outcome.cleared) << testing::LogText(outcome);
    EXPECT_EQ(redrawn, static_cast<int>(outcome.frames) - 1);
}

INSTANTIATE_TEST_SUITE_P(Stage, StageSolutionAtFrameRates, ::testing::ValuesIn(testing::ShippedStages()),
                         [](const auto& info) { return info.param.name; });
// Every kind of trap, bullets, tutorial pages, the most alters.
INSTANTIATE_TEST_SUITE_P(Stage, StageSolutionRedrawn, ::testing::Values("16", "Tutorial_4", "Trial_3"));

} // namespace
} // namespace tessera
