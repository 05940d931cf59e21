#pragma once
// Makes its object fall, stops it on a floor height and lets it stand on another object. The
// object it stands on (its OnObject) is the parent of its Transform, so it rides along when that
// object moves. The collider finds what the object hit; the late update here decides whether
// that hit is something to stand on and, if so, consumes it before the collider sees it.

#include "framework/Component.h"
#include "framework/MathTypes.h"

#include <memory>

namespace tessera {

class Gravity : public Component {
public:
    explicit Gravity(const std::shared_ptr<GameObject>& gameObject);
    ~Gravity() override;

    const Vector3& GetGravity() const;
    void SetGravity(const Vector3& gravity);
    float GetFloorHeight() const;
    void SetFloorHeight(float height);
    const Vector3& GetGravityVelocity() const;
    void SetGravityVelocity(const Vector3& velocity);
    // Cancels gravity while the object rests on the floor or stands on an object.
    const Vector3& GetSupportAcceleration() const;
    // How far below the collider the standing test reaches, in radii for a sphere.
    float GetStandingProbe() const;
    void SetStandingProbe(float probe);

    // Throws BaseException for an empty object.
    void SetOnObject(const std::shared_ptr<GameObject>& onObject);
    std::shared_ptr<GameObject> GetOnObject() const;
    void ClearOnObject();
    // Whether a probe below this object's collider, along the other box's down axis, touches it.
    bool IsStandingOn(const std::shared_ptr<GameObject>& object) const;
    // Puts the object on the floor when it is at or below it.
    void ClampToFloor();

    void Update() override;
    void LateUpdate() override;
    void Draw() override {}

private:
    void SupportFrom(const std::shared_ptr<GameObject>& object, Vector3* rotatedGravity);

    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
