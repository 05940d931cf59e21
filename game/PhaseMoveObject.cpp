/*
 * Shows a banner each time the game stage enters a phase and locks player control while it plays.
 * Each Update compares the stage's current state name with the one seen on the frame before. On
 * entering recording, on going from recording to the operation phase, or on entering execution,
 * Show locks control, swaps the texture and starts the action sequence. While the sequence reports
 * finished, every Update queues an unlock to the stage.
 */
#include "game/PhaseMoveObject.h"

#include "framework/Action.h"
#include "framework/Event.h"
#include "framework/Transform.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/UISpriteObject.h"
#include "render/Sprite.h"

namespace tessera {

namespace {

const Vector3 EntryPosition(15.0f, 5.0f, 0.0f);

} // namespace

struct PhaseMoveObject::Impl {
    std::wstring m_LastStateName{};
};

PhaseMoveObject::PhaseMoveObject(const std::shared_ptr<Stage>& stage, const Vector3&)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {}

PhaseMoveObject::~PhaseMoveObject() = default;

void PhaseMoveObject::Create() {
    // Unseen at scale 0 until the first banner.
    SetUpScreenSprite(*this, EntryPosition, Vector3(0.0f, 0.0f, 1.0f), L"KODOU_TX");
    // Jump to the right edge at full size, slide in for 0.5 s, hold until 1.5 s, shrink away by 2 s.
    const auto action = AddComponent<Action>();
    action->AddMoveTo(0.0f, EntryPosition);
    action->AddMoveTo(SlideInSeconds, Vector3(0.0f, 5.0f, 0.0f));
    action->AddScaleTo(0.0f, Vector3(10.0f, 10.0f, 1.0f));
    action->AddScaleBy(FullSizeSeconds, Vector3(1.0f, 1.0f, 1.0f));
    action->AddScaleTo(ShrinkSeconds, Vector3(0.0f, 0.0f, 1.0f));
    // Seeded with NotStarted, so the stage's first reported state is measured against it.
    pImpl->m_LastStateName = PhaseName::NotStarted;
}

void PhaseMoveObject::Update() {
    const auto stage = GetStage();
    if (GetComponent<Action>()->IsFinished()) {
        QueueEvent(0.0f, GetThis<PhaseMoveObject>(), stage, StageMessage::ControlUnlock);
    }
    // On a stage that is not a GameStage, no banner shows and the last name stays as it was.
    const auto gameStage = std::dynamic_pointer_cast<GameStage>(stage);
    if (!gameStage) {
        return;
    }
    const std::wstring name = gameStage->GetStateName();
    const std::wstring& last = pImpl->m_LastStateName;
    // At most one banner a frame, since the first matching test wins: a switch straight from
    // recording to execution shows RUNSTART_TX.
    if (last == PhaseName::RecordingState && name == PhaseName::OperationPhaseState) {
        Show(stage, L"RECORDEND_TX");
    } else if (last != PhaseName::RecordingState && name == PhaseName::RecordingState) {
        Show(stage, L"RECORDSTART_TX");
    } else if (last != PhaseName::ExecutionPhaseState && name == PhaseName::ExecutionPhaseState) {
        Show(stage, L"RUNSTART_TX");
    }
    pImpl->m_LastStateName = name;
}

void PhaseMoveObject::Show(const std::shared_ptr<Stage>& stage, const wchar_t* texture) {
    QueueEvent(0.0f, GetThis<PhaseMoveObject>(), stage, StageMessage::ControlLock);
    GetComponent<Sprite>()->SetTextureResource(texture);
    GetComponent<Action>()->Start();
}

const std::wstring& PhaseMoveObject::GetLastStateName() const {
    return pImpl->m_LastStateName;
}

} // namespace tessera
