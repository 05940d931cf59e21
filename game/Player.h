#pragma once
// The main ball: red, id 0, the one that must reach the goal in the execution phase. It follows the
// stage's phase through three states: standing at its start (dimmed unless selected), running
// (steered by the stick, counting a miss when the run ends without the goal) and shrinking away on
// the goal before it asks the stage for the clear.

#include "framework/StateMachine.h"
#include "game/Player_Super.h"

#include <memory>
#include <string>

namespace tessera {

class Player : public Player_Super {
public:
    static constexpr const wchar_t* ClearSound = L"CLEAR_WAV";

    Player(const std::shared_ptr<Stage>& stage, int playerId, const Vector3& startPosition);
    ~Player() override;

    void Create() override;
    // The current state's step.
    void Update() override;
    // The base's late step, then the goal contact.
    void LateUpdate() override;

    std::shared_ptr<StateMachine<Player>> GetStateMachine() const { return m_StateMachine; }
    const std::wstring& GetStateName() const { return StateName; }

    // Written by each state on entry.
    std::wstring StateName{};

private:
    std::shared_ptr<StateMachine<Player>> m_StateMachine{};
};

// Makes the player the target of the stage's main camera when that is the game camera.
void MakeCameraTarget(GameObject& player);
// The colour of the ball's draw.
void SetBallDiffuse(GameObject& player, const ColorRGBA& color);

// At the start, held still; becomes the camera's target while selected.
class MotionlessState : public ObjState<Player>, public Singleton<MotionlessState> {
public:
    void Enter(const std::shared_ptr<Player>& player) override;
    void Execute(const std::shared_ptr<Player>& player) override;
    void Exit(const std::shared_ptr<Player>&) override {}
};

// The execution phase: steered, and a miss plus a failure once the phase ends without the goal.
class MovingState : public ObjState<Player>, public Singleton<MovingState> {
public:
    void Enter(const std::shared_ptr<Player>& player) override;
    void Execute(const std::shared_ptr<Player>& player) override;
    void Exit(const std::shared_ptr<Player>&) override {}
};

// On the goal: shrinks to nothing in a second, then asks for the clear every frame.
class GoalState : public ObjState<Player>, public Singleton<GoalState> {
public:
    void Enter(const std::shared_ptr<Player>& player) override;
    void Execute(const std::shared_ptr<Player>& player) override;
    void Exit(const std::shared_ptr<Player>&) override {}
};

} // namespace tessera
