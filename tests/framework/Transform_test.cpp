/*
 * Checks how a transform turns position, scale, rotation and an optional parent into its local and
 * world matrices, and how those values survive parenting changes, the orbit flag and the loss of
 * its owner or parent. Place builds each object with its pose already set. A snapshot of the
 * "before" pose, taken either by SnapshotBefore or by the first component update, lets
 * RewindToTime blend back toward that start of the frame. Each test builds fresh objects. Only the
 * rewind test that reads the frame length runs inside a headless game.
 */
#include "framework/Transform.h"

#include "framework/GameObject.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tessera {
namespace {

// Composed matrices and quaternions pick up rounding, so derived values are compared within this
// bound, while values set directly are compared exactly.
constexpr float kTolerance = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Rotations equal up to sign.
void ExpectSameRotation(const Quat4& actual, const Quat4& expected) {
    // q and -q give the same rotation, so for unit quaternions |dot| is 1 exactly when the two
    // rotations match.
    const float dot = Dot(actual, expected);
    EXPECT_NEAR(std::fabs(dot), 1.0f, kTolerance)
        << actual.x << " " << actual.y << " " << actual.z << " " << actual.w;
}

// A rotation about the y axis alone, given as an Euler triple with only its y component set.
Quat4 Yaw(float radians) {
    return Quat4::FromEulerAngles(Vector3(0.0f, radians, 0.0f));
}

// The matrices keep translation in the fourth row, _41 to _43.
Vector3 Translation(const Matrix4& m) {
    return Vector3(m._41, m._42, m._43);
}

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;

// The object is returned along with its transform because a transform whose owner has been
// released no longer rebuilds (see OwnerGone).
struct Placed {
    std::shared_ptr<GameObject> object;
    std::shared_ptr<Transform> transform;
};

// Scale, rotation and position are set in that order on a fresh object, so the default argument
// gives an unscaled, unrotated object at the given position.
Placed Place(const Vector3& position, const Vector3& scale = Vector3(1.0f, 1.0f, 1.0f),
             const Quat4& rotation = Quat4()) {
    const auto object = CreateObject<GameObject>(nullptr);
    const auto transform = object->GetComponent<Transform>();
    transform->SetScale(scale);
    transform->SetRotation(rotation);
    transform->SetPosition(position);
    return {object, transform};
}

// A fresh transform has identity matrices, unit scale, identity rotation, a zero position, no
// parent and orbit off.
TEST(Transform, NewTransformDefaults) {
    const auto object = CreateObject<GameObject>(nullptr);
    const auto t = object->GetComponent<Transform>();
    EXPECT_EQ(t->GetWorldMatrix(), Matrix4());
    EXPECT_EQ(t->GetLocalMatrix(), Matrix4());
    EXPECT_EQ(t->GetBeforeWorldMatrix(), Matrix4());
    EXPECT_EQ(t->GetScale(), Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(t->GetQuaternion(), Quat4());
    EXPECT_EQ(t->GetLocalQuaternion(), Quat4());
    EXPECT_EQ(t->GetPosition(), Vector3());
    EXPECT_EQ(t->GetLocalPosition(), Vector3());
    EXPECT_FALSE(t->GetParent());
    EXPECT_FALSE(t->IsOrbit());
}

TEST(Transform, PositionWithoutParentIsTheWorldPosition) {
    const auto placed = Place(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(placed.transform->GetPosition(), Vector3(1.0f, 2.0f, 3.0f));
    const Matrix4& world = placed.transform->GetWorldMatrix();
    EXPECT_EQ(Translation(world), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(world._44, 1.0f);
}

// Worked case: a point at (0, 0, 5) with a quarter yaw stays at (0, 0, 5) when the rotation is
// applied about the object. In orbit mode it is turned about the origin to (5, 0, 0).
TEST(Transform, OrbitSwingsThePositionAboutTheOrigin) {
    // Without a parent the world values are the local ones, so only the matrix shows the swing;
    // under a parent the world position is read from the composed matrix.
    const struct {
        bool orbit;
        bool parented;
        Vector3 matrixTranslation;
        Vector3 position;
    } cases[] = {
        {true, false, Vector3(5.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 5.0f)},
        {false, false, Vector3(0.0f, 0.0f, 5.0f), Vector3(0.0f, 0.0f, 5.0f)},
        {true, true, Vector3(5.0f, 0.0f, 0.0f), Vector3(5.0f, 0.0f, 0.0f)},
        {false, true, Vector3(0.0f, 0.0f, 5.0f), Vector3(0.0f, 0.0f, 5.0f)},
    };
    // The parent is at the origin and unrotated, so parenting changes only where the world
    // position is read from, not the numbers.
    const auto origin = Place(Vector3());
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "orbit " << c.orbit << ", parented " << c.parented);
        // Each case gets a new object, so no orbit flag or parent carries over from the case
        // before.
        const auto placed = Place(Vector3(0.0f, 0.0f, 5.0f), Vector3(1.0f, 1.0f, 1.0f), Yaw(kQuarterTurn));
        if (c.parented) {
            placed.transform->SetParent(origin.object);
        }
        placed.transform->SetOrbit(c.orbit);
        // The matrix is rebuilt after the orbit flag and the parent change, before it is read.
        placed.transform->UpdateMatrix();
        ExpectNear(Translation(placed.transform->GetWorldMatrix()), c.matrixTranslation);
        ExpectNear(placed.transform->GetPosition(), c.position);
    }
}

// Worked case: the parent is at x = 10 with scale 2, and the child sits one world unit beyond it,
// which is half a unit in the parent's frame. When the parent moves to x = 11, the child lands at
// 11 + 2 * 0.5 = 12.
TEST(Transform, ChildOfAScaledParentKeepsItsWorldPoseAndOwnScale) {
    const auto parent = Place(Vector3(10.0f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f));
    const auto child = Place(Vector3(11.0f, 0.0f, 0.0f));
    child.transform->SetParent(parent.object);
    EXPECT_EQ(child.transform->GetParent(), parent.object);
    ExpectNear(child.transform->GetPosition(), Vector3(11.0f, 0.0f, 0.0f));
    // The child's world scale stays 1 even though its parent doubles, so parenting folds the
    // parent's scale into the child's local values.
    ExpectNear(child.transform->GetWorldMatrix().GetScale(), Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(child.transform->GetScale(), Vector3(1.0f, 1.0f, 1.0f));

    parent.transform->SetPosition(Vector3(11.0f, 0.0f, 0.0f));
    // The child is rebuilt explicitly after its parent moves, so its new world position comes from
    // the parent's new matrix.
    child.transform->UpdateMatrix();
    ExpectNear(child.transform->GetPosition(), Vector3(12.0f, 0.0f, 0.0f));
}

// A rotated, scaled parent and a child with non-uniform scale and a rotation about all three axes
// make any leak of the parent's pose into the child's world pose show up.
TEST(Transform, ParentingAndUnparentingKeepTheWorldPose) {
    const auto parent = Place(Vector3(3.0f, -1.0f, 2.0f), Vector3(1.5f, 1.5f, 1.5f), Yaw(0.7f));
    const Quat4 childRotation = Quat4::FromEulerAngles(Vector3(0.3f, -0.4f, 0.2f));
    const auto child = Place(Vector3(-2.0f, 4.0f, 1.0f), Vector3(0.5f, 2.0f, 1.0f), childRotation);

    child.transform->SetParent(parent.object);
    ExpectNear(child.transform->GetPosition(), Vector3(-2.0f, 4.0f, 1.0f));
    ExpectSameRotation(child.transform->GetQuaternion(), childRotation);
    EXPECT_EQ(child.transform->GetScale(), Vector3(0.5f, 2.0f, 1.0f));

    child.transform->RemoveParent();
    EXPECT_FALSE(child.transform->GetParent());
    ExpectNear(child.transform->GetPosition(), Vector3(-2.0f, 4.0f, 1.0f));
    ExpectSameRotation(child.transform->GetQuaternion(), childRotation);

    // An empty parent removes; a second parent replaces the first.
    const auto other = Place(Vector3(0.0f, 5.0f, 0.0f));
    child.transform->SetParent(parent.object);
    child.transform->SetParent(other.object);
    EXPECT_EQ(child.transform->GetParent(), other.object);
    ExpectNear(child.transform->GetPosition(), Vector3(-2.0f, 4.0f, 1.0f));
    // A null parent behaves like RemoveParent: the world pose is kept.
    child.transform->SetParent(nullptr);
    EXPECT_FALSE(child.transform->GetParent());
    ExpectNear(child.transform->GetPosition(), Vector3(-2.0f, 4.0f, 1.0f));
}

TEST(Transform, SettersUnderAParent) {
    const auto parent = Place(Vector3(5.0f, 0.0f, 0.0f));
    const auto child = Place(Vector3(6.0f, 1.0f, 0.0f));
    child.transform->SetParent(parent.object);

    // An unrotated parent: the new world position is the one asked for.
    child.transform->SetPosition(Vector3(7.0f, 2.0f, 3.0f));
    ExpectNear(child.transform->GetPosition(), Vector3(7.0f, 2.0f, 3.0f));
    // Under an unrotated, unscaled parent at (5, 0, 0), the local position is the world one minus
    // the parent's: (7, 2, 3) - (5, 0, 0).
    ExpectNear(child.transform->GetLocalPosition(), Vector3(2.0f, 2.0f, 3.0f));

    // A world rotation set under a rotated parent comes out as asked.
    parent.transform->SetRotation(Yaw(kQuarterTurn));
    // The child is rebuilt so that its world rotation reflects the parent's quarter yaw before
    // SetRotation reads it.
    child.transform->UpdateMatrix();
    const Quat4 wanted = Quat4::FromEulerAngles(Vector3(0.2f, 0.1f, 0.0f));
    child.transform->SetRotation(wanted);
    ExpectSameRotation(child.transform->GetQuaternion(), wanted);

    // Under a rotated parent the move is added to the local position unturned, so it comes out
    // turned by the parent: +x in the parent's frame is -z in the world after a quarter yaw.
    const Vector3 before = child.transform->GetPosition();
    child.transform->SetPosition(before + Vector3(1.0f, 0.0f, 0.0f));
    ExpectNear(child.transform->GetPosition(), before + Vector3(0.0f, 0.0f, -1.0f));
}

// The share is time divided by the frame length 0.1, held within 0 to 1. For example, 0.025 gives
// 0.25, while -0.5 and 3.0 hit the ends. Position, the x scale (1 to 3) and the yaw (0 to 1) all
// move by that share.
TEST(Transform, RewindMovesBetweenTheFramesStartAndEnd) {
    const Vector3 startPosition(0.0f, 0.0f, 0.0f);
    const Vector3 endPosition(4.0f, 2.0f, -6.0f);
    const struct {
        float time;
        float share;
    } cases[] = {{0.0f, 0.0f}, {-0.5f, 0.0f}, {0.025f, 0.25f}, {0.05f, 0.5f}, {0.1f, 1.0f}, {3.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        const auto placed = Place(startPosition, Vector3(1.0f, 1.0f, 1.0f), Yaw(0.0f));
        // The snapshot records the start pose; the three setters after it make the end pose that
        // the rewind blends back from.
        placed.transform->SnapshotBefore();
        placed.transform->SetScale(Vector3(3.0f, 1.0f, 1.0f));
        placed.transform->SetRotation(Yaw(1.0f));
        placed.transform->SetPosition(endPosition);
        placed.transform->RewindToTime(c.time, 0.1f);
        ExpectNear(placed.transform->GetPosition(), startPosition + (endPosition - startPosition) * c.share);
        EXPECT_NEAR(placed.transform->GetScale().x, 1.0f + 2.0f * c.share, kTolerance);
        ExpectSameRotation(placed.transform->GetQuaternion(), Yaw(c.share));
    }
}

// With no frame length passed, the rewind uses the game's last step: 0.01 / 0.02 gives half of the
// move from 0 to 10.
TEST(Transform, RewindReadsTheLengthOfTheGamesFrame) {
    testing::HeadlessGame game({.variableStep = true});
    game.StepSeconds(0.02);
    const auto placed = Place(Vector3());
    placed.transform->SnapshotBefore();
    placed.transform->SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    placed.transform->RewindToTime(0.01f);
    ExpectNear(placed.transform->GetPosition(), Vector3(5.0f, 0.0f, 0.0f));
}

// The first component update copies the current world matrix, position and scale into the before
// pose.
TEST(Transform, FirstUpdateTakesTheBeforePose) {
    const auto placed = Place(Vector3(1.0f, 2.0f, 3.0f), Vector3(2.0f, 2.0f, 2.0f), Yaw(0.5f));
    placed.object->UpdateComponents();
    EXPECT_EQ(placed.transform->GetBeforeWorldMatrix(), placed.transform->GetWorldMatrix());
    EXPECT_EQ(placed.transform->GetBeforePosition(), placed.transform->GetPosition());
    EXPECT_EQ(placed.transform->GetBeforeScale(), placed.transform->GetScale());

    // Only the first: later updates leave the before pose to the stage's snapshot.
    placed.transform->SetPosition(Vector3(9.0f, 9.0f, 9.0f));
    placed.object->UpdateComponents();
    EXPECT_EQ(placed.transform->GetBeforePosition(), Vector3(1.0f, 2.0f, 3.0f));
}

// Once the scope ends, only the transform is still held. Its owner is released, so SetPosition
// leaves the position at (1, 0, 0), and SnapshotBefore throws BaseException.
TEST(Transform, OwnerGone) {
    std::shared_ptr<Transform> transform;
    {
        const auto placed = Place(Vector3(1.0f, 0.0f, 0.0f));
        transform = placed.transform;
    }
    // Rebuilding quietly does nothing; the snapshot reports the missing owner.
    transform->SetPosition(Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(transform->GetPosition(), Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_THROW(transform->SnapshotBefore(), BaseException);
}

// The parent is released at the end of the scope. The child's local position, 2 - 1 = 1, is then
// read as its world position.
TEST(Transform, ParentGoneCountsAsNoParent) {
    const auto child = Place(Vector3(2.0f, 0.0f, 0.0f));
    {
        const auto parent = Place(Vector3(1.0f, 0.0f, 0.0f));
        child.transform->SetParent(parent.object);
    }
    EXPECT_FALSE(child.transform->GetParent());
    child.transform->UpdateMatrix();
    // The local position (1, 0, 0) now stands alone.
    ExpectNear(child.transform->GetPosition(), Vector3(1.0f, 0.0f, 0.0f));
}

} // namespace
} // namespace tessera
