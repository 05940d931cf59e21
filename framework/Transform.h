#pragma once
// Places a game object: scale, rotation and position relative to an optional parent, the matrices
// built from them, and the pose as it stood at the frame's start (the "before" pose) that the
// colliders sweep from and rewind towards.

#include "framework/Component.h"
#include "framework/MathTypes.h"

#include <memory>

namespace tessera {

class Transform : public Component {
public:
    explicit Transform(const std::shared_ptr<GameObject>& gameObject);
    ~Transform() override;

    const Vector3& GetScale() const;
    void SetScale(const Vector3& scale);
    // World rotation.
    const Quat4& GetQuaternion() const;
    void SetRotation(const Quat4& rotation);
    // World position. Under a parent the move is added to the local position unturned, so the
    // result equals the target only while the parent is not rotated (riders on lifts rely on it).
    const Vector3& GetPosition() const;
    void SetPosition(const Vector3& position);

    const Quat4& GetLocalQuaternion() const;
    const Vector3& GetLocalPosition() const;
    const Matrix4& GetLocalMatrix() const;
    const Matrix4& GetWorldMatrix() const;

    const Vector3& GetBeforeScale() const;
    const Quat4& GetBeforeQuaternion() const;
    const Vector3& GetBeforePosition() const;
    const Matrix4& GetBeforeWorldMatrix() const;

    // With the orbit flag the local position is an arm that the rotation swings about the
    // parent's origin. Takes effect at the next UpdateMatrix.
    bool IsOrbit() const;
    void SetOrbit(bool orbit);

    // Empty when there is none or it is gone.
    std::shared_ptr<GameObject> GetParent() const;
    // Keeps the world pose; an empty pointer removes the parent.
    void SetParent(const std::shared_ptr<GameObject>& parent);
    void RemoveParent();

    void UpdateMatrix();
    void SnapshotBefore();
    // Moves the pose back to `time` seconds after the frame's start, between the before pose and
    // the current one; a time past the frame's end counts as its end. The frame is the App's
    // frame time, unless the caller passes the one it swept with.
    void RewindToTime(float time);
    void RewindToTime(float time, float frameSeconds);

    void Update() override;
    void Draw() override {}

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
