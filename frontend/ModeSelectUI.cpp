/*
 * Drives the menu cursor through a state machine whose states are singletons, one per entry plus
 * LockState. Create places the cursor on the tutorial entry, starts the machine there and calls
 * that state's Enter directly, so the scene's mode is written at once. Each Update runs the
 * current state, which may step the cursor, then advances the blink and rebuilds the sprite's quad
 * with the new alpha. "Flashing" scales the blink's period and remaining time by the same factor
 * and switches to LockState, after which no entry state steps.
 */
#include "frontend/ModeSelectUI.h"

#include "framework/App.h"
#include "framework/Event.h"
#include "frontend/Scene.h"
#include "game/Blink.h"
#include "game/GameVocabulary.h"
#include "game/MenuCursor.h"
#include "game/UISpriteObject.h"
#include "render/Sprite.h"

namespace tessera {

namespace {

// "Flashing" makes the blink twenty times faster.
const float FlashingFactor = 0.05f;

} // namespace

struct ModeSelectUI::Impl {
    // The machine stays empty until Create runs, and both Update and HandleEvent dereference it.
    // Create must therefore come before either of them.
    std::shared_ptr<StateMachine<ModeSelectUI>> m_StateMachine{};
    Blink m_Blink{};
    // Minus the left stick's y at the last reading, so that up is negative.
    float m_PrevStickY = 0.0f;
    // The alpha is 1 until the first Update, so GetBlinkAlpha reports a fully visible frame before
    // any blink has run.
    float m_BlinkAlpha = 1.0f;
};

ModeSelectUI::ModeSelectUI(const std::shared_ptr<Stage>& stage)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {}

ModeSelectUI::~ModeSelectUI() = default;

void ModeSelectUI::Create() {
    SetUpMenuCursor(*this, TutorialState::Instance()->GetCursorPosition());
    const auto self = GetThis<ModeSelectUI>();
    pImpl->m_StateMachine = std::make_shared<StateMachine<ModeSelectUI>>(self);
    pImpl->m_StateMachine->SetCurrentState(TutorialState::Instance());
    TutorialState::Instance()->Enter(self);
    // Resetting the stored reading to 0 treats the stick as at rest. A stick already held past 0.5
    // therefore steps once on the first read.
    pImpl->m_PrevStickY = 0.0f;
}

void ModeSelectUI::Update() {
    pImpl->m_StateMachine->Update();
    // The blink advances by the App's frame time, so the next rebuilt quad uses this frame's
    // alpha.
    pImpl->m_BlinkAlpha = pImpl->m_Blink.Advance(App::GetApp()->GetFrameSeconds());
    GetComponent<Sprite>()->UpdateVirtexBuffer(
        SpriteQuad(ColorRGBA(1, 1, 1, pImpl->m_BlinkAlpha), 0.0f, 0.5f));
}

float ModeSelectUI::BlinkAlpha(float period, float t) {
    return Blink::HeldAlpha(period, t);
}

void ModeSelectUI::HandleEvent(const std::shared_ptr<Event>& event) {
    if (event->m_Message == ObjectMessage::Flashing) {
        // Period and timer are scaled together so the phase is kept. For example, a 2 s period
        // with 0.5 s left becomes 0.1 s with 0.025 s left, which is still a quarter of the blink.
        pImpl->m_Blink.Period *= FlashingFactor;
        pImpl->m_Blink.Timer *= FlashingFactor;
        // From here on, Update runs LockState's empty Execute. Whichever mode was written last
        // stays in the scene.
        pImpl->m_StateMachine->ChangeState(LockState::Instance());
    }
}

std::shared_ptr<StateMachine<ModeSelectUI>> ModeSelectUI::GetStateMachine() const {
    return pImpl->m_StateMachine;
}

int ModeSelectUI::GetStickStep() {
    // ReadStickStep is handed the stored reading to compare the new stick position against. That
    // comparison is what limits a held stick to one step.
    return ReadStickStep(pImpl->m_PrevStickY);
}

float ModeSelectUI::GetBlinkPeriod() const {
    return pImpl->m_Blink.Period;
}
float ModeSelectUI::GetBlinkTime() const {
    return pImpl->m_Blink.Timer;
}
float ModeSelectUI::GetBlinkAlpha() const {
    return pImpl->m_BlinkAlpha;
}

void ModeEntryState::Enter(const std::shared_ptr<ModeSelectUI>&) {
    // If the scene base is not a Scene, entering a state moves the cursor but writes no mode.
    if (const auto scene = std::dynamic_pointer_cast<Scene>(App::GetApp()->GetSceneBase())) {
        scene->Mode = GetMode();
    }
}

void ModeEntryState::Execute(const std::shared_ptr<ModeSelectUI>& cursor) {
    // The state passes itself so the step can follow its above and below links.
    StepMenuCursor(cursor, *this);
}

// The entries top to bottom; each cursor place lies 1 unit below its entry's centre.

Vector3 TutorialState::GetCursorPosition() const {
    return Vector3(0, 1, 0);
}
const wchar_t* TutorialState::GetMode() const {
    return GameMode::TutorialMode;
}
// The links form one chain: tutorial, arcade, trial, stage select. Each state's GetAbove is the
// state whose GetBelow points back to it.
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
