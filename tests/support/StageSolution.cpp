/*
 * Turns the solution text into runs of steps, then plays them on the game one drawn frame at a
 * time. SolutionPlayer starts the game with a scene that calls back after every update; that
 * callback keeps the outcome's per-update record of pad 0, phase lengths, switch presses and each
 * alter's recording and replay spans. Between frames Play reads the active stage's phase and
 * decides the pad for the next frame: Operate in the operation phase, Steer in a recording or the
 * execution. CompareReplays later matches each recorded span against that alter's later replays,
 * and PlayInput reuses the player to feed back a stored input list.
 */
#include "tests/support/StageSolution.h"

#include "framework/Event.h"
#include "framework/GameObjectGroup.h"
#include "framework/InputState.h"
#include "framework/Transform.h"
#include "frontend/Scene.h"
#include "game/AlterPlayer.h"
#include "game/FieldPlan.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/SwitchTrap.h"
#include "platform/Pads.h"
#include "platform/TextConv.h"
#include "render/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace tessera::testing {

namespace {

// A point counts as passed this near; a stop holds the ball this near.
constexpr float kPassRadius = 0.35f;
// A Go step is done within 0.35 of its point. A Stop step needs the ball within 0.12 and also
// nearly still.
constexpr float kStopRadius = 0.12f;
// Frames the selected ball waits with control free before A, so that every trap has come to rest
// after the last phase (the slowest move of the shipped stages takes 2 s).
constexpr int kSettleFrames = 150;
// A is pressed at this pace while it waits for its effect (tutorial pages, a phase change).
constexpr int kPagePace = 20;

// Parse errors count lines from 1, blank and comment lines included, so the number matches the
// file.
std::string Where(int line) {
    return "solution line " + std::to_string(line) + ": ";
}

} // namespace

// A run header opens a new run, and every later command adds a step to the newest run. An alter's
// number must equal the count of runs so far plus one, and no alter may follow main. So "alter 2"
// as the first header throws with "alter 1 comes next".
Solution ParseSolution(const std::string& text) {
    Solution solution;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool mainSeen = false;
    while (std::getline(lines, line)) {
        ++number;
        // With no '#', find gives npos and the whole line is kept.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string command;
        // Blank and comment-only lines are skipped after being counted.
        if (!(words >> command)) {
            continue;
        }
        if (command == "alter" || command == "main") {
            SolutionRun run;
            if (command == "alter") {
                // Runs before main are all alters, so the run count so far is the number of alters
                // seen.
                const int expected = static_cast<int>(solution.runs.size()) + 1;
                if (!(words >> run.player) || run.player != expected || mainSeen) {
                    throw std::runtime_error(Where(number) + "alter " + std::to_string(expected) +
                                             " comes next");
                }
            } else {
                // The main run keeps player 0 from the default.
                mainSeen = true;
            }
            solution.runs.push_back(run);
            continue;
        }
        if (solution.runs.empty()) {
            throw std::runtime_error(Where(number) + "a command before the first run");
        }
        SolutionStep step;
        step.line = number;
        bool read = false;
        if (command == "go" || command == "stop") {
            step.kind = command == "go" ? SolutionStep::Kind::Go : SolutionStep::Kind::Stop;
            // Go and Stop take two numbers, x and then z.
            read = static_cast<bool>(words >> step.x >> step.z);
        } else if (command == "wait" || command == "at") {
            step.kind = command == "wait" ? SolutionStep::Kind::Wait : SolutionStep::Kind::At;
            // Wait and At take a whole count that is not negative.
            read = static_cast<bool>(words >> step.frames) && step.frames >= 0;
        }
        std::string rest;
        // An unknown command leaves read false. A trailing word also fails, so "go 4 6 7" throws.
        if (!read || (words >> rest)) {
            throw std::runtime_error(Where(number) + "cannot read '" + line + "'");
        }
        solution.runs.back().steps.push_back(step);
    }
    if (!mainSeen) {
        throw std::runtime_error("the solution has no main run");
    }
    return solution;
}

namespace {

// Builds the stage file's name from mode and number. Tutorial stage 3 gives
// "GameStage_Tutorial_3.csv", and any mode other than tutorial or trial gives "GameStage_3.csv".
std::string FileOf(const SolutionOptions& options) {
    std::string infix;
    if (std::wstring(options.mode) == GameMode::TutorialMode) {
        infix = "Tutorial_";
    } else if (std::wstring(options.mode) == GameMode::TrialMode) {
        infix = "Trial_";
    }
    return "GameStage_" + infix + std::to_string(options.stage) + ".csv";
}

// The player id of each member of the group "Players": the balls join it as the field makes them,
// in the order of the stage file.
std::vector<int> PlayerIds(const std::filesystem::path& file) {
    std::vector<int> ids;
    // Only Player and AlterPlayer entries add an id, so an index here matches a member's index in
    // the group.
    const FieldPlan plan = ReadStageField(file.wstring(), 16);
    for (const auto& entry : plan.entries) {
        if (entry.part == FieldPart::Player) {
            // The main ball gets id 0, the same as SolutionRun::player for main.
            ids.push_back(0);
        } else if (entry.part == FieldPart::AlterPlayer) {
            ids.push_back(entry.id);
        }
    }
    return ids;
}

// The stick that rolls a ball at `from` towards `to`: directions are the camera's, so the stick's
// angle is the wanted heading less the heading from the eye to the ball.
PadInput StickTowards(const Vector3& from, const Vector3& to, const Vector3& eye) {
    // The angle is measured in the ground plane. Example: the eye sits straight behind the ball
    // along -z, so forward is π/2; the target lies in +x, so wanted is 0. That makes angle -π/2,
    // giving leftX = 1 and leftY = 0, a push to the right.
    const float wanted = std::atan2(to.z - from.z, to.x - from.x);
    const float forward = std::atan2(from.z - eye.z, from.x - eye.x);
    const float angle = wanted - forward;
    const auto axis = [](float value) {
        // Each axis is clamped to [-1, 1], scaled to the pad's range and rounded.
        auto v = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * platform::StickMax));
        // Both axes off zero: some pads read one axis alone as no push.
        return v == 0 ? std::int16_t(value < 0.0f ? -1 : 1) : v;
    };
    PadInput pad;
    pad.leftX = axis(-std::sin(angle));
    pad.leftY = axis(std::cos(angle));
    return pad;
}

// Distance on the ground plane; height is ignored.
float Flat(const Vector3& a, float x, float z) {
    return std::hypot(a.x - x, a.z - z);
}

// Whether a count that went from `before` to `after` passed a number n >= least with
// n % pace == remainder: one step at a time that is the count's own test, and a drawn frame of
// several updates does not step over it.
bool Passed(int before, int after, int pace, int remainder, int least = 0) {
    // Example: Passed(148, 152, 20, 0, 150) is false, while Passed(158, 161, 20, 0, 150) is true
    // through 160. When after is not greater than before, as in a frame with no update, the result
    // is false.
    for (int n = before + 1; n <= after; ++n) {
        if (n >= least && n % pace == remainder) {
            return true;
        }
    }
    return false;
}

// The game's scene with a look after each update: a drawn frame may run several.
class WatchedScene : public Scene {
public:
    void UpdateScene() override {
        // The base update runs first, so the hook sees the state it left.
        Scene::UpdateScene();
        if (m_AfterUpdate) {
            m_AfterUpdate();
        }
    }
    // Play sets this to the player's AfterUpdate. When empty, updates run with no look.
    std::function<void()> m_AfterUpdate{};
};

// One play's state. Play starts the game and never resets these counters, so each instance plays
// once; the solution is held by reference and must outlive it.
class SolutionPlayer {
public:
    SolutionPlayer(GameDriver& game, const Solution& solution, const SolutionOptions& options)
        : m_Game(game), m_Solution(solution), m_Options(options) {}

    SolutionOutcome Play(const std::vector<PadInput>* input = nullptr) {
        const auto scene = m_Game.StartGame<WatchedScene>();
        scene->Mode = m_Options.mode;
        scene->m_AfterUpdate = [this] { AfterUpdate(); };
        m_Ids = PlayerIds(m_Game.GetMediaFolder() / "GameStage" / FileOf(m_Options));
        // The stage is opened by the same message the game's menus send, and one frame lets it
        // take effect.
        QueueEvent(0.0f, nullptr, scene, MessageWithStage(SceneMessage::ToGame, m_Options.stage));
        m_Game.Run(1);
        // Without alters the play jumps to the last run, which the parser guarantees is main.
        m_Run = m_Options.withAlters ? 0 : m_Solution.runs.size() - 1;
        // Starting at 1 lets the first look decide a pad.
        int updates = 1;
        PadInput pad;
        // Update() counts updates, not drawn frames, so the limit holds whatever the frame lengths
        // are.
        while (Update() < m_Options.updateLimit) {
            if (ResultPosted()) {
                m_Outcome.cleared = true;
                Note("cleared: " + platform::WideToUtf8(m_Outcome.result));
                break;
            }
            if (m_Failed) {
                ++m_Outcome.failures;
                Note("the attempt failed");
                break;
            }
            const auto stage = std::dynamic_pointer_cast<GameStage>(scene->GetActiveStage());
            if (!stage) {
                Note("the play stage is gone");
                break;
            }
            // Captured before the frame so Tell reports the phase the pad was decided in, even if
            // the frame changes it.
            const std::wstring phase = stage->GetStateName();
            if (input) {
                // A given input is indexed by the update the game is at, and the play ends when
                // that index runs past the list.
                if (Update() >= input->size()) {
                    break;
                }
                pad = (*input)[Update()];
            } else if (updates > 0) {
                // A frame that ran no update shows nothing new: the pad stays as it was.
                pad = Decide(*stage, updates);
            }
            // Operate sets this when the runs are used up without a result.
            if (m_Stop) {
                break;
            }
            // Press and stick are scheduled for the next drawn frame, the one about to run.
            const std::uint32_t next = m_Game.GetFrame() + 1;
            if (pad.buttons != 0) {
                m_Game.Press(pad.buttons, next);
            }
            if (pad.leftX != 0 || pad.leftY != 0) {
                m_Game.Stick(pad.leftX, pad.leftY, next);
            }
            if (m_Options.frameSeconds && !input) {
                // Here the frame may run zero or several updates, and RunSeconds returns how many.
                // The argument is true once the current run is the last one.
                updates = m_Game.RunSeconds(m_Options.frameSeconds(m_Run + 1 == m_Solution.runs.size()));
            } else {
                m_Game.Run(1);
                updates = 1;
            }
            if (m_Options.afterFrame) {
                m_Options.afterFrame();
            }
            Tell(*scene, phase);
        }
        m_Outcome.updates = Update();
        m_Outcome.frames = m_Game.GetFrame();
        return m_Outcome;
    }

private:
    // The app's update index, which is separate from the driver's count of drawn frames.
    std::uint32_t Update() const { return m_Game.GetApp().GetFrameTime().m_Index; }

    // After every update: pad 0 as it saw it, the phases played, their length and the alters'
    // switch presses.
    void AfterUpdate() {
        const GamepadState& pad = m_Game.GetApp().GetInputState().GetGamepads()[0];
        PadInput seen;
        // Held buttons are combined with newly pressed ones, so a press that came between updates
        // still shows.
        seen.buttons = static_cast<std::uint16_t>(pad.wButtons | pad.wPressedButtons);
        seen.leftX = pad.state.thumbLX;
        seen.leftY = pad.state.thumbLY;
        m_Outcome.input.push_back(seen);
        const auto scene = m_Game.GetGameScene();
        const auto stage = std::dynamic_pointer_cast<GameStage>(scene->GetActiveStage());
        if (!stage) {
            return;
        }
        const std::uint32_t update = Update();
        // Only a recording or the execution has a phase record. Its updates count from the update
        // that entered it, so the next update is 1.
        PlayedPhase* const phase = m_InPhase ? &m_Outcome.phases.back() : nullptr;
        if (phase) {
            phase->updates = update - phase->start;
            // The latest main run's length is kept up to date as it grows.
            if (phase->player == 0) {
                m_Outcome.executionUpdates = phase->updates;
            }
        }
        for (const auto& member : stage->GetSharedObjectGroup(GroupName::Players)->GetMembers()) {
            const auto alter = std::dynamic_pointer_cast<AlterPlayer>(member.lock());
            if (!alter) {
                continue;
            }
            // The press resets the alter's timer in the update it comes in.
            if (phase && alter->SwitchTimer == 0.0f) {
                // The press is stamped with the phase's update count at this look.
                phase->presses.push_back({alter->GetPlayerId(), phase->updates});
            }
            FollowSwitches(*alter);
        }
        const std::wstring name = stage->GetStateName();
        if (name == m_Phase) {
            return;
        }
        m_Phase = name;
        // Other states, the operation phase among them, start no phase record.
        m_InPhase = name == PhaseName::RecordingState || name == PhaseName::ExecutionPhaseState;
        if (m_InPhase) {
            PlayedPhase phase;
            phase.player = stage->GetPlayerNumber();
            phase.start = update;
            m_Outcome.phases.push_back(phase);
        }
        // Once a failure is seen it stays set, and Play ends at its next check.
        m_Failed = m_Failed || name == PhaseName::StageFailed;
    }

    // An alter's recordings and replays and what it did with the switches in them. A recording or
    // replay counts its updates in `PlayUpdates`; the update that leaves it still counts one more.
    void FollowSwitches(const AlterPlayer& alter) {
        // An alter's entry is created the first time it is seen.
        Followed& followed = m_Alters[alter.GetPlayerId()];
        const std::wstring state = alter.GetStateName();
        const bool recording = state == L"OnTimeState";
        const auto update = static_cast<std::uint32_t>(alter.PlayUpdates);
        AlterSpan* span = followed.span ? &m_Outcome.spans[*followed.span] : nullptr;
        // A span goes on when PlayUpdates rose by exactly one since the last look. For example, 10
        // then 11 continues the span, while a drop back to 1 starts a new one.
        const bool goesOn = span && update == span->updates + 1;
        if (recording || state == L"RunState") {
            // A change between recording and replay also starts a new span, even when the count
            // goes on.
            if (!goesOn || span->recording != recording) {
                followed.span = m_Outcome.spans.size();
                m_Outcome.spans.push_back({alter.GetPlayerId(), recording, update, {}});
                span = &m_Outcome.spans.back();
            }
        } else if (!goesOn) {
            span = nullptr;
            followed.span.reset();
        }
        std::vector<std::wstring> held;
        for (const auto& tile : alter.PressedSwitches) {
            held.push_back(tile->GetSwitchName());
        }
        // The names are sorted so the next look can use binary_search on them.
        std::sort(held.begin(), held.end());
        if (span) {
            span->updates = update;
            // Each switch held at the last look but not now becomes a release at this update.
            for (const auto& name : followed.held) {
                if (!std::binary_search(held.begin(), held.end(), name)) {
                    span->events.push_back({update, false, name});
                }
            }
            // A timer of zero marks a press in this update. The event lists every switch held
            // after it, space-separated.
            if (alter.SwitchTimer == 0.0f) {
                std::wstring names;
                for (const auto& name : held) {
                    names += (names.empty() ? L"" : L" ") + name;
                }
                span->events.push_back({update, true, names});
            }
            // Once the span's leaving update is logged, the next look starts fresh.
            if (!recording && state != L"RunState") {
                followed.span.reset();
            }
        }
        followed.held = std::move(held);
    }

    // The watcher sees the frame just played as the phase it was decided in.
    void Tell(Scene& scene, const std::wstring& phase) {
        const auto stage = std::dynamic_pointer_cast<GameStage>(scene.GetActiveStage());
        // Nothing is reported when there is no watcher or no play stage, or the runs are used up;
        // an empty solution in PlayInput always returns here.
        if (!m_Options.watch || !stage || m_Run >= m_Solution.runs.size()) {
            return;
        }
        SolutionMoment moment;
        moment.run = m_Run;
        moment.phase = phase;
        if (phase == PhaseName::OperationPhaseState) {
            // In the operation phase, the moment counts the settled updates instead of a phase
            // record.
            moment.phaseUpdate = m_Settled;
        } else if (!m_Outcome.phases.empty()) {
            moment.phaseUpdate = static_cast<int>(m_Outcome.phases.back().updates);
        }
        moment.stepsDone = m_Started && m_Step >= m_Solution.runs[m_Run].steps.size();
        m_Options.watch(*stage, moment);
    }

    bool ResultPosted() {
        for (const auto& message : m_Game.SceneMessages()) {
            // rfind from position 0 matches only at the start, so it tests for the ToResult
            // prefix. Every message seen so far is searched.
            if (message.rfind(SceneMessage::ToResult, 0) == 0) {
                m_Outcome.result = message;
                return true;
            }
        }
        return false;
    }

    void Note(const std::string& text) {
        m_Outcome.log.push_back("update " + std::to_string(Update()) + ": " + text);
    }

    // Finds the ball by its index in m_Ids. It throws when the stage has no ball with that id.
    std::shared_ptr<GameObject> Ball(GameStage& stage, int id) const {
        const auto members = stage.GetSharedObjectGroup(GroupName::Players)->GetMembers();
        for (std::size_t i = 0; i < m_Ids.size() && i < members.size(); ++i) {
            if (m_Ids[i] == id) {
                return members[i].lock();
            }
        }
        throw std::runtime_error("no ball of id " + std::to_string(id));
    }

    // The pad for the next frame, `updates` updates after the last look.
    PadInput Decide(GameStage& stage, int updates) {
        const std::wstring phase = stage.GetStateName();
        if (phase == PhaseName::OperationPhaseState) {
            return Operate(stage, updates);
        }
        if (phase == PhaseName::RecordingState || phase == PhaseName::ExecutionPhaseState) {
            return Steer(stage, phase, updates);
        }
        return {};
    }

    // Waits for the next run's ball, free control and a settled field, then A; in the meantime A
    // turns the tutorial's pages.
    PadInput Operate(GameStage& stage, int updates) {
        // Coming back to the operation phase after steering means that run ended, so the player
        // moves to the next run.
        if (m_Started) {
            m_Started = false;
            ++m_Run;
            m_Settled = 0;
        }
        if (m_Run >= m_Solution.runs.size()) {
            Note("the solution ended without the goal");
            m_Stop = true;
            return {};
        }
        const int wanted = m_Solution.runs[m_Run].player;
        // Without alters, ball 0 is selected at every look.
        if (!m_Options.withAlters && stage.GetPlayerNumber() != 0) {
            stage.SetPlayerNumber(0);
        }
        PadInput pad;
        if (!stage.IsControlEnabled()) {
            m_Settled = 0;
            const int before = m_Paging;
            // The page counter is never reset, so in tutorial mode A comes every 20 updates while
            // control is off.
            m_Paging += updates;
            if (std::wstring(m_Options.mode) == GameMode::TutorialMode &&
                Passed(before, m_Paging, kPagePace, 0)) {
                pad.buttons = platform::PadButton::A;
            }
            return pad;
        }
        // The player never changes the selection; it waits for the stage to pick the run's ball.
        if (stage.GetPlayerNumber() != wanted) {
            m_Settled = 0;
            return pad;
        }
        const int before = m_Settled;
        m_Settled += updates;
        // A first comes when the settled count passes 160, the first multiple of 20 at or above
        // 150. If that press has no effect, A repeats at 180, 200 and so on.
        if (Passed(before, m_Settled, kPagePace, 0, kSettleFrames)) {
            pad.buttons = platform::PadButton::A;
        }
        return pad;
    }

    PadInput Steer(GameStage& stage, const std::wstring& phase, int updates) {
        const SolutionRun& run = m_Solution.runs[m_Run];
        // The phase's update the pad set now first acts in.
        const int phaseUpdate = static_cast<int>(Update() + 1 - m_Outcome.phases.back().start);
        if (!m_Started) {
            m_Started = true;
            m_Step = 0;
            m_StepStart = phaseUpdate;
            m_Ending = 0;
            // Set one below so the first trace check can fire on the current update.
            m_Traced = phaseUpdate - 1;
            Note(phase == PhaseName::RecordingState ? "recording alter " + std::to_string(run.player)
                                                    : "execution");
        }
        const auto ball = Ball(stage, run.player);
        const Vector3 at = ball->GetComponent<Transform>()->GetPosition();
        const Vector3 eye = stage.GetMainCamera()->GetEye();
        // This is the average ground movement per update since the last look. On a run's first
        // look, m_Last still holds where the previous run left off.
        const float moved = Flat(at, m_Last.x, m_Last.z) / static_cast<float>(updates);
        m_Last = at;
        // Traces fire when the phase update passes a multiple of 15, even across frames with
        // several updates.
        if (std::getenv("MORROWGATE_SOLUTION_TRACE") && Passed(m_Traced, phaseUpdate, 15, 0)) {
            std::ostringstream out;
            out << "  phase update " << phaseUpdate << " step " << m_Step << " ball (" << at.x << ", " << at.y
                << ", " << at.z << ")";
            Note(out.str());
        }
        m_Traced = phaseUpdate;
        // Steps that are already met finish in the same look, and each one restarts the clock for
        // a following Wait.
        while (m_Step < run.steps.size()) {
            const SolutionStep& step = run.steps[m_Step];
            const Vector3 target(step.x, at.y, step.z);
            switch (step.kind) {
            case SolutionStep::Kind::Go:
                if (Flat(at, step.x, step.z) > kPassRadius) {
                    return StickTowards(at, target, eye);
                }
                break;
            case SolutionStep::Kind::Stop:
                if (Flat(at, step.x, step.z) > kStopRadius) {
                    return StickTowards(at, target, eye);
                }
                // A Stop also waits until the ball moves less than 0.004 per update.
                if (moved > 0.004f) {
                    return {};
                }
                break;
            case SolutionStep::Kind::Wait:
                // Wait counts from when its step began; At counts from the phase's first update.
                if (phaseUpdate < m_StepStart + step.frames) {
                    return {};
                }
                break;
            case SolutionStep::Kind::At:
                if (phaseUpdate < step.frames) {
                    return {};
                }
                break;
            }
            ++m_Step;
            m_StepStart = phaseUpdate;
        }
        PadInput pad;
        // Only an alter's run ends with A, and the main run ends at the goal. The counter passes 1
        // at the first look after the steps are done, so A comes at once and repeats every 20
        // updates until the recording ends.
        if (run.player != 0 && stage.IsControlEnabled()) {
            const int before = m_Ending;
            m_Ending += updates;
            if (Passed(before, m_Ending, kPagePace, 1)) {
                // The recording ends here.
                pad.buttons = platform::PadButton::A;
            }
        }
        return pad;
    }

    GameDriver& m_Game;
    // Held by reference, so the caller's solution must outlive the player.
    const Solution& m_Solution;
    SolutionOptions m_Options;
    SolutionOutcome m_Outcome{};
    // The player id of each member of Players, in member order.
    std::vector<int> m_Ids{};
    // The index into the solution's runs of the run being played.
    std::size_t m_Run = 0;
    // True from a run's first steering look until the operation phase returns.
    bool m_Started = false;
    bool m_Stop = false;
    // Updates with control free and the run's ball selected; reset whenever either fails.
    int m_Settled = 0;
    int m_Paging = 0;
    // Updates since the run's steps were done; reset when steering starts.
    int m_Ending = 0;
    std::size_t m_Step = 0;
    // The phase update at which the current step began, used by Wait.
    int m_StepStart = 0;
    int m_Traced = 0;
    Vector3 m_Last{0, 0, 0};
    // What the look after each update saw.
    std::wstring m_Phase{};
    bool m_InPhase = false;
    bool m_Failed = false;
    // One alter's open span, if any, and the switches held at the last look.
    struct Followed {
        std::optional<std::size_t> span{};
        std::vector<std::wstring> held{};
    };
    // Keyed by alter player id.
    std::map<int, Followed> m_Alters{};
};

} // namespace

SolutionOutcome PlaySolution(GameDriver& game, const Solution& solution, const SolutionOptions& options) {
    return SolutionPlayer(game, solution, options).Play();
}

SolutionOutcome PlayInput(GameDriver& game, const std::vector<PadInput>& input,
                          const SolutionOptions& options) {
    // With no runs, Decide is never reached and Tell returns at once.
    const Solution none;
    return SolutionPlayer(game, none, options).Play(&input);
}

Solution ReadCommittedSolution(const std::string& name) {
    // The file lives under MORROWGATE_SOURCE_DIR, so the committed solutions are read in place.
    const auto path =
        std::filesystem::path(MORROWGATE_SOURCE_DIR) / "tests" / "game" / "solutions" / (name + ".txt");
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("no solution " + path.string());
    }
    std::stringstream text;
    // Reads the whole file before parsing it.
    text << in.rdbuf();
    return ParseSolution(text.str());
}

// Prints as "2@37" for alter 2 in update 37.
void PrintTo(const SwitchPress& press, std::ostream* out) {
    *out << press.alter << "@" << press.update;
}

// Prints as, for example, "recording of alter 1 from update 120, 300 updates, presses 1@40".
void PrintTo(const PlayedPhase& phase, std::ostream* out) {
    *out << (phase.player == 0 ? "run" : "recording of alter " + std::to_string(phase.player))
         << " from update " << phase.start << ", " << phase.updates << " updates, presses";
    for (const auto& press : phase.presses) {
        *out << " ";
        PrintTo(press, out);
    }
}

ReplayComparison CompareReplays(const SolutionOutcome& outcome) {
    ReplayComparison comparison;
    // Keeps the span's events up to and including update last.
    const auto upTo = [](const AlterSpan& span, std::uint32_t last) {
        std::vector<SwitchEvent> events;
        std::copy_if(span.events.begin(), span.events.end(), std::back_inserter(events),
                     [last](const SwitchEvent& event) { return event.update <= last; });
        return events;
    };
    // Counts the press events in events that have no equal event in from. An empty from counts
    // every press.
    const auto pressesAbsent = [](const std::vector<SwitchEvent>& events,
                                  const std::vector<SwitchEvent>& from) {
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [&from](const SwitchEvent& event) {
                return event.press && std::find(from.begin(), from.end(), event) == from.end();
            }));
    };
    const auto text = [](const std::vector<SwitchEvent>& events) {
        std::ostringstream out;
        for (const auto& event : events) {
            out << " ";
            PrintTo(event, &out);
        }
        return out.str();
    };
    for (std::size_t r = 0; r < outcome.spans.size(); ++r) {
        const AlterSpan& recording = outcome.spans[r];
        // Only recordings start a comparison; replays are reached through them.
        if (!recording.recording) {
            continue;
        }
        const std::string alter = "alter " + std::to_string(recording.alter);
        // The last update of a recording stores no pose, so the comparison stops one before it; a
        // recording 301 updates long is compared through 300. A zero length is kept at 0 to avoid
        // wrapping.
        const std::uint32_t stored = recording.updates > 0 ? recording.updates - 1 : 0;
        const auto recorded = upTo(recording, stored);
        comparison.recordedPresses += pressesAbsent(recorded, {});
        // Each later span of the same alter is a replay of this recording, until that alter is
        // recorded again.
        for (std::size_t p = r + 1; p < outcome.spans.size(); ++p) {
            const AlterSpan& replay = outcome.spans[p];
            if (replay.alter != recording.alter) {
                continue;
            }
            if (replay.recording) {
                comparison.mismatches.push_back(alter + " is recorded again");
                break;
            }
            ++comparison.replays;
            // Only the updates that the replay and the stored recording both have are compared.
            const std::uint32_t last = std::min(replay.updates, stored);
            const auto expected = upTo(recording, last);
            const auto replayed = upTo(replay, last);
            comparison.replayedPresses += pressesAbsent(replayed, {});
            // Events match only when update, kind and names are all equal.
            comparison.differing += pressesAbsent(replayed, expected);
            comparison.missing += pressesAbsent(expected, replayed);
            // A mismatch line also covers releases, which the counts above leave out.
            if (replayed != expected) {
                comparison.mismatches.push_back(alter + "'s replay of " + std::to_string(replay.updates) +
                                                " updates:" + text(replayed) +
                                                "; its recording:" + text(expected));
            }
        }
    }
    return comparison;
}

// Prints as, for example, "press of A B @12".
void PrintTo(const SwitchEvent& event, std::ostream* out) {
    *out << (event.press ? "press of " : "release of ") << platform::WideToUtf8(event.switches) << " @"
         << event.update;
}

// Each log entry becomes one line ending in a newline.
std::string LogText(const SolutionOutcome& outcome) {
    std::string text;
    for (const auto& line : outcome.log) {
        text += line + "\n";
    }
    return text;
}

} // namespace tessera::testing
