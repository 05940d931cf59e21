#pragma once
// The abstract collider in a game object's collision slot. Its update is the pair loop: a moving
// collider sweeps itself against the stage's other objects from the frame's before pose to the
// current one, and on a hit both partners are rewound to the hit time and remember each other.
// A broad phase skips the objects whose swept tests cannot hit, from bounds each collider keeps
// for its current pose, so the walk meets the rest in stage order with the same results.
// Its late update sends the collision event, runs the elastic response and pushes the object out
// of what it stands on. The kinds supply the volumes and the tests.

#include "framework/Component.h"
#include "framework/MathTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace tessera {

class GameObjectGroup;
class Transform;

class Collision : public Component {
public:
    explicit Collision(const std::shared_ptr<GameObject>& gameObject);
    ~Collision() override;

    // A fixed collider runs no pair loop, is never rewound or given a hit and gets no response;
    // others bounce off it.
    bool IsFixed() const;
    void SetFixed(bool fixed);
    // Deliver the collision event at once.
    bool IsSendEvent() const;
    void SetSendEvent(bool send);
    // Queue the collision event with the post delay.
    bool IsPostEvent() const;
    void SetPostEvent(bool post);
    float GetPostEventDelay() const;
    void SetPostEventDelay(float seconds);
    const std::wstring& GetEventMessage() const;
    void SetEventMessage(const std::wstring& message);
    // A second receiver of the collision event; empty when none or gone.
    std::shared_ptr<GameObject> GetEventTarget() const;
    void SetEventTarget(const std::shared_ptr<GameObject>& target);
    bool IsCollisionResponse() const;
    void SetCollisionResponse(bool response);
    // Events and response only when the hit object differs from the previous frame's.
    bool IsNewHitOnly() const;
    void SetNewHitOnly(bool newHitOnly);
    std::shared_ptr<GameObjectGroup> GetExcludeGroup() const;
    void SetExcludeGroup(const std::shared_ptr<GameObjectGroup>& group);
    // Extra separation when pushing out, as a fraction of the size.
    float GetEscapeMargin() const;
    // Enlargement and step growth of a box's stepwise escape.
    float GetEscapeGrowth() const;

    // The object hit in this frame; empty when none or gone.
    std::shared_ptr<GameObject> GetHitObject() const;
    // Empty clears.
    void SetHitObject(const std::shared_ptr<GameObject>& hit);
    std::shared_ptr<GameObject> GetBeforeHitObject() const;
    // Seconds from the frame's start.
    float GetHitTime() const;
    void SetHitTime(float seconds);
    bool IsNewHit() const;
    // The hit object becomes the before hit object; the hit object is cleared.
    void ShiftHitObject();
    bool IsExcluded(const std::shared_ptr<GameObject>& object) const;
    // Bounces this object off its hit object and moves it out.
    void ApplyResponse();

    // Swept tests against the other object's collider of that kind; on a hit they rewind this
    // object to the hit time and record the hit.
    virtual void CollisionTestSphere(const std::shared_ptr<GameObject>& other) = 0;
    virtual void CollisionTestCapsule(const std::shared_ptr<GameObject>& other) = 0;
    virtual void CollisionTestObb(const std::shared_ptr<GameObject>& other) = 0;
    // The unit normal from other towards this object and the contact point.
    virtual void GetHitNormal(const std::shared_ptr<GameObject>& other, Vector3& normal,
                              Vector3& point) const = 0;
    virtual void CollisionEscape(const std::shared_ptr<GameObject>& other, const Vector3& normal,
                                 const Vector3& point) = 0;
    // Pushes this object out of the box of the object it stands on.
    virtual void EscapeFromObb(const std::shared_ptr<GameObject>& other) = 0;
    // The make size's uniform scaling times the world matrix.
    virtual Matrix4 GetCollisionMatrix() const = 0;

    // The pair loop over the stage's objects.
    void Update() override;
    // The pair loop over the given objects, in order.
    void TestAgainst(const std::vector<std::shared_ptr<GameObject>>& objects);
    void LateUpdate() override;
    // Draws nothing itself: while the draw flag is on (the kinds switch it off at creation) the
    // game object draws the volume's debug wireframe through the renderer right after this.
    void Draw() override {}
    // The registered mesh of the wireframe.
    const std::wstring& GetDebugMeshKey() const;

protected:
    // The pair loop's broad phase: what a kind's swept tests can reach in this frame, from the
    // owner's current and before-frame poses. Every swept test moves a ball (a sphere collider, or
    // the bounding sphere a box is tried with first) from its before pose by the pair's relative
    // move, grown by half that move, against the other's current volume; a hit lies inside that
    // first try. Split into the partners' own moves, the ball around the mover's midway point,
    // grown by half its own move, then meets the target's current volume carried on by half the
    // target's move and grown by half of it. Pairs whose boxes stay apart cannot hit, so skipping
    // them leaves every result as the full walk has it.
    enum class SweepShape { Unbounded, Sphere, Box };
    struct SweepBounds {
        // Unbounded: always tested (capsules, other kinds, poses not finite or too large to trust).
        SweepShape m_Shape = SweepShape::Unbounded;
        // The mover's ball and the target's volume, as boxes widened for rounding.
        Vector3 m_MoverMin{};
        Vector3 m_MoverMax{};
        Vector3 m_TargetMin{};
        Vector3 m_TargetMax{};
    };
    // A kind's bounds for the given pose of its owner. A kind whose swept tests reach further than
    // the ball above must stay unbounded.
    virtual const SweepBounds& GetSweepBounds(const Transform& transform) const;
    // Fills the bounds of a mover's ball and a target's box; unbounded when a number is not finite
    // or too large for the tests' squares.
    static void SetSweepBounds(SweepShape shape, const Vector3& moverCentre, float moverRadius,
                               const Vector3& targetCentre, const Vector3& targetHalfSize,
                               SweepBounds& bounds);
    // Whether the make size and the two world matrices differ, bit for bit, from those of the last
    // call that answered true: the kinds keep their volumes until then.
    bool PoseChanged(const Transform& transform, float makeSize) const;

    // A hit `time` seconds into a frame of `frameSeconds`: this object is rewound to that moment
    // with the frame the sweep used, and remembers the other.
    void RecordHit(const std::shared_ptr<GameObject>& other, float time, float frameSeconds);
    void SetDebugMeshKey(const std::wstring& key);
    // The uniform scaling by the make size, then the world matrix.
    static Matrix4 ScaleByMakeSize(float makeSize, const Matrix4& world);

private:
    // Whether this collider's swept tests against the other's can hit, by their bounds.
    static bool MayMeet(const SweepBounds& own, const SweepBounds& other);
    void SendEvents(bool queued);

    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
