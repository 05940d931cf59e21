#include "frontend/ModeSelectUI.h"

#include "framework/ActionComponent.h"
#include "framework/App.h"
#include "framework/Event.h"
#include "framework/MultiSoundEffect.h"
#include "frontend/Scene.h"
#include "game/GameVocabulary.h"
#include "game/UISpriteObject.h"
#include "render/Sprite.h"

#include <algorithm>

namespace tessera {

namespace {

const wchar_t* const StepSound = L"STAGESELECT_WAV";
const float StepSeconds = 0.1f;
// "Flashing" makes the blink twenty times faster.
const float FlashingFactor = 0.05f;
const float StickLine = 0.5f;

} // namespace

struct ModeSelectUI::Impl {
    std::shared_ptr<StateMachine<ModeSelectUI>> m_StateMachine{};
    float m_BlinkPeriod = 1.0f;
    float m_BlinkTime = 1.0f;
    // Minus the left stick's y at the last reading, so that up is negative.
    float m_PrevStickY = 0.0f;
    float m_BlinkAlpha = 1.0f;
};

ModeSelectUI::ModeSelectUI(const std::shared_ptr<Stage>& stage)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {}

ModeSelectUI::~ModeSelectUI() = default;

void ModeSelectUI::Create() {
    SetUpScreenSprite(*this, TutorialState::Instance()->GetCursorPosition(), Vector3(11, 4.5f, 1),
                      L"MODEICON_TX");
    AddComponent<MoveTo>()->SetUpdateEnabled(false);

    const auto self = GetThis<ModeSelectUI>();
    pImpl->m_StateMachine = std::make_shared<StateMachine<ModeSelectUI>>(self);
    pImpl->m_StateMachine->SetCurrentState(TutorialState::Instance());
    TutorialState::Instance()->Enter(self);
    pImpl->m_PrevStickY = 0.0f;

    const auto sound = AddComponent<MultiSoundEffect>();
    sound->AddAudioResource(StepSound);
    sound->AddAudioResource(L"STAGELIMIT_WAV");
}

void ModeSelectUI::Update() {
    pImpl->m_StateMachine->Update();

    pImpl->m_BlinkTime -= App::GetApp()->GetFrameSeconds();
    if (pImpl->m_BlinkTime < 0.0f) {
        pImpl->m_BlinkTime = pImpl->m_BlinkPeriod;
    }
    pImpl->m_BlinkAlpha = BlinkAlpha(pImpl->m_BlinkPeriod, pImpl->m_BlinkTime);
    GetComponent<Sprite>()->UpdateVirtexBuffer(
        SpriteQuad(ColorRGBA(1, 1, 1, pImpl->m_BlinkAlpha), 0.0f, 0.5f));
}

float ModeSelectUI::BlinkAlpha(float period, float t) {
    float alpha = 0.0f;
    if (t >= period / 2.0f) {
        alpha = 1.0f - (period - t) / (period / 2.0f);
    } else {
        alpha = 1.0f - (1.0f / period) * t * (1.0f / period);
    }
    return std::clamp(alpha, 0.0f, 1.0f);
}

void ModeSelectUI::HandleEvent(const std::shared_ptr<Event>& event) {
    if (event->m_Message == ObjectMessage::Flashing) {
        pImpl->m_BlinkPeriod *= FlashingFactor;
        pImpl->m_BlinkTime *= FlashingFactor;
        pImpl->m_StateMachine->ChangeState(LockState::Instance());
    }
}

std::shared_ptr<StateMachine<ModeSelectUI>> ModeSelectUI::GetStateMachine() const {
    return pImpl->m_StateMachine;
}

int ModeSelectUI::GetStickStep() {
    const GamepadState& pad = App::GetApp()->GetInputState().GetGamepads()[0];
    if (!pad.bConnected) {
        return 0;
    }
    const float now = -pad.fThumbLY;
    const float before = pImpl->m_PrevStickY;
    int step = 0;
    if (before > -StickLine && now < -StickLine) {
        step = 1;
    } else if (before < StickLine && now > StickLine) {
        step = -1;
    }
    pImpl->m_PrevStickY = now;
    return step;
}

float ModeSelectUI::GetBlinkPeriod() const {
    return pImpl->m_BlinkPeriod;
}
float ModeSelectUI::GetBlinkTime() const {
    return pImpl->m_BlinkTime;
}
float ModeSelectUI::GetBlinkAlpha() const {
    return pImpl->m_BlinkAlpha;
}

void ModeEntryState::Enter(const std::shared_ptr<ModeSelectUI>&) {
    if (const auto scene = std::dynamic_pointer_cast<Scene>(App::GetApp()->GetSceneBase())) {
        scene->Mode = GetMode();
    }
}

void ModeEntryState::Execute(const std::shared_ptr<ModeSelectUI>& cursor) {
    // Read every frame, so the last reading follows the stick also while the cursor moves.
    const int step = cursor->GetStickStep();
    const auto move = cursor->GetComponent<MoveTo>();
    if (move->IsRunning()) {
        return;
    }
    move->SetUpdateEnabled(false);
    const auto next = step > 0 ? GetAbove() : step < 0 ? GetBelow() : nullptr;
    if (!next) {
        return;
    }
    move->Configure(StepSeconds, next->GetCursorPosition());
    move->SetUpdateEnabled(true);
    move->Start();
    cursor->GetComponent<MultiSoundEffect>()->Start(StepSound, 0, 1.0f);
    cursor->GetStateMachine()->ChangeState(next);
}

// The entries top to bottom; each cursor place lies 1 unit below its entry's centre.

Vector3 TutorialState::GetCursorPosition() const {
    return Vector3(0, 1, 0);
}
const wchar_t* TutorialState::GetMode() const {
    return GameMode::TutorialMode;
}
std::shared_ptr<ModeEntryState> TutorialState::GetAbove() const {
    return nullptr;
}
std::shared_ptr<ModeEntryState> TutorialState::GetBelow() const {
    return ArcadeState::Instance();
}

Vector3 ArcadeState::GetCursorPosition() const {
    return Vector3(0, -1, 0);
}
const wchar_t* ArcadeState::GetMode() const {
    return GameMode::ArcadeMode;
}
std::shared_ptr<ModeEntryState> ArcadeState::GetAbove() const {
    return TutorialState::Instance();
}
std::shared_ptr<ModeEntryState> ArcadeState::GetBelow() const {
    return TrialState::Instance();
}

Vector3 TrialState::GetCursorPosition() const {
    return Vector3(0, -3, 0);
}
const wchar_t* TrialState::GetMode() const {
    return GameMode::TrialMode;
}
std::shared_ptr<ModeEntryState> TrialState::GetAbove() const {
    return ArcadeState::Instance();
}
std::shared_ptr<ModeEntryState> TrialState::GetBelow() const {
    return StageSelectState::Instance();
}

Vector3 StageSelectState::GetCursorPosition() const {
    return Vector3(0, -5, 0);
}
const wchar_t* StageSelectState::GetMode() const {
    return GameMode::SelectMode;
}
std::shared_ptr<ModeEntryState> StageSelectState::GetAbove() const {
    return TrialState::Instance();
}
std::shared_ptr<ModeEntryState> StageSelectState::GetBelow() const {
    return nullptr;
}

} // namespace tessera
