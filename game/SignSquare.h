#pragma once
// Camera-facing squares floating over the players: a crown over the main ball while play is
// decided or run, a sign over the selected alter, and the alter's number over its sign. Each
// shows or hides by the phase every frame and keeps following its player while hidden; a failure
// hides them all.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"

#include <memory>

namespace tessera {

class CommonMeshResource;
class Stage;

// The rotation that shows a square's face to the stage's main camera.
Quat4 FacingTheCamera(const Stage& stage);

class SignSquare : public GameObject {
public:
    SignSquare(const std::shared_ptr<Stage>& stage, const std::weak_ptr<GameObject>& owner);
    ~SignSquare() override;

    void Create() override;
    // "HitGoal" switches it off for good.
    void HandleEvent(const std::shared_ptr<Event>& event) override;
    void Update() override;

protected:
    // Empty once the player is gone.
    std::shared_ptr<GameObject> GetOwner() const { return m_Owner.lock(); }
    // Its own square; the digit rewrites its texture coordinates.
    const std::shared_ptr<CommonMeshResource>& GetMesh() const { return m_Mesh; }
    // Over the owner's centre, facing the camera.
    void FollowOwner(const GameObject& owner, float height);

private:
    std::weak_ptr<GameObject> m_Owner{};
    std::shared_ptr<CommonMeshResource> m_Mesh{};
};

class NumberSquare : public SignSquare {
public:
    NumberSquare(const std::shared_ptr<Stage>& stage, const std::weak_ptr<GameObject>& owner, int digit);
    ~NumberSquare() override;

    void Create() override;
    void Update() override;

    // The alter's id; the cell of the digit texture it shows.
    int Digit = 0;
};

} // namespace tessera
