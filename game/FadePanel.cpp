/*
 * Runs a panel's alpha through three singleton states. Create makes fade-in the current state, and
 * events switch states. Each Update executes the current state, writes Color into the sprite's
 * vertices, then records the flags as they stood before that step. The states reach the panel only
 * through its public fields, so a stage can change MinAlpha, MaxAlpha or AlphaStep between frames.
 */
#include "game/FadePanel.h"

#include "game/GameVocabulary.h"
#include "render/Sprite.h"

namespace tessera {

struct FadePanel::Impl {
    std::shared_ptr<StateMachine<FadePanel>> m_StateMachine{};
    std::shared_ptr<EventMachine<FadePanel>> m_EventMachine{};
};

FadePanel::FadePanel(const std::shared_ptr<Stage>& stage)
    : UISpriteObject(stage, Vector3(0.0f, 0.0f, -1.0f), Vector3(60.0f, 60.0f, 0.0f), L"BLOCKBLACK_TX"),
      pImpl(std::make_unique<Impl>()) {}

FadePanel::FadePanel(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& scale,
                     const std::wstring& textureKey)
    : UISpriteObject(stage, position, scale, textureKey), Color(1.0f, 1.0f, 1.0f, 1.0f),
      pImpl(std::make_unique<Impl>()) {}

FadePanel::~FadePanel() = default;

void FadePanel::Create() {
    UISpriteObject::Create();
    const auto self = GetThis<FadePanel>();
    pImpl->m_StateMachine = std::make_shared<StateMachine<FadePanel>>(self);
    // Enter is called here as well, so FadingIn is already true before the first update.
    pImpl->m_StateMachine->SetCurrentState(FadeInState::Instance());
    FadeInState::Instance()->Enter(self);
    pImpl->m_EventMachine = std::make_shared<EventMachine<FadePanel>>(self);
    pImpl->m_EventMachine->AddEventState(ObjectMessage::FadeIn, FadeInEventState::Instance());
    pImpl->m_EventMachine->AddEventState(ObjectMessage::FadeOut, FadeOutEventState::Instance());
}

void FadePanel::HandleEvent(const std::shared_ptr<Event>& event) {
    pImpl->m_EventMachine->HandleEvent(event);
    // Flashing has no event state: it is checked after the event machine runs and switches the
    // state directly.
    if (event->m_Message == ObjectMessage::Flashing) {
        pImpl->m_StateMachine->ChangeState(FlashingState::Instance());
    }
}

void FadePanel::Update() {
    // Taken before the state runs: when a fade ends this frame, Prev keeps true while the flag
    // turns false, e.g. PrevFadingOut true with FadingOut false.
    const bool fadingIn = FadingIn;
    const bool fadingOut = FadingOut;
    pImpl->m_StateMachine->Update();
    GetComponent<Sprite>()->UpdateVirtexBuffer(SpriteQuad(Color));
    PrevFadingIn = fadingIn;
    PrevFadingOut = fadingOut;
}

std::shared_ptr<StateMachine<FadePanel>> FadePanel::GetStateMachine() const {
    return pImpl->m_StateMachine;
}

void FadeInState::Enter(const std::shared_ptr<FadePanel>& panel) {
    panel->FadingIn = true;
    panel->FadingOut = false;
}

void FadeInState::Execute(const std::shared_ptr<FadePanel>& panel) {
    float& alpha = panel->Color.a;
    if (alpha > panel->MinAlpha) {
        alpha -= panel->AlphaStep;
        // Clamped to MinAlpha exactly, and only then does FadingIn drop; that is the frame a stage
        // sees as the end of the fade-in.
        if (alpha <= panel->MinAlpha) {
            alpha = panel->MinAlpha;
            panel->FadingIn = false;
        }
    }
}

void FadeOutState::Enter(const std::shared_ptr<FadePanel>& panel) {
    panel->FadingIn = false;
    panel->FadingOut = true;
}

void FadeOutState::Execute(const std::shared_ptr<FadePanel>& panel) {
    float& alpha = panel->Color.a;
    // Entered at or above MaxAlpha, the state changes nothing, so FadingOut stays as Enter set it.
    if (alpha < panel->MaxAlpha) {
        alpha += panel->AlphaStep;
        if (alpha >= panel->MaxAlpha) {
            alpha = panel->MaxAlpha;
            panel->FadingOut = false;
        }
    }
}

void FlashingState::Enter(const std::shared_ptr<FadePanel>& panel) {
    panel->FadingIn = false;
    panel->FadingOut = false;
}

void FlashingState::Execute(const std::shared_ptr<FadePanel>& panel) {
    float& alpha = panel->Color.a;
    if (alpha > panel->MinAlpha) {
        alpha -= panel->AlphaStep;
        // Below the bottom the tooth restarts at MaxAlpha. Landing exactly on MinAlpha holds it
        // there for one frame, and then the else branch restarts it.
        if (alpha < panel->MinAlpha) {
            alpha = panel->MaxAlpha;
        }
    } else {
        // Already at the bottom: a fade whose steps summed to exactly the minimum would otherwise
        // hold the picture invisible for good (the title's prompt, when the game runs below 60
        // frames a second and the blinking begins before it has fully appeared).
        alpha = panel->MaxAlpha;
    }
}

void FadeInEventState::HandleEvent(const std::shared_ptr<FadePanel>& panel, const std::shared_ptr<Event>&) {
    panel->GetStateMachine()->ChangeState(FadeInState::Instance());
}

void FadeOutEventState::HandleEvent(const std::shared_ptr<FadePanel>& panel, const std::shared_ptr<Event>&) {
    panel->GetStateMachine()->ChangeState(FadeOutState::Instance());
}

} // namespace tessera
