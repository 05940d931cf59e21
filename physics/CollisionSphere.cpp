/*
 * Keeps a sphere collider's make size and, in Impl, its current sphere, starting centre and sweep
 * bounds, rebuilt by Refresh only when Collision::PoseChanged returns true. In every CollisionTest
 * this sphere is the mover: it is swept from its starting centre at the relative velocity over the
 * frame against the partner held at its current pose. GetHitNormal's normal points from the
 * partner towards the sphere, and both escapes place the centre a padded radius out from a surface
 * point.
 */
#include "physics/CollisionSphere.h"

#include "framework/App.h"
#include "framework/GameObject.h"
#include "physics/CollisionCapsule.h"
#include "physics/CollisionObb.h"

#include <cmath>

namespace tessera {

struct CollisionSphere::Impl {
    float m_MakeSize = 1.0f;
    // Computed from the pose Collision::PoseChanged last saw.
    SPHERE m_Sphere{};
    Vector3 m_BeforeCenter{};
    SweepBounds m_Bounds{};
};

CollisionSphere::CollisionSphere(const std::shared_ptr<GameObject>& gameObject)
    : Collision(gameObject), pImpl(std::make_unique<Impl>()) {}

CollisionSphere::~CollisionSphere() = default;

void CollisionSphere::Create() {
    SetDebugMeshKey(L"DEFAULT_SPHERE");
    SetDrawEnabled(false);
}

float CollisionSphere::GetMakeSize() const {
    return pImpl->m_MakeSize;
}
void CollisionSphere::SetMakeSize(float size) {
    pImpl->m_MakeSize = size;
}

Matrix4 CollisionSphere::GetCollisionMatrix() const {
    return ScaleByMakeSize(pImpl->m_MakeSize, GetGameObject()->GetComponent<Transform>()->GetWorldMatrix());
}

void CollisionSphere::Refresh(const Transform& transform) const {
    Impl& m = *pImpl;
    if (!PoseChanged(transform, m.m_MakeSize)) {
        return;
    }
    // One decomposition for both parts; a matrix that does not decompose gives the defaults.
    Vector3 scale(1.0f, 1.0f, 1.0f);
    Quat4 rotation;
    Vector3 translation(0.0f, 0.0f, 0.0f);
    ScaleByMakeSize(m.m_MakeSize, transform.GetWorldMatrix()).Decompose(scale, rotation, translation);
    // The radius is half the decomposed x scale: an x scale of 3 gives a radius of 1.5, whatever
    // the y and z scales.
    m.m_Sphere = SPHERE(translation, 0.5f * scale.x);
    // The starting centre comes straight from the before matrix's translation; the radius is not
    // taken from that matrix.
    m.m_BeforeCenter = transform.GetBeforeWorldMatrix().GetTranslation();
    // The sphere is the mover in all its tests and the target of others'.
    const Vector3 move = m.m_Sphere.m_Center - m.m_BeforeCenter;
    // Radius 0.5 and a move of (2, 0, 0) give a reach of 1.5 around the move's midpoint, enough to
    // cover the sphere at both ends.
    const float reach = std::fabs(m.m_Sphere.m_Radius) + move.Length() * 0.5f;
    SetSweepBounds(SweepShape::Sphere, m.m_BeforeCenter + move * 0.5f, reach,
                   m.m_Sphere.m_Center + move * 0.5f, Vector3(reach, reach, reach), m.m_Bounds);
}

SPHERE CollisionSphere::GetSphere() const {
    Refresh(*GetGameObject()->GetComponent<Transform>());
    return pImpl->m_Sphere;
}

SPHERE CollisionSphere::GetBeforeSphere() const {
    Refresh(*GetGameObject()->GetComponent<Transform>());
    return SPHERE(pImpl->m_BeforeCenter, pImpl->m_Sphere.m_Radius);
}

const Collision::SweepBounds& CollisionSphere::GetSweepBounds(const Transform& transform) const {
    Refresh(transform);
    return pImpl->m_Bounds;
}

void CollisionSphere::CollisionTestSphere(const std::shared_ptr<GameObject>& other) {
    const auto partner = other->GetComponent<CollisionSphere>();
    const float dt = App::GetApp()->GetFrameSeconds();
    const SPHERE now = GetSphere();
    const SPHERE before = GetBeforeSphere();
    const SPHERE partnerNow = partner->GetSphere();
    // The partner is held at its current pose, so the velocity is this sphere's move minus the
    // partner's.
    Vector3 v =
        (now.m_Center - before.m_Center) - (partnerNow.m_Center - partner->GetBeforeSphere().m_Center);
    v /= dt;
    float t = 0.0f;
    if (SweepSphereSphere(before, v, 0.0f, partnerNow, dt, t)) {
        RecordHit(other, t, dt);
    }
}

void CollisionSphere::CollisionTestCapsule(const std::shared_ptr<GameObject>& other) {
    const auto partner = other->GetComponent<CollisionCapsule>();
    const float dt = App::GetApp()->GetFrameSeconds();
    const SPHERE now = GetSphere();
    const SPHERE before = GetBeforeSphere();
    const CAPSULE partnerNow = partner->GetCapsule();
    Vector3 v =
        (now.m_Center - before.m_Center) - (partnerNow.GetCenter() - partner->GetBeforeCapsule().GetCenter());
    v /= dt;
    float t = 0.0f;
    if (SweepSphereCapsule(before, v, 0.0f, partnerNow, dt, t)) {
        RecordHit(other, t, dt);
    }
}

void CollisionSphere::CollisionTestObb(const std::shared_ptr<GameObject>& other) {
    const auto partner = other->GetComponent<CollisionObb>();
    const float dt = App::GetApp()->GetFrameSeconds();
    const SPHERE now = GetSphere();
    const SPHERE before = GetBeforeSphere();
    const OBB partnerNow = partner->GetObb();
    const OBB partnerBefore = partner->GetBeforeObb();
    Vector3 v = (now.m_Center - before.m_Center) - (partnerNow.m_Center - partnerBefore.m_Center);
    v /= dt;
    float t = 0.0f;
    bool hit = false;
    // The checks are exact, so any rounding in the axes sends the box to the oriented sweep; an
    // unrotated box at the origin with half sizes (1, 2, 1) becomes the box from (-1, -2, -1) to
    // (1, 2, 1), tested with a cheaper distance.
    if (partnerNow.IsAxisAligned() && partnerBefore.IsAxisAligned()) {
        const AABB box(partnerNow.m_Center - partnerNow.m_Size, partnerNow.m_Center + partnerNow.m_Size);
        hit = SweepSphereAabb(before, v, 0.0f, box, dt, t);
    } else {
        hit = SweepSphereObb(before, v, 0.0f, partnerNow, dt, t);
    }
    if (hit) {
        RecordHit(other, t, dt);
    }
}

void CollisionSphere::GetHitNormal(const std::shared_ptr<GameObject>& other, Vector3& normal,
                                   Vector3& point) const {
    const SPHERE own = GetSphere();
    const Vector3 c = own.m_Center;
    // Partners are tried as sphere, capsule, then box; with none, normal and point stay as passed
    // in.
    if (const auto sphere = other->GetComponent<CollisionSphere>(false)) {
        const SPHERE partner = sphere->GetSphere();
        normal = (c - partner.m_Center).Normalized();
        // The point lies on the partner's surface along the line of centres.
        point = partner.m_Center + normal * partner.m_Radius;
    } else if (const auto capsule = other->GetComponent<CollisionCapsule>(false)) {
        // The point is on the capsule's surface nearest the centre, and it is set even without
        // overlap.
        HitTestSphereCapsule(own, capsule->GetCapsule(), point);
        normal = (c - point).Normalized();
    } else if (const auto box = other->GetComponent<CollisionObb>(false)) {
        ClosestPointOnObb(c, box->GetObb(), point);
        normal = (c - point).Normalized();
    }
}

void CollisionSphere::CollisionEscape(const std::shared_ptr<GameObject>& other, const Vector3& normal,
                                      const Vector3& point) {
    static_cast<void>(other);
    // Radius 1 and margin 0.05 put the centre 1.05 from the point along the normal.
    const float radius = GetSphere().m_Radius;
    GetGameObject()->GetComponent<Transform>()->SetPosition(
        point + normal.Normalized() * (radius * (1.0f + GetEscapeMargin())));
}

void CollisionSphere::EscapeFromObb(const std::shared_ptr<GameObject>& other) {
    // Only a box partner moves the sphere.
    const auto boxCollider = other->GetComponent<CollisionObb>(false);
    if (!boxCollider) {
        return;
    }
    const OBB box = boxCollider->GetObb();
    const SPHERE sphere = GetSphere();
    Vector3 q;
    ClosestPointOnObb(sphere.m_Center, box, q);
    Vector3 dir = (sphere.m_Center - q).Normalized();
    // Snapping to a face axis when close (within 0.5 per component) seats the sphere straight off
    // that face rather than along a diagonal towards an edge or corner.
    SnapToObbAxis(box, dir, dir);
    GetGameObject()->GetComponent<Transform>()->SetPosition(
        q + dir * (sphere.m_Radius * (1.0f + GetEscapeMargin())));
}

} // namespace tessera
