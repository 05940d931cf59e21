#pragma once
// A stage's solution as a player would play it, and its player on the headless game.
//
// The text, one command a line ('#' starts a comment):
//
//   alter 1        the recording of alter 1 (alters in their order, each once)
//     go 4 6       roll through the point x 4, z 6 (world units: the stage file's cell x and row z)
//     stop 5 3     roll to the point and stand on it
//     wait 30      the stick at rest for 30 frames
//     at 400       the stick at rest until frame 400 of the phase
//   main           the execution: the main ball's run to the goal
//     go ...
//
// At the end of an alter's commands A ends its recording; the main ball's run ends at the goal.
// The player starts every recording and the execution with A once the stage has selected that
// ball, control is free and the field has settled; in tutorial mode it closes the panel's pages
// with A as they come. Frames of a phase count from its first frame, the one in which the alters
// show their first replay sample, so a run meets the same replays, traps and bullets each time.
// With MORROWGATE_SOLUTION_TRACE set in the environment, the log also holds the steered ball's
// place every 15 frames, to see where a run goes astray.

#include "framework/MathTypes.h"
#include "tests/support/GameDriver.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tessera {
class GameStage;
}

namespace tessera::testing {

struct SolutionStep {
    enum class Kind { Go, Stop, Wait, At };
    Kind kind = Kind::Go;
    float x = 0.0f;
    float z = 0.0f;
    int frames = 0;
    int line = 0;
};

struct SolutionRun {
    int player = 0; // 0: the main ball; k: alter k
    std::vector<SolutionStep> steps{};
};

struct Solution {
    std::vector<SolutionRun> runs{}; // the alters in order, then the main ball
};

// Throws std::runtime_error naming the line of a command it cannot read, an alter out of order or
// a solution without its main run.
Solution ParseSolution(const std::string& text);

struct SolutionOutcome {
    bool cleared = false;     // the stage posted "ToResult"
    std::wstring result{};    // the "ToResult,..." text
    int failures = 0;         // attempts that ended in "StageFailed"
    std::uint32_t frames = 0; // frames played
    std::uint32_t executionFrames = 0;
    std::vector<std::string> log{}; // what happened when, for a failing test's message
};

// Where the play stands after a frame, for whoever watches it (the tutorial's pictures are taken
// at chosen moments of the shipped solutions).
struct SolutionMoment {
    std::size_t run = 0; // index into Solution::runs
    std::wstring phase{};
    // Frames of the run's phase so far: in the operation phase, the frames with control free and
    // the run's ball selected; in a recording or the execution, the frames of the phase.
    int phaseFrame = 0;
    // Every command of the run is done (the recording is about to end).
    bool stepsDone = false;
};

struct SolutionOptions {
    const wchar_t* mode = nullptr;
    unsigned stage = 0;
    // False: no alter is recorded; the main ball is selected at once and plays its run alone.
    bool withAlters = true;
    // The longest game to play.
    std::uint32_t frameLimit = 60 * 180;
    // Called after every frame played in the play stage.
    std::function<void(GameStage& stage, const SolutionMoment& moment)> watch = {};
};

// Opens the stage through the game's scene and plays the solution frame by frame; stops at
// "ToResult", at the first failed attempt or at the frame limit.
SolutionOutcome PlaySolution(GameDriver& game, const Solution& solution, const SolutionOptions& options);

} // namespace tessera::testing
