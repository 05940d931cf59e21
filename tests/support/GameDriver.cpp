/*
 * Runs the headless game frame by frame from a per-frame pad 0 script and keeps three logs:
 * event-queue messages, sound requests and the active stage after each frame. Every public run
 * call goes through RunFrame. RunFrame re-attaches the message watcher, increments m_Frame, runs
 * the frame with PadAt's pad and then appends one FrameRecord. The message and sound watchers are
 * lambdas that stamp each record with m_Frame as it stands when the event fires. The query methods
 * only scan these logs.
 */
#include "tests/support/GameDriver.h"

#include "framework/GameObject.h"
#include "game/GameStage.h"
#include "platform/Audio.h"
#include "platform/TextConv.h"

#include <algorithm>
#include <map>
#include <typeinfo>
#include <utility>

namespace tessera::testing {

const std::vector<PhaseReader>& PhaseReaders() {
    // One line per stage class that has phases.
    static const std::vector<PhaseReader> readers = {
        ReadPhaseOf<GameStage>(&GameStage::GetStateName),
    };
    return readers;
}

// Keeps the part after the last "::"; a name with no scope loses its first six characters instead.
std::wstring ClassName(const Object& object) {
    const std::string name = GameObject::ReadableTypeName(typeid(object));
    const auto scope = name.rfind("::");
    return platform::Utf8ToWide(scope == std::string::npos ? name.substr(6) : name.substr(scope + 2));
}

// m_PhaseReaders is a copy of the shared list, so AddPhaseReader on one driver never changes
// another driver's readers.
GameDriver::GameDriver(const HeadlessOptions& options)
    : HeadlessGame(options), m_PhaseReaders(PhaseReaders()) {
    GetApp().GetAudioManager()->SetSoundWatcher([this](const SoundRequest& request) {
        m_Sounds.push_back({m_Frame, request});
    });
}

GameDriver::~GameDriver() {
    // The sounds stopped while the game is torn down are not the test's.
    GetApp().GetAudioManager()->SetSoundWatcher(nullptr);
    // Both watchers capture this. The base destructor runs after this one and deletes the
    // application, so the watchers are detached while the driver still exists. lock() skips a
    // dispatcher that is already gone.
    if (const auto dispatcher = m_Watched.lock()) {
        dispatcher->SetWatcher(nullptr);
    }
}

// Called before every frame and after StartGame, so a scene made or replaced since the last frame
// has its dispatcher watched from then on. Setting the same dispatcher twice is avoided by the
// comparison below.
void GameDriver::Watch() {
    const auto scene = GetApp().GetSceneBase();
    const auto dispatcher = scene ? scene->GetEventDispatcher() : nullptr;
    if (!dispatcher || dispatcher == m_Watched.lock()) {
        return;
    }
    m_Watched = dispatcher;
    dispatcher->SetWatcher([this](EventStep step, const Event& event) {
        MessageRecord record;
        record.frame = m_Frame;
        record.step = step;
        record.message = event.m_Message;
        record.delay = event.m_Delay;
        const auto receiver = event.m_Receiver.lock();
        // A receiver that no longer exists leaves receiver empty and toScene false, so the message
        // is left out of SceneMessages and FrameOf.
        if (receiver) {
            record.receiver = ClassName(*receiver);
            record.toScene = receiver == GetApp().GetSceneBase();
        }
        m_Messages.push_back(record);
    });
}

void GameDriver::Press(std::uint16_t buttons, std::uint32_t frame, std::uint32_t frames) {
    Entry entry;
    entry.first = frame;
    // The range is inclusive: frame 60 and frames 2 give first 60 and last 61, so the buttons are
    // held in frames 60 and 61.
    entry.last = frame + frames - 1;
    entry.pad.buttons = buttons;
    entry.buttons = true;
    m_Script.push_back(entry);
}

void GameDriver::Stick(std::int16_t leftX, std::int16_t leftY, std::uint32_t frame, std::uint32_t frames) {
    Entry entry;
    entry.first = frame;
    entry.last = frame + frames - 1;
    entry.pad.leftX = leftX;
    entry.pad.leftY = leftY;
    entry.stick = true;
    m_Script.push_back(entry);
}

void GameDriver::Disconnect(std::uint32_t frame, std::uint32_t frames) {
    Entry entry;
    entry.first = frame;
    entry.last = frame + frames - 1;
    entry.disconnect = true;
    m_Script.push_back(entry);
}

// Overlapping entries combine. Buttons are ORed, so Press(A, 10, 5) and Press(B, 12) give A|B in
// frame 12. The stick comes from the last matching Stick entry in script order. Any matching
// Disconnect marks the pad disconnected.
PadInput GameDriver::PadAt(std::uint32_t frame) const {
    PadInput pad;
    for (const auto& entry : m_Script) {
        if (frame < entry.first || frame > entry.last) {
            continue;
        }
        if (entry.buttons) {
            pad.buttons = static_cast<std::uint16_t>(pad.buttons | entry.pad.buttons);
        }
        if (entry.stick) {
            pad.leftX = entry.pad.leftX;
            pad.leftY = entry.pad.leftY;
        }
        if (entry.disconnect) {
            pad.connected = false;
        }
    }
    return pad;
}

void GameDriver::Run(std::uint32_t frames) {
    for (std::uint32_t i = 0; i < frames; ++i) {
        RunFrame(FrameTicks);
    }
}

int GameDriver::RunSeconds(double seconds) {
    return RunFrame(Ticks(seconds));
}

int GameDriver::RunFrame(std::int64_t ticks) {
    Watch();
    // Incremented before the frame runs, so sounds and messages raised during it carry its number,
    // which starts at 1.
    ++m_Frame;
    const int updates = Frame(ticks, PadAt(m_Frame));
    Record();
    return updates;
}

void GameDriver::RunTo(std::uint32_t frame) {
    if (frame > m_Frame) {
        Run(frame - m_Frame);
    }
}

// The condition is checked only after each frame, never before the first one. Frame 0 is never
// returned for a match, so 0 can stand for "never held".
std::uint32_t GameDriver::RunUntil(const std::function<bool()>& condition, std::uint32_t limit) {
    for (std::uint32_t i = 0; i < limit; ++i) {
        Run(1);
        if (condition()) {
            return m_Frame;
        }
    }
    return 0;
}

// Pushes exactly one record per RunFrame call, so record n-1 belongs to frame n. StageAt and
// PhaseAt rely on this indexing.
void GameDriver::Record() {
    FrameRecord record;
    record.frame = m_Frame;
    if (const auto scene = GetApp().GetSceneBase()) {
        try {
            const auto stage = scene->GetActiveStage();
            record.stage = ClassName(*stage);
            record.phase = PhaseOf(*stage);
        } catch (const BaseException&) {
            // No stage is active.
        }
    }
    m_Frames.push_back(record);
}

void GameDriver::AddPhaseReader(PhaseReader reader) {
    m_PhaseReaders.push_back(std::move(reader));
}

// The first reader that knows the stage wins, and the built-in readers come first. A reader added
// for a GameStage subclass is therefore reached only for stages the GameStage reader rejects.
std::wstring GameDriver::PhaseOf(const Stage& stage) const {
    for (const auto& reader : m_PhaseReaders) {
        if (auto phase = reader(stage)) {
            return *phase;
        }
    }
    return {};
}

std::vector<std::wstring> GameDriver::SceneMessages(EventStep step) const {
    std::vector<std::wstring> messages;
    for (const auto& record : m_Messages) {
        if (record.toScene && record.step == step) {
            messages.push_back(record.message);
        }
    }
    return messages;
}

std::uint32_t GameDriver::FrameOf(const std::wstring& message, EventStep step) const {
    for (const auto& record : m_Messages) {
        if (record.toScene && record.step == step && record.message == message) {
            return record.frame;
        }
    }
    return 0;
}

std::vector<std::uint32_t> GameDriver::FramesOfSound(const std::wstring& key, SoundRequest::Kind kind) const {
    std::vector<std::uint32_t> frames;
    for (const auto& record : m_Sounds) {
        if (record.request.key == key && record.request.kind == kind) {
            frames.push_back(record.frame);
        }
    }
    return frames;
}

bool GameDriver::Started(const std::wstring& key, std::uint32_t frame) const {
    const auto frames = FramesOfSound(key);
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

std::optional<SoundRequest> GameDriver::FirstStart(const std::wstring& key) const {
    for (const auto& record : m_Sounds) {
        if (record.request.key == key && record.request.kind == SoundRequest::Kind::Start) {
            return record.request;
        }
    }
    return std::nullopt;
}

// Each (component number, key) voice takes the value of its last request in the log. A Stop or a
// start with a finite count turns the voice off. For example, an endless start of a key on
// component 3 followed by a Stop on 3 removes it, while another endless start on component 4 keeps
// one entry.
std::vector<std::wstring> GameDriver::LoopsPlaying() const {
    std::map<std::pair<std::uint64_t, std::wstring>, bool> looping;
    for (const auto& record : m_Sounds) {
        const SoundRequest& r = record.request;
        looping[{r.source, r.key}] =
            r.kind == SoundRequest::Kind::Start && r.loopCount == platform::kLoopInfinite;
    }
    std::vector<std::wstring> keys;
    for (const auto& [voice, on] : looping) {
        if (on) {
            keys.push_back(voice.second);
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::wstring GameDriver::StageAt(std::uint32_t frame) const {
    // Frame 0 and frames beyond the last one run give an empty string.
    return frame >= 1 && frame <= m_Frames.size() ? m_Frames[frame - 1].stage : std::wstring();
}

std::wstring GameDriver::PhaseAt(std::uint32_t frame) const {
    return frame >= 1 && frame <= m_Frames.size() ? m_Frames[frame - 1].phase : std::wstring();
}

std::shared_ptr<Scene> GameDriver::GetGameScene() const {
    return GetScene<Scene>();
}

} // namespace tessera::testing
