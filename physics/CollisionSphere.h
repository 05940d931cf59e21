#pragma once
// A sphere collider: the unit-diameter sphere under the make size and the object's world matrix
// (the x scale sets the radius).

#include "physics/Collision.h"
#include "physics/CollisionVolumes.h"

#include <memory>

namespace tessera {

class CollisionSphere : public Collision {
public:
    explicit CollisionSphere(const std::shared_ptr<GameObject>& gameObject);
    ~CollisionSphere() override;

    void Create() override;

    float GetMakeSize() const;
    void SetMakeSize(float size);
    SPHERE GetSphere() const;
    // At the frame's start, with the current radius.
    SPHERE GetBeforeSphere() const;

    void CollisionTestSphere(const std::shared_ptr<GameObject>& other) final;
    void CollisionTestCapsule(const std::shared_ptr<GameObject>& other) final;
    void CollisionTestObb(const std::shared_ptr<GameObject>& other) final;
    void GetHitNormal(const std::shared_ptr<GameObject>& other, Vector3& normal,
                      Vector3& point) const override;
    // Places the sphere just outside the contact point, whatever the partner.
    void CollisionEscape(const std::shared_ptr<GameObject>& other, const Vector3& normal,
                         const Vector3& point) override;
    // Sits the sphere on the box's face nearest to it.
    void EscapeFromObb(const std::shared_ptr<GameObject>& other) override;
    Matrix4 GetCollisionMatrix() const override;

protected:
    const SweepBounds& GetSweepBounds(const Transform& transform) const final;

private:
    // The sphere, its starting centre and its bounds for the owner's pose, kept while the pose
    // and the make size stay the same.
    void Refresh(const Transform& transform) const;

    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
