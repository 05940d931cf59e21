#pragma once
// The base of the traps: the ghost block, the lift, the piston and the shooter. A trap carries a
// signal and the name of a switch; each time that switch enters its pressed or raised state, every
// trap of its name inverts its signal. The trap follows its signal through two states whose entry
// and per-frame steps call the four hooks each kind fills in. The state follows the signal only
// when the kind is ready, so a trap reacts two or three frames after the press that changed it.
//
// Every trap is tinted by its switch name and draws its own cube, whose texture coordinates are
// stretched to the trap's size so the texture repeats once per world unit.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"
#include "framework/StateMachine.h"
#include "render/VertexFormats.h"

#include <memory>
#include <string>
#include <vector>

namespace tessera {

class ActionComponent;
class MoveBy;
class ScaleTo;
class MeshResource;
class Stage;

class TrapObject : public GameObject {
public:
    ~TrapObject() override;

    // The base part of creation, run by each kind's Create once it has set the Transform and added
    // its components: enters the first signal state (running its hook), tints the draw and puts
    // the trap's own cube on the shadow and the draw.
    void Create() override;
    // The current state's step, then the switch: a changed switch inverts the signal.
    void Update() override;

    virtual void OnSignalOnEnter() = 0;
    virtual void OnSignalOnExecute() = 0;
    virtual void OnSignalOffEnter() = 0;
    virtual void OnSignalOffExecute() = 0;
    virtual std::shared_ptr<StateMachine<TrapObject>> GetStateMachine() const;

    const Vector3& GetScale() const;
    const Vector3& GetRotation() const;
    const Vector3& GetPosition() const;
    bool GetSignal() const;
    void SetSignal(bool signal);
    const std::wstring& GetSwitchName() const;
    // Empty before Create.
    std::shared_ptr<MeshResource> GetMesh() const;

    // Stretches the texture coordinates of a unit cube to the x and z scale of the world matrix:
    // faces across x repeat sz times, across z sx times, across y sx by sz times; zeros stay zero.
    static void FitTextureToScale(std::vector<VertexPositionNormalTexture>& vertices, const Matrix4& world);

    // Starts the action: linear, updating from now on.
    static void StartMove(MoveBy& move, const Vector3& offset, float seconds);
    static void StartScale(ScaleTo& scale, const Vector3& target, float seconds);

protected:
    // rotation: Euler angles in radians.
    TrapObject(const std::shared_ptr<Stage>& stage, const Vector3& scale, const Vector3& rotation,
               const Vector3& position, bool initiallyOn, const std::wstring& switchName);

    // Steps shared by the block kinds (ghost block, lift, piston) before their action: the
    // Transform from the trap's fields, a rigid body (the balls' response needs one on both sides),
    // a fixed box collider, and the shadow and the draw with the default cube and the texture.
    void SetUpBlock(const std::wstring& textureKey);
    // The execute rule of the kinds that move or scale: nothing while the action runs; once it has
    // ended it stops updating, and a signal that differs from the state (on: the on state) changes
    // the state, whose entry starts the opposite action.
    void FollowSignalWhenIdle(ActionComponent& action, bool inOnState);

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

// The tint of a trap of that switch name: blue, red, green, purple, yellow for "01" to "05",
// white for any other name.
ColorRGBA TrapColor(const std::wstring& switchName);

class SignalOnState : public ObjState<TrapObject>, public Singleton<SignalOnState> {
public:
    void Enter(const std::shared_ptr<TrapObject>& trap) override;
    void Execute(const std::shared_ptr<TrapObject>& trap) override;
    void Exit(const std::shared_ptr<TrapObject>&) override {}
};

class SignalOffState : public ObjState<TrapObject>, public Singleton<SignalOffState> {
public:
    void Enter(const std::shared_ptr<TrapObject>& trap) override;
    void Execute(const std::shared_ptr<TrapObject>& trap) override;
    void Exit(const std::shared_ptr<TrapObject>&) override {}
};

} // namespace tessera
