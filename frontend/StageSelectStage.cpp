/*
 * Runs the stage select screen. Update reads the left stick's edges through the shared
 * ControllerLTilt to move the selection by 1 sideways or by 10 vertically, keeps it within [1,
 * LastStage] and writes its two digits into the shared number sprites. On A it posts the opening
 * of the selected stage if that stage's file exists, and Start returns to the menu. The screenshot
 * and arrow sprites read the selection back from the stage every frame, so the stage only has to
 * keep m_Selected current. Create must run before Update, because it publishes the shared objects
 * and sets the selection limits from the scene.
 */
#include "frontend/StageSelectStage.h"

#include "framework/App.h"
#include "framework/Event.h"
#include "framework/MultiSoundEffect.h"
#include "framework/Utilities.h"
#include "frontend/Scene.h"
#include "frontend/ScreenSetUp.h"
#include "game/ControllerLTilt.h"
#include "game/FadePanel.h"
#include "game/GameVocabulary.h"
#include "game/NumberSprite.h"
#include "game/UISpriteObject.h"
#include "platform/Files.h"
#include "render/Sprite.h"
#include "render/TextureResource.h"

namespace tessera {

namespace {

const wchar_t* const ConfirmSound = L"SELECT_WAV";
const wchar_t* const StepSound = L"STAGESELECT_WAV";
const wchar_t* const Music = L"SELECTBGM_WAV";
// A stick past this far, where the last reading was not, is one step.
const float StickLine = 0.5f;
// The select screen comes out of black faster than the others: 10 frames.
const float FadeStep = 0.1f;

std::wstring ScreenShotPath(unsigned stage) {
    // Stage 7 looks for "Texture\StageSelect\Stage_7.png" below the media folder.
    return L"Texture\\StageSelect\\Stage_" + UIntToWString(stage) + L".png";
}

std::wstring ScreenShotKeyOf(std::int32_t stage) {
    // The key that ScreenShotKey checks for; stage 7 gives "STAGE_7_TX".
    return L"STAGE_" + IntToWString(stage) + L"_TX";
}

} // namespace

StageSelectStage::StageSelectStage() = default;
StageSelectStage::StageSelectStage(unsigned stageNumber)
    : m_Selected(static_cast<std::int32_t>(stageNumber)) {}
StageSelectStage::~StageSelectStage() = default;

void StageSelectStage::CreateResources() {
    RegisterScreenResources({
        {L"SELECTSTAGE_TX", L"Texture\\SelectStage.png"},
        {L"TITLERT_TX", L"Texture\\StartModoru.png"},
        {L"MODEICON_TX", L"Texture\\ModeIcon.png"},
        {L"STARTSTAGE_TX", L"Texture\\AbuttonStart.png"},
        {L"BACKARROW_TX", L"Texture\\BackArrow.png"},
        {L"STARTSELECT_TX", L"Texture\\StartButton.png"},
        {L"RIGHT_TX", L"Texture\\Right.png"},
        {L"LEFT_TX", L"Texture\\Left.png"},
        {L"WHITEFRAME_TX", L"Texture\\StageSelect\\WhiteFrame.png"},
    });
    // Screenshots come with the stages; a stage without one shows the "no picture" art.
    const auto& app = App::GetApp();
    const std::wstring& media = app->GetRelativeDataDirectory();
    // Registered only when the file exists, because a registration loads its file at once and a
    // missing file throws. Stages without a picture fall back in ScreenShotKey.
    for (unsigned stage = 1; stage <= Scene::ScannedStages; ++stage) {
        const std::wstring path = media + ScreenShotPath(stage);
        if (platform::GetPathKind(path) == platform::PathKind::File) {
            app->RegisterTextureResource(ScreenShotKeyOf(static_cast<std::int32_t>(stage)), path, L"WIC");
        }
    }
    // The fallback pictures and the music are registered after the screenshots; the music key ends
    // in "_WAV", so it registers as a sound.
    RegisterScreenResources({
        {L"STAGE_NULL_TX", L"Texture\\StageSelect\\Stage_NULL.png"},
        {L"STAGE_TEXTURE_NULL_TX", L"Texture\\StageSelect\\Stage_TextureNULL.png"},
        {Music, L"Sounds\\Harushion.wav"},
    });
}

void StageSelectStage::Create() {
    CreateResources();
    CreateView(*this);
    CreateBackGround(*this);

    CreateGameObject<UISpriteObject>(Vector3(0, 6, 0), Vector3(16, 16, 1), L"SELECTSTAGE_TX");
    CreateGameObject<UISpriteObject>(Vector3(-9, -7, 0), Vector3(1, 1, 1), L"BACKARROW_TX");
    CreateGameObject<UISpriteObject>(Vector3(-6, -7, 0), Vector3(5, 5, 1), L"STARTSELECT_TX");
    CreateGameObject<UISpriteObject>(Vector3(7, -7, 0), Vector3(9, 9, 1), L"STARTSTAGE_TX");
    CreateGameObject<RightSprite>(Vector3(4, -6, 0), Vector3(2, 2, 1));
    CreateGameObject<LeftSprite>(Vector3(-4, -6, 0), Vector3(2, 2, 1));

    // The two digits start as 01, and each Update with a connected pad rewrites them.
    SetSharedGameObjectEx(SharedKey::StageNumber_01,
                          CreateGameObject<NumberSprite>(Vector3(2, 2, 1), Vector3(1, -5, 1), 1));
    SetSharedGameObjectEx(SharedKey::StageNumber_10,
                          CreateGameObject<NumberSprite>(Vector3(2, 2, 1), Vector3(-1, -5, 1), 0));

    CreateGameObject<StageScreenShotSprite>(Vector3(0, 0.5f, 0), Vector3(8, 6, 1));
    CreateGameObject<UISpriteObject>(Vector3(0, 0.6f, 0), Vector3(8.5f, 6.5f, 1), L"WHITEFRAME_TX");

    // Published so Update can read the stick's current and previous positions.
    SetSharedGameObjectEx(SharedKey::ControllerStick, CreateGameObject<ControllerLTilt>());
    CreateGameObject<FadePanel>()->AlphaStep = FadeStep;

    const auto sound = AddComponent<MultiSoundEffect>();
    for (const wchar_t* key : {ConfirmSound, StepSound, L"STAGELIMIT_WAV", Music}) {
        sound->AddAudioResource(key);
    }
    sound->Start(Music, 255, 0.5f);

    // The selection can reach the scene's highest stage file found, and entering the select screen
    // clears the running score.
    const auto scene = GetGameScene();
    m_FirstStage = 1;
    m_LastStage = scene->LastStage;
    scene->Score = 0;
}

void StageSelectStage::Update() {
    const GamepadState& pad = App::GetApp()->GetInputState().GetGamepads()[0];
    // With no pad connected, nothing on this screen changes: the selection, the digits and the
    // sounds all wait.
    if (!pad.bConnected) {
        return;
    }
    const auto stick = GetSharedGameObject<ControllerLTilt>(SharedKey::ControllerStick);
    std::int32_t selected = m_Selected;
    // One rule a frame, so a diagonal push steps sideways.
    if (stick->GetX() < -StickLine && stick->GetPreviousX() >= -StickLine) {
        // Left and right move by one; a Y reading crossing below -0.5 subtracts 10 and one
        // crossing above 0.5 adds 10.
        selected -= 1;
    } else if (stick->GetPreviousX() < StickLine && stick->GetX() >= StickLine) {
        selected += 1;
    } else if (stick->GetY() < -StickLine && stick->GetPreviousY() >= -StickLine) {
        selected -= 10;
    } else if (stick->GetPreviousY() < StickLine && stick->GetY() >= StickLine) {
        selected += 10;
    }
    // Example: 15 with LastStage 20 and a push that adds 10 becomes 25, then 20. The lower clamp
    // runs last, so it wins if LastStage is below 1.
    if (selected > m_LastStage) {
        selected = m_LastStage;
    }
    if (selected < m_FirstStage) {
        selected = m_FirstStage;
    }
    const auto sound = GetComponent<MultiSoundEffect>();
    // The step sound plays only on a real change, so pushing against either limit is silent.
    if (selected != m_Selected) {
        m_Selected = selected;
        sound->Start(StepSound, 0, 1.0f);
    }

    const auto number = static_cast<unsigned>(selected);
    // Only two places show, and the clamp to LastStage, which is at most 99, keeps the selection
    // within them.
    GetSharedGameObject<NumberSprite>(SharedKey::StageNumber_01)->Digit = static_cast<int>(number % 10);
    GetSharedGameObject<NumberSprite>(SharedKey::StageNumber_10)->Digit = static_cast<int>(number / 10 % 10);

    const auto self = GetThis<StageSelectStage>();
    const auto scene = GetGameScene();
    // The range check comes before the lookup so the index stays inside StageExists; A does
    // nothing for a selected number without a file.
    if ((pad.wPressedButtons & platform::PadButton::A) != 0 && selected >= 1 &&
        static_cast<std::size_t>(selected) <= scene->StageExists.size() && scene->StageExists[selected - 1]) {
        QueueEvent(0.0f, self, scene, MessageWithStage(SceneMessage::ToGameOpening, number));
        sound->Start(ConfirmSound, 0, 1.0f);
        sound->Stop(Music);
    }
    if ((pad.wPressedButtons & platform::PadButton::Start) != 0) {
        sound->Start(ConfirmSound, 0, 1.0f);
        QueueEvent(0.0f, self, scene, SceneMessage::ToMenu);
        sound->Stop(Music);
    }
}

std::int32_t StageSelectStage::GetSelected() const {
    return m_Selected;
}
std::int32_t StageSelectStage::GetFirstStage() const {
    return m_FirstStage;
}
std::int32_t StageSelectStage::GetLastStage() const {
    return m_LastStage;
}

std::wstring StageSelectStage::ScreenShotKey(std::int32_t stage) const {
    const auto& exists = GetGameScene()->StageExists;
    // Three cases: a stage without a file shows STAGE_NULL_TX, a stage with a file but no
    // registered screenshot shows STAGE_TEXTURE_NULL_TX, and the rest show their own screenshot.
    if (stage < 1 || static_cast<std::size_t>(stage) > exists.size() || !exists[stage - 1]) {
        return L"STAGE_NULL_TX";
    }
    const std::wstring key = ScreenShotKeyOf(stage);
    return App::GetApp()->CheckResource<TextureResource>(key) ? key : L"STAGE_TEXTURE_NULL_TX";
}

StageScreenShotSprite::StageScreenShotSprite(const std::shared_ptr<Stage>& stage, const Vector3& position,
                                             const Vector3& scale)
    : GameObject(stage), m_Position(position), m_Scale(scale) {}

StageScreenShotSprite::~StageScreenShotSprite() = default;

void StageScreenShotSprite::Create() {
    // Starts on the selected stage's picture rather than stage 1's screenshot, which need not
    // exist (an unregistered key would end the game here).
    SetUpScreenSprite(*this, m_Position, m_Scale, NoTextureKey);
    ShowSelected();
}

void StageScreenShotSprite::Update() {
    ShowSelected();
}

void StageScreenShotSprite::ShowSelected() {
    // On a stage of another type, the sprite keeps whatever picture it last had.
    const auto stage = std::dynamic_pointer_cast<StageSelectStage>(GetStage());
    if (!stage) {
        return;
    }
    std::wstring key = stage->ScreenShotKey(stage->GetSelected());
    // The texture is set only when the key changes, not every frame.
    if (key != m_TextureKey) {
        GetComponent<Sprite>()->SetTextureResource(key);
        m_TextureKey = std::move(key);
    }
}

const std::wstring& StageScreenShotSprite::GetTextureKey() const {
    return m_TextureKey;
}

StageArrowSprite::StageArrowSprite(const std::shared_ptr<Stage>& stage, const Vector3& position,
                                   const Vector3& scale)
    : GameObject(stage), m_Position(position), m_Scale(scale) {}

StageArrowSprite::~StageArrowSprite() = default;

void StageArrowSprite::Create() {
    // GetTextureKey comes from the subclass, so the right and left arrows share this setup with
    // their own pictures.
    SetUpScreenSprite(*this, m_Position, m_Scale, GetTextureKey());
}

void StageArrowSprite::Update() {
    const auto stage = std::dynamic_pointer_cast<StageSelectStage>(GetStage());
    if (!stage) {
        return;
    }
    // Full brightness when a step that way can land on another stage, and a dim 0.2 grey at the
    // end of the range.
    const float shade = LeadsSomewhere(*stage) ? 1.0f : 0.2f;
    const ColorRGBA color(shade, shade, shade, 1.0f);
    // The quad spans x from -1 to 1 and y from 0 to 1 and maps the whole texture; only the vertex
    // colour changes between frames.
    GetComponent<Sprite>()->UpdateVirtexBuffer({
        {Vector3(-1.0f, 1.0f, 0.0f), color, {0.0f, 0.0f}},
        {Vector3(1.0f, 1.0f, 0.0f), color, {1.0f, 0.0f}},
        {Vector3(-1.0f, 0.0f, 0.0f), color, {0.0f, 1.0f}},
        {Vector3(1.0f, 0.0f, 0.0f), color, {1.0f, 1.0f}},
    });
}

const wchar_t* RightSprite::GetTextureKey() const {
    return L"RIGHT_TX";
}
bool RightSprite::LeadsSomewhere(const StageSelectStage& stage) const {
    // Example: with LastStage 20, selection 19 lights the right arrow and selection 20 dims it.
    return static_cast<unsigned>(stage.GetSelected()) < static_cast<unsigned>(GetGameScene()->LastStage);
}

const wchar_t* LeftSprite::GetTextureKey() const {
    return L"LEFT_TX";
}
bool LeftSprite::LeadsSomewhere(const StageSelectStage& stage) const {
    // The left arrow dims at stage 1, the lowest selection.
    return static_cast<unsigned>(stage.GetSelected()) > 1u;
}

} // namespace tessera
