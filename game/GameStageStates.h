#pragma once
// The phases of the play stage. Each state writes its own class name into the stage's phase name
// on entry, which is how every object of the stage learns the phase. The phase clock advances by a
// fixed 1/60 per frame of enabled control, so the 30-second limits run in frames, in step with the
// alters' recording and replay.

#include "framework/StateMachine.h"

#include <memory>

namespace tessera {

class GameStage;

namespace PhaseClock {
// The fixed step of the recording and execution clocks, and their limit.
inline constexpr float Step = 1.0f / 60.0f;
inline constexpr float Limit = 30.0f;
} // namespace PhaseClock

// Only inside the stage's Create: fades in, hides the time and moves on to the operation phase.
class StartingState : public ObjState<GameStage>, public Singleton<StartingState> {
public:
    void Enter(const std::shared_ptr<GameStage>& stage) override;
    void Execute(const std::shared_ptr<GameStage>&) override {}
    void Exit(const std::shared_ptr<GameStage>&) override {}
};

// Choosing a player: A records the selected alter, or runs the main player.
class OperationPhaseState : public ObjState<GameStage>, public Singleton<OperationPhaseState> {
public:
    void Enter(const std::shared_ptr<GameStage>& stage) override;
    void Execute(const std::shared_ptr<GameStage>& stage) override;
    void Exit(const std::shared_ptr<GameStage>&) override {}
};

// The selected alter is steered and recorded, until A or 30 seconds.
class RecordingState : public ObjState<GameStage>, public Singleton<RecordingState> {
public:
    void Enter(const std::shared_ptr<GameStage>& stage) override;
    void Execute(const std::shared_ptr<GameStage>& stage) override;
    void Exit(const std::shared_ptr<GameStage>&) override {}
};

// The main player runs among the replaying alters, for up to 30 seconds.
class ExecutionPhaseState : public ObjState<GameStage>, public Singleton<ExecutionPhaseState> {
public:
    void Enter(const std::shared_ptr<GameStage>& stage) override;
    void Execute(const std::shared_ptr<GameStage>& stage) override;
    void Exit(const std::shared_ptr<GameStage>& stage) override;
};

// The goal was reached: fade out, then the result screen.
class StageClear : public ObjState<GameStage>, public Singleton<StageClear> {
public:
    void Enter(const std::shared_ptr<GameStage>& stage) override;
    void Execute(const std::shared_ptr<GameStage>& stage) override;
    void Exit(const std::shared_ptr<GameStage>&) override {}
};

// An attempt failed: fade out, players back to their starts, fade in, items back, operation phase.
class StageFailed : public ObjState<GameStage>, public Singleton<StageFailed> {
public:
    void Enter(const std::shared_ptr<GameStage>& stage) override;
    void Execute(const std::shared_ptr<GameStage>& stage) override;
    void Exit(const std::shared_ptr<GameStage>&) override {}
};

} // namespace tessera
