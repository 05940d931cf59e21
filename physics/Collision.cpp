/*
 * Implements the part every collider shares: the pair loop, the broad phase that prunes it, the
 * hit bookkeeping, and the late-update events and response. Update walks the stage's objects
 * through TestAgainst, which asks MayMeet whether two colliders' SweepBounds can touch before
 * calling a kind's swept test. A hit records the hit object and time; the partner is then rewound
 * and given this object as its own hit. LateUpdate sends events, applies ApplyResponse, and shifts
 * the hit into the before hit, so IsNewHit compares each frame with the previous one. The kinds
 * supply volumes, tests and bounds, caching them with PoseChanged.
 */
#include "physics/Collision.h"

#include "framework/App.h"
#include "framework/Event.h"
#include "framework/GameObject.h"
#include "framework/GameObjectGroup.h"
#include "framework/Stage.h"
#include "physics/CollisionCapsule.h"
#include "physics/CollisionObb.h"
#include "physics/CollisionSphere.h"
#include "physics/CollisionVolumes.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tessera {

namespace {

// Beyond this the swept tests' squared distances can overflow; such poses are always tested.
constexpr float kLargestBounded = 1.0e15f;

// Bit for bit, in words: the pair loop asks this of every object it walks.
bool SameBits(const Matrix4& a, const Matrix4& b) {
    // Compares raw bits rather than floats, so +0 and -0 count as different and a NaN equals a NaN
    // with the same bits; any differing word leaves bits set in difference.
    static_assert(sizeof(Matrix4) == 8 * sizeof(std::uint64_t));
    std::uint64_t difference = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, reinterpret_cast<const unsigned char*>(&a) + i * sizeof(x), sizeof(x));
        std::memcpy(&y, reinterpret_cast<const unsigned char*>(&b) + i * sizeof(y), sizeof(y));
        difference |= x ^ y;
    }
    return difference == 0;
}

bool Overlap(const Vector3& minA, const Vector3& maxA, const Vector3& minB, const Vector3& maxB) {
    // Closed intervals on each axis: boxes that only touch still overlap, so a grazing pair is
    // still tested.
    return minA.x <= maxB.x && minB.x <= maxA.x && minA.y <= maxB.y && minB.y <= maxA.y && minA.z <= maxB.z &&
           minB.z <= maxA.z;
}

// The box around a centre and half size, widened well past the rounding of the swept tests.
// False when a number is not finite (a sum carries a NaN along, unlike a maximum) or too large.
bool Widened(const Vector3& centre, const Vector3& half, Vector3& min, Vector3& max) {
    const float reach =
        std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(centre.z) + half.x + half.y + half.z;
    if (!(reach < kLargestBounded)) {
        return false;
    }
    // For centre (1, 2, 3) and half size 0.5 on each axis, reach is 7.5 and the margin is 0.001 +
    // 0.00075 = 0.00175, added to every half size.
    const float margin = 1.0e-3f + reach * 1.0e-4f;
    const Vector3 widened(half.x + margin, half.y + margin, half.z + margin);
    min = centre - widened;
    max = centre + widened;
    return true;
}

} // namespace

struct Collision::Impl {
    // The pose the kind's volumes were last computed from.
    bool m_PoseKnown = false;
    float m_PoseMakeSize = 0.0f;
    Matrix4 m_PoseWorld{};
    Matrix4 m_PoseBefore{};
    bool m_Fixed = false;
    bool m_SendEvent = false;
    bool m_PostEvent = false;
    float m_PostEventDelay = 0.0f;
    std::wstring m_EventMessage = L"CollisionEvent";
    bool m_CollisionResponse = true;
    bool m_NewHitOnly = true;
    // Last frame's hit, set by ShiftHitObject; IsNewHit compares the current hit with it.
    std::weak_ptr<GameObject> m_BeforeHitObject{};
    std::weak_ptr<GameObject> m_HitObject{};
    float m_HitTime = 0.0f;
    std::weak_ptr<GameObject> m_EventTarget{};
    std::wstring m_DebugMeshKey{};
    std::weak_ptr<GameObjectGroup> m_ExcludeGroup{};
    float m_EscapeMargin = 0.15f;
    float m_EscapeGrowth = 1.2f;
};

Collision::Collision(const std::shared_ptr<GameObject>& gameObject)
    : Component(gameObject), pImpl(std::make_unique<Impl>()) {}

Collision::~Collision() = default;

bool Collision::IsFixed() const {
    return pImpl->m_Fixed;
}
void Collision::SetFixed(bool fixed) {
    pImpl->m_Fixed = fixed;
}
bool Collision::IsSendEvent() const {
    return pImpl->m_SendEvent;
}
void Collision::SetSendEvent(bool send) {
    pImpl->m_SendEvent = send;
}
bool Collision::IsPostEvent() const {
    return pImpl->m_PostEvent;
}
void Collision::SetPostEvent(bool post) {
    pImpl->m_PostEvent = post;
}
float Collision::GetPostEventDelay() const {
    return pImpl->m_PostEventDelay;
}
void Collision::SetPostEventDelay(float seconds) {
    pImpl->m_PostEventDelay = seconds;
}
const std::wstring& Collision::GetEventMessage() const {
    return pImpl->m_EventMessage;
}
void Collision::SetEventMessage(const std::wstring& message) {
    pImpl->m_EventMessage = message;
}
std::shared_ptr<GameObject> Collision::GetEventTarget() const {
    return pImpl->m_EventTarget.lock();
}
void Collision::SetEventTarget(const std::shared_ptr<GameObject>& target) {
    pImpl->m_EventTarget = target;
}
bool Collision::IsCollisionResponse() const {
    return pImpl->m_CollisionResponse;
}
void Collision::SetCollisionResponse(bool response) {
    pImpl->m_CollisionResponse = response;
}
bool Collision::IsNewHitOnly() const {
    return pImpl->m_NewHitOnly;
}
void Collision::SetNewHitOnly(bool newHitOnly) {
    pImpl->m_NewHitOnly = newHitOnly;
}
std::shared_ptr<GameObjectGroup> Collision::GetExcludeGroup() const {
    return pImpl->m_ExcludeGroup.lock();
}
void Collision::SetExcludeGroup(const std::shared_ptr<GameObjectGroup>& group) {
    pImpl->m_ExcludeGroup = group;
}
float Collision::GetEscapeMargin() const {
    return pImpl->m_EscapeMargin;
}
float Collision::GetEscapeGrowth() const {
    return pImpl->m_EscapeGrowth;
}

std::shared_ptr<GameObject> Collision::GetHitObject() const {
    return pImpl->m_HitObject.lock();
}
void Collision::SetHitObject(const std::shared_ptr<GameObject>& hit) {
    pImpl->m_HitObject = hit;
}
std::shared_ptr<GameObject> Collision::GetBeforeHitObject() const {
    return pImpl->m_BeforeHitObject.lock();
}
float Collision::GetHitTime() const {
    return pImpl->m_HitTime;
}
void Collision::SetHitTime(float seconds) {
    pImpl->m_HitTime = seconds;
}

Matrix4 Collision::ScaleByMakeSize(float makeSize, const Matrix4& world) {
    Float4x4 m = world;
    for (int row = 0; row < 3; ++row) {
        // Scaling each of the first three rows multiplies the matrix from the left by a uniform
        // scaling and leaves the translation row untouched. Make size 2 therefore doubles the
        // volume's extent about its origin but not its position.
        m[row] = math::Scale(m[row], makeSize);
    }
    return Matrix4(m);
}

bool Collision::IsNewHit() const {
    const auto hit = GetHitObject();
    if (!hit) {
        return false;
    }
    const auto before = GetBeforeHitObject();
    // A hit with no before hit, or with a different object from last frame's, is new; the same
    // object hit again is not.
    return !before || before != hit;
}

void Collision::ShiftHitObject() {
    pImpl->m_BeforeHitObject = pImpl->m_HitObject;
    pImpl->m_HitObject.reset();
}

bool Collision::IsExcluded(const std::shared_ptr<GameObject>& object) const {
    const auto group = GetExcludeGroup();
    if (!group || !object) {
        return false;
    }
    // The owner is never excluded, even when it is a member of the group.
    const auto owner = IsGameObjectAlive() ? GetGameObject() : nullptr;
    if (object == owner) {
        return false;
    }
    for (const auto& member : group->GetMembers()) {
        // Members that have expired lock to empty and so match nothing.
        if (member.lock() == object) {
            return true;
        }
    }
    return false;
}

void Collision::Update() {
    // A collider that a partner's pair loop has already given a hit this frame skips its own loop.
    if (IsFixed() || GetHitObject() || !IsGameObjectAlive()) {
        return;
    }
    if (const auto stage = GetGameObject()->GetStage()) {
        TestAgainst(stage->GetGameObjectVec());
    }
}

void Collision::TestAgainst(const std::vector<std::shared_ptr<GameObject>>& objects) {
    if (IsFixed() || GetHitObject() || !IsGameObjectAlive()) {
        return;
    }
    const auto owner = GetGameObject();
    const auto gravity = owner->GetComponent<Gravity>(false);
    const auto transform = owner->GetComponent<Transform>();
    // Only this object moves during the walk (a hit rewinds it), so its bounds are read again after
    // each test; the others' are read as they are reached.
    const SweepBounds* own = &GetSweepBounds(*transform);
    // The list as it stood at the start, walked by position rather than copied: an object a stage
    // appends meanwhile waits for the next frame, as in the stage's passes, and only the objects
    // the bounds let through are held.
    const std::size_t count = objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        const GameObject* const candidate = objects[i].get();
        if (!candidate || candidate == owner.get() || !candidate->IsUpdateEnabled()) {
            continue;
        }
        // Without a collider there is nothing to test.
        const auto otherCollider = candidate->GetComponent<Collision>(false);
        if (!otherCollider ||
            !MayMeet(*own, otherCollider->GetSweepBounds(*candidate->GetComponent<Transform>()))) {
            continue;
        }
        const std::shared_ptr<GameObject> other = objects[i];
        // The object this one stands on is left to EscapeFromObb in LateUpdate rather than to the
        // sweep.
        if (gravity && gravity->GetOnObject() == other) {
            continue;
        }
        if (IsExcluded(other)) {
            continue;
        }
        if (const auto collider = other->GetComponent<Collision>(false)) {
            // A partner already hit this frame is skipped, so a hit given to it earlier is never
            // replaced.
            if (!collider->IsUpdateEnabled() || collider->GetHitObject()) {
                continue;
            }
        }
        // The first kind found decides the test: a sphere comes before a capsule, a capsule before
        // a box, and an object with none of the three is not tested.
        if (other->GetComponent<CollisionSphere>(false)) {
            CollisionTestSphere(other);
        } else if (other->GetComponent<CollisionCapsule>(false)) {
            CollisionTestCapsule(other);
        } else if (other->GetComponent<CollisionObb>(false)) {
            CollisionTestObb(other);
        }
        own = &GetSweepBounds(*transform);
    }
    const auto hit = GetHitObject();
    if (!hit) {
        return;
    }
    // The hit object has a collider, because only objects with one reach a test above.
    const auto partner = hit->GetComponent<Collision>();
    // A fixed partner keeps its pose and gets no hit. A moving partner is rewound to the same time
    // and, now holding a hit, skips its own pair loop this frame.
    if (!partner->IsFixed()) {
        partner->SetHitObject(owner);
        partner->SetHitTime(GetHitTime());
        hit->GetComponent<Transform>()->RewindToTime(GetHitTime());
    }
}

void Collision::SendEvents(bool queued) {
    const auto hit = GetHitObject();
    if (!hit) {
        return;
    }
    const auto owner = GetGameObject();
    const auto target = GetEventTarget();
    if (queued) {
        // The owner always receives the event first; the event target, when set and still alive,
        // receives the same message with the hit object.
        QueueEvent(GetPostEventDelay(), owner, owner, GetEventMessage(), hit);
        if (target) {
            QueueEvent(GetPostEventDelay(), owner, target, GetEventMessage(), hit);
        }
    } else {
        DeliverEvent(owner, owner, GetEventMessage(), hit);
        if (target) {
            DeliverEvent(owner, target, GetEventMessage(), hit);
        }
    }
}

void Collision::LateUpdate() {
    if (!IsGameObjectAlive()) {
        return;
    }
    const auto owner = GetGameObject();
    const auto gravity = owner->GetComponent<Gravity>(false);
    // Each step reads the hit afresh: a receiver of the immediate event may have cleared it.
    const auto counts = [this] { return GetHitObject() && (!IsNewHitOnly() || IsNewHit()); };
    if (IsSendEvent() && counts()) {
        SendEvents(false);
    }
    if (IsPostEvent() && counts()) {
        SendEvents(true);
    }
    // The response also needs both objects to have a Rigidbody, which is checked below; a fixed
    // collider never responds.
    if (IsCollisionResponse() && counts() && !IsFixed()) {
        const auto hit = GetHitObject();
        if (owner->GetComponent<Rigidbody>(false) && hit->GetComponent<Rigidbody>(false)) {
            ApplyResponse();
        }
    }
    // Runs whether or not anything was sent, so next frame's IsNewHit sees this frame's hit, or
    // none.
    ShiftHitObject();
    if (gravity) {
        if (const auto onObject = gravity->GetOnObject()) {
            EscapeFromObb(onObject);
        }
        gravity->ClampToFloor();
    }
}

void Collision::ApplyResponse() {
    const auto owner = GetGameObject();
    const auto body = owner->GetComponent<Rigidbody>();
    const auto hit = GetHitObject();
    if (IsFixed() || !hit) {
        return;
    }
    Vector3 normal(0.0f, 0.0f, 0.0f);
    Vector3 point(0.0f, 0.0f, 0.0f);
    GetHitNormal(hit, normal, point);
    if (const auto gravity = owner->GetComponent<Gravity>(false)) {
        // Gravity's own velocity is zeroed, so the bounce starts from the response velocity alone.
        gravity->SetGravityVelocity(Vector3(0.0f, 0.0f, 0.0f));
    }
    const auto otherBody = hit->GetComponent<Rigidbody>();
    const auto otherCollider = hit->GetComponent<Collision>();
    const Vector3 u1 = body->GetBeforeVelocity();
    Vector3 v(0.0f, 0.0f, 0.0f);
    if (otherCollider->IsFixed()) {
        // Off a fixed collider, the velocity is mirrored about the contact normal.
        v = Reflect(u1, normal);
    } else {
        // The elastic formula on all axes. With m1 = 1, m2 = 3, u1 = (4, 0, 0) and a resting
        // partner, v = (1 - 3)(4, 0, 0) / 4 = (-2, 0, 0). With equal masses, this object simply
        // takes the partner's velocity.
        const float m1 = body->GetMass();
        const float m2 = otherBody->GetMass();
        // Equal and opposite masses throw the vector's division error.
        v = (otherBody->GetBeforeVelocity() * (2.0f * m2) + u1 * (m1 - m2)) / (m1 + m2);
    }
    // Restitution scales the result, then CollisionEscape separates the pair along the same normal
    // and contact point.
    body->SetVelocity(v * body->GetRestitution());
    CollisionEscape(hit, normal, point);
}

const Collision::SweepBounds& Collision::GetSweepBounds(const Transform& transform) const {
    static_cast<void>(transform);
    // One shared unbounded value, so a kind that does not override this is tested against every
    // candidate.
    static const SweepBounds unbounded{};
    return unbounded;
}

bool Collision::MayMeet(const SweepBounds& own, const SweepBounds& other) {
    if (own.m_Shape == SweepShape::Unbounded || other.m_Shape == SweepShape::Unbounded) {
        return true;
    }
    // A sphere's tests sweep the sphere; a box's sweep a sphere partner, or whichever of two boxes
    // is the smaller.
    const bool ownSweeps = own.m_Shape == SweepShape::Sphere || other.m_Shape == SweepShape::Box;
    // Sphere with sphere, or sphere with box, sweeps only this ball; box with sphere sweeps only
    // the partner's ball. Two boxes pass if either ball meets the other's volume, since which box
    // is smaller is not known here.
    const bool otherSweeps = own.m_Shape == SweepShape::Box;
    return (ownSweeps && Overlap(own.m_MoverMin, own.m_MoverMax, other.m_TargetMin, other.m_TargetMax)) ||
           (otherSweeps && Overlap(other.m_MoverMin, other.m_MoverMax, own.m_TargetMin, own.m_TargetMax));
}

void Collision::SetSweepBounds(SweepShape shape, const Vector3& moverCentre, float moverRadius,
                               const Vector3& targetCentre, const Vector3& targetHalfSize,
                               SweepBounds& bounds) {
    bounds.m_Shape = shape;
    // The mover's ball becomes a cube whose half size equals its radius; if either box fails, the
    // pair is always tested.
    if (!Widened(moverCentre, Vector3(moverRadius, moverRadius, moverRadius), bounds.m_MoverMin,
                 bounds.m_MoverMax) ||
        !Widened(targetCentre, targetHalfSize, bounds.m_TargetMin, bounds.m_TargetMax)) {
        bounds.m_Shape = SweepShape::Unbounded;
    }
}

bool Collision::PoseChanged(const Transform& transform, float makeSize) const {
    Impl& pose = *pImpl;
    const Matrix4& world = transform.GetWorldMatrix();
    const Matrix4& before = transform.GetBeforeWorldMatrix();
    // memcmp keeps the make size comparison bitwise like the matrices, so a NaN size can still
    // match its cached copy.
    if (pose.m_PoseKnown && std::memcmp(&pose.m_PoseMakeSize, &makeSize, sizeof(float)) == 0 &&
        SameBits(pose.m_PoseWorld, world) && SameBits(pose.m_PoseBefore, before)) {
        return false;
    }
    // The cache is written only on a change, so after the first call a kind recomputes its volumes
    // only when some pose value differs.
    pose.m_PoseKnown = true;
    pose.m_PoseMakeSize = makeSize;
    pose.m_PoseWorld = world;
    pose.m_PoseBefore = before;
    return true;
}

void Collision::RecordHit(const std::shared_ptr<GameObject>& other, float time, float frameSeconds) {
    // The rewind comes first, so the recorded time and object describe the pose this object is
    // left in.
    GetGameObject()->GetComponent<Transform>()->RewindToTime(time, frameSeconds);
    SetHitTime(time);
    SetHitObject(other);
}

const std::wstring& Collision::GetDebugMeshKey() const {
    return pImpl->m_DebugMeshKey;
}

void Collision::SetDebugMeshKey(const std::wstring& key) {
    pImpl->m_DebugMeshKey = key;
}
} // namespace tessera
