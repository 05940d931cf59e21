/*
 * Tests the collision-volume helpers: building boxes and capsules from a transform matrix,
 * closest-point and squared-distance queries, snapping a direction onto a box axis, static overlap
 * tests, and sweeps that report the first contact time of a volume moving at constant velocity.
 * Box and MatrixFromRows build the inputs. The table-driven tests run each case under SCOPED_TRACE
 * so a failure names its case. Overlap and segment tests run every case in both argument orders,
 * so a result that depends on which side comes first fails. Sweeps are checked through ExpectSweep
 * against a window of accepted contact times.
 */
#include "physics/CollisionVolumes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tessera {
namespace {

constexpr float kPi = 3.14159265358979f;

// Compares component by component with an absolute tolerance, loose enough for values such as
// sqrt(0.5) that come out of cos and sin.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A box of the given half sizes at center, turned by angle about the y axis (x towards -z).
OBB Box(const Vector3& center, const Vector3& half, float yaw = 0.0f) {
    // With yaw 0 the rotation rows stay as a default OBB holds them, and the plain cases below
    // treat them as the world axes.
    OBB b;
    b.m_Center = center;
    b.m_Size = half;
    if (yaw != 0.0f) {
        const float c = std::cos(yaw);
        const float s = std::sin(yaw);
        // Row 0 is the box's own x axis and row 2 its z axis, while row 1 stays y. At yaw pi/4, x
        // becomes (0.707, 0, -0.707) and z becomes (0.707, 0, 0.707).
        b.m_Rot[0] = Vector3(c, 0.0f, -s);
        b.m_Rot[2] = Vector3(s, 0.0f, c);
    }
    return b;
}

// Rows 0 to 2 carry the scaled axes with w 0, and row 3 carries the translation with w 1, which is
// where the OBB and CAPSULE constructors read the position from.
Matrix4 MatrixFromRows(const Vector3& r0, const Vector3& r1, const Vector3& r2, const Vector3& r3) {
    Matrix4 m;
    const Vector3 rows[4] = {r0, r1, r2, r3};
    for (int r = 0; r < 4; ++r) {
        m.SetRow(r, Float4(rows[r].x, rows[r].y, rows[r].z, r == 3 ? 1.0f : 0.0f));
    }
    return m;
}

TEST(CollisionVolumes, ObbFromMatrixTurnsScaleIntoSize) {
    // Scale (2, 4, 6), a quarter turn about y, moved to (1, 2, 3).
    const Matrix4 m = MatrixFromRows(Vector3(0.0f, 0.0f, -2.0f), Vector3(0.0f, 4.0f, 0.0f),
                                     Vector3(6.0f, 0.0f, 0.0f), Vector3(1.0f, 2.0f, 3.0f));
    // The half size is size times the axis length over 2: 1 * 2 / 2 = 1, 1 * 4 / 2 = 2, 1 * 6 / 2
    // = 3. Each rotation row is its axis row divided by its length, so (0, 0, -2) becomes (0, 0,
    // -1).
    const OBB b(Vector3(1.0f, 1.0f, 1.0f), m);
    ExpectNear(b.m_Center, Vector3(1.0f, 2.0f, 3.0f));
    ExpectNear(b.m_Size, Vector3(1.0f, 2.0f, 3.0f));
    ExpectNear(b.m_Rot[0], Vector3(0.0f, 0.0f, -1.0f));
    ExpectNear(b.m_Rot[1], Vector3(0.0f, 1.0f, 0.0f));
    ExpectNear(b.m_Rot[2], Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(b.IsAxisAligned());

    const OBB sized(Vector3(2.0f, 2.0f, 2.0f), Matrix4());
    ExpectNear(sized.m_Size, Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(sized.IsAxisAligned());

    // GetRotation puts the rotation rows into a matrix with no translation: _13 is m_Rot[0].z and
    // _31 is m_Rot[2].x.
    const Matrix4 r = b.GetRotation();
    EXPECT_FLOAT_EQ(r._13, -1.0f);
    EXPECT_FLOAT_EQ(r._31, 1.0f);
    EXPECT_FLOAT_EQ(r._41, 0.0f);
    EXPECT_FLOAT_EQ(r._44, 1.0f);
}

TEST(CollisionVolumes, CapsuleFromMatrixPlacesItsPoints) {
    const Matrix4 m = MatrixFromRows(Vector3(2.0f, 0.0f, 0.0f), Vector3(0.0f, 2.0f, 0.0f),
                                     Vector3(0.0f, 0.0f, 2.0f), Vector3(0.0f, 5.0f, 0.0f));
    // The radius and both points go through the matrix. The radius is 0.5 * 2 = 1, and (0, -1, 0)
    // * 2 + (0, 5, 0) gives (0, 3, 0). The bounding radius of 3 is half the 4-unit spine plus the
    // radius 1.
    const CAPSULE c(0.5f, Vector3(0.0f, -1.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), m);
    EXPECT_FLOAT_EQ(c.m_Radius, 1.0f);
    ExpectNear(c.m_PointBottom, Vector3(0.0f, 3.0f, 0.0f));
    ExpectNear(c.m_PointTop, Vector3(0.0f, 7.0f, 0.0f));
    EXPECT_FLOAT_EQ(c.GetBoundingRadius(), 3.0f);
}

TEST(CollisionVolumes, ClosestPointsAndDistances) {
    const OBB turned = Box(Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), kPi / 4.0f);
    Vector3 q;
    // Inside: the point itself.
    ClosestPointOnObb(Vector3(0.2f, -0.3f, 0.4f), turned, q);
    ExpectNear(q, Vector3(0.2f, -0.3f, 0.4f));
    // Far out along the turned x axis: the face centre on that axis.
    ClosestPointOnObb(Vector3(5.0f, 0.0f, -5.0f), turned, q);
    ExpectNear(q, Vector3(std::sqrt(0.5f), 0.0f, -std::sqrt(0.5f)));

    const AABB box(Vector3(-1.0f, -2.0f, -3.0f), Vector3(1.0f, 2.0f, 3.0f));
    // Each coordinate clamps into the box: 5 becomes 1, -5 becomes -2, and 0.5 stays. The squared
    // gap is 4^2 + 3^2 = 25.
    ClosestPointOnAabb(Vector3(5.0f, -5.0f, 0.5f), box, q);
    ExpectNear(q, Vector3(1.0f, -2.0f, 0.5f));
    EXPECT_FLOAT_EQ(SqDistPointAabb(Vector3(5.0f, -5.0f, 0.5f), box), 16.0f + 9.0f);
    EXPECT_FLOAT_EQ(SqDistPointAabb(Vector3(0.0f, 0.0f, 0.0f), box), 0.0f);

    const Vector3 a(0.0f, 0.0f, 0.0f);
    const Vector3 b(2.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(SqDistPointSegment(a, b, Vector3(-3.0f, 4.0f, 0.0f)), 25.0f); // before a
    EXPECT_FLOAT_EQ(SqDistPointSegment(a, b, Vector3(5.0f, 0.0f, 4.0f)), 25.0f);  // beyond b
    EXPECT_FLOAT_EQ(SqDistPointSegment(a, b, Vector3(1.0f, 3.0f, 0.0f)), 9.0f);   // beside it
    EXPECT_FLOAT_EQ(SqDistPointSegment(a, a, Vector3(0.0f, 3.0f, 0.0f)), 9.0f);   // a point

    float t = -1.0f;
    Vector3 d;
    // t is the projection divided by the length, 1.5 / 2 = 0.75, and the point is a + t(b - a).
    // Beyond b, 9 / 2 = 4.5 clamps to 1.
    ClosestPointOnSegment(Vector3(1.5f, 7.0f, 0.0f), a, b, t, d);
    EXPECT_FLOAT_EQ(t, 0.75f);
    ExpectNear(d, Vector3(1.5f, 0.0f, 0.0f));
    ClosestPointOnSegment(Vector3(9.0f, 0.0f, 0.0f), a, b, t, d);
    EXPECT_FLOAT_EQ(t, 1.0f);
    // A zero-length segment is its start point, not a division by zero.
    ClosestPointOnSegment(Vector3(1.0f, 1.0f, 1.0f), b, b, t, d);
    EXPECT_EQ(t, 0.0f);
    ExpectNear(d, b);

    // v - 2(v.n)n: the dot product is -2, so (1, -2, 0) + 4(0, 1, 0) = (1, 2, 0).
    ExpectNear(Reflect(Vector3(1.0f, -2.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)), Vector3(1.0f, 2.0f, 0.0f));
}

TEST(CollisionVolumes, SnapToObbAxis) {
    const OBB plain = Box(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.5f, 0.5f, 0.5f));
    const OBB turned = Box(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.5f, 0.5f, 0.5f), kPi / 4.0f);
    const float h = std::sqrt(0.5f);
    // box is a reference to plain or turned, both of which outlive the vector.
    struct Case {
        const char* name;
        const OBB& box;
        Vector3 n;
        Vector3 expected;
    };
    const std::vector<Case> cases = {
        {"near +x", plain, Vector3(0.9f, 0.3f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)},
        {"between x and y stays", plain, Vector3(0.7f, 0.7f, 0.0f), Vector3(0.7f, 0.7f, 0.0f)},
        {"near -x", plain, Vector3(-0.9f, 0.2f, 0.1f), Vector3(-1.0f, 0.0f, 0.0f)},
        {"straight down", plain, Vector3(0.0f, -1.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f)},
        {"near +z", plain, Vector3(0.4f, 0.0f, 0.9f), Vector3(0.0f, 0.0f, 1.0f)},
        {"turned box's x", turned, Vector3(0.6f, 0.0f, -0.8f), Vector3(h, 0.0f, -h)},
        {"turned box's -z", turned, Vector3(-0.8f, 0.0f, -0.6f), Vector3(-h, 0.0f, -h)},
        {"world x between turned axes", turned, Vector3(1.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding m with n lets the unchanged cases pass whether or not the call writes m when it
        // leaves the direction alone.
        Vector3 m = c.n;
        SnapToObbAxis(c.box, c.n, m);
        ExpectNear(m, c.expected);
    }
}

// Touching faces and edges count as overlap, while a 0.01 gap does not. The turned box's corner
// lies sqrt(0.5) = 0.707 from its centre along x, so from 1.2 it reaches 0.493, inside a's face at
// 0.5, and from 1.25 it only reaches 0.543.
TEST(CollisionVolumes, ObbOverlap) {
    const Vector3 half(0.5f, 0.5f, 0.5f);
    const OBB a = Box(Vector3(0.0f, 0.0f, 0.0f), half);
    struct Case {
        const char* name;
        OBB b;
        bool hit;
    };
    const std::vector<Case> cases = {
        {"face to face on x", Box(Vector3(1.0f, 0.0f, 0.0f), half), true},
        {"face to face on y", Box(Vector3(0.0f, -1.0f, 0.0f), half), true},
        {"gap on x", Box(Vector3(1.01f, 0.0f, 0.0f), half), false},
        {"edge to edge", Box(Vector3(1.0f, 1.0f, 0.0f), half), true},
        {"inside", Box(Vector3(0.1f, 0.0f, 0.0f), Vector3(0.1f, 0.1f, 0.1f)), true},
        // Turned by 45 degrees its corner reaches sqrt(0.5) from its centre.
        {"turned corner reaches", Box(Vector3(1.2f, 0.0f, 0.0f), half, kPi / 4.0f), true},
        {"turned corner short", Box(Vector3(1.25f, 0.0f, 0.0f), half, kPi / 4.0f), false},
        {"far off diagonal", Box(Vector3(3.0f, 0.0f, 3.0f), half, kPi / 4.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HitTestObbObb(a, c.b), c.hit);
        EXPECT_EQ(HitTestObbObb(c.b, a), c.hit);
    }
}

// The plain box's top is at y 0.5, and a segment that ends exactly on it counts as a hit. The
// diagonal runs along x + y = 2, above the corner at (1, 0.5). The turned box's corner reaches x =
// sqrt(2): at x 1.2 the segment's local x and z are both 0.85, inside the box, while at 1.5 they
// are 1.06, outside it.
TEST(CollisionVolumes, SegmentAgainstObb) {
    const OBB plain = Box(Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.5f, 1.0f));
    const OBB turned = Box(Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.5f, 1.0f), kPi / 4.0f);
    struct Case {
        const char* name;
        const OBB& box;
        Vector3 p0;
        Vector3 p1;
        bool hit;
    };
    const std::vector<Case> cases = {
        {"probe reaching the top", plain, Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.4f, 0.0f), true},
        {"probe short of the top", plain, Vector3(0.0f, 1.5f, 0.0f), Vector3(0.0f, 0.6f, 0.0f), false},
        {"probe ending on the face", plain, Vector3(0.0f, 1.5f, 0.0f), Vector3(0.0f, 0.5f, 0.0f), true},
        {"beside the box", plain, Vector3(1.5f, 1.0f, 0.0f), Vector3(1.5f, -1.0f, 0.0f), false},
        {"through the middle", plain, Vector3(-5.0f, 0.0f, 0.0f), Vector3(5.0f, 0.0f, 0.0f), true},
        {"diagonal missing a corner", plain, Vector3(0.5f, 1.5f, 0.0f), Vector3(1.5f, 0.5f, 0.0f), false},
        {"through the turned corner", turned, Vector3(1.2f, -1.0f, 0.0f), Vector3(1.2f, 1.0f, 0.0f), true},
        {"beyond the turned corner", turned, Vector3(1.5f, -1.0f, 0.0f), Vector3(1.5f, 1.0f, 0.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HitTestSegmentObb(c.p0, c.p1, c.box), c.hit);
        EXPECT_EQ(HitTestSegmentObb(c.p1, c.p0, c.box), c.hit);
    }
}

// The spine runs from (0, 0, 0) to (0, 2, 0). The sphere hits when its centre is nearer the spine
// than 0.5 + 1 = 1.5. The reported point is the spine point moved out by the capsule radius
// towards the sphere: 1.4 away gives (0.5, 1, 0), and above the top it gives (0, 2.5, 0).
TEST(CollisionVolumes, CapsuleTests) {
    CAPSULE c;
    c.m_Radius = 0.5f;
    c.m_PointBottom = Vector3(0.0f, 0.0f, 0.0f);
    c.m_PointTop = Vector3(0.0f, 2.0f, 0.0f);
    Vector3 point;
    EXPECT_TRUE(HitTestSphereCapsule(SPHERE(Vector3(1.4f, 1.0f, 0.0f), 1.0f), c, point));
    ExpectNear(point, Vector3(0.5f, 1.0f, 0.0f));
    EXPECT_FALSE(HitTestSphereCapsule(SPHERE(Vector3(1.6f, 1.0f, 0.0f), 1.0f), c, point));
    EXPECT_TRUE(HitTestSphereCapsule(SPHERE(Vector3(0.0f, 3.4f, 0.0f), 1.0f), c, point));
    ExpectNear(point, Vector3(0.0f, 2.5f, 0.0f));

    // A box under the capsule: the nearer end sweeps towards the farther one.
    const OBB floor = Box(Vector3(0.0f, -1.0f, 0.0f), Vector3(2.0f, 0.5f, 2.0f));
    EXPECT_TRUE(HitTestCapsuleObb(c, floor, point));
    ExpectNear(point, Vector3(0.0f, -0.5f, 0.0f));
    const OBB aside = Box(Vector3(3.0f, 1.0f, 0.0f), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(HitTestCapsuleObb(c, aside, point));
    // The point is still written on a miss. Here it is the box face point level with the middle of
    // the spine, 2.5 from a capsule that only reaches 0.5.
    ExpectNear(point, Vector3(2.5f, 1.0f, 0.0f));
}

// Each sweep moves a volume at constant velocity from time 0 over [0, t1].
struct SweepCase {
    std::string name;
    bool hit;
    float minTime;
    float maxTime;
};

void ExpectSweep(const SweepCase& c, bool hit, float time) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hit, c.hit);
    if (hit && c.hit) {
        EXPECT_GE(time, c.minTime);
        EXPECT_LE(time, c.maxTime);
    }
}

TEST(CollisionVolumes, SweptSpheres) {
    const SPHERE mover(Vector3(0.0f, 0.0f, 0.0f), 1.0f);
    const Vector3 closing(2.0f, 0.0f, 0.0f);
    float t = -1.0f;

    // Radius 1 each, 3 apart, closing at 2 units per second: contact at 0.5.
    bool hit = SweepSphereSphere(mover, closing, 0.0f, SPHERE(Vector3(3.0f, 0.0f, 0.0f), 1.0f), 1.0f, t);
    ExpectSweep({"sphere", true, 0.495f, 0.5f}, hit, t);
    hit = SweepSphereSphere(mover, closing, 0.0f, SPHERE(Vector3(3.0f, 2.5f, 0.0f), 1.0f), 1.0f, t);
    ExpectSweep({"sphere passing by", false, 0.0f, 0.0f}, hit, t);
    // The centres are 1.5 apart, less than the radius sum of 2, so the sphere overlaps at time 0.
    hit = SweepSphereSphere(mover, closing, 0.0f, SPHERE(Vector3(1.5f, 0.0f, 0.0f), 1.0f), 1.0f, t);
    ExpectSweep({"sphere already overlapping", true, 0.0f, 0.0f}, hit, t);
    hit = SweepSphereSphere(mover, Vector3(0.0f, 0.0f, 0.0f), 0.0f, SPHERE(Vector3(3.0f, 0.0f, 0.0f), 1.0f),
                            1.0f, t);
    ExpectSweep({"sphere standing still", false, 0.0f, 0.0f}, hit, t);
    // The mover is placed at time 0 even with a start of 0.25, so the start only trims the
    // searched interval and contact is still at 0.5.
    hit = SweepSphereSphere(mover, closing, 0.25f, SPHERE(Vector3(3.0f, 0.0f, 0.0f), 1.0f), 1.0f, t);
    ExpectSweep({"sphere from a later start", true, 0.495f, 0.5f}, hit, t);

    // The same geometry against a box face at x = 2 in each form of box.
    const Vector3 half(0.5f, 0.5f, 0.5f);
    // The box's face is at 2.5 - 0.5 = 2, the sphere's front at 1, so a gap of 1 at 2 units per
    // second gives 0.5. The box above has its bottom at 1.1, beyond the radius.
    hit = SweepSphereObb(mover, closing, 0.0f, Box(Vector3(2.5f, 0.0f, 0.0f), half), 1.0f, t);
    ExpectSweep({"oriented box", true, 0.495f, 0.5f}, hit, t);
    hit = SweepSphereAabb(mover, closing, 0.0f, AABB(Vector3(2.0f, -0.5f, -0.5f), Vector3(3.0f, 0.5f, 0.5f)),
                          1.0f, t);
    ExpectSweep({"aligned box", true, 0.495f, 0.5f}, hit, t);
    hit = SweepSphereObb(mover, closing, 0.0f, Box(Vector3(2.5f, 1.6f, 0.0f), half), 1.0f, t);
    ExpectSweep({"box above the path", false, 0.0f, 0.0f}, hit, t);
    CAPSULE pole;
    pole.m_Radius = 0.5f;
    pole.m_PointBottom = Vector3(2.5f, -1.0f, 0.0f);
    pole.m_PointTop = Vector3(2.5f, 1.0f, 0.0f);
    hit = SweepSphereCapsule(mover, closing, 0.0f, pole, 1.0f, t);
    ExpectSweep({"capsule", true, 0.495f, 0.5f}, hit, t);
}

TEST(CollisionVolumes, SweepCatchesAThinBoxCrossedInOneFrame) {
    // At 60 units per second a ball of radius 0.05 crosses a wall 0.02 thick within one frame: no
    // sampled pose touches it, but the swept bounds do.
    const float frame = 1.0f / 60.0f;
    const SPHERE ball(Vector3(-0.5f, 0.0f, 0.0f), 0.05f);
    const Vector3 v(60.0f, 0.0f, 0.0f);
    const OBB wall = Box(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.01f, 1.0f, 1.0f));
    const AABB alignedWall(Vector3(-0.01f, -1.0f, -1.0f), Vector3(0.01f, 1.0f, 1.0f));
    // The ball's front starts at -0.45 and the wall's face is at -0.01, so a gap of 0.44 at 60
    // units per second gives 0.44 / 60. The brick's front face starts at the same place.
    const float contact = 0.44f / 60.0f;
    float t = -1.0f;
    bool hit = SweepSphereObb(ball, v, 0.0f, wall, frame, t);
    ExpectSweep({"oriented wall", true, contact - 0.005f, contact}, hit, t);
    hit = SweepSphereAabb(ball, v, 0.0f, alignedWall, frame, t);
    ExpectSweep({"aligned wall", true, contact - 0.005f, contact}, hit, t);

    const OBB brick = Box(Vector3(-0.5f, 0.0f, 0.0f), Vector3(0.05f, 0.05f, 0.05f));
    hit = SweepObbObb(brick, v, wall, frame, t);
    ExpectSweep({"box through the wall", true, contact - 0.005f, contact}, hit, t);
}

TEST(CollisionVolumes, SweptBoxes) {
    const Vector3 half(0.5f, 0.5f, 0.5f);
    const OBB a = Box(Vector3(0.0f, 0.0f, 0.0f), half);
    float t = -1.0f;
    // The faces start at 0.5 and 1.5, a gap of 1 at speed 2. The second box touches at the start,
    // giving 0, and the upward mover never closes the x gap.
    bool hit = SweepObbObb(a, Vector3(2.0f, 0.0f, 0.0f), Box(Vector3(2.0f, 0.0f, 0.0f), half), 1.0f, t);
    ExpectSweep({"box into box", true, 0.495f, 0.5f}, hit, t);
    hit = SweepObbObb(a, Vector3(2.0f, 0.0f, 0.0f), Box(Vector3(1.0f, 0.0f, 0.0f), half), 1.0f, t);
    ExpectSweep({"face touching at the start", true, 0.0f, 0.0f}, hit, t);
    hit = SweepObbObb(a, Vector3(0.0f, 2.0f, 0.0f), Box(Vector3(2.0f, 0.0f, 0.0f), half), 1.0f, t);
    ExpectSweep({"box moving away", false, 0.0f, 0.0f}, hit, t);

    // A long bar turned a quarter about y lies along z. Its bounds follow its own axes, so a box
    // beside it on x is not hit while one ahead of it on z is.
    const OBB bar = Box(Vector3(0.0f, 0.0f, 0.0f), Vector3(2.0f, 0.1f, 0.1f), kPi / 2.0f);
    const Vector3 slow(0.0f, 0.0f, 1.0f);
    hit = SweepObbObb(bar, slow, Box(Vector3(1.5f, 0.0f, 0.5f), Vector3(0.2f, 0.2f, 0.2f)), 1.0f, t);
    ExpectSweep({"turned bar, box beside it", false, 0.0f, 0.0f}, hit, t);
    hit = SweepObbObb(bar, slow, Box(Vector3(0.0f, 0.0f, 2.2f), Vector3(0.1f, 0.1f, 0.1f)), 1.0f, t);
    ExpectSweep({"turned bar, box ahead of it", true, 0.095f, 0.1f}, hit, t);

    CAPSULE pole;
    pole.m_Radius = 0.5f;
    pole.m_PointBottom = Vector3(0.0f, -1.0f, 0.0f);
    pole.m_PointTop = Vector3(0.0f, 1.0f, 0.0f);
    hit =
        SweepCapsuleObb(pole, Vector3(2.0f, 0.0f, 0.0f), 0.0f, Box(Vector3(2.0f, 0.0f, 0.0f), half), 1.0f, t);
    ExpectSweep({"capsule into box", true, 0.49f, 0.5f}, hit, t);
    hit =
        SweepCapsuleObb(pole, Vector3(2.0f, 0.0f, 0.0f), 0.0f, Box(Vector3(2.0f, 3.0f, 0.0f), half), 1.0f, t);
    ExpectSweep({"capsule under a box", false, 0.0f, 0.0f}, hit, t);
}

} // namespace
} // namespace tessera
