/*
 * Moves a block of cells back and forth with a MoveBy component. The constructor stores the offset
 * and duration, and Create adds the MoveBy disabled before TrapObject::Create. The signal-on Enter
 * starts a relative move by the vector, the signal-off Enter one by its negation, and each Execute
 * passes the MoveBy to FollowSignalWhenIdle.
 */
#include "game/LiftTrap.h"

#include "framework/ActionComponent.h"

namespace tessera {

struct LiftTrap::Impl {
    Vector3 m_MoveVector = Vector3(0.0f, 0.0f, 0.0f);
    float m_MoveTime = 0.0f;
};

LiftTrap::LiftTrap(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& scale,
                   const Vector3& moveVector, float moveTime, bool initiallyOn,
                   const std::wstring& switchName)
    : TrapObject(stage, scale, Vector3(0.0f, 0.0f, 0.0f), position, initiallyOn, switchName),
      pImpl(std::make_unique<Impl>()) {
    pImpl->m_MoveVector = moveVector;
    pImpl->m_MoveTime = moveTime;
}

LiftTrap::~LiftTrap() = default;

void LiftTrap::Create() {
    SetUpBlock(L"LIFTTRAP_TX");
    AddComponent<MoveBy>()->SetUpdateEnabled(false);
    TrapObject::Create();
}

void LiftTrap::OnSignalOnEnter() {
    StartMove(*GetComponent<MoveBy>(), pImpl->m_MoveVector, pImpl->m_MoveTime);
}

void LiftTrap::OnSignalOnExecute() {
    FollowSignalWhenIdle(*GetComponent<MoveBy>(), true);
}

void LiftTrap::OnSignalOffEnter() {
    // The negated vector undoes the on-move: (0, 2, 0) out, then (0, -2, 0) back.
    StartMove(*GetComponent<MoveBy>(), -pImpl->m_MoveVector, pImpl->m_MoveTime);
}

void LiftTrap::OnSignalOffExecute() {
    FollowSignalWhenIdle(*GetComponent<MoveBy>(), false);
}

const Vector3& LiftTrap::GetMoveVector() const {
    return pImpl->m_MoveVector;
}

float LiftTrap::GetMoveTime() const {
    return pImpl->m_MoveTime;
}

} // namespace tessera
