#include "tests/support/StageSolution.h"

#include "framework/Event.h"
#include "framework/GameObjectGroup.h"
#include "framework/Transform.h"
#include "frontend/Scene.h"
#include "game/FieldPlan.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "platform/Pads.h"
#include "platform/TextConv.h"
#include "render/Camera.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace tessera::testing {

namespace {

// A point counts as passed this near; a stop holds the ball this near.
constexpr float kPassRadius = 0.35f;
constexpr float kStopRadius = 0.12f;
// Frames the selected ball waits with control free before A, so that every trap has come to rest
// after the last phase (the slowest move of the shipped stages takes 2 s).
constexpr int kSettleFrames = 150;
// A is pressed at this pace while it waits for its effect (tutorial pages, a phase change).
constexpr int kPagePace = 20;

std::string Where(int line) {
    return "solution line " + std::to_string(line) + ": ";
}

} // namespace

Solution ParseSolution(const std::string& text) {
    Solution solution;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool mainSeen = false;
    while (std::getline(lines, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string command;
        if (!(words >> command)) {
            continue;
        }
        if (command == "alter" || command == "main") {
            SolutionRun run;
            if (command == "alter") {
                const int expected = static_cast<int>(solution.runs.size()) + 1;
                if (!(words >> run.player) || run.player != expected || mainSeen) {
                    throw std::runtime_error(Where(number) + "alter " + std::to_string(expected) +
                                             " comes next");
                }
            } else {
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
            read = static_cast<bool>(words >> step.x >> step.z);
        } else if (command == "wait" || command == "at") {
            step.kind = command == "wait" ? SolutionStep::Kind::Wait : SolutionStep::Kind::At;
            read = static_cast<bool>(words >> step.frames) && step.frames >= 0;
        }
        std::string rest;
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
    const FieldPlan plan = ReadStageField(file.wstring(), 16);
    for (const auto& entry : plan.entries) {
        if (entry.part == FieldPart::Player) {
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
    const float wanted = std::atan2(to.z - from.z, to.x - from.x);
    const float forward = std::atan2(from.z - eye.z, from.x - eye.x);
    const float angle = wanted - forward;
    const auto axis = [](float value) {
        auto v = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * platform::StickMax));
        // Both axes off zero: some pads read one axis alone as no push.
        return v == 0 ? std::int16_t(value < 0.0f ? -1 : 1) : v;
    };
    PadInput pad;
    pad.leftX = axis(-std::sin(angle));
    pad.leftY = axis(std::cos(angle));
    return pad;
}

float Flat(const Vector3& a, float x, float z) {
    return std::hypot(a.x - x, a.z - z);
}

class SolutionPlayer {
public:
    SolutionPlayer(GameDriver& game, const Solution& solution, const SolutionOptions& options)
        : m_Game(game), m_Solution(solution), m_Options(options) {}

    SolutionOutcome Play() {
        const auto scene = m_Game.StartGame();
        scene->Mode = m_Options.mode;
        m_Ids = PlayerIds(m_Game.GetMediaFolder() / "GameStage" / FileOf(m_Options));
        QueueEvent(0.0f, nullptr, scene, MessageWithStage(SceneMessage::ToGame, m_Options.stage));
        m_Game.Run(1);
        m_Run = m_Options.withAlters ? 0 : m_Solution.runs.size() - 1;
        while (m_Game.GetFrame() < m_Options.frameLimit) {
            if (ResultPosted()) {
                m_Outcome.cleared = true;
                Note("cleared: " + platform::WideToUtf8(m_Outcome.result));
                break;
            }
            const auto stage = std::dynamic_pointer_cast<GameStage>(scene->GetActiveStage());
            if (!stage) {
                Note("the play stage is gone");
                break;
            }
            const std::wstring phase = stage->GetStateName();
            const PadInput pad = Decide(*stage);
            if (m_Stop) {
                break;
            }
            const std::uint32_t next = m_Game.GetFrame() + 1;
            if (pad.buttons != 0) {
                m_Game.Press(pad.buttons, next);
            }
            if (pad.leftX != 0 || pad.leftY != 0) {
                m_Game.Stick(pad.leftX, pad.leftY, next);
            }
            m_Game.Run(1);
            Tell(*scene, phase);
        }
        m_Outcome.frames = m_Game.GetFrame();
        return m_Outcome;
    }

private:
    bool ResultPosted() {
        for (const auto& message : m_Game.SceneMessages()) {
            if (message.rfind(SceneMessage::ToResult, 0) == 0) {
                m_Outcome.result = message;
                return true;
            }
        }
        return false;
    }

    // The watcher sees the frame just played as the phase it was decided in.
    void Tell(Scene& scene, const std::wstring& phase) {
        const auto stage = std::dynamic_pointer_cast<GameStage>(scene.GetActiveStage());
        if (!m_Options.watch || !stage || m_Run >= m_Solution.runs.size()) {
            return;
        }
        SolutionMoment moment;
        moment.run = m_Run;
        moment.phase = phase;
        moment.phaseFrame = phase == PhaseName::OperationPhaseState ? m_Settled : m_PhaseFrame;
        moment.stepsDone = m_Started && m_Step >= m_Solution.runs[m_Run].steps.size();
        m_Options.watch(*stage, moment);
    }

    void Note(const std::string& text) {
        m_Outcome.log.push_back("frame " + std::to_string(m_Game.GetFrame()) + ": " + text);
    }

    std::shared_ptr<GameObject> Ball(GameStage& stage, int id) const {
        const auto members = stage.GetSharedObjectGroup(GroupName::Players)->GetMembers();
        for (std::size_t i = 0; i < m_Ids.size() && i < members.size(); ++i) {
            if (m_Ids[i] == id) {
                return members[i].lock();
            }
        }
        throw std::runtime_error("no ball of id " + std::to_string(id));
    }

    PadInput Decide(GameStage& stage) {
        const std::wstring phase = stage.GetStateName();
        if (phase == PhaseName::StageFailed) {
            ++m_Outcome.failures;
            Note("the attempt failed (" + std::to_string(stage.GetMissCount()) + " misses)");
            m_Stop = true;
            return {};
        }
        if (phase == PhaseName::OperationPhaseState) {
            return Operate(stage);
        }
        if (phase == PhaseName::RecordingState || phase == PhaseName::ExecutionPhaseState) {
            return Steer(stage, phase);
        }
        return {};
    }

    // Waits for the next run's ball, free control and a settled field, then A; in the meantime A
    // turns the tutorial's pages.
    PadInput Operate(GameStage& stage) {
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
        if (!m_Options.withAlters && stage.GetPlayerNumber() != 0) {
            stage.SetPlayerNumber(0);
        }
        PadInput pad;
        if (!stage.IsControlEnabled()) {
            m_Settled = 0;
            if (std::wstring(m_Options.mode) == GameMode::TutorialMode && ++m_Paging % kPagePace == 0) {
                pad.buttons = platform::PadButton::A;
            }
            return pad;
        }
        if (stage.GetPlayerNumber() != wanted) {
            m_Settled = 0;
            return pad;
        }
        if (++m_Settled >= kSettleFrames && m_Settled % kPagePace == 0) {
            pad.buttons = platform::PadButton::A;
        }
        return pad;
    }

    PadInput Steer(GameStage& stage, const std::wstring& phase) {
        const SolutionRun& run = m_Solution.runs[m_Run];
        if (!m_Started) {
            m_Started = true;
            m_PhaseFrame = 0;
            m_Step = 0;
            m_StepFrame = 0;
            m_Ending = 0;
            Note(phase == PhaseName::RecordingState ? "recording alter " + std::to_string(run.player)
                                                    : "execution");
        }
        ++m_PhaseFrame;
        if (phase == PhaseName::ExecutionPhaseState) {
            m_Outcome.executionFrames = static_cast<std::uint32_t>(m_PhaseFrame);
        }
        const auto ball = Ball(stage, run.player);
        const Vector3 at = ball->GetComponent<Transform>()->GetPosition();
        const Vector3 eye = stage.GetMainCamera()->GetEye();
        const float moved = Flat(at, m_Last.x, m_Last.z);
        m_Last = at;
        if (std::getenv("MORROWGATE_SOLUTION_TRACE") && m_PhaseFrame % 15 == 0) {
            std::ostringstream out;
            out << "  phase frame " << m_PhaseFrame << " step " << m_Step << " ball (" << at.x << ", " << at.y
                << ", " << at.z << ")";
            Note(out.str());
        }
        while (m_Step < run.steps.size()) {
            const SolutionStep& step = run.steps[m_Step];
            ++m_StepFrame;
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
                if (moved > 0.004f) {
                    return {};
                }
                break;
            case SolutionStep::Kind::Wait:
                if (m_StepFrame <= step.frames) {
                    return {};
                }
                break;
            case SolutionStep::Kind::At:
                if (m_PhaseFrame < step.frames) {
                    return {};
                }
                break;
            }
            ++m_Step;
            m_StepFrame = 0;
        }
        PadInput pad;
        if (run.player != 0 && stage.IsControlEnabled() && ++m_Ending % kPagePace == 1) {
            // The recording ends here.
            pad.buttons = platform::PadButton::A;
        }
        return pad;
    }

    GameDriver& m_Game;
    const Solution& m_Solution;
    SolutionOptions m_Options;
    SolutionOutcome m_Outcome{};
    std::vector<int> m_Ids{};
    std::size_t m_Run = 0;
    bool m_Started = false;
    bool m_Stop = false;
    int m_Settled = 0;
    int m_Paging = 0;
    int m_Ending = 0;
    int m_PhaseFrame = 0;
    std::size_t m_Step = 0;
    int m_StepFrame = 0;
    Vector3 m_Last{0, 0, 0};
};

} // namespace

SolutionOutcome PlaySolution(GameDriver& game, const Solution& solution, const SolutionOptions& options) {
    return SolutionPlayer(game, solution, options).Play();
}

} // namespace tessera::testing
