#pragma once
// The headless game driver: the one headless game (HeadlessGame) with a pad 0 script by frame and
// logs of what a test of the game asserts on. A test reads like the play it describes:
//
//   GameDriver game;
//   game.StartGame();                             // the real Scene: the title, in frame 0
//   game.Press(PadButton::A, 60);                 // A goes down in frame 60, up in frame 61
//   game.Run(120);                                // frames 1 to 120
//   EXPECT_EQ(game.FrameOf(L"ToMenu"), 112u);     // the frame the scene message was posted in
//   EXPECT_EQ(game.StageAt(113), L"MenuStage");   // the stage that ran frame 113
//   EXPECT_TRUE(game.Started(L"SELECT_WAV", 61));
//
// Frames are numbered from 1, one drawn frame each through the game's own frame function; frame 0
// is what happens before the first (the scene's creation). Run's frames are 60 Hz frames of one
// update each; RunSeconds runs one frame of any length, with as many updates as it holds. The script gives
// pad 0 per frame: Press holds buttons, Stick holds the left stick, Disconnect makes the pad stop answering;
// frames without an entry have pad 0 connected and at rest. The pad goes through the game's own pad code, so
// "pressed" holds in the first frame of a hold only.
//
// The logs, each entry with its frame:
//   Messages()  every event queued, delivered (just before its handler runs) or dropped at
//               delivery, with its text, delay and receiver class; scene messages are marked.
//               Messages posted while the scene itself is made (inside StartGame) come before
//               the driver watches the scene's queue and are not seen.
//   Sounds()    every sound a component started or stopped: key, loop count, volume, the
//               component's number.
//   Frames()    after every frame, the active stage's class and its phase name.
//
// Phase names: a stage class with phases tells its name through a reader registered in
// GameDriver.cpp (PhaseReaders, one line per class, for instance
// ReadPhaseOf<GameStage>(&GameStage::GetStateName)); a test adds readers of its own stages with
// AddPhaseReader. A stage no reader knows has the phase "".
//
// GameDriverTest is the TEST_F fixture: a driver per test, made with the options of GameOptions().

#include "framework/AudioManager.h"
#include "framework/Event.h"
#include "frontend/Scene.h"
#include "tests/support/HeadlessGame.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessera::testing {

using EventStep = EventDispatcher::EventStep;

struct MessageRecord {
    std::uint32_t frame = 0;
    EventStep step = EventStep::Queued;
    std::wstring message = {};
    float delay = 0.0f;
    // The receiver's bare class name ("Scene", "FadePanel"); "" when it had gone.
    std::wstring receiver = {};
    bool toScene = false;
};

struct SoundRecord {
    std::uint32_t frame = 0;
    SoundRequest request = {};
};

struct FrameRecord {
    std::uint32_t frame = 0;
    // The active stage after the frame: the one that ran the frame's update.
    std::wstring stage = {};
    std::wstring phase = {};
};

// The phase name of a stage, or nothing when the reader does not know the stage's class.
using PhaseReader = std::function<std::optional<std::wstring>(const Stage& stage)>;

// A reader for the stage class T through a member that gives its phase name.
template <typename T, typename Getter> PhaseReader ReadPhaseOf(Getter getter) {
    return [getter](const Stage& stage) -> std::optional<std::wstring> {
        if (const auto* typed = dynamic_cast<const T*>(&stage)) {
            return std::wstring((typed->*getter)());
        }
        return std::nullopt;
    };
}

// The readers every driver starts with.
const std::vector<PhaseReader>& PhaseReaders();

// The bare class name of an object ("TitleStage").
std::wstring ClassName(const Object& object);

class GameDriver : public HeadlessGame {
public:
    explicit GameDriver(const HeadlessOptions& options = {});
    ~GameDriver();

    // Makes the game's scene (App::AddScene<T>, T a Scene or a test's subclass): the title.
    template <typename T = Scene> std::shared_ptr<T> StartGame() {
        auto scene = MakeScene<T>();
        Watch();
        return scene;
    }

    // The script. Frames are absolute numbers; entries for frames already run are kept but no
    // longer matter.
    void Press(std::uint16_t buttons, std::uint32_t frame, std::uint32_t frames = 1);
    void Stick(std::int16_t leftX, std::int16_t leftY, std::uint32_t frame, std::uint32_t frames = 1);
    void Disconnect(std::uint32_t frame, std::uint32_t frames = 1);

    // Runs frames by the script.
    void Run(std::uint32_t frames);
    // Runs one frame by the script whose clock moves by the seconds (HeadlessGame::StepSeconds);
    // returns the updates it ran.
    int RunSeconds(double seconds);
    // Runs up to and including the frame.
    void RunTo(std::uint32_t frame);
    // Runs until the condition holds after a frame, at most `limit` frames: the frame it first
    // held in, or 0 when it never did.
    std::uint32_t RunUntil(const std::function<bool()>& condition, std::uint32_t limit = 600);

    // The number of the last frame run; 0 before the first.
    std::uint32_t GetFrame() const { return m_Frame; }
    // The pad 0 the script gives the frame.
    PadInput PadAt(std::uint32_t frame) const;

    void AddPhaseReader(PhaseReader reader);

    const std::vector<MessageRecord>& Messages() const { return m_Messages; }
    const std::vector<SoundRecord>& Sounds() const { return m_Sounds; }
    const std::vector<FrameRecord>& Frames() const { return m_Frames; }

    // The scene messages at the step, in order ("ToMenu", "ToGame,3").
    std::vector<std::wstring> SceneMessages(EventStep step = EventStep::Queued) const;
    // The first frame a scene message with exactly this text reached the step; 0 if none did.
    std::uint32_t FrameOf(const std::wstring& message, EventStep step = EventStep::Queued) const;
    // The frames a sound with the key was started in (or stopped in, for Stop).
    std::vector<std::uint32_t> FramesOfSound(const std::wstring& key,
                                             SoundRequest::Kind kind = SoundRequest::Kind::Start) const;
    bool Started(const std::wstring& key, std::uint32_t frame) const;
    // The first start of the key; empty when it never started.
    std::optional<SoundRequest> FirstStart(const std::wstring& key) const;
    // The endless sounds (loop count 255) playing now by the sound log, sorted, one entry per copy:
    // started endless on a component, and since then neither stopped there nor started there with
    // a count that ends. A component released with a loop on leaves it playing, so its copy stays
    // in the list.
    std::vector<std::wstring> LoopsPlaying() const;
    // The stage that ran the frame, and its phase; "" for frames not run.
    std::wstring StageAt(std::uint32_t frame) const;
    std::wstring PhaseAt(std::uint32_t frame) const;

    std::shared_ptr<Scene> GetGameScene() const;

private:
    void Watch();
    void Record();
    int RunFrame(std::int64_t ticks);
    std::wstring PhaseOf(const Stage& stage) const;

    struct Entry {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        PadInput pad = {};
        bool buttons = false;
        bool stick = false;
        bool disconnect = false;
    };

    std::uint32_t m_Frame = 0;
    std::vector<Entry> m_Script = {};
    std::vector<PhaseReader> m_PhaseReaders = {};
    std::weak_ptr<EventDispatcher> m_Watched = {};
    std::vector<MessageRecord> m_Messages = {};
    std::vector<SoundRecord> m_Sounds = {};
    std::vector<FrameRecord> m_Frames = {};
};

class GameDriverTest : public ::testing::Test {
protected:
    void SetUp() override { m_Game = std::make_unique<GameDriver>(GameOptions()); }
    void TearDown() override { m_Game.reset(); }
    virtual HeadlessOptions GameOptions() const { return {}; }

    GameDriver& Game() { return *m_Game; }

    std::unique_ptr<GameDriver> m_Game = {};
};

} // namespace tessera::testing
