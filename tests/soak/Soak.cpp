// The soak: the game's own scene, from the title, driven by random pad 0 input through the game's
// frame on the null device (60 Hz frames on the game's fixed step, so one 1/60 s update each;
// pacing off) for a wall-clock time or a number of frames.
// It fails on an exception out of the frame, an error box, a stage that is never freed or memory
// growth of 2 MB or more once every kind of screen (and every stage file) met has been played
// once; a crash fails it by itself. Run by ctest (label "soak") for two minutes; by hand longer:
//   soak [--seconds N | --frames N] [--seed N] [--gl] [--trace FRAMES]
//
// The input is a run of segments: a pad state (buttons, sticks, triggers, now and then a pad
// that stops answering) held for 1 to 60 frames, drawn from the seed alone, so the same seed
// and frame count play the same game again (a failure names both). On the mode menu and the stage
// select screen most segments steer to the mode and the stage file played least so far and press
// A, so a run gets round every mode and every stage the scene found. A mode with no stage files
// in the media folder plays fixture stages of the tests.
//
// Memory is the heap in use (what malloc has handed out and not had back) as a stage begins: a
// screen or stage met again must begin with no more than it did when first met again since the
// last first visit (a first visit keeps what it loaded: textures and sounds stay registered).
// The resident set swings by tens of megabytes as fields are built and freed, so it only is
// reported. Every stage left must be freed.

#include "frontend/MenuStage.h"
#include "frontend/ResultStage.h"
#include "frontend/Scene.h"
#include "frontend/StageSelectStage.h"
#include "framework/Event.h"
#include "framework/GameObjectGroup.h"
#include "framework/Transform.h"
#include "game/GameStage.h"
#include "game/GoalObject.h"
#include "game/Player.h"
#include "physics/Rigidbody.h"
#include "platform/Audio.h"
#include "platform/MessageBox.h"
#include "render/DeviceResources.h"
#include "platform/Pads.h"
#include "platform/TextConv.h"
#include "tests/support/GameDriver.h"
#include "tests/support/HeadlessGame.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tessera {
namespace {

namespace fs = std::filesystem;
using platform::PadButton::A;
using platform::PadButton::Start;
using testing::PadInput;

constexpr long kGrowthLimit = 2 * 1024 * 1024;
// A 60 Hz frame of the loopback device's sound.
constexpr std::uint32_t kAudioFramesPerStep = platform::kLoopbackRate / 60;
// How long the result screen runs before the soak posts a screen message to it.
constexpr std::uint64_t kPostAfter = 90;
// The mode menu's entries, top to bottom.
const wchar_t* const kModes[] = {GameMode::TutorialMode, GameMode::ArcadeMode, GameMode::TrialMode,
                                 GameMode::SelectMode};

struct Options {
    double seconds = 120.0;
    std::uint64_t frames = 0;
    std::uint32_t seed = 1;
    bool gl = false;
    // Prints the resident set and the stage every so many frames (0: never).
    std::uint64_t trace = 0;
};

long ResidentBytes() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(file);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// The peak resident set of the process (VmHWM), in bytes.
long PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6) * 1024;
        }
    }
    return 0;
}

// The bytes malloc has handed out and not had back, small and large.
long HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
}

double Megabytes(long bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// ---- the input ----

class RandomPad {
public:
    explicit RandomPad(std::uint32_t seed) : m_Random(seed) {}

    // Pad 0 for the next frame; most segments follow the aim when there is one.
    PadInput Next(const std::optional<PadInput>& aim) {
        if (m_Left == 0) {
            if (m_Pushed) {
                // Let go, so the next push is a new one, and wait out the cursor's glide.
                m_Pad = {};
                m_Left = 8;
                m_Pushed = false;
            } else if (aim && Below(100) < 80) {
                m_Pad = *aim;
                m_Left = 1;
                m_Pushed = true;
            } else {
                Draw();
            }
        }
        --m_Left;
        return m_Pad;
    }

private:
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(m_Random() % n); }
    std::int16_t AnyStick() {
        return static_cast<std::int16_t>(static_cast<std::int32_t>(Below(65536)) - 32768);
    }

    void Draw() {
        m_Pad = {};
        m_Left = Below(4) == 0 ? 1 + Below(3) : 1 + Below(60);
        const std::uint32_t buttons = Below(100);
        if (buttons < 35) {
            m_Pad.buttons = 0;
        } else if (buttons < 60) {
            m_Pad.buttons = A;
        } else if (buttons < 68) {
            m_Pad.buttons = Start;
        } else if (buttons < 88) {
            // One of the sixteen buttons.
            m_Pad.buttons = static_cast<std::uint16_t>(1u << Below(16));
        } else {
            m_Pad.buttons = static_cast<std::uint16_t>(Below(65536));
        }
        const std::uint32_t stick = Below(100);
        if (stick < 50) {
            // One of eight directions at full tilt.
            const std::int16_t axis[3] = {platform::StickMin, 0, platform::StickMax};
            const std::uint32_t direction = Below(8);
            const std::uint32_t cell = direction < 4 ? direction : direction + 1;
            m_Pad.leftX = axis[cell % 3];
            m_Pad.leftY = axis[cell / 3];
        } else if (stick < 75) {
            m_Pad.leftX = AnyStick();
            m_Pad.leftY = AnyStick();
        }
        if (Below(5) == 0) {
            m_Pad.rightX = AnyStick();
            m_Pad.rightY = AnyStick();
            m_Pad.leftTrigger = static_cast<std::uint8_t>(Below(256));
            m_Pad.rightTrigger = static_cast<std::uint8_t>(Below(256));
        }
        m_Pad.connected = Below(200) != 0;
    }

    std::mt19937 m_Random;
    PadInput m_Pad = {};
    std::uint32_t m_Left = 0;
    bool m_Pushed = false;
};

// ---- the stages played ----

// The shipped stage files; a mode that ships none plays the tests' fixture stages under its names
// (the mode menu offers every mode, and a missing stage file ends in the error box).
void ProvideStages(testing::HeadlessGame& game) {
    const fs::path fixtures = fs::path(MORROWGATE_SOURCE_DIR) / "tests" / "game" / "stages";
    const char* const files[] = {"objects.csv", "pistons.csv", "merge_square.csv", "field_crlf.csv"};
    const char* const modes[] = {"GameStage_", "GameStage_Trial_", "GameStage_Tutorial_"};
    for (const char* mode : modes) {
        const fs::path first = fs::path("GameStage") / (std::string(mode) + "1.csv");
        if (fs::exists(game.GetMediaFolder() / first)) {
            continue;
        }
        std::printf("no %s: fixture stages stand in\n", first.string().c_str());
        int number = 1;
        for (const char* file : files) {
            std::ifstream in(fixtures / file, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            game.WriteMediaFile(fs::path("GameStage") / (mode + std::to_string(number++) + ".csv"),
                                bytes.str());
        }
    }
}

struct Soak {
    // Screens and play stages met, with how often each was entered.
    std::map<std::string, std::uint64_t> visits{};
    // Play stages by stage number and the modes the menu was left with, for the steering.
    std::map<std::int32_t, std::uint64_t> plays{};
    std::map<std::wstring, std::uint64_t> modes{};
    // Every stage left, to tell whether it was freed.
    std::vector<std::weak_ptr<Stage>> left{};
    // Only compared: the stage it names may be gone.
    const Stage* currentStage = nullptr;
    bool inMenu = false;
    std::string current{};
    bool firstVisit = false;
    // The heap in use as each kind was entered first since the last first visit ended.
    std::map<std::string, long> reference{};
    std::uint64_t settledFrame = 0;
    long worstGrowth = 0;
    std::uint64_t worstFrame = 0;
    std::string worstKind{};

    // What the active stage is, as a kind: its class, and for the play stage its mode and number.
    static std::string KindOf(const Stage& stage, const Scene& scene) {
        std::string kind = platform::WideToUtf8(testing::ClassName(stage));
        if (const auto* play = dynamic_cast<const GameStage*>(&stage)) {
            kind +=
                " " + platform::WideToUtf8(scene.GetMode()) + " " + std::to_string(play->GetStageNumber());
        }
        return kind;
    }

    // Where random input would seldom get round: on the mode menu, the cursor to the mode left
    // with least and A on it; on the stage select screen, the number to the stage played least
    // (by ten, then by one) and A on it.
    std::optional<PadInput> Aim(const Stage& stage, const Scene& scene) const {
        PadInput aim;
        if (dynamic_cast<const MenuStage*>(&stage)) {
            const auto at = [](const std::wstring& mode) {
                return std::find(std::begin(kModes), std::end(kModes), mode) - std::begin(kModes);
            };
            const auto left = [this](const wchar_t* mode) {
                const auto found = modes.find(mode);
                return found == modes.end() ? 0 : found->second;
            };
            const std::wstring target =
                *std::min_element(std::begin(kModes), std::end(kModes),
                                  [&left](const wchar_t* a, const wchar_t* b) { return left(a) < left(b); });
            const auto distance = at(target) - at(scene.GetMode());
            aim.leftY = distance > 0 ? platform::StickMin : distance < 0 ? platform::StickMax : 0;
            aim.buttons = distance == 0 ? A : 0;
            return aim;
        }
        if (const auto* select = dynamic_cast<const StageSelectStage*>(&stage)) {
            const std::int32_t distance = Target(scene) - select->GetSelected();
            if (distance >= 10 || distance <= -10) {
                aim.leftY = distance > 0 ? platform::StickMax : platform::StickMin;
            } else {
                aim.leftX = distance > 0 ? platform::StickMax : distance < 0 ? platform::StickMin : 0;
            }
            aim.buttons = distance == 0 ? A : 0;
            return aim;
        }
        return std::nullopt;
    }

    // The existing stage number played least, the lowest first.
    std::int32_t Target(const Scene& scene) const {
        std::int32_t best = 1;
        std::uint64_t fewest = UINT64_MAX;
        for (std::size_t i = 0; i < scene.StageExists.size(); ++i) {
            const auto number = static_cast<std::int32_t>(i + 1);
            const auto found = plays.find(number);
            const std::uint64_t count = found == plays.end() ? 0 : found->second;
            if (scene.StageExists[i] && count < fewest) {
                best = number;
                fewest = count;
            }
        }
        return best;
    }

    // What the soak does besides random input, drawn as a play stage or the result screen begins.
    // Random input alone seldom clears a stage, so on many plays the main ball is carried onto
    // the goal once its run has started (the stage clears as a perfect run would, on to the result
    // and the next stage). No screen of the game posts "ToPause" or "ToGameOver", so now and then
    // the soak posts one of them itself, with the stage just played, from the result screen: every screen of
    // the game leaves with its looping music stopped, and the result screen plays none.
    enum class Plan { Random, Goal, PauseScreen, GameOverScreen };
    Plan plan = Plan::Random;
    std::uint64_t enteredFrame = 0;
    std::mt19937 planRandom{};
    // The number of the play stage met last: the two screens' A plays it again.
    unsigned lastPlayed = 1;

    void DrawPlan(const Stage& stage) {
        const auto draw = planRandom() % 100;
        if (dynamic_cast<const GameStage*>(&stage)) {
            plan = draw < 40 ? Plan::Goal : Plan::Random;
        } else if (dynamic_cast<const ResultStage*>(&stage)) {
            plan = draw < 20 ? Plan::PauseScreen : draw < 40 ? Plan::GameOverScreen : Plan::Random;
        }
    }

    // Whether pad 0 stays idle this frame: in the frame before the soak posts a screen message,
    // so the result screen posts none of its own that the soak's would meet in one delivery (the
    // play stage the first built would be gone at once), and in the frame it posts it, in which
    // the new screen runs its first update.
    bool HoldsPadIdle(std::uint64_t frame) const {
        return (plan == Plan::PauseScreen || plan == Plan::GameOverScreen) &&
               frame - enteredFrame + 1 >= kPostAfter;
    }

    // Before each frame, after Enter.
    void Act(Stage& active, Scene& scene, std::uint64_t frame) {
        if (plan == Plan::PauseScreen || plan == Plan::GameOverScreen) {
            if (frame - enteredFrame >= kPostAfter) {
                const wchar_t* command =
                    plan == Plan::PauseScreen ? SceneMessage::ToPause : SceneMessage::ToGameOver;
                QueueEvent(0.0f, nullptr, scene.GetThis<Scene>(), MessageWithStage(command, lastPlayed));
                plan = Plan::Random;
            }
            return;
        }
        auto* play = dynamic_cast<GameStage*>(&active);
        if (!play || plan != Plan::Goal) {
            return;
        }
        if (play->GetStateName() != PhaseName::ExecutionPhaseState) {
            return;
        }
        std::shared_ptr<GameObject> goal;
        for (const auto& object : play->GetGameObjectVec()) {
            if (dynamic_cast<GoalObject*>(object.get())) {
                goal = object;
            }
        }
        const auto players = play->GetSharedObjectGroup(GroupName::Players, false);
        if (!goal || !players) {
            return;
        }
        for (const auto& member : players->GetMembers()) {
            const auto ball = std::dynamic_pointer_cast<Player>(member.lock());
            if (ball) {
                ball->GetComponent<Transform>()->SetPosition(goal->GetComponent<Transform>()->GetPosition());
                ball->GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
            }
        }
    }

    // Before each frame, with the stage that will run it: a stage met again is held to the heap
    // its kind had when met before.
    void Enter(const std::shared_ptr<Stage>& active, const Scene& scene, std::uint64_t frame) {
        if (active.get() == currentStage) {
            return;
        }
        if (inMenu) {
            ++modes[scene.GetMode()];
        }
        currentStage = active.get();
        inMenu = dynamic_cast<const MenuStage*>(currentStage) != nullptr;
        left.push_back(active);
        if (firstVisit) {
            // What a first visit loaded stays (textures and sounds are registered once): every
            // kind is measured afresh from here.
            reference.clear();
            settledFrame = frame;
        }
        current = KindOf(*active, scene);
        firstVisit = visits[current]++ == 0;
        plan = Plan::Random;
        enteredFrame = frame;
        if (const auto* play = dynamic_cast<const GameStage*>(active.get())) {
            ++plays[static_cast<std::int32_t>(play->GetStageNumber())];
            lastPlayed = play->GetStageNumber();
        }
        DrawPlan(*active);
        if (firstVisit) {
            return;
        }
        const long heap = HeapInUse();
        const auto [before, added] = reference.emplace(current, heap);
        if (!added && heap - before->second > worstGrowth) {
            worstGrowth = heap - before->second;
            worstFrame = frame;
            worstKind = current;
        }
    }
};

int Run(const Options& options) {
    std::string errorBox;
    platform::SetMessageBoxHook([&errorBox](const std::string& text, const std::string& caption, bool) {
        errorBox = caption + ": " + text;
    });
    // Sound is mixed in game time, a frame's worth after each frame: on a device that plays in
    // real time, the sounds a left stage let play out live for a wall-clock while, and the soak
    // runs a hundred times faster than that, so the heap in use as a stage begins would depend on
    // the machine's speed (each playing voice holds a copy of its sound).
    platform::SetAudioOutput(platform::AudioOutput::Loopback);
    testing::HeadlessOptions headless;
    headless.backend = options.gl ? gpu::BackendKind::OpenGL : gpu::BackendKind::Null;
    testing::HeadlessGame game(headless);
    game.GetApp().GetDeviceResources()->GetD3DDeviceContext()->SetLogging(false);
    ProvideStages(game);
    const auto scene = game.MakeScene<Scene>();

    RandomPad pad(options.seed);
    Soak soak;
    soak.planRandom.seed(options.seed);
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::uint64_t frame = 0;
    std::string failure;
    try {
        for (;;) {
            if (options.frames ? frame >= options.frames : elapsed() >= options.seconds) {
                break;
            }
            const auto active = scene->GetActiveStage();
            soak.Enter(active, *scene, frame);
            const bool idle = soak.HoldsPadIdle(frame);
            soak.Act(*active, *scene, frame);
            const PadInput input = pad.Next(soak.Aim(*active, *scene));
            game.Step(idle ? PadInput{} : input);
            platform::RenderAudio(kAudioFramesPerStep);
            ++frame;
            if (options.trace && frame % options.trace == 0) {
                std::printf("frame %llu: %.2f MB resident, heap %.2f MB in use, %zu voices, %s\n",
                            static_cast<unsigned long long>(frame), Megabytes(ResidentBytes()),
                            Megabytes(HeapInUse()), platform::GetLiveVoiceCount(), soak.current.c_str());
            }
            if (!errorBox.empty()) {
                failure = "error box: " + errorBox;
                break;
            }
        }
    } catch (const BaseException& e) {
        failure = "exception: " + platform::WideToUtf8(e.GetText());
    } catch (const std::exception& e) {
        failure = std::string("exception: ") + e.what();
    }
    platform::SetMessageBoxHook(nullptr);

    std::printf("soak: seed %u, %llu frames (%.1f min of game time) in %.1f s on the %s device\n",
                options.seed, static_cast<unsigned long long>(frame), static_cast<double>(frame) / 3600.0,
                elapsed(), options.gl ? "OpenGL" : "null");
    for (const auto& [kind, count] : soak.visits) {
        std::printf("  %-40s entered %llu times\n", kind.c_str(), static_cast<unsigned long long>(count));
    }
    std::printf("memory: resident %.1f MB, peak resident %.1f MB, heap in use %.1f MB; entering a screen or "
                "stage met before since the last first visit ended (frame %llu) found at most %.2f MB more "
                "heap in use than the first such entry (%s, frame %llu)\n",
                Megabytes(ResidentBytes()), Megabytes(PeakResidentBytes()), Megabytes(HeapInUse()),
                static_cast<unsigned long long>(soak.settledFrame), Megabytes(soak.worstGrowth),
                soak.worstKind.empty() ? "none" : soak.worstKind.c_str(),
                static_cast<unsigned long long>(soak.worstFrame));
    // The last is the stage running now.
    soak.left.pop_back();
    const auto alive = std::count_if(soak.left.begin(), soak.left.end(),
                                     [](const std::weak_ptr<Stage>& stage) { return !stage.expired(); });
    std::printf("stages left and still alive: %ld of %zu\n", static_cast<long>(alive), soak.left.size());
    if (failure.empty() && alive > 0) {
        failure = "a stage left was never freed";
    }
    if (failure.empty() && soak.worstGrowth >= kGrowthLimit) {
        failure = "the heap in use grew by 2 MB or more";
    }
    if (!failure.empty()) {
        std::printf("FAILED at frame %llu on %s (replay: --seed %u --frames %llu): %s\n",
                    static_cast<unsigned long long>(frame), soak.current.c_str(), options.seed,
                    static_cast<unsigned long long>(frame + 1), failure.c_str());
        return 1;
    }
    std::printf("passed\n");
    return 0;
}

} // namespace
} // namespace tessera

int main(int argc, char** argv) {
    tessera::Options options;
    for (int i = 1; i < argc; ++i) {
        const bool value = i + 1 < argc;
        if (std::strcmp(argv[i], "--seconds") == 0 && value) {
            options.seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--frames") == 0 && value) {
            options.frames = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--seed") == 0 && value) {
            options.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (std::strcmp(argv[i], "--trace") == 0 && value) {
            options.trace = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--gl") == 0) {
            options.gl = true;
        } else {
            std::fprintf(stderr, "usage: soak [--seconds N | --frames N] [--seed N] [--gl]\n");
            return 2;
        }
    }
    return tessera::Run(options);
}
