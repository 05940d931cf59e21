#pragma once
// Plays timed actions on its own game object in three tracks that run side by side: scaling,
// rotation and movement. Within a track the actions play one after another; a looping Action
// starts a track over from its first action whenever that track ends.

#include "framework/ActionComponent.h"

#include <memory>

namespace tessera {

class Action : public Component {
public:
    explicit Action(const std::shared_ptr<GameObject>& gameObject);
    ~Action() override;

    // Each adds an action for this Action's game object at the end of its track.
    std::shared_ptr<ScaleTo> AddScaleTo(float duration, const Vector3& targetScale);
    std::shared_ptr<ScaleBy> AddScaleBy(float duration, const Vector3& factor);
    // Angles in radians: x pitch, y yaw, z roll.
    std::shared_ptr<RotateBy> AddRotateBy(float duration, const Vector3& angles);
    std::shared_ptr<MoveTo> AddMoveTo(float duration, const Vector3& target);
    std::shared_ptr<MoveBy> AddMoveBy(float duration, const Vector3& offset);

    bool IsLooped() const;
    void SetLooped(bool looped);

    // Starts every track from its first action.
    virtual void Start();
    // Halts or resumes the current action of every track.
    virtual void Halt();
    virtual void Resume();

    // True when every track is empty or has played to its end, as of the last update.
    bool IsFinished() const;

    void Update() override;
    void LateUpdate() override {}
    void Draw() override {}

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
