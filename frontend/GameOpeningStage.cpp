/*
 * Builds the opening screen on top of the play stage's set-up. Create runs the inherited builders
 * for the resources, field and background together with this file's view, sprite and number
 * builders, then places a camera rig at the field's centre and starts the stage music. Update
 * writes the last two digits of the stage number into the two shared number sprites every frame,
 * then reads pad 0. A queues the scene message that plays the stage, and LB or RB switch the
 * drawing of every live member of the "Sprites" group.
 */
#include "frontend/GameOpeningStage.h"

#include "framework/App.h"
#include "framework/Event.h"
#include "framework/GameObjectGroup.h"
#include "framework/MultiSoundEffect.h"
#include "framework/MultiView.h"
#include "framework/SceneBase.h"
#include "frontend/ScreenSetUp.h"
#include "game/GameVocabulary.h"
#include "game/NumberSprite.h"
#include "game/SetCameraObject.h"
#include "game/UISpriteObject.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/View.h"

#include <cmath>

namespace tessera {

namespace {

const wchar_t* const StageMusic = L"D_BGM_WAV";

} // namespace

GameOpeningStage::GameOpeningStage() = default;
GameOpeningStage::GameOpeningStage(unsigned stageNumber) : GameStage(stageNumber) {}

void GameOpeningStage::Create() {
    // CreateSprites and Update look this group up by name, so it must exist before either of them
    // runs.
    CreateSharedObjectGroup(GroupName::Sprites);
    CreateResources();
    CreateView();
    CreateSprites();
    CreateStageNumber();
    CreateBackGround();
    CreateCSVField();

    // The centre is half the extent on each axis. For example, an extent of (20, 4, 30) gives a
    // centre of (10, 2, 15).
    const Vector3 extent = GetFieldExtent();
    const Vector3 centre(extent.x / 2.0f, extent.y / 2.0f, extent.z / 2.0f);
    // The camera object receives this parent and the same centre, so the whole rig is anchored at
    // the field's middle.
    const auto parent = CreateGameObject<SetCameraParent>(centre);
    CreateGameObject<SetCameraObject>(parent, centre);

    const auto sound = AddComponent<MultiSoundEffect>();
    // All three sounds are registered before Start runs. The music key comes from StageMusic in
    // both places, so the registered key and the started key cannot drift apart.
    for (const wchar_t* key : {L"OPERATION_WAV", StageMusic, L"BULLET_WAV"}) {
        sound->AddAudioResource(key);
    }
    sound->Start(StageMusic, 255, 0.5f);
}

void GameOpeningStage::CreateView() {
    CreateDefaultRenderTargets();
    const auto view = GetComponent<MultiView>()->AddView();
    const auto& app = App::GetApp();
    view->SetUpView<Camera>(0.0f, 0.0f, static_cast<float>(app->GetGameWidth()),
                            static_cast<float>(app->GetGameHeight()), ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    GetMainCamera()->SetEye(Vector3(0.0f, 8.0f, -8.0f));
    GetMainCamera()->SetAt(Vector3(0.0f, 0.0f, 0.0f));
    // Dividing (1, -1, 1) by sqrt(3) gives a unit vector. Each component is about 0.577, and 3 ×
    // 0.577² ≈ 1.
    GetMainLight()->SetDirection(Vector3(1.0f, -1.0f, 1.0f) / std::sqrt(3.0f));
}

void GameOpeningStage::CreateSprites() {
    const auto sprites = GetSharedObjectGroup(GroupName::Sprites);
    sprites->AddObject(
        CreateGameObject<UISpriteObject>(Vector3(7, -7, 0), Vector3(7, 7, 1), L"ABUTTONSTART_TX"));
    // Only two captions add a sprite. With StageCaption::None the group holds just the A prompt.
    switch (CaptionOfStage(GetStageNumber())) {
    case StageCaption::Stage:
        sprites->AddObject(
            CreateGameObject<UISpriteObject>(Vector3(-3, 6, 0), Vector3(10, 10, 1), L"STAGETEXT_TX"));
        break;
    case StageCaption::Final:
        sprites->AddObject(
            CreateGameObject<UISpriteObject>(Vector3(0, 6, 0), Vector3(12, 12, 1), L"FINALSTAGE_TX"));
        break;
    case StageCaption::None:
        break;
    }
}

void GameOpeningStage::CreateStageNumber() {
    // Both digit sprites are always created, so Update can fetch them by key in every mode. Only
    // whether they are drawn depends on the caption.
    const bool shown = CaptionOfStage(GetStageNumber()) == StageCaption::Stage;
    const auto ones = CreateGameObject<NumberSprite>(Vector3(3, 3, 1), Vector3(5, 6, 1), 1);
    ones->SetDrawEnabled(shown);
    SetSharedGameObjectEx(SharedKey::StageNumber_01, ones);
    const auto tens = CreateGameObject<NumberSprite>(Vector3(3, 3, 1), Vector3(3, 6, 1), 0);
    tens->SetDrawEnabled(shown);
    SetSharedGameObjectEx(SharedKey::StageNumber_10, tens);
}

void GameOpeningStage::Update() {
    const unsigned stage = GetStageNumber();
    // The ones digit is stage % 10 and the tens digit is stage / 10 % 10. Stage 12 gives 2 and 1.
    // Stage 107 gives 7 and 0, so the hundreds are dropped.
    GetSharedGameObject<NumberSprite>(SharedKey::StageNumber_01)->Digit = static_cast<int>(stage % 10);
    GetSharedGameObject<NumberSprite>(SharedKey::StageNumber_10)->Digit = static_cast<int>(stage / 10 % 10);

    // Only pad 0 is read. While it is disconnected, the digits are still written but no button
    // acts.
    const GamepadState& pad = App::GetApp()->GetInputState().GetGamepads()[0];
    if (!pad.bConnected) {
        return;
    }
    // Queuing the event does not return, so LB or RB pressed in the same frame still act below.
    if ((pad.wPressedButtons & platform::PadButton::A) != 0) {
        QueueEvent(0.0f, GetThis<GameOpeningStage>(), App::GetApp()->GetSceneBase(),
                   std::wstring(SceneMessage::ToGame) + L"," + GetStageNumberString());
    }
    // Each pair binds a button to a drawing state. If both buttons go down in one frame, RB is
    // handled last, so the sprites end up shown.
    for (const auto& [button, shown] : {std::pair{platform::PadButton::LeftShoulder, false},
                                        std::pair{platform::PadButton::RightShoulder, true}}) {
        if ((pad.wPressedButtons & button) == 0) {
            continue;
        }
        for (const auto& member : GetSharedObjectGroup(GroupName::Sprites)->GetMembers()) {
            // The group holds weak references. Members that no longer exist fail to lock and are
            // skipped.
            if (const auto sprite = member.lock()) {
                sprite->SetDrawEnabled(shown);
            }
        }
    }
}

} // namespace tessera
