/*
 * Drives a piston block from its trap signal. Create builds the textured block and adds a MoveBy
 * with its updates off, then runs the base set-up. Each signal edge starts a move of kStroke along
 * y over kStrokeSeconds. Each execute step hands the same MoveBy to the base's idle follow, with
 * the side of the signal.
 */
#include "game/PistonTrap.h"

#include "framework/ActionComponent.h"

namespace tessera {

namespace {

constexpr float kStroke = 1.0f;
constexpr float kStrokeSeconds = 1.0f;

} // namespace

PistonTrap::PistonTrap(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& scale,
                       bool initiallyOn, const std::wstring& switchName)
    : TrapObject(stage, scale, Vector3(0.0f, 0.0f, 0.0f), position, initiallyOn, switchName) {}

PistonTrap::~PistonTrap() = default;

void PistonTrap::Create() {
    SetUpBlock(L"PISTONTRAP_TX");
    AddComponent<MoveBy>()->SetUpdateEnabled(false);
    TrapObject::Create();
}

void PistonTrap::OnSignalOnEnter() {
    StartMove(*GetComponent<MoveBy>(), Vector3(0.0f, kStroke, 0.0f), kStrokeSeconds);
}

void PistonTrap::OnSignalOnExecute() {
    FollowSignalWhenIdle(*GetComponent<MoveBy>(), true);
}

void PistonTrap::OnSignalOffEnter() {
    // The same stroke downwards, so one on and one off edge bring the piston back to the height it
    // started from.
    StartMove(*GetComponent<MoveBy>(), Vector3(0.0f, -kStroke, 0.0f), kStrokeSeconds);
}

void PistonTrap::OnSignalOffExecute() {
    FollowSignalWhenIdle(*GetComponent<MoveBy>(), false);
}

} // namespace tessera
