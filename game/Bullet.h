#pragma once
// A shooter's bullet: a small grey sphere the play stage makes on a shot message. It flies in a
// straight line by a fixed step per frame, so its path in a phase is the same in every attempt, and
// ends at its first contact with any collider, at the next phase change or after 3 seconds. An
// ended bullet leaves the stage once the frame is over; a ball's late update of that frame still
// finds it as its hit object.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"

#include <memory>

namespace tessera {

class Stage;

class Bullet : public GameObject {
public:
    // velocity: units per second.
    Bullet(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& velocity);
    ~Bullet() override;

    // Starts 0.125 above the given position, as a sphere of radius 0.125 and mass 0.0625.
    void Create() override;
    // Moves by one step, then ends at a phase change or past its life time.
    void Update() override;
    // Ends when its collider met anything this frame.
    void LateUpdate() override;

    // The start position, raised.
    const Vector3& GetPosition() const;
    // Units per frame once made.
    const Vector3& GetVelocity() const;
    float GetLifeTime() const;
    // Seconds lived, one fixed step per update.
    float GetAge() const;

    // Both flags off, and out of the stage after this frame. An item that a bullet meets ends it,
    // as it clears the contact the bullet would end on.
    void End();

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
