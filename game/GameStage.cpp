/*
 * Runs one play stage. Create lays out the camera, background, HUD, a hidden pause overlay, the
 * time digits, the field read from the stage's CSV file and the sounds, then starts the phase
 * state machine. Each frame, Update handles the Start-button pause and otherwise advances the
 * machine, whose states read and write the phase name, phase time, control flag and miss count
 * kept here. Messages sent to the stage make bullets and time-bar marks, step the player selection
 * and set the control lock. Music and the pause overlay are switched together, and the phase
 * requests refuse repeated or conflicting changes.
 */
#include "game/GameStage.h"

#include "framework/App.h"
#include "framework/Event.h"
#include "framework/GameObjectGroup.h"
#include "framework/MultiSoundEffect.h"
#include "framework/MultiView.h"
#include "framework/Transform.h"
#include "framework/Utilities.h"
#include "frontend/Scene.h"
#include "game/BackGround.h"
#include "game/Bullet.h"
#include "game/FadePanel.h"
#include "game/FieldBuilder.h"
#include "game/FieldPlan.h"
#include "game/GameResources.h"
#include "game/GameStageStates.h"
#include "game/ControllerLTilt.h"
#include "game/GameVocabulary.h"
#include "game/MultiSpark.h"
#include "game/MyLookAtCamera.h"
#include "game/NumberSprite.h"
#include "game/PauseSelectUI.h"
#include "game/PushEffect.h"
#include "game/ScorePointEffect.h"
#include "game/PhaseMoveObject.h"
#include "game/RecordingUIObject.h"
#include "game/TimeBarObject.h"
#include "game/TimeMarker.h"
#include "game/TutorialSprite.h"
#include "game/UISpriteObject.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/ParticleManager.h"
#include "render/View.h"

#include <cmath>

namespace tessera {

namespace {

namespace Music {
// Keys of the stage's MultiSoundEffect, added in CreateSounds; the loop count and volume are
// chosen at each Start.
inline constexpr const wchar_t* Execution = L"EXECUTION_WAV";
inline constexpr const wchar_t* Operation = L"OPERATION_WAV";
inline constexpr const wchar_t* Change = L"CHANGE_WAV";
inline constexpr const wchar_t* Bullet = L"BULLET_WAV";
inline constexpr const wchar_t* StageBgm = L"D_BGM_WAV";
// A loop count of 255 plays until stopped.
inline constexpr std::uint32_t Endless = 255;
} // namespace Music

// The five time digits, left to right, with their places; the third is the decimal point.
struct TimeDigit {
    // The shared-object key under which SetTimeDisplay finds this digit later.
    const wchar_t* key;
    float x;
    // Starting digit; NumberSprite::DecimalPoint marks the sprite that stays a point and is never
    // rewritten.
    int digit;
};
// x steps by 0.75 from left to right, in the same order as the scales in SetTimeDisplay.
const TimeDigit kTimeDigits[] = {
    {SharedKey::TimeNumber_10, -8.375f, 0},
    {SharedKey::TimeNumber_1, -7.625f, 0},
    {SharedKey::TimeNumber_0, -6.875f, NumberSprite::DecimalPoint},
    {SharedKey::TimeNumber_01, -6.125f, 0},
    {SharedKey::TimeNumber_001, -5.375f, 0},
};

// The pause overlay's pictures: heading, resume, retry, back.
struct PausePicture {
    Vector3 position;
    Vector3 scale;
    const wchar_t* texture;
};
// All four sit at z = -2 in front of the HUD and stay hidden until ShowPause(true).
const PausePicture kPausePictures[] = {
    {Vector3(0.0f, 5.0f, -2.0f), Vector3(17.0f, 17.0f, 1.0f), L"PAUSE_TX"},
    {Vector3(0.0f, 1.0f, -2.0f), Vector3(6.0f, 6.0f, 1.0f), L"STARTRESUME_TX"},
    {Vector3(0.0f, -1.0f, -2.0f), Vector3(9.0f, 9.0f, 1.0f), L"STARTRT_TX"},
    {Vector3(0.0f, -3.0f, -2.0f), Vector3(8.0f, 8.0f, 1.0f), L"STARTSELECT2_TX"},
};

// Empty when the running scene is not a Scene; callers then treat the mode as none.
std::shared_ptr<Scene> GetScene() {
    return std::dynamic_pointer_cast<Scene>(App::GetApp()->GetSceneBase());
}

// Only the first gamepad drives the stage's own input.
const GamepadState& Pad0() {
    return App::GetApp()->GetInputState().GetGamepads()[0];
}

// Where the time bar's icon stands: a switch's mark records the phase time of its press. The mark
// lies deeper, under the icon.
Vector3 MarkPosition(Stage& stage) {
    // Needs the shared time icon from CreateHud, so marks can only be made after Create.
    Vector3 at = stage.GetSharedGameObject<TimeIconObject>(SharedKey::TimeIcon)
                     ->GetComponent<Transform>()
                     ->GetPosition();
    at.z = MarkDepth;
    return at;
}

// A disconnected pad reports nothing, whatever its button mask holds.
bool Pressed(const GamepadState& pad, std::uint16_t button) {
    return pad.bConnected && (pad.wPressedButtons & button) != 0;
}

// Digit d of t: (t * scale) truncated, modulo 10.
int TimeDigitOf(float t, float scale) {
    // Example: t = 12.34 with scale 0.1 gives 1, scale 1 gives 2, scale 10 gives 123 % 10 = 3,
    // scale 100 gives 1234 % 10 = 4; zero or negative values show 0.
    const float value = t * scale;
    return value > 0.0f ? static_cast<int>(static_cast<unsigned>(value) % 10u) : 0;
}

float ReadFloat(const std::wstring& token) {
    // Used on the numbers of a shot message.
    return static_cast<float>(ReadMessageNumber(token));
}

} // namespace

struct GameStage::Impl {
    // Picks the stage's CSV file and travels in the retry and stage-select messages.
    unsigned m_StageNumber = 1;
    // 0 is the player, 1 to m_AlterCount the alter players; SetPlayerNumber keeps it in that
    // range.
    int m_PlayerNumber = 0;
    int m_AlterCount = 0;
    std::shared_ptr<StateMachine<GameStage>> m_StateMachine{};
    std::wstring m_StateName = PhaseName::NotStarted;
    // The name at the start of the last Update, so states and objects can tell that the phase just
    // changed.
    std::wstring m_PreviousStateName = PhaseName::NotStarted;
    float m_PhaseTime = 0.0f;
    bool m_ControlEnabled = true;
    int m_MissCount = 0;
    // Repeat length of the block texture along x and z; FixedBoxManager divides box sizes by it.
    Vector3 m_BlockTextureSize = Vector3(1.0f, 1.0f, 1.0f);
    // Number of layers the stage file may use; ParseStageField rejects layers outside 0 to 15.
    int m_LayerCount = 16;
    Vector3 m_FieldExtent = Vector3(0.0f, 0.0f, 0.0f);
    bool m_Paused = false;
};

// Defaults to stage 1.
GameStage::GameStage() : GameStage(1) {}

GameStage::GameStage(unsigned stageNumber) : pImpl(std::make_unique<Impl>()) {
    pImpl->m_StageNumber = stageNumber;
}

// Whatever phase the stage is left in: a clear reached from the operation phase (the goal touched
// as the run timed out) has the stage music on. Nothing may leave a destructor, so a stop that
// fails is let go.
GameStage::~GameStage() {
    for (const wchar_t* key : {Music::Operation, Music::Execution, Music::StageBgm}) {
        try {
            // Looked up per key, since the component can be absent when the stage was never fully
            // created.
            const auto sounds = GetComponent<MultiSoundEffect>(false);
            if (sounds && sounds->GetSourceVoice(key)) {
                sounds->Stop(key);
            }
        } catch (...) {
            // A voice that cannot be stopped any more has nothing left to play.
        }
    }
}

// Set-up

void GameStage::Create() {
    // The order matters: the resources must be registered before sprites name textures; the HUD's
    // time icon and the overlay's PauseUI group must exist before marks or a pause; the sounds
    // must exist before SetPlayerNumber can play its change sound.
    CreateResources();
    CreateView();
    CreateBackGround();
    CreateHud();
    CreatePauseOverlay();
    CreateTimeDigits();
    // The fade panel starts black and clears as the operation phase begins.
    SetSharedGameObjectEx(SharedKey::FadePanel, CreateGameObject<FadePanel>());
    SetSharedGameObjectEx(SharedKey::ControllerStick, CreateGameObject<ControllerLTilt>());
    CreateTutorial();
    CreateCSVField();
    GetParticleManager()->SetZBufferUse(false);
    CreateSounds();
    StartPhaseMachine();
    // Selects player 1 when the field has an alter player, with the change sound; with none, 1
    // wraps to 0, the current number, and nothing plays.
    SetPlayerNumber(1);
}

void GameStage::CreateResources() {
    RegisterGameResources();
}

void GameStage::CreateView() {
    CreateDefaultRenderTargets();
    // One full-window view with a transparent clear colour and the stage's MyLookAtCamera.
    const auto view = GetComponent<MultiView>()->AddView();
    const auto& app = App::GetApp();
    view->SetUpView<MyLookAtCamera>(0.0f, 0.0f, static_cast<float>(app->GetGameWidth()),
                                    static_cast<float>(app->GetGameHeight()),
                                    ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    const auto camera = GetMainCamera();
    camera->SetEye(Vector3(0.0f, 5.0f, -8.0f));
    camera->SetAt(Vector3(0.0f, 0.0f, 0.0f));
    // The game camera follows the selected player a fifth of the way each frame.
    std::dynamic_pointer_cast<MyLookAtCamera>(camera)->SetToTargetLerp(0.2f);
    // Light from above, slanting toward +x and +z, normalized.
    GetMainLight()->SetDirection(Vector3(1.0f, -1.0f, 1.0f).Normalized());
}

void GameStage::CreateBackGround() {
    // A 200-unit backdrop turned a quarter turn about y and moved 50 along x.
    CreateGameObject<BackGround>(Vector3(200.0f, 200.0f, 200.0f), Vector3(0.0f, kPi / 2.0f, 0.0f),
                                 Vector3(50.0f, 0.0f, 0.0f));
}

void GameStage::CreateHud() {
    // The bar and its red alert share BarDepth, so the frame created next is drawn over both.
    CreateGameObject<TimeBarObject>(Vector3(0.0f, -6.5f, BarDepth));
    CreateGameObject<TimeBarRedUI>(Vector3(0.0f, -9.25f, BarDepth));
    // The bar's frame, drawn over its background and alert.
    CreateGameObject<UISpriteObject>(Vector3(0.0f, -6.5f, BarDepth), Vector3(10.0f, 5.0f, 1.0f),
                                     L"TIMEBAR_TX");
    SetSharedGameObjectEx(SharedKey::TimeIcon, CreateGameObject<TimeIconObject>(Vector3(0.0f, -7.0f, 0.0f)));
    SetSharedGameObjectEx(SharedKey::MultiSpark, CreateGameObject<MultiSpark>());
    // Sparks, push rings and score points draw over the field, without depth test.
    GetParticleManager()->SetZBufferUse(false);
    SetSharedGameObjectEx(SharedKey::PushEffect, CreateGameObject<PushEffect>());
    GetParticleManager()->SetZBufferUse(false);
    SetSharedGameObjectEx(SharedKey::ScorePoint, CreateGameObject<ScorePointEffect>());
    GetParticleManager()->SetZBufferUse(false);
    CreateGameObject<RecordingUIObject>(Vector3(-10.0f, 7.5f, 0.0f));
    // The banner places itself.
    CreateGameObject<PhaseMoveObject>(Vector3(10.0f, 0.0f, 0.0f));
    // Three recording marks placed left to right, each stepping up 0.375.
    CreateGameObject<RecordingActionObject>(Vector3(-7.815f, 7.125f, 0.0f));
    CreateGameObject<RecordingActionCenterObject>(Vector3(-7.375f, 7.5f, 0.0f));
    CreateGameObject<RecordingActionRightObject>(Vector3(-6.875f, 7.875f, 0.0f));
}

void GameStage::CreatePauseOverlay() {
    const auto group = CreateSharedObjectGroup(GroupName::PauseUI);
    for (const PausePicture& picture : kPausePictures) {
        const auto sprite =
            CreateGameObject<UISpriteObject>(picture.position, picture.scale, picture.texture);
        // Neither updated nor drawn until ShowPause turns them on.
        sprite->SetUpdateEnabled(false);
        sprite->SetDrawEnabled(false);
        group->AddObject(sprite);
    }
    const auto cursor = CreateGameObject<PauseSelectUI>();
    cursor->SetUpdateEnabled(false);
    cursor->SetDrawEnabled(false);
    // The cursor is shared under FlashingObject so UpdatePause can ask which choice is selected.
    SetSharedGameObjectEx(SharedKey::FlashingObject, cursor);
}

void GameStage::CreateTimeDigits() {
    for (const TimeDigit& d : kTimeDigits) {
        SetSharedGameObjectEx(d.key, CreateGameObject<NumberSprite>(Vector3(1.0f, 1.0f, 0.0f),
                                                                    Vector3(d.x, 6.0f, 0.0f), d.digit));
    }
    // The label drawn beside the time digits.
    CreateGameObject<TimeRunObject>(Vector3(-11.875f, 6.0f, 0.0f));
    const auto player =
        CreateGameObject<NumberSprite>(Vector3(1.0f, 1.0f, 0.0f), Vector3(-5.875f, 7.5f, 0.0f), 0);
    // The player-number digit, light blue; Update shows it only in the recording phase.
    player->Color = ColorRGBA(0.85f, 0.85f, 1.0f, 1.0f);
    SetSharedGameObjectEx(SharedKey::PlayerNumber, player);
}

void GameStage::CreateTutorial() {
    const auto scene = GetScene();
    // Without a Scene no tutorial is made.
    if (scene && scene->GetMode() == GameMode::TutorialMode) {
        CreateGameObject<TutorialSprite>(Vector3(0.0f, 0.0f, 0.0f));
    }
}

void GameStage::CreateCSVField() {
    const auto scene = GetScene();
    // No scene counts as no mode, so the plain file name is used.
    const std::wstring mode = scene ? scene->GetMode() : std::wstring();
    std::wstring infix;
    if (mode == GameMode::TutorialMode) {
        infix = L"Tutorial_";
    } else if (mode == GameMode::TrialMode) {
        infix = L"Trial_";
    }
    // Example: stage 3 in tutorial mode reads GameStage\GameStage_Tutorial_3.csv below the data
    // directory; any other mode gives GameStage\GameStage_3.csv.
    const std::wstring path = App::GetApp()->GetRelativeDataDirectory() + L"GameStage\\GameStage_" + infix +
                              GetStageNumberString() + L".csv";
    // A missing or broken stage file throws from here and ends Create.
    BuildField(*this, ReadStageField(path, GetLayerCount()));
}

void GameStage::CreateSounds() {
    const auto sounds = AddComponent<MultiSoundEffect>();
    for (const wchar_t* key :
         {Music::Execution, Music::Operation, Music::Change, Music::Bullet, Music::StageBgm}) {
        sounds->AddAudioResource(key);
    }
    // The stage music starts as soon as the field is built.
    PlayStageBGM();
}

void GameStage::StartPhaseMachine() {
    pImpl->m_StateMachine = std::make_shared<StateMachine<GameStage>>(GetThis<GameStage>());
    // The first state is set and its Enter run here, so the first Update already finds the
    // starting state active.
    pImpl->m_StateMachine->SetCurrentState(StartingState::Instance());
    StartingState::Instance()->Enter(GetThis<GameStage>());
}

// Per frame

void GameStage::Update() {
    // Copied before the machine runs, because the machine may change the name during this frame.
    const std::wstring name = pImpl->m_StateName;
    const auto digit = GetSharedGameObject<NumberSprite>(SharedKey::PlayerNumber);
    digit->Digit = pImpl->m_PlayerNumber;
    digit->SetDrawEnabled(name == PhaseName::RecordingState);

    // Start toggles the pause only while control is enabled, and never on a failed or cleared
    // stage.
    if (pImpl->m_ControlEnabled && Pressed(Pad0(), platform::PadButton::Start) &&
        name != PhaseName::StageFailed && name != PhaseName::StageClear) {
        if (pImpl->m_Paused) {
            ClosePause();
        } else {
            OpenPause();
        }
    }
    if (pImpl->m_Paused) {
        UpdatePause();
    } else {
        // While paused the phase machine does not advance, so the phase and its time stand still.
        pImpl->m_StateMachine->Update();
    }
    // Stored after the machine runs, so for one frame after a change the previous name still holds
    // the earlier phase.
    pImpl->m_PreviousStateName = name;
}

void GameStage::HandleEvent(const std::shared_ptr<Event>& event) {
    const auto tokens = SplitMessage(event->m_Message);
    // The first token is the command; the rest are its arguments.
    const std::wstring& command = tokens[0];
    if (command == StageMessage::CreateShotEvent) {
        // A shot without all six numbers is ignored rather than read past its end.
        if (tokens.size() >= 7) {
            CreateBullet(Vector3(ReadFloat(tokens[1]), ReadFloat(tokens[2]), ReadFloat(tokens[3])),
                         Vector3(ReadFloat(tokens[4]), ReadFloat(tokens[5]), ReadFloat(tokens[6])));
        }
    } else if (command == StageMessage::ChangeNextPlayer) {
        // Stepping past the last alter player wraps to 0 in SetPlayerNumber.
        SetPlayerNumber(pImpl->m_PlayerNumber + 1);
    } else if (command == StageMessage::ControlLock) {
        pImpl->m_ControlEnabled = false;
    } else if (command == StageMessage::ControlUnlock) {
        pImpl->m_ControlEnabled = true;
    }
    // Time marks belong to the time bar of a recording or a run, so in other phases they are
    // dropped.
    const bool recordingOrRun = pImpl->m_StateName == PhaseName::ExecutionPhaseState ||
                                pImpl->m_StateName == PhaseName::RecordingState;
    if (tokens.size() < 2 || !recordingOrRun) {
        return;
    }
    // A mark or dot event also needs its switch name in token 1.
    if (command == StageMessage::CreateMarkEvent) {
        CreateTimeMarker(tokens[1]);
    } else if (command == StageMessage::CreateDotEvent) {
        CreateTimeMarkerDots(tokens[1]);
    }
}

std::shared_ptr<StateMachine<GameStage>> GameStage::GetStateMachine() const {
    return pImpl->m_StateMachine;
}

// What the field's objects read

unsigned GameStage::GetStageNumber() const {
    return pImpl->m_StageNumber;
}

std::wstring GameStage::GetStageNumberString() const {
    return UIntToWString(pImpl->m_StageNumber);
}

int GameStage::GetPlayerNumber() const {
    return pImpl->m_PlayerNumber;
}

void GameStage::SetPlayerNumber(int n) {
    // Returning first means the same number never plays the change sound.
    if (n == pImpl->m_PlayerNumber) {
        return;
    }
    // Wraps both ways: below 0 selects the last alter player, above the count selects the player.
    if (n < 0) {
        n = pImpl->m_AlterCount;
    } else if (n > pImpl->m_AlterCount) {
        n = 0;
    }
    // Checked again because wrapping can land on the current number, as when the count is 0.
    if (n != pImpl->m_PlayerNumber) {
        pImpl->m_PlayerNumber = n;
        GetComponent<MultiSoundEffect>()->Start(Music::Change, 0, 1.0f);
    }
}

int GameStage::GetAlterCount() const {
    return pImpl->m_AlterCount;
}

void GameStage::SetAlterCount(int count) {
    // The count the player selection wraps at.
    pImpl->m_AlterCount = count;
}

std::wstring GameStage::GetStateName() const {
    return pImpl->m_StateName;
}

std::wstring GameStage::GetPreviousStateName() const {
    return pImpl->m_PreviousStateName;
}

void GameStage::SetStateName(const std::wstring& name) {
    pImpl->m_StateName = name;
}

float GameStage::GetPhaseTime() const {
    return pImpl->m_PhaseTime;
}

void GameStage::SetPhaseTime(float seconds) {
    pImpl->m_PhaseTime = seconds;
}

bool GameStage::IsControlEnabled() const {
    return pImpl->m_ControlEnabled;
}

void GameStage::SetControlEnabled(bool enabled) {
    pImpl->m_ControlEnabled = enabled;
}

int GameStage::GetMissCount() const {
    return pImpl->m_MissCount;
}

void GameStage::SetMissCount(int count) {
    pImpl->m_MissCount = count;
}

const Vector3& GameStage::GetBlockTextureSize() const {
    return pImpl->m_BlockTextureSize;
}

int GameStage::GetLayerCount() const {
    return pImpl->m_LayerCount;
}

const Vector3& GameStage::GetFieldExtent() const {
    return pImpl->m_FieldExtent;
}

void GameStage::SetFieldExtent(const Vector3& extent) {
    pImpl->m_FieldExtent = extent;
}

bool GameStage::IsPaused() const {
    return pImpl->m_Paused;
}

// Phase requests. Several causes of one failure may meet in an attempt, and the goal keeps
// requesting the clear while the ball stays on it: asking again for the phase the stage is in does
// nothing, so a fade-out never starts twice, and a clear already under way is not undone by a
// failure. A stage without phases (the stage opening screen) has nothing to change.

void GameStage::GoStageClear() {
    // The clear is refused only while it is already the current state, so it can replace a failure
    // in progress.
    if (!pImpl->m_StateMachine || pImpl->m_StateMachine->GetCurrentState() == StageClear::Instance()) {
        return;
    }
    pImpl->m_StateMachine->ChangeState(StageClear::Instance());
}

void GameStage::GoStageFailed() {
    if (!pImpl->m_StateMachine) {
        return;
    }
    const auto current = pImpl->m_StateMachine->GetCurrentState();
    if (current == StageFailed::Instance() || current == StageClear::Instance()) {
        return;
    }
    pImpl->m_StateMachine->ChangeState(StageFailed::Instance());
}

void GameStage::SetTimeDisplay(float t, bool visible, const ColorRGBA& color) {
    // The factor per digit of kTimeDigits; the decimal point's 0 is never used.
    const float scales[] = {0.1f, 1.0f, 0.0f, 10.0f, 100.0f};
    for (std::size_t i = 0; i < std::size(kTimeDigits); ++i) {
        const auto digit = GetSharedGameObject<NumberSprite>(kTimeDigits[i].key);
        digit->SetDrawEnabled(visible);
        digit->Color = color;
        // The point sprite keeps its shape and only takes the visibility and colour.
        if (kTimeDigits[i].digit != NumberSprite::DecimalPoint) {
            digit->Digit = TimeDigitOf(t, scales[i]);
        }
    }
}

// Objects made on messages

void GameStage::CreateBullet(const Vector3& position, const Vector3& velocity) {
    // The bullet sound plays with each shot.
    CreateGameObject<Bullet>(position, velocity);
    GetComponent<MultiSoundEffect>()->Start(Music::Bullet, 0, 1.0f);
}

void GameStage::CreateTimeMarker(const std::wstring& switchName) {
    // The mark is 1 wide, the dots 2 wide; both are keyed by the switch name.
    CreateGameObject<TimeMarker>(MarkPosition(*this), Vector3(1.0f, 1.0f, 1.0f), switchName);
}

void GameStage::CreateTimeMarkerDots(const std::wstring& switchName) {
    CreateGameObject<TimeMarkerDots>(MarkPosition(*this), Vector3(2.0f, 1.0f, 1.0f), switchName);
}

// Music

void GameStage::PlayOperationMusic() {
    const auto sounds = GetComponent<MultiSoundEffect>();
    // The operation loop starts at 0.6 volume and the execution loop stops, so only one phase loop
    // plays.
    sounds->Start(Music::Operation, Music::Endless, 0.6f);
    sounds->Stop(Music::Execution);
}

void GameStage::PlayExecutionMusic() {
    const auto sounds = GetComponent<MultiSoundEffect>();
    sounds->Start(Music::Execution, Music::Endless, 0.6f);
    sounds->Stop(Music::Operation);
}

void GameStage::StopPhaseMusic() {
    // Leaves the stage music untouched; StopStageBGM stops that.
    const auto sounds = GetComponent<MultiSoundEffect>();
    sounds->Stop(Music::Execution);
    sounds->Stop(Music::Operation);
}

void GameStage::PlayStageBGM() {
    // The stage music loops at 0.5, a little under the phase loops.
    GetComponent<MultiSoundEffect>()->Start(Music::StageBgm, Music::Endless, 0.5f);
}

void GameStage::StopStageBGM() {
    GetComponent<MultiSoundEffect>()->Stop(Music::StageBgm);
}

// The in-play pause

void GameStage::OpenPause() {
    pImpl->m_Paused = true;
    // Locks control through the event queue, like the other lock and unlock messages.
    QueueEvent(0.0f, GetThis<GameStage>(), GetThis<GameStage>(), StageMessage::ControlLock);
    const auto panel = GetSharedGameObject<FadePanel>(SharedKey::FadePanel);
    // The fade-out stops at three quarters dark, so the field stays visible behind the overlay.
    panel->MaxAlpha = 0.75f;
    StopPhaseMusic();
    StopStageBGM();
    // All music stops before the panel fades, and ClosePause restarts the music of the phase.
    QueueEvent(0.0f, GetThis<GameStage>(), panel, ObjectMessage::FadeOut);
    ShowPause(true);
}

void GameStage::UpdatePause() {
    // Objects update before the stage, so this lock lands after any unlock a banner posts this frame.
    QueueEvent(0.0f, GetThis<GameStage>(), GetThis<GameStage>(), StageMessage::ControlLock);
    // Only a press of A acts on the selected choice.
    if (!Pressed(Pad0(), platform::PadButton::A)) {
        return;
    }
    const std::wstring choice =
        GetSharedGameObject<PauseSelectUI>(SharedKey::FlashingObject)->GetSelectName();
    const auto scene = App::GetApp()->GetSceneBase();
    // Retry restarts the same stage number through the scene.
    if (choice == L"Retry") {
        QueueEvent(0.0f, GetThis<GameStage>(), scene,
                   MessageWithStage(SceneMessage::ToGame, pImpl->m_StageNumber));
    } else if (choice == L"StartBack") {
        const auto game = GetScene();
        // Back returns to stage select in select mode; in every other mode it goes to the menu.
        if (game && game->GetMode() == GameMode::SelectMode) {
            QueueEvent(0.0f, GetThis<GameStage>(), scene,
                       MessageWithStage(SceneMessage::ToStageSelect, pImpl->m_StageNumber));
        } else {
            QueueEvent(0.0f, GetThis<GameStage>(), scene, SceneMessage::ToMenu);
        }
    } else {
        ClosePause();
    }
}

void GameStage::ClosePause() {
    pImpl->m_Paused = false;
    QueueEvent(0.0f, GetThis<GameStage>(), GetThis<GameStage>(), StageMessage::ControlUnlock);
    const auto panel = GetSharedGameObject<FadePanel>(SharedKey::FadePanel);
    // Restores the full fade range that OpenPause narrowed before fading back in.
    panel->MinAlpha = 0.0f;
    panel->MaxAlpha = 1.0f;
    QueueEvent(0.0f, GetThis<GameStage>(), panel, ObjectMessage::FadeIn);
    const std::wstring& name = pImpl->m_StateName;
    // The execution phase gets the execution loop, the recording phase the operation loop, and the
    // operation phase the stage music; any other phase resumes nothing.
    if (name == PhaseName::ExecutionPhaseState) {
        PlayExecutionMusic();
    } else if (name == PhaseName::RecordingState) {
        PlayOperationMusic();
    } else if (name == PhaseName::OperationPhaseState) {
        PlayStageBGM();
    }
    ShowPause(false);
}

// The players freeze (their recording and replay with them) while the overlay shows.
void GameStage::ShowPause(bool open) {
    for (const auto& member : GetSharedObjectGroup(GroupName::Players)->GetMembers()) {
        if (const auto player = member.lock()) {
            // Expired members are skipped; a live player's update is switched off while the
            // overlay is open and back on when it closes.
            player->SetUpdateEnabled(!open);
        }
    }
    for (const auto& member : GetSharedObjectGroup(GroupName::PauseUI)->GetMembers()) {
        if (const auto sprite = member.lock()) {
            sprite->SetDrawEnabled(open);
        }
    }
    const auto cursor = GetSharedGameObject<PauseSelectUI>(SharedKey::FlashingObject);
    // The cursor both updates and draws only while open, so it reads the pad only then.
    cursor->SetUpdateEnabled(open);
    cursor->SetDrawEnabled(open);
}

} // namespace tessera
