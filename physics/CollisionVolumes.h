#pragma once
// Collision volumes and the tests between them: free, stateless functions, one per shape pair,
// so that each can be tested alone. The colliders only decide which one to call.

#include "framework/MathTypes.h"

namespace tessera {

struct CollisionVolume {
    CollisionVolume() = default;
    CollisionVolume(const CollisionVolume&) = default;
    CollisionVolume& operator=(const CollisionVolume&) = default;
    virtual ~CollisionVolume() = default;
};

struct SPHERE : CollisionVolume {
    Vector3 m_Center{0.0f, 0.0f, 0.0f};
    float m_Radius = 0.0f;

    SPHERE() = default;
    SPHERE(const Vector3& center, float radius) : m_Center(center), m_Radius(radius) {}
};

struct OBB : CollisionVolume {
    Vector3 m_Center{0.0f, 0.0f, 0.0f};
    // Unit vectors: the box's local x, y and z directions.
    Vector3 m_Rot[3] = {Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)};
    // Half the extent along each axis.
    Vector3 m_Size{0.5f, 0.5f, 0.5f};

    // The unit cube at the origin.
    OBB() = default;
    // The box of edge lengths size placed by m; scale in m becomes size, the axes stay unit vectors.
    OBB(const Vector3& size, const Matrix4& m);

    bool IsAxisAligned() const;
    // Identity with its first three rows replaced by the axes.
    Matrix4 GetRotation() const;
};

struct CAPSULE : CollisionVolume {
    float m_Radius = 0.0f;
    Vector3 m_PointBottom{0.0f, 0.0f, 0.0f};
    Vector3 m_PointTop{0.0f, 0.0f, 0.0f};

    CAPSULE() = default;
    // Both points are placed by m; the radius follows m's x scale.
    CAPSULE(float radius, const Vector3& bottom, const Vector3& top, const Matrix4& m);

    Vector3 GetCenter() const;
    float GetBoundingRadius() const;
};

struct AABB : CollisionVolume {
    Vector3 m_Min{0.0f, 0.0f, 0.0f};
    Vector3 m_Max{0.0f, 0.0f, 0.0f};

    AABB() = default;
    AABB(const Vector3& min, const Vector3& max) : m_Min(min), m_Max(max) {}
};

// Closest points and distances.
void ClosestPointOnObb(const Vector3& p, const OBB& b, Vector3& q);
void ClosestPointOnAabb(const Vector3& p, const AABB& b, Vector3& q);
float SqDistPointAabb(const Vector3& p, const AABB& b);
// t is the parameter of d along a..b, clamped to [0, 1]; a zero-length segment gives t = 0.
void ClosestPointOnSegment(const Vector3& c, const Vector3& a, const Vector3& b, float& t, Vector3& d);
float SqDistPointSegment(const Vector3& a, const Vector3& b, const Vector3& c);
Vector3 Reflect(const Vector3& v, const Vector3& n);
// Replaces m by the box axis (or its opposite) that n roughly points along; leaves m alone otherwise.
void SnapToObbAxis(const OBB& b, const Vector3& n, Vector3& m);

// Static overlap tests; touching counts as overlapping.
bool HitTestSphereSphere(const SPHERE& a, const SPHERE& b);
bool HitTestObbObb(const OBB& a, const OBB& b);
bool HitTestSegmentObb(const Vector3& p0, const Vector3& p1, const OBB& b);
bool HitTestSphereCapsule(const SPHERE& s, const CAPSULE& c, Vector3& point);
bool HitTestCapsuleObb(const CAPSULE& c, const OBB& b, Vector3& point);

// Swept tests: a moves with constant velocity v from time t0 to t1 while b stands still. On a hit,
// outTime is the start of the earliest interval shorter than 0.005 whose bounds touch b.
bool SweepSphereSphere(const SPHERE& a, const Vector3& v, float t0, const SPHERE& b, float t1,
                       float& outTime);
bool SweepSphereObb(const SPHERE& a, const Vector3& v, float t0, const OBB& b, float t1, float& outTime);
bool SweepSphereAabb(const SPHERE& a, const Vector3& v, float t0, const AABB& b, float t1, float& outTime);
bool SweepSphereCapsule(const SPHERE& a, const Vector3& v, float t0, const CAPSULE& b, float t1,
                        float& outTime);
// Always starts at time 0, after a quick test of a's bounding sphere.
bool SweepObbObb(const OBB& a, const Vector3& v, const OBB& b, float t1, float& outTime);
bool SweepCapsuleObb(const CAPSULE& a, const Vector3& v, float t0, const OBB& b, float t1, float& outTime);

} // namespace tessera
