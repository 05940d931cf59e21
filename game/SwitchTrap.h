#pragma once
// A switch: a flat coloured tile that an alter presses by rolling onto it. Pressed, the tile sinks
// into the floor, throws a burst of sparks and raises its changed flag for one update, which every
// trap of its name answers by inverting its signal; released, it rises and raises the flag again.
// Each press and each release posts a time marker to the play stage, and a held switch posts a dot
// every 61 frames. The field loader publishes each switch under its name, which is how the traps
// find it.
//
// An alter presses the tile by overlapping its contact, the tile's collider: make size 1.0 while
// raised (a sphere of radius 0.375 at the tile's centre), none while pressed. The alters decide the
// contact from their own pose (see AlterPlayer). The collider takes no part in collisions: no ball
// or bullet is pushed or stopped by the tile.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"
#include "framework/StateMachine.h"
#include "physics/CollisionVolumes.h"

#include <memory>
#include <string>

namespace tessera {

class Stage;

class SwitchTrap : public GameObject {
public:
    // position: the cell's; the tile sits 0.375 lower. switchName: "01" to "05" have a colour.
    SwitchTrap(const std::shared_ptr<Stage>& stage, const Vector3& position, const std::wstring& switchName);
    ~SwitchTrap() override;

    // The collider's make size while raised, and while pressed.
    static constexpr float RaisedContact = 1.0f;
    static constexpr float PressedContact = 0.0f;

    // Ends in the raised state without entering it: the first press starts from the tile's start
    // height, with no rise running, and its contact is the raised one from the start. Joins the
    // stage's group "Switches".
    void Create() override;
    // The current state's step.
    void Update() override;

    std::wstring GetSwitchName() const;
    // Whether a ball overlaps the tile's contact (touching counts); never while it has none.
    bool IsTouchedBy(const SPHERE& ball) const;
    std::shared_ptr<StateMachine<SwitchTrap>> GetStateMachine() const;

    // Set by an alter on contact, cleared when it has left.
    bool Pressed = false;
    // On in the update that entered a state and until the next update; the traps read it.
    bool Changed = false;
    // Seconds since the press or the last dot, in fixed steps.
    float DotTimer = 0.0f;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

// The texture of a switch of that name; empty for a name without a colour.
std::wstring SwitchTextureKey(const std::wstring& switchName);

// Raised: rises once after a release; goes down once it rests and is pressed.
class SwitchUpState : public ObjState<SwitchTrap>, public Singleton<SwitchUpState> {
public:
    void Enter(const std::shared_ptr<SwitchTrap>& owner) override;
    void Execute(const std::shared_ptr<SwitchTrap>& owner) override;
    void Exit(const std::shared_ptr<SwitchTrap>&) override {}
};

// Pressed: sinks, sparks and posts a mark; posts a dot every 61 frames; goes up once it rests and
// is released, posting a mark.
class SwitchDownState : public ObjState<SwitchTrap>, public Singleton<SwitchDownState> {
public:
    void Enter(const std::shared_ptr<SwitchTrap>& owner) override;
    void Execute(const std::shared_ptr<SwitchTrap>& owner) override;
    void Exit(const std::shared_ptr<SwitchTrap>&) override {}
};

} // namespace tessera
