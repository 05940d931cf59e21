#pragma once
// The shooter: a small tumbling dodecahedron that fires a bullet about once a second in a fixed
// direction. It does not make the bullet itself: it posts "CreateShotEvent," with the bullet's
// start and velocity to the play stage, which makes the bullet in the next frame. The shot timer
// counts fixed steps and restarts at every phase change, so the shots come at the same moments in
// every recording and in the execution.

#include "game/TrapObject.h"

#include <memory>
#include <string>

namespace tessera {

class ShotTrap : public TrapObject {
public:
    // shotVelocity: the bullets' units per second. offset: the value the timer starts from; a shot
    // comes in the first on-state update in which the timer exceeds 1 (offset 0: the 62nd).
    ShotTrap(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& shotVelocity,
             float offset, bool initiallyOn, const std::wstring& switchName);
    ~ShotTrap() override;

    // Drawn as a dodecahedron; its own cube is made but not drawn.
    void Create() override;
    // The trap's step, then a phase change of the play stage restarts the timer.
    void Update() override;

    void OnSignalOnEnter() override;
    void OnSignalOnExecute() override;
    void OnSignalOffEnter() override {}
    void OnSignalOffExecute() override;

    // Posts the shot message to the play stage; nothing on any other stage.
    void Shoot();

    float GetPeriod() const;
    float GetOffset() const;
    float GetTimer() const;
    const Vector3& GetShotVelocity() const;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
