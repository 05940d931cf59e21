/*
 * Builds the mode menu and runs its leaving sequence. Create registers the textures and the menu
 * music, sets up the view and background, and places the heading, the four entries and the A
 * prompt. It then creates the cursor and the fade panel, shares both under keys and starts the
 * music. Update starts the fade-out on A, and in the frame the fade-out ends it turns the scene's
 * mode into a scene message. The cursor's states write the mode; this file only reads it.
 */
#include "frontend/MenuStage.h"

#include "framework/App.h"
#include "framework/Event.h"
#include "framework/MultiSoundEffect.h"
#include "frontend/ModeSelectUI.h"
#include "frontend/Scene.h"
#include "frontend/ScreenSetUp.h"
#include "game/FadePanel.h"
#include "game/GameVocabulary.h"
#include "game/UISpriteObject.h"

namespace tessera {

namespace {

const wchar_t* const MenuMusic = L"MENUBGM_WAV";
const wchar_t* const ConfirmSound = L"SELECT_WAV";

// The scene message that leaves the menu in a mode; none for a mode the cursor never writes.
const wchar_t* LeavingMessage(const std::wstring& mode) {
    if (mode == GameMode::SelectMode) {
        return SceneMessage::ToStageSelect;
    }
    if (mode == GameMode::ArcadeMode || mode == GameMode::TrialMode) {
        return SceneMessage::ToGameOpening;
    }
    if (mode == GameMode::TutorialMode) {
        return SceneMessage::ToGame;
    }
    return nullptr;
}

} // namespace

MenuStage::MenuStage() = default;
MenuStage::~MenuStage() = default;

void MenuStage::CreateResources() {
    RegisterScreenResources({
        {L"TUTORIALMODE_TX", L"Texture\\TutorialMode.png"},
        {L"TRIALMODE_TX", L"Texture\\TrialMode.png"},
        {L"ARCADEMODE_TX", L"Texture\\ArcadeMode.png"},
        {L"STAGESELECTMODE_TX", L"Texture\\StageSelectMode.png"},
        {L"MODESELECT_TX", L"Texture\\ModeSelect.png"},
        {L"MODEICON_TX", L"Texture\\ModeIcon.png"},
        {L"ABUTTONSELECT_TX", L"Texture\\AbuttonSelect.png"},
        {L"NUMBER_TX", L"Texture\\Number.png"},
        {MenuMusic, L"Sounds\\Harushion.wav"},
    });
}

void MenuStage::Create() {
    CreateResources();
    CreateView(*this);
    CreateBackGround(*this);

    CreateGameObject<UISpriteObject>(Vector3(0, 5.5f, 0), Vector3(15, 15, 1), L"MODESELECT_TX");
    CreateGameObject<UISpriteObject>(Vector3(0, 2, 0), Vector3(10, 2.5f, 1), L"TUTORIALMODE_TX");
    CreateGameObject<UISpriteObject>(Vector3(0, 0, 0), Vector3(10, 2.5f, 1), L"ARCADEMODE_TX");
    CreateGameObject<UISpriteObject>(Vector3(0, -2, 0), Vector3(10, 2.5f, 1), L"TRIALMODE_TX");
    CreateGameObject<UISpriteObject>(Vector3(0, -4, 0), Vector3(10, 2.5f, 1), L"STAGESELECTMODE_TX");
    CreateGameObject<UISpriteObject>(Vector3(6.5f, -6.5f, 0), Vector3(7, 7, 1), L"ABUTTONSELECT_TX");

    // The cursor is shared so that Update can send it "Flashing" by key.
    SetSharedGameObjectEx(SharedKey::FlashingObject, CreateGameObject<ModeSelectUI>());

    const auto sound = AddComponent<MultiSoundEffect>();
    sound->AddAudioResource(ConfirmSound);
    sound->AddAudioResource(L"TITLEBGM_WAV");
    sound->AddAudioResource(MenuMusic);

    // The fade panel is shared so that Update can read its flags and send it "FadeOut".
    SetSharedGameObjectEx(SharedKey::FadePanel, CreateGameObject<FadePanel>());
    sound->Start(MenuMusic, 255, 0.5f);
}

void MenuStage::Update() {
    const auto fade = GetSharedGameObject<FadePanel>(SharedKey::FadePanel);
    const auto sound = GetComponent<MultiSoundEffect>();
    const GamepadState& pad = App::GetApp()->GetInputState().GetGamepads()[0];
    const auto self = GetThis<MenuStage>();

    // Checking both fade flags means presses during the clearing or the darkening are ignored.
    // This keeps the sequence from starting twice.
    if (pad.bConnected && (pad.wPressedButtons & platform::PadButton::A) != 0 && !fade->FadingIn &&
        !fade->FadingOut) {
        sound->Start(ConfirmSound, 0, 1.0f);
        // The lock and the fade are queued in the same frame, so the stick cannot change the mode
        // while the screen darkens.
        QueueEvent(0.0f, self, GetSharedGameObject<ModeSelectUI>(SharedKey::FlashingObject),
                   ObjectMessage::Flashing);
        QueueEvent(0.0f, self, fade, ObjectMessage::FadeOut);
    }
    // This is a falling edge: the panel was fading out at the previous reading and is not now, so
    // this block runs once per fade-out.
    if (!fade->FadingOut && fade->PrevFadingOut) {
        // If the scene base is not a Scene, or the mode is unknown, no message is sent. The menu
        // then stays with its music playing.
        const auto scene = std::dynamic_pointer_cast<Scene>(App::GetApp()->GetSceneBase());
        const wchar_t* message = scene ? LeavingMessage(scene->GetMode()) : nullptr;
        if (message) {
            QueueEvent(0.0f, self, scene, message);
            sound->Stop(MenuMusic);
        }
    }
}

} // namespace tessera
