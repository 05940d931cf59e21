/*
 * Builds the title screen and moves it from black to the mode menu. Create registers the
 * resources, then adds the view, the background, the two picture panels, the sound component and
 * the full-screen fade panel. The panels are stored under the Title, FlashingObject and FadePanel
 * keys, and the music starts last. Each frame, Update compares the fade panel's previous and
 * current fading flags to find the frame a fade ends. That frame either reveals the pictures or
 * asks the scene for the menu. Update fetches all three shared keys, so Create must run first.
 */
#include "frontend/TitleStage.h"

#include "framework/App.h"
#include "framework/Event.h"
#include "framework/MultiSoundEffect.h"
#include "framework/SceneBase.h"
#include "frontend/ScreenSetUp.h"
#include "game/FadePanel.h"
#include "game/GameVocabulary.h"

namespace tessera {

namespace {

const wchar_t* const TitleMusic = L"TITLEBGM_WAV";
const wchar_t* const ConfirmSound = L"SELECT_WAV";

} // namespace

TitleStage::TitleStage() = default;

TitleStage::~TitleStage() {
    try {
        if (const auto sound = GetComponent<MultiSoundEffect>(false)) {
            sound->Stop(TitleMusic);
        }
    } catch (...) {
        // A voice that cannot be stopped any more has nothing left to play.
    }
}

void TitleStage::CreateResources() {
    // The music and confirm keys come from the same constants used in Create, Update and the
    // destructor, so the registered names and the played names stay identical.
    RegisterScreenResources({
        {L"BACKGROUND_TX", L"Texture\\utyuu1.png"},
        {L"TITLE_TX", L"Texture\\Title.png"},
        {L"TITLEROGO_TX", L"Texture\\TitleRogo.png"},
        {L"NUMBER_TX", L"Texture\\Number.png"},
        {L"BLOCKBLACK_TX", L"Texture\\Black.png"},
        {ConfirmSound, L"Sounds\\Select.wav"},
        {L"OPERATION_WAV", L"Sounds\\Operation.wav"},
        {L"EXECUTION_WAV", L"Sounds\\Execution.wav"},
        {L"STAGESELECT_WAV", L"Sounds\\StageSelect.wav"},
        {L"STAGELIMIT_WAV", L"Sounds\\StageLimit.wav"},
        {TitleMusic, L"Sounds\\TitleBGM.wav"},
        {L"D_BGM_WAV", L"Sounds\\D_BGM.wav"},
    });
}

void TitleStage::Create() {
    CreateResources();
    CreateView(*this);
    CreateBackGround(*this);

    // Both pictures start invisible: the fade-in their creation starts has nothing to lower.
    const auto title = CreateGameObject<FadePanel>(Vector3(0, 2.5f, 0), Vector3(19, 19, 1), L"TITLE_TX");
    title->Color = ColorRGBA(1, 1, 1, 0);
    // Shared under keys so Update can find each panel again on later frames.
    SetSharedGameObjectEx(SharedKey::Title, title);
    const auto prompt = CreateGameObject<FadePanel>(Vector3(0, -2.5f, 0), Vector3(15, 8, 1), L"TITLEROGO_TX");
    prompt->Color = ColorRGBA(1, 1, 1, 0);
    SetSharedGameObjectEx(SharedKey::FlashingObject, prompt);

    const auto sound = AddComponent<MultiSoundEffect>();
    sound->AddAudioResource(TitleMusic);
    sound->AddAudioResource(ConfirmSound);

    // Update reads only this panel's fading flags; the two picture panels never decide a
    // transition.
    SetSharedGameObjectEx(SharedKey::FadePanel, CreateGameObject<FadePanel>());
    sound->Start(TitleMusic, 255, 0.5f);
}

void TitleStage::Update() {
    const auto fade = GetSharedGameObject<FadePanel>(SharedKey::FadePanel);
    const GamepadState& pad = App::GetApp()->GetInputState().GetGamepads()[0];
    const auto self = GetThis<TitleStage>();

    // A press counts only while the screen fades neither way. Presses during the opening fade-in
    // are ignored, and once a fade-out starts a second press cannot queue another.
    if (pad.bConnected && pad.wPressedButtons != 0 && !fade->FadingIn && !fade->FadingOut) {
        GetComponent<MultiSoundEffect>()->Start(ConfirmSound, 0, 1.0f);
        GetSharedGameObject<FadePanel>(SharedKey::FlashingObject)->AlphaStep = 0.2f;
        QueueEvent(0.0f, self, fade, ObjectMessage::FadeOut);
    }
    // Cleared: the title and the prompt appear, and a second later the prompt blinks.
    if (fade->PrevFadingIn && !fade->FadingIn) {
        const auto prompt = GetSharedGameObject<FadePanel>(SharedKey::FlashingObject);
        // FadeOut, not FadeIn: both panels sit at alpha 0, so this message is what brings them up.
        QueueEvent(0.0f, self, GetSharedGameObject<FadePanel>(SharedKey::Title), ObjectMessage::FadeOut);
        QueueEvent(0.0f, self, prompt, ObjectMessage::FadeOut);
        QueueEvent(ObjectMessage::TitleFlashingDelay, self, prompt, ObjectMessage::Flashing);
    }
    // True for exactly one frame, the one after the fade-out ends, so the menu request is queued
    // once.
    if (!fade->FadingOut && fade->PrevFadingOut) {
        QueueEvent(0.0f, self, App::GetApp()->GetSceneBase(), SceneMessage::ToMenu);
    }
}

} // namespace tessera
