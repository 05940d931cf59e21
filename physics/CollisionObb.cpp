/*
 * Keeps an oriented-box collider's make size and, in Impl, its box at the current and the starting
 * pose plus its sweep bounds, rebuilt by Refresh only when Collision::PoseChanged returns true.
 * Each CollisionTest turns both colliders' moves over the frame into one relative velocity and
 * sweeps one shape against the other held at its current pose, passing any contact time to
 * RecordHit. GetHitNormal gives a contact point and normal for the partner's kind, and
 * CollisionEscape moves the owner out along that normal.
 */
#include "physics/CollisionObb.h"

#include "framework/App.h"
#include "framework/GameObject.h"
#include "physics/CollisionCapsule.h"
#include "physics/CollisionSphere.h"

#include <algorithm>
#include <cmath>

namespace tessera {

namespace {

// The stepwise escape gives up after this many moves, even when still buried.
constexpr int kMaxEscapeSteps = 31;

} // namespace

struct CollisionObb::Impl {
    float m_MakeSize = 1.0f;
    // Computed from the pose Collision::PoseChanged last saw.
    OBB m_Obb{};
    OBB m_BeforeObb{};
    SweepBounds m_Bounds{};
};

CollisionObb::CollisionObb(const std::shared_ptr<GameObject>& gameObject)
    : Collision(gameObject), pImpl(std::make_unique<Impl>()) {}

CollisionObb::~CollisionObb() = default;

void CollisionObb::Create() {
    SetDebugMeshKey(L"DEFAULT_CUBE");
    SetDrawEnabled(false);
}

float CollisionObb::GetMakeSize() const {
    return pImpl->m_MakeSize;
}
void CollisionObb::SetMakeSize(float size) {
    pImpl->m_MakeSize = size;
}

Matrix4 CollisionObb::GetCollisionMatrix() const {
    return ScaleByMakeSize(pImpl->m_MakeSize, GetGameObject()->GetComponent<Transform>()->GetWorldMatrix());
}

// The make size is in the collision matrix already, so the box is the unit cube under it: the
// tested box and the wireframe agree for any make size.
void CollisionObb::Refresh(const Transform& transform) const {
    Impl& m = *pImpl;
    // An unchanged pose and make size keep the cached boxes and bounds, so repeated getter calls
    // reuse them.
    if (!PoseChanged(transform, m.m_MakeSize)) {
        return;
    }
    const Vector3 unit(1.0f, 1.0f, 1.0f);
    // OBB halves each scaled unit side, so a matrix whose rows have length 2 gives half extents of
    // 1.
    m.m_Obb = OBB(unit, ScaleByMakeSize(m.m_MakeSize, transform.GetWorldMatrix()));
    m.m_BeforeObb = OBB(unit, ScaleByMakeSize(m.m_MakeSize, transform.GetBeforeWorldMatrix()));
    // As a mover the box is tried as its starting box's bounding sphere first; as a target it is
    // the current box, whose extent along each world axis its axes give.
    const Vector3 move = m.m_Obb.m_Center - m.m_BeforeObb.m_Center;
    const float half = move.Length() * 0.5f;
    Vector3 extent(half, half, half);
    // Each box axis adds its half size times the absolute component on each world axis; unrotated
    // half sizes (1, 2, 3) and a move of length 4 give extent (3, 4, 5).
    for (int axis = 0; axis < 3; ++axis) {
        const Vector3& direction = m.m_Obb.m_Rot[axis];
        const float size = std::fabs(m.m_Obb.m_Size[axis]);
        extent += Vector3(std::fabs(direction.x) * size, std::fabs(direction.y) * size,
                          std::fabs(direction.z) * size);
    }
    // The mover sphere sits at the middle of the move with the starting box's half-diagonal plus
    // half the move as radius, so a box of the starting size fits inside it at both ends of the
    // move.
    SetSweepBounds(SweepShape::Box, m.m_BeforeObb.m_Center + move * 0.5f,
                   m.m_BeforeObb.m_Size.Length() + half, m.m_Obb.m_Center + move * 0.5f, extent, m.m_Bounds);
}

OBB CollisionObb::GetObb() const {
    Refresh(*GetGameObject()->GetComponent<Transform>());
    return pImpl->m_Obb;
}

OBB CollisionObb::GetBeforeObb() const {
    Refresh(*GetGameObject()->GetComponent<Transform>());
    return pImpl->m_BeforeObb;
}

const Collision::SweepBounds& CollisionObb::GetSweepBounds(const Transform& transform) const {
    Refresh(transform);
    return pImpl->m_Bounds;
}

// The box stays at its current pose and the sphere is swept from its starting centre by the
// difference of the two moves; dividing by dt and sweeping over 0 to dt makes the total
// displacement equal that difference, and t is the first touch in seconds into the frame.
void CollisionObb::CollisionTestSphere(const std::shared_ptr<GameObject>& other) {
    const auto partner = other->GetComponent<CollisionSphere>();
    const float dt = App::GetApp()->GetFrameSeconds();
    const SPHERE partnerBefore = partner->GetBeforeSphere();
    const OBB now = GetObb();
    Vector3 v =
        (partner->GetSphere().m_Center - partnerBefore.m_Center) - (now.m_Center - GetBeforeObb().m_Center);
    v /= dt;
    float t = 0.0f;
    if (SweepSphereObb(partnerBefore, v, 0.0f, now, dt, t)) {
        RecordHit(other, t, dt);
    }
}

// Same scheme as the sphere test, with the capsule's segment midpoint standing for its position.
void CollisionObb::CollisionTestCapsule(const std::shared_ptr<GameObject>& other) {
    const auto partner = other->GetComponent<CollisionCapsule>();
    const float dt = App::GetApp()->GetFrameSeconds();
    const CAPSULE partnerBefore = partner->GetBeforeCapsule();
    const OBB now = GetObb();
    Vector3 v = (partner->GetCapsule().GetCenter() - partnerBefore.GetCenter()) -
                (now.m_Center - GetBeforeObb().m_Center);
    v /= dt;
    float t = 0.0f;
    if (SweepCapsuleObb(partnerBefore, v, 0.0f, now, dt, t)) {
        RecordHit(other, t, dt);
    }
}

void CollisionObb::CollisionTestObb(const std::shared_ptr<GameObject>& other) {
    const auto partner = other->GetComponent<CollisionObb>();
    const float dt = App::GetApp()->GetFrameSeconds();
    const OBB now = GetObb();
    const OBB before = GetBeforeObb();
    const OBB partnerNow = partner->GetObb();
    const OBB partnerBefore = partner->GetBeforeObb();
    const Vector3 move = now.m_Center - before.m_Center;
    const Vector3 partnerMove = partnerNow.m_Center - partnerBefore.m_Center;
    // The smaller box moves against the larger one; on a tie this box moves.
    const bool thisMoves = now.m_Size.Length() <= partnerNow.m_Size.Length();
    // v is the mover's move minus the target's, so it flips when the partner moves; half-diagonals
    // of 0.9 here and 1.7 there make this box the mover.
    Vector3 v = thisMoves ? move - partnerMove : partnerMove - move;
    v /= dt;
    float t = 0.0f;
    const bool hit =
        thisMoves ? SweepObbObb(before, v, partnerNow, dt, t) : SweepObbObb(partnerBefore, v, now, dt, t);
    if (hit) {
        RecordHit(other, t, dt);
    }
}

// Partners are tried as sphere, capsule, then box, and the first found is used; with none, normal
// and point are left as passed in.
void CollisionObb::GetHitNormal(const std::shared_ptr<GameObject>& other, Vector3& normal,
                                Vector3& point) const {
    const OBB box = GetObb();
    if (const auto sphere = other->GetComponent<CollisionSphere>(false)) {
        const Vector3 p = sphere->GetSphere().m_Center;
        // The point is the box's nearest point to the sphere centre, and the normal runs from that
        // centre towards it.
        ClosestPointOnObb(p, box, point);
        normal = (point - p).Normalized();
    } else if (const auto capsule = other->GetComponent<CollisionCapsule>(false)) {
        const CAPSULE c = capsule->GetCapsule();
        HitTestCapsuleObb(c, box, point);
        float t = 0.0f;
        Vector3 q;
        ClosestPointOnSegment(point, c.m_PointBottom, c.m_PointTop, t, q);
        normal = (point - q).Normalized();
    } else if (const auto partner = other->GetComponent<CollisionObb>(false)) {
        const OBB partnerBox = partner->GetObb();
        ClosestPointOnObb(box.m_Center, partnerBox, point);
        // The normal runs from the partner's surface to this box's centre, then snaps to a partner
        // face axis when it lies within 0.5 per component of one.
        normal = (box.m_Center - point).Normalized();
        SnapToObbAxis(partnerBox, normal, normal);
    }
}

void CollisionObb::CollisionEscape(const std::shared_ptr<GameObject>& other, const Vector3& normal,
                                   const Vector3& point) {
    const auto transform = GetGameObject()->GetComponent<Transform>();
    const float margin = GetEscapeMargin();
    if (const auto sphere = other->GetComponent<CollisionSphere>(false)) {
        const SPHERE s = sphere->GetSphere();
        // Depth is the padded radius minus the contact point's distance from the sphere centre:
        // radius 1, margin 0.1 and a distance of 0.6 give a push of 0.5 along the normal.
        const float depth = s.m_Radius * (1.0f + margin) - (point - s.m_Center).Length();
        transform->SetPosition(GetObb().m_Center + normal * depth);
        return;
    }
    const auto capsule = other->GetComponent<CollisionCapsule>(false);
    const auto partner = other->GetComponent<CollisionObb>(false);
    if (!capsule && !partner) {
        return;
    }
    const float growth = GetEscapeGrowth();
    OBB box = GetObb();
    box.m_Size *= growth;
    // The first step is the margin times the smallest grown half size: half sizes (0.5, 1, 1),
    // growth 1.2 and margin 0.1 give 0.06, then 0.072, 0.0864 and so on.
    Vector3 step = normal.Normalized() * (margin * std::min({box.m_Size.x, box.m_Size.y, box.m_Size.z}));
    const auto overlaps = [&] {
        // When the object has both a box and a capsule, the box is the one tested.
        if (partner) {
            return HitTestObbObb(box, partner->GetObb());
        }
        Vector3 contact;
        return HitTestCapsuleObb(capsule->GetCapsule(), box, contact);
    };
    // Stops once the grown box is clear or after kMaxEscapeSteps moves; the final centre is
    // applied either way.
    for (int moves = 0; moves < kMaxEscapeSteps && overlaps(); ++moves) {
        box.m_Center += step;
        step *= growth;
    }
    transform->SetPosition(box.m_Center);
}

void CollisionObb::EscapeFromObb(const std::shared_ptr<GameObject>& other) {
    static_cast<void>(other);
}

} // namespace tessera
