#pragma once
// The capsule collider's volume: every dispatch recognises the kind, but no object carries one,
// so the kind stays abstract until a game needs it.

#include "physics/Collision.h"
#include "physics/CollisionVolumes.h"

#include <memory>

namespace tessera {

class CollisionCapsule : public Collision {
public:
    ~CollisionCapsule() override;

    float GetMakeDiameter() const;
    void SetMakeDiameter(float diameter);
    float GetMakeHeight() const;
    void SetMakeHeight(float height);
    // An upright capsule of the make sizes under the world matrix (not scaled by a make size).
    CAPSULE GetCapsule() const;
    // The same segment moved so that its midpoint is the frame's starting position.
    CAPSULE GetBeforeCapsule() const;

protected:
    explicit CollisionCapsule(const std::shared_ptr<GameObject>& gameObject);

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
