/*
 * Builds the pause cursor as a state machine over singleton entry states linked by GetAbove and
 * GetBelow into the list Resume, Retry, StartBack. Create places the cursor on Resume, makes
 * Resume the current state and calls its Enter directly, so a name is set before the first Update.
 * Each Update runs the current state's Execute, which reads the stick and may glide to a
 * neighbour. It then advances the blink and redraws the sprite with that alpha.
 */
#include "game/PauseSelectUI.h"

#include "framework/App.h"
#include "framework/Event.h"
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

struct PauseSelectUI::Impl {
    // Never seen: Create names the first entry.
    std::wstring m_SelectName = L"hoge";
    std::shared_ptr<StateMachine<PauseSelectUI>> m_StateMachine{};
    Blink m_Blink{};
    // Minus the left stick's y at the last reading, so that up is negative.
    float m_StickPrev = 0.0f;
};

PauseSelectUI::PauseSelectUI(const std::shared_ptr<Stage>& stage)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {}

PauseSelectUI::~PauseSelectUI() = default;

void PauseSelectUI::Create() {
    SetUpMenuCursor(*this, ResumeState::Instance()->GetCursorPosition());
    const auto self = GetThis<PauseSelectUI>();
    pImpl->m_StateMachine = std::make_shared<StateMachine<PauseSelectUI>>(self);
    pImpl->m_StateMachine->SetCurrentState(ResumeState::Instance());
    ResumeState::Instance()->Enter(self);
    // The stick starts as centred, so a stick already pushed past the line on the first frame
    // counts as a push.
    pImpl->m_StickPrev = 0.0f;
}

void PauseSelectUI::Update() {
    pImpl->m_StateMachine->Update();
    const float alpha = pImpl->m_Blink.Advance(App::GetApp()->GetFrameSeconds());
    GetComponent<Sprite>()->UpdateVirtexBuffer(SpriteQuad(ColorRGBA(1.0f, 1.0f, 1.0f, alpha)));
}

void PauseSelectUI::HandleEvent(const std::shared_ptr<Event>& event) {
    if (event->m_Message == ObjectMessage::Flashing) {
        // Timer is scaled with Period, keeping their ratio; a 1 s period becomes 0.05 s.
        pImpl->m_Blink.Period *= FlashingFactor;
        pImpl->m_Blink.Timer *= FlashingFactor;
        // NoState's Execute does nothing, so the stick is no longer read and the name stays; each
        // further Flashing speeds the blink up again.
        pImpl->m_StateMachine->ChangeState(NoState::Instance());
    }
}

std::wstring PauseSelectUI::GetSelectName() const {
    return pImpl->m_SelectName;
}

void PauseSelectUI::SetSelectName(const std::wstring& name) {
    pImpl->m_SelectName = name;
}

std::shared_ptr<StateMachine<PauseSelectUI>> PauseSelectUI::GetStateMachine() const {
    return pImpl->m_StateMachine;
}

int PauseSelectUI::GetStickStep() {
    return ReadStickStep(pImpl->m_StickPrev);
}

void PauseEntryState::Enter(const std::shared_ptr<PauseSelectUI>& cursor) {
    cursor->SetSelectName(GetName());
}

void PauseEntryState::Execute(const std::shared_ptr<PauseSelectUI>& cursor) {
    StepMenuCursor(cursor, *this);
}

const wchar_t* ResumeState::GetName() const {
    return L"Resume";
}
Vector3 ResumeState::GetCursorPosition() const {
    // The entries sit two units apart down the screen: Resume at y 0, Retry at -2, StartBack at
    // -4.
    return Vector3(0.0f, 0.0f, -2.0f);
}
std::shared_ptr<PauseEntryState> ResumeState::GetAbove() const {
    // Empty at the top, so pushing up on Resume does nothing.
    return nullptr;
}
std::shared_ptr<PauseEntryState> ResumeState::GetBelow() const {
    return RetryState::Instance();
}

const wchar_t* RetryState::GetName() const {
    return L"Retry";
}
Vector3 RetryState::GetCursorPosition() const {
    return Vector3(0.0f, -2.0f, -2.0f);
}
std::shared_ptr<PauseEntryState> RetryState::GetAbove() const {
    return ResumeState::Instance();
}
std::shared_ptr<PauseEntryState> RetryState::GetBelow() const {
    return StartBackState::Instance();
}

const wchar_t* StartBackState::GetName() const {
    return L"StartBack";
}
Vector3 StartBackState::GetCursorPosition() const {
    return Vector3(0.0f, -4.0f, -2.0f);
}
std::shared_ptr<PauseEntryState> StartBackState::GetAbove() const {
    return RetryState::Instance();
}
std::shared_ptr<PauseEntryState> StartBackState::GetBelow() const {
    return nullptr;
}

} // namespace tessera
