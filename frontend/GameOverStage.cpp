/*
 * Builds the game-over screen. Create registers the confirm sound and the textures, sets up the
 * shared view and background, places the heading and the two hints, and plays the confirm sound
 * once on arrival. Update reads pad 0 and queues at most one scene message per frame.
 */
#include "frontend/GameOverStage.h"

#include "framework/App.h"
#include "framework/Event.h"
#include "framework/MultiSoundEffect.h"
#include "framework/SceneBase.h"
#include "frontend/ScreenSetUp.h"
#include "game/GameVocabulary.h"
#include "game/UISpriteObject.h"

namespace tessera {

namespace {

const wchar_t* const ConfirmSound = L"SELECT_WAV";

} // namespace

GameOverStage::GameOverStage() = default;
// The stage number is used only in the "ToGame" message that A sends.
GameOverStage::GameOverStage(unsigned stageNumber) : m_StageNumber(stageNumber) {}
GameOverStage::~GameOverStage() = default;

void GameOverStage::CreateResources() {
    // The play stage registers the two hint keys with the pause screen's pictures; these files
    // show only in a run that has registered neither before.
    RegisterScreenResources({
        {L"GAMEOVER_TX", L"Texture\\GameOver.png"},
        {L"STARTRT_TX", L"Texture\\AbuttonTA.png"},
        {L"STARTSELECT2_TX", L"Texture\\StartModoru.png"},
    });
}

void GameOverStage::Create() {
    // The component is added and its sound registered first, because Create ends by playing that
    // sound and Update plays it again on START.
    const auto sound = AddComponent<MultiSoundEffect>();
    sound->AddAudioResource(ConfirmSound);
    CreateResources();
    CreateView(*this);
    CreateBackGround(*this);

    CreateGameObject<UISpriteObject>(Vector3(0, 5, 0), Vector3(13, 10, 1), L"GAMEOVER_TX");
    CreateGameObject<UISpriteObject>(Vector3(0, -3, 0), Vector3(10, 10, 1), L"STARTRT_TX");
    CreateGameObject<UISpriteObject>(Vector3(0, 0, 0), Vector3(10, 13, 1), L"STARTSELECT2_TX");

    sound->Start(ConfirmSound, 0, 1.0f);
}

void GameOverStage::Update() {
    const GamepadState& pad = App::GetApp()->GetInputState().GetGamepads()[0];
    if (!pad.bConnected) {
        return;
    }
    const auto self = GetThis<GameOverStage>();
    // Both branches share self and scene. The else-if chain is what lets only one message leave
    // per frame.
    const auto scene = App::GetApp()->GetSceneBase();
    if ((pad.wPressedButtons & platform::PadButton::A) != 0) {
        QueueEvent(0.0f, self, scene, MessageWithStage(SceneMessage::ToGame, m_StageNumber));
    } else if ((pad.wPressedButtons & platform::PadButton::Start) != 0) {
        GetComponent<MultiSoundEffect>()->Start(ConfirmSound, 0, 1.0f);
        QueueEvent(0.0f, self, scene, SceneMessage::ToTitle);
    }
}

unsigned GameOverStage::GetStageNumber() const {
    return m_StageNumber;
}

} // namespace tessera
