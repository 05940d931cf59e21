#pragma once
// An alter: the blue ball that is recorded while it is selected in a recording, and replays that
// run while another alter is recorded and during the execution phase. The recording is the pose of
// every frame, not the input, so a replay puts the ball exactly where it was, one sample a frame.
// Alters are the only players that press switches.
//
// A replay shows sample k on its update k, counted as a whole number. A switch is pressed and let
// go by the pose of the update: the one the recording stores for it, or the sample the replay shows
// in it, by the same overlap test in both, of a ball of the alter's own size whatever its turn, so
// a replay meets the switches on the updates its recording did.

#include "framework/StateMachine.h"
#include "game/Player_Super.h"

#include <memory>
#include <string>
#include <vector>

namespace tessera {

class SwitchTrap;

class AlterPlayer : public Player_Super {
public:
    static constexpr const wchar_t* SwitchSound = L"SWITCH_WAV";
    // A replay sample further than this from the ball skips that frame's collision test.
    static constexpr float ReplayJump = 0.5f;
    // A new press needs more than this since the last one.
    static constexpr float SwitchDebounce = 0.2f;
    // A held switch is let go once the ball is further than this from it, height ignored.
    static constexpr float SwitchReach = 0.9f;

    AlterPlayer(const std::shared_ptr<Stage>& stage, int playerId, const Vector3& startPosition);
    ~AlterPlayer() override;

    void Create() override;
    // Into the replay on the first frame of the execution phase, then the current state's step.
    void Update() override;
    // The base's final step (a respawn), then the switch contact.
    void FinalUpdate() override;

    std::shared_ptr<StateMachine<AlterPlayer>> GetStateMachine() const { return m_StateMachine; }
    std::wstring GetStateName() const { return StateName; }

    // Appends the current pose.
    void RecordFrame();
    // Shows sample `index`; past the end (or before the start) the ball stays where it is. The
    // update's switch contact is then decided at the sample shown, or past the end at the last.
    void ReplayFrame(int index);

    // Seconds into the current recording or replay, as a float sum of the fixed step.
    float PlayTime = 0.0f;
    // Updates into the current recording or replay: the sample a replay shows.
    int PlayUpdates = 0;
    // Written by each state on entry; the signs and the ring read it.
    std::wstring StateName{};
    // Seconds since the last switch press.
    float SwitchTimer = 2.0f;
    // One pose per recorded frame; both always the same length.
    std::vector<Vector3> RecordedPositions{};
    std::vector<Quat4> RecordedRotations{};
    // The switches this alter holds down, each let go by its own distance.
    std::vector<std::shared_ptr<SwitchTrap>> PressedSwitches{};

private:
    // Presses the nearest switch the update's pose touches, and lets go of those beyond reach.
    void MeetSwitches();

    std::shared_ptr<StateMachine<AlterPlayer>> m_StateMachine{};
    // The sample this update's replay shows, or -1: the switch contact's pose.
    int m_ShownSample = -1;
};

// Not the selected alter, or no recording under way: dimmed, back at the start.
class DifferentIDState : public ObjState<AlterPlayer>, public Singleton<DifferentIDState> {
public:
    void Enter(const std::shared_ptr<AlterPlayer>& alter) override;
    void Execute(const std::shared_ptr<AlterPlayer>& alter) override;
    void Exit(const std::shared_ptr<AlterPlayer>&) override {}
};

// Selected in the operation phase: full colour, the camera's target, held still.
class OffTimeState : public ObjState<AlterPlayer>, public Singleton<OffTimeState> {
public:
    void Enter(const std::shared_ptr<AlterPlayer>& alter) override;
    void Execute(const std::shared_ptr<AlterPlayer>& alter) override;
    void Exit(const std::shared_ptr<AlterPlayer>&) override {}
};

// Being recorded: one sample a frame, steered by the stick.
class OnTimeState : public ObjState<AlterPlayer>, public Singleton<OnTimeState> {
public:
    void Enter(const std::shared_ptr<AlterPlayer>& alter) override;
    void Execute(const std::shared_ptr<AlterPlayer>& alter) override;
    void Exit(const std::shared_ptr<AlterPlayer>&) override {}
};

// Replaying the recording, gravity off.
class RunState : public ObjState<AlterPlayer>, public Singleton<RunState> {
public:
    void Enter(const std::shared_ptr<AlterPlayer>& alter) override;
    void Execute(const std::shared_ptr<AlterPlayer>& alter) override;
    void Exit(const std::shared_ptr<AlterPlayer>&) override {}
};

} // namespace tessera
