/*
 * Implements the phase pictures. PhasePicture keeps its position, scale and two texture keys in
 * Impl and builds an untextured screen sprite in Create. On each Update it picks the texture for
 * the play stage's current phase, or hides itself when there is none. The named subclasses only
 * fix the scale and the textures. RecordingBallObject adds a looping Action bob chosen by its Bob
 * kind.
 */
#include "game/RecordingUIObject.h"

#include "framework/Action.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/UISpriteObject.h"
#include "render/Sprite.h"

namespace tessera {

struct PhasePicture::Impl {
    Vector3 m_Position{};
    Vector3 m_Scale{};
    const wchar_t* m_RecordingTexture = nullptr;
    const wchar_t* m_ExecutionTexture = nullptr;
};

PhasePicture::PhasePicture(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& scale,
                           const wchar_t* recordingTexture, const wchar_t* executionTexture)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {
    pImpl->m_Position = position;
    pImpl->m_Scale = scale;
    pImpl->m_RecordingTexture = recordingTexture;
    pImpl->m_ExecutionTexture = executionTexture;
}

PhasePicture::~PhasePicture() = default;

void PhasePicture::Create() {
    SetUpScreenSprite(*this, pImpl->m_Position, pImpl->m_Scale, NoTextureKey);
}

void PhasePicture::Update() {
    // Without a play stage no texture is chosen, so the picture stays hidden.
    const auto stage = std::dynamic_pointer_cast<GameStage>(GetStage());
    const wchar_t* texture = nullptr;
    if (stage) {
        const std::wstring phase = stage->GetStateName();
        if (phase == PhaseName::RecordingState) {
            texture = pImpl->m_RecordingTexture;
        } else if (phase == PhaseName::ExecutionPhaseState) {
            texture = pImpl->m_ExecutionTexture;
        }
    }
    if (texture == nullptr) {
        // Hiding does not clear the sprite's texture, so the last one stays set.
        SetDrawEnabled(false);
        return;
    }
    // Set again every frame of its phase.
    GetComponent<Sprite>()->SetTextureResource(texture);
    SetDrawEnabled(true);
    SetUpdateEnabled(true);
}

const Vector3& PhasePicture::GetPosition() const {
    return pImpl->m_Position;
}

RecordingUIObject::RecordingUIObject(const std::shared_ptr<Stage>& stage, const Vector3& position)
    : PhasePicture(stage, position, Vector3(5.0f, 5.0f, 1.0f), L"RECORDING_TX", L"RUNING_TX") {}

TimeRunObject::TimeRunObject(const std::shared_ptr<Stage>& stage, const Vector3& position)
    : PhasePicture(stage, position, Vector3(4.0f, 4.0f, 1.0f), nullptr, L"TIME_TX") {}

// ---------------------------------------------------------------------------------------------

RecordingBallObject::RecordingBallObject(const std::shared_ptr<Stage>& stage, const Vector3& position,
                                         Bob bob)
    : PhasePicture(stage, position, Vector3(1.0f, 1.0f, 1.0f), L"BLUEBALL_TX", L"REDBALL_TX"), m_Bob(bob) {}

void RecordingBallObject::Create() {
    PhasePicture::Create();
    // The position passed in, kept in Impl; every MoveTo of the bob is anchored to it.
    const Vector3 p = GetPosition();
    const Vector3 up(0.0f, 0.3f, 0.0f);
    const Vector3 down(0.0f, -0.3f, 0.0f);
    // A move-by step always lasts a quarter second and moves from wherever the ball stands.
    const float quarter = 0.25f;
    const auto action = AddComponent<Action>();
    // A zero-length first step snaps the ball home at the start of each loop.
    action->AddMoveTo(0.0f, p);
    switch (m_Bob) {
    case Bob::Rise:
        // Rise goes to p+0.3, on by +0.3 to p+0.6, back to p+0.3 and then home to p.
        action->AddMoveTo(quarter, p + up);
        action->AddMoveBy(quarter, up);
        action->AddMoveBy(quarter, down);
        break;
    case Bob::DipAndRise:
        // DipAndRise goes to p-0.3, then p, then p+0.3 and then home.
        action->AddMoveTo(quarter, p + down);
        action->AddMoveTo(quarter, p);
        action->AddMoveTo(quarter, p + up);
        break;
    case Bob::Sink:
        // Sink mirrors Rise: p-0.3, then p-0.6, then p-0.3 and home.
        action->AddMoveTo(quarter, p + down);
        action->AddMoveBy(quarter, down);
        action->AddMoveBy(quarter, up);
        break;
    }
    action->AddMoveTo(quarter, p);
    // Each loop is the zero step plus four quarter steps, one second in all.
    action->SetLooped(true);
    action->Start();
}

RecordingActionObject::RecordingActionObject(const std::shared_ptr<Stage>& stage, const Vector3& position)
    : RecordingBallObject(stage, position, Bob::Rise) {}

RecordingActionCenterObject::RecordingActionCenterObject(const std::shared_ptr<Stage>& stage,
                                                         const Vector3& position)
    : RecordingBallObject(stage, position, Bob::DipAndRise) {}

RecordingActionRightObject::RecordingActionRightObject(const std::shared_ptr<Stage>& stage,
                                                       const Vector3& position)
    : RecordingBallObject(stage, position, Bob::Sink) {}

} // namespace tessera
