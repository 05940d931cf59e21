#pragma once
// An oriented-box collider: the unit cube under the make size and the object's world matrix.

#include "physics/Collision.h"
#include "physics/CollisionVolumes.h"

#include <memory>

namespace tessera {

class CollisionObb : public Collision {
public:
    explicit CollisionObb(const std::shared_ptr<GameObject>& gameObject);
    ~CollisionObb() override;

    void Create() override;

    float GetMakeSize() const;
    void SetMakeSize(float size);
    OBB GetObb() const;
    // At the frame's start.
    OBB GetBeforeObb() const;

    void CollisionTestSphere(const std::shared_ptr<GameObject>& other) final;
    void CollisionTestCapsule(const std::shared_ptr<GameObject>& other) final;
    void CollisionTestObb(const std::shared_ptr<GameObject>& other) final;
    void GetHitNormal(const std::shared_ptr<GameObject>& other, Vector3& normal,
                      Vector3& point) const override;
    // Out of a sphere by the overlap; out of a box or capsule in growing steps along the normal.
    void CollisionEscape(const std::shared_ptr<GameObject>& other, const Vector3& normal,
                         const Vector3& point) override;
    // Boxes stand on boxes without being pushed.
    void EscapeFromObb(const std::shared_ptr<GameObject>& other) override;
    Matrix4 GetCollisionMatrix() const override;

protected:
    const SweepBounds& GetSweepBounds(const Transform& transform) const final;

private:
    // Both boxes and the bounds for the owner's pose, kept while the pose and the make size stay
    // the same.
    void Refresh(const Transform& transform) const;

    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
