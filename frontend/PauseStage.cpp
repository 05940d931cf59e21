/*
 * Builds a pause screen with its own selector. Create registers its textures, sets up the view and
 * background, and places the heading, the two choices and the A prompt. It shares the
 * PauseSelectUI cursor under the flashing-object key and plays the confirm sound once. Update
 * waits for A on pad 0, plays the confirm sound and turns the cursor's current selection name into
 * a scene message.
 */
#include "frontend/PauseStage.h"

#include "framework/App.h"
#include "framework/Event.h"
#include "framework/MultiSoundEffect.h"
#include "framework/SceneBase.h"
#include "frontend/ScreenSetUp.h"
#include "game/GameVocabulary.h"
#include "game/PauseSelectUI.h"
#include "game/UISpriteObject.h"

namespace tessera {

namespace {

const wchar_t* const ConfirmSound = L"SELECT_WAV";

} // namespace

PauseStage::PauseStage() = default;
// The stage number is used only in the "ToGame" message that the "StartBack" choice sends.
PauseStage::PauseStage(unsigned stageNumber) : m_StageNumber(stageNumber) {}
PauseStage::~PauseStage() = default;

void PauseStage::CreateResources() {
    RegisterScreenResources({
        {L"PAUSE_TX", L"Texture\\Pause.png"},
        {L"STARTRT_TX", L"Texture\\Retry.png"},
        {L"STARTSELECT2_TX", L"Texture\\TitleMudoru.png"},
        {L"MODEICON_TX", L"Texture\\ModeIcon.png"},
        {L"ABUTTONSELECT2_TX", L"Texture\\AbuttonSelect2.png"},
    });
}

void PauseStage::Create() {
    const auto sound = AddComponent<MultiSoundEffect>();
    sound->AddAudioResource(ConfirmSound);
    CreateResources();
    CreateView(*this);
    CreateBackGround(*this);

    CreateGameObject<UISpriteObject>(Vector3(0, 5, 0), Vector3(17, 17, 1), L"PAUSE_TX");
    CreateGameObject<UISpriteObject>(Vector3(0, 0, 0), Vector3(9, 9, 1), L"STARTRT_TX");
    CreateGameObject<UISpriteObject>(Vector3(0, -2, 0), Vector3(8, 8, 1), L"STARTSELECT2_TX");
    CreateGameObject<UISpriteObject>(Vector3(7, -6.5f, 0), Vector3(8, 2, 1), L"ABUTTONSELECT2_TX");
    // The selector is shared under this key so that Update can read its selected name.
    SetSharedGameObjectEx(SharedKey::FlashingObject, CreateGameObject<PauseSelectUI>());

    sound->Start(ConfirmSound, 0, 1.0f);
}

void PauseStage::Update() {
    const GamepadState& pad = App::GetApp()->GetInputState().GetGamepads()[0];
    // Any frame without a fresh A press on a connected pad returns before touching the selector.
    if (!pad.bConnected || (pad.wPressedButtons & platform::PadButton::A) == 0) {
        return;
    }
    // The sound plays on every A press, even when the name matches neither state and nothing is
    // queued.
    GetComponent<MultiSoundEffect>()->Start(ConfirmSound, 0, 1.0f);
    // The choice is compared by name against each state's GetName, so it must match one of those
    // names exactly to lead anywhere.
    const std::wstring choice =
        GetSharedGameObject<PauseSelectUI>(SharedKey::FlashingObject)->GetSelectName();
    const auto self = GetThis<PauseStage>();
    const auto scene = App::GetApp()->GetSceneBase();
    // Here "Retry" leaves for the title and "StartBack" plays the stage again, the other way
    // round from the play stage's own pause.
    if (choice == RetryState::Instance()->GetName()) {
        QueueEvent(0.0f, self, scene, SceneMessage::ToTitle);
    } else if (choice == StartBackState::Instance()->GetName()) {
        QueueEvent(0.0f, self, scene, MessageWithStage(SceneMessage::ToGame, m_StageNumber));
    }
}

unsigned PauseStage::GetStageNumber() const {
    return m_StageNumber;
}

} // namespace tessera
