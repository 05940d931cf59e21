#pragma once
// A stage's solution as a player would play it, and its player on the headless game.
//
// The text, one command a line ('#' starts a comment):
//
//   alter 1        the recording of alter 1 (alters in their order, each once)
//     go 4 6       roll through the point x 4, z 6 (world units: the stage file's cell x and row z)
//     stop 5 3     roll to the point and stand on it
//     wait 30      the stick at rest for 30 updates
//     at 400       the stick at rest until update 400 of the phase
//   main           the execution: the main ball's run to the goal
//     go ...
//
// At the end of an alter's commands A ends its recording; the main ball's run ends at the goal.
// The player starts every recording and the execution with A once the stage has selected that
// ball, control is free and the field has settled; in tutorial mode it closes the panel's pages
// with A as they come. Updates of a phase count from its first, the one in which the alters show
// their first replay sample, so a run meets the same replays, traps and bullets each time.
//
// The player looks at the game once a drawn frame and sets pad 0 for the next one, as a person
// does: at 60 Hz (the default) every frame is one update; with SolutionOptions::frameSeconds the
// frames have other lengths and run 0 to 6 updates each, so the stick it sets holds for all of
// them and it steers more coarsely. Its waits and paces count updates either way.
// With MORROWGATE_SOLUTION_TRACE set in the environment, the log also holds the steered ball's
// place every 15 updates, to see where a run goes astray.

#include "framework/MathTypes.h"
#include "tests/support/GameDriver.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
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

// An alter's press of a switch: in the update of the phase it came in (1 is the phase's first).
struct SwitchPress {
    int alter = 0;
    std::uint32_t update = 0;
    bool operator==(const SwitchPress&) const = default;
};

// A recording or a run as it was played.
struct PlayedPhase {
    int player = 0;            // the alter recorded, or 0: the main ball's run
    std::uint32_t start = 0;   // the game's update in which the stage entered the phase
    std::uint32_t updates = 0; // the updates the players saw it in
    std::vector<SwitchPress> presses{};
    bool operator==(const PlayedPhase&) const = default;
};

// Test messages show presses as "alter@update" and phases with their presses.
void PrintTo(const SwitchPress& press, std::ostream* out);
void PrintTo(const PlayedPhase& phase, std::ostream* out);

// What an alter did with the switches in one of its recordings or replays, each event in the update
// of that recording or replay it came in: update k is the one whose pose becomes (recording) or is
// (replay) the k-th sample after the start, so a replay's update k meets the switches as its
// recording's update k did.
struct SwitchEvent {
    std::uint32_t update = 0;
    bool press = false;      // a press (the alter's debounce starts again) or a release
    std::wstring switches{}; // a press: the switches held after it; a release: the one let go
    bool operator==(const SwitchEvent&) const = default;
};

struct AlterSpan {
    int alter = 0;
    bool recording = false;    // a recording, or a replay
    std::uint32_t updates = 0; // its last update
    std::vector<SwitchEvent> events{};
};

void PrintTo(const SwitchEvent& event, std::ostream* out);

struct SolutionOutcome {
    bool cleared = false;      // the stage posted "ToResult"
    std::wstring result{};     // the "ToResult,..." text
    int failures = 0;          // attempts that ended in "StageFailed"
    std::uint32_t updates = 0; // updates played
    std::uint32_t frames = 0;  // drawn frames played
    std::uint32_t executionUpdates = 0;
    std::vector<PlayedPhase> phases{};
    // Every alter's recordings and replays, in the order they began.
    std::vector<AlterSpan> spans{};
    // Pad 0 as each update saw it, from the first: the buttons held, with a press carried to it
    // from a frame that ran no update, and the sticks.
    std::vector<PadInput> input{};
    std::vector<std::string> log{}; // what happened when, for a failing test's message
};

// How a play's replays met the switches against their recordings: every alter's replays that
// follow its recording (during the later recordings and in the run), each compared with the
// recording over the updates both have. A recording's last update moves the alter once more
// without storing the pose, so a replay is compared with it up to the update before.
struct ReplayComparison {
    int replays = 0;
    int recordedPresses = 0; // presses in the recordings' compared updates
    int replayedPresses = 0;
    int differing = 0; // replayed presses that the recording has not on that update
    int missing = 0;   // recorded presses that a replay has not on that update
    // One line for each replay that differs, or for an alter recorded twice.
    std::vector<std::string> mismatches{};
};
ReplayComparison CompareReplays(const SolutionOutcome& outcome);

// Where the play stands after a drawn frame, for whoever watches it (the tutorial's pictures are
// taken at chosen moments of the shipped solutions).
struct SolutionMoment {
    std::size_t run = 0; // index into Solution::runs
    // The phase the frame's pad was decided in.
    std::wstring phase{};
    // Updates of the run's phase so far: in the operation phase, the updates with control free and
    // the run's ball selected; in a recording or the execution, the updates of the phase.
    int phaseUpdate = 0;
    // Every command of the run is done (the recording is about to end).
    bool stepsDone = false;
};

struct SolutionOptions {
    const wchar_t* mode = nullptr;
    unsigned stage = 0;
    // False: no alter is recorded; the main ball is selected at once and plays its run alone.
    bool withAlters = true;
    // The longest game to play, in updates.
    std::uint32_t updateLimit = 60 * 180;
    // The length of each drawn frame in seconds, asked before it runs; `run` is true from the main
    // ball's turn on. Empty: 60 Hz frames of one update each.
    std::function<double(bool run)> frameSeconds = {};
    // Called after each drawn frame the player runs.
    std::function<void()> afterFrame = {};
    // Called after each drawn frame the player runs in the play stage.
    std::function<void(GameStage& stage, const SolutionMoment& moment)> watch = {};
};

// Opens the stage through the game's scene and plays the solution frame by frame; stops at
// "ToResult", at the first failed attempt or at the update limit.
SolutionOutcome PlaySolution(GameDriver& game, const Solution& solution, const SolutionOptions& options);

// Opens the stage as PlaySolution does and plays the pad 0 of each update given (an outcome's
// input) in 60 Hz frames, one update each; stops at "ToResult", at the first failed attempt or
// where the input ends. The options' frame lengths are not used.
SolutionOutcome PlayInput(GameDriver& game, const std::vector<PadInput>& input,
                          const SolutionOptions& options);

// The committed solution tests/game/solutions/<name>.txt, read; name as the stage file's after
// "GameStage_" ("16", "Trial_3"). Throws std::runtime_error when there is none.
Solution ReadCommittedSolution(const std::string& name);
// The log of an outcome, a line an entry.
std::string LogText(const SolutionOutcome& outcome);

} // namespace tessera::testing
