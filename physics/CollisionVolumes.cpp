/*
 * Geometry for the colliders: the box and capsule volumes, closest points and squared distances,
 * overlap tests and time sweeps. OBB keeps a centre, three unit axes and half sizes, and the box
 * overlap tests use separating axes. Every sweep moves shape a at velocity v from t0 to t1 against
 * a fixed b and hands a grown-shape test to Halve, which bisects the interval and returns the
 * earliest start time whose interval may touch. SweepObbObb culls with a bounding sphere before
 * halving, and HitTestCapsuleObb is itself a sphere sweep along the segment.
 */
#include "physics/CollisionVolumes.h"

#include <algorithm>
#include <cmath>

namespace tessera {

namespace {

// Keeps a zero divisor in the overlap tests from turning a parallel pair into a false miss.
constexpr float kTinyEpsilon = 1.175494e-37f;
// Intervals shorter than this are not halved any further.
constexpr float kSweepResolution = 0.005f;

// Rows 0 to 2 hold the box axes scaled by size and row 3 the position, as the OBB constructor
// reads them.
Vector3 Row(const Matrix4& m, int r) {
    return Vector3(m.GetRow(r));
}

// The halving shared by every sweep. touches(mid, g) says whether a's motion over an interval,
// bounded by a at time mid grown by g, touches b.
template <typename Touches>
bool Halve(const Touches& touches, float speed, float t0, float t1, float& outTime) {
    const float mid = (t0 + t1) * 0.5f;
    // grow is how far the mover travels in half the interval, so a shape at mid grown by it covers
    // every position over [t0, t1]: t0 = 0, t1 = 1 and speed 4 give mid 0.5 and grow 2.
    const float grow = (mid - t0) * speed;
    // A miss here rules out the whole interval.
    if (!touches(mid, grow)) {
        return false;
    }
    // The reported time is the short interval's start, so it can be up to kSweepResolution early.
    if (t1 - t0 < kSweepResolution) {
        outTime = t0;
        return true;
    }
    // Trying the first half before the second finds the earliest touching interval; a parent can
    // touch while neither child does, giving false.
    if (Halve(touches, speed, t0, mid, outTime)) {
        return true;
    }
    return Halve(touches, speed, mid, t1, outTime);
}

} // namespace

// Each row's length scales the given full size into a half size: size 1 and a row of length 4 give
// half size 2; a zero row leaves a zero axis.
OBB::OBB(const Vector3& size, const Matrix4& m) {
    m_Center = Row(m, 3);
    for (int i = 0; i < 3; ++i) {
        const Vector3 row = Row(m, i);
        const float len = row.Length();
        m_Size[i] = size[i] * len * 0.5f;
        m_Rot[i] = len > 0.0f ? row * (1.0f / len) : row;
    }
}

// Exact comparisons: any rounding in the axes makes the box count as rotated.
bool OBB::IsAxisAligned() const {
    return m_Rot[0].x == 1.0f && m_Rot[0].y == 0.0f && m_Rot[0].z == 0.0f && m_Rot[1].x == 0.0f &&
           m_Rot[1].y == 1.0f && m_Rot[1].z == 0.0f && m_Rot[2].x == 0.0f && m_Rot[2].y == 0.0f &&
           m_Rot[2].z == 1.0f;
}

Matrix4 OBB::GetRotation() const {
    Matrix4 r;
    for (int i = 0; i < 3; ++i) {
        r.SetRow(i, Float4(m_Rot[i].x, m_Rot[i].y, m_Rot[i].z, 0.0f));
    }
    return r;
}

// The radius scales by the matrix's x scale only, while both ends go through the full transform.
CAPSULE::CAPSULE(float radius, const Vector3& bottom, const Vector3& top, const Matrix4& m)
    : m_Radius(radius * m.GetScale().x), m_PointBottom(TransformPoint(bottom, m)),
      m_PointTop(TransformPoint(top, m)) {}

Vector3 CAPSULE::GetCenter() const {
    return (m_PointBottom + m_PointTop) * 0.5f;
}

// Half the segment plus the radius bounds the capsule from its centre.
float CAPSULE::GetBoundingRadius() const {
    return (m_PointTop - m_PointBottom).Length() * 0.5f + m_Radius;
}

// The offset is projected on each axis and clamped to that half size, so a point inside returns
// itself.
void ClosestPointOnObb(const Vector3& p, const OBB& b, Vector3& q) {
    const Vector3 d = p - b.m_Center;
    q = b.m_Center;
    for (int i = 0; i < 3; ++i) {
        const float half = b.m_Size[i];
        float dist = Dot(d, b.m_Rot[i]);
        if (dist > half) {
            dist = half;
        }
        if (dist < -half) {
            dist = -half;
        }
        q += b.m_Rot[i] * dist;
    }
}

void ClosestPointOnAabb(const Vector3& p, const AABB& b, Vector3& q) {
    q.x = std::min(std::max(p.x, b.m_Min.x), b.m_Max.x);
    q.y = std::min(std::max(p.y, b.m_Min.y), b.m_Max.y);
    q.z = std::min(std::max(p.z, b.m_Min.z), b.m_Max.z);
}

// Sums the squared excess outside each slab; the result is zero for a point inside or on the box.
float SqDistPointAabb(const Vector3& p, const AABB& b) {
    float sq = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float v = p[i];
        const float lo = b.m_Min[i];
        const float hi = b.m_Max[i];
        if (v < lo) {
            sq += (lo - v) * (lo - v);
        }
        if (v > hi) {
            sq += (v - hi) * (v - hi);
        }
    }
    return sq;
}

void ClosestPointOnSegment(const Vector3& c, const Vector3& a, const Vector3& b, float& t, Vector3& d) {
    const Vector3 ab = b - a;
    const float lenSq = Dot(ab, ab);
    // A segment of zero length is its start point.
    t = lenSq > 0.0f ? Dot(c - a, ab) / lenSq : 0.0f;
    // c = (3, 1, 0) on a = (0, 0, 0), b = (2, 0, 0) projects to t = 1.5, clamped to 1, giving d =
    // b.
    t = std::clamp(t, 0.0f, 1.0f);
    d = a + ab * t;
}

float SqDistPointSegment(const Vector3& a, const Vector3& b, const Vector3& c) {
    const Vector3 ab = b - a;
    const Vector3 ac = c - a;
    // e is the unnormalised projection of ac on ab; e <= 0 puts c before a and e >= |ab|^2 beyond
    // b.
    const float e = Dot(ac, ab);
    if (e <= 0.0f) {
        return Dot(ac, ac);
    }
    const float f = Dot(ab, ab);
    if (e >= f) {
        const Vector3 bc = c - b;
        return Dot(bc, bc);
    }
    // Pythagoras on the unnormalised projection: a = 0, b = (2, 0, 0), c = (1, 1, 0) give e = 2, f
    // = 4 and 2 - 4/4 = 1.
    return Dot(ac, ac) - e * e / f;
}

// Mirrors v across the plane of n when n has unit length.
Vector3 Reflect(const Vector3& v, const Vector3& n) {
    return v - n * (2.0f * Dot(v, n));
}

// Axes are tried in order, each positive then negative; n = (0.9, 0.3, 0) differs from an axis (1,
// 0, 0) by (-0.1, 0.3, 0) and snaps to it. With no axis near, m keeps its value, and n and m may
// be the same vector.
void SnapToObbAxis(const OBB& b, const Vector3& n, Vector3& m) {
    const auto near = [](const Vector3& d) {
        return std::fabs(d.x) <= 0.5f && std::fabs(d.y) <= 0.5f && std::fabs(d.z) <= 0.5f;
    };
    for (int i = 0; i < 3; ++i) {
        if (near(n - b.m_Rot[i])) {
            m = b.m_Rot[i];
            return;
        }
        if (near(n + b.m_Rot[i])) {
            m = -b.m_Rot[i];
            return;
        }
    }
}

bool HitTestObbObb(const OBB& a, const OBB& b) {
    const float ae[3] = {a.m_Size.x, a.m_Size.y, a.m_Size.z};
    const float be[3] = {b.m_Size.x, b.m_Size.y, b.m_Size.z};
    float R[3][3];
    float AbsR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // R expresses b's axes in a's frame and t the centre offset, so each axis test
            // compares projected radii with the projected distance.
            R[i][j] = Dot(a.m_Rot[i], b.m_Rot[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + kTinyEpsilon;
        }
    }
    const Vector3 d = b.m_Center - a.m_Center;
    const float t[3] = {Dot(d, a.m_Rot[0]), Dot(d, a.m_Rot[1]), Dot(d, a.m_Rot[2])};
    float ra = 0.0f;
    float rb = 0.0f;

    // a's axes
    for (int i = 0; i < 3; ++i) {
        ra = ae[i];
        rb = be[0] * AbsR[i][0] + be[1] * AbsR[i][1] + be[2] * AbsR[i][2];
        // Strict comparisons count touching boxes as overlapping.
        if (std::fabs(t[i]) > ra + rb) {
            return false;
        }
    }
    // b's axes
    for (int j = 0; j < 3; ++j) {
        ra = ae[0] * AbsR[0][j] + ae[1] * AbsR[1][j] + ae[2] * AbsR[2][j];
        rb = be[j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) {
            return false;
        }
    }
    // The nine cross products a_i x b_j.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // For the axis a_i x b_j, a's radius uses its other two axes and b's its other two,
            // each weighted by the R entry that projects it.
            ra = ae[i1] * AbsR[i2][j] + ae[i2] * AbsR[i1][j];
            rb = be[j1] * AbsR[i][j2] + be[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

// Works in the box's frame with the segment's midpoint m and half-vector h: the three box axes
// first, then the cross products of h with each axis.
bool HitTestSegmentObb(const Vector3& p0, const Vector3& p1, const OBB& b) {
    const Vector3 mid = (p0 + p1) * 0.5f;
    const Vector3 half = p1 - mid;
    const Vector3 rel = mid - b.m_Center;
    const float m[3] = {Dot(rel, b.m_Rot[0]), Dot(rel, b.m_Rot[1]), Dot(rel, b.m_Rot[2])};
    const float h[3] = {Dot(half, b.m_Rot[0]), Dot(half, b.m_Rot[1]), Dot(half, b.m_Rot[2])};
    const float e[3] = {b.m_Size.x, b.m_Size.y, b.m_Size.z};
    float ad[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        ad[i] = std::fabs(h[i]);
        if (std::fabs(m[i]) > e[i] + ad[i]) {
            return false;
        }
        ad[i] += kTinyEpsilon;
    }
    if (std::fabs(m[1] * h[2] - m[2] * h[1]) > e[1] * ad[2] + e[2] * ad[1]) {
        return false;
    }
    if (std::fabs(m[2] * h[0] - m[0] * h[2]) > e[0] * ad[2] + e[2] * ad[0]) {
        return false;
    }
    if (std::fabs(m[0] * h[1] - m[1] * h[0]) > e[0] * ad[1] + e[1] * ad[0]) {
        return false;
    }
    return true;
}

bool HitTestSphereSphere(const SPHERE& a, const SPHERE& b) {
    const float reach = a.m_Radius + b.m_Radius;
    return (a.m_Center - b.m_Center).LengthSq() <= reach * reach;
}

bool HitTestSphereCapsule(const SPHERE& s, const CAPSULE& c, Vector3& point) {
    float t = 0.0f;
    Vector3 d;
    ClosestPointOnSegment(s.m_Center, c.m_PointBottom, c.m_PointTop, t, d);
    // The point lies on the capsule surface nearest the sphere centre, whether or not they
    // overlap.
    point = d + (s.m_Center - d).Normalized() * c.m_Radius;
    const float reach = s.m_Radius + c.m_Radius;
    // Touching counts as a hit.
    return SqDistPointSegment(c.m_PointBottom, c.m_PointTop, s.m_Center) <= reach * reach;
}

bool HitTestCapsuleObb(const CAPSULE& c, const OBB& b, Vector3& point) {
    Vector3 start = c.m_PointTop;
    Vector3 end = c.m_PointBottom;
    // The sweep starts from the end nearer the box centre.
    if ((c.m_PointBottom - b.m_Center).LengthSq() < (c.m_PointTop - b.m_Center).LengthSq()) {
        start = c.m_PointBottom;
        end = c.m_PointTop;
    }
    float t = 0.0f;
    // A velocity of end - start over unit time makes t the fraction of the segment at first touch.
    if (SweepSphereObb(SPHERE(start, c.m_Radius), end - start, 0.0f, b, 1.0f, t)) {
        const float w = std::clamp(t, 0.0f, 1.0f);
        ClosestPointOnObb(start * (1.0f - w) + end * w, b, point);
        return true;
    }
    float s = 0.0f;
    Vector3 onSegment;
    // On a miss the point is the box's nearest point to the segment point nearest the box centre.
    ClosestPointOnSegment(b.m_Center, c.m_PointBottom, c.m_PointTop, s, onSegment);
    ClosestPointOnObb(onSegment, b, point);
    return false;
}

bool SweepSphereSphere(const SPHERE& a, const Vector3& v, float t0, const SPHERE& b, float t1,
                       float& outTime) {
    const auto touches = [&](float mid, float grow) {
        const Vector3 center = a.m_Center + v * mid;
        const float reach = b.m_Radius + a.m_Radius + grow;
        return (center - b.m_Center).LengthSq() <= reach * reach;
    };
    return Halve(touches, v.Length(), t0, t1, outTime);
}

bool SweepSphereObb(const SPHERE& a, const Vector3& v, float t0, const OBB& b, float t1, float& outTime) {
    const auto touches = [&](float mid, float grow) {
        const Vector3 center = a.m_Center + v * mid;
        Vector3 q;
        ClosestPointOnObb(center, b, q);
        const float reach = a.m_Radius + grow;
        return (q - center).LengthSq() <= reach * reach;
    };
    return Halve(touches, v.Length(), t0, t1, outTime);
}

bool SweepSphereAabb(const SPHERE& a, const Vector3& v, float t0, const AABB& b, float t1, float& outTime) {
    const auto touches = [&](float mid, float grow) {
        const Vector3 center = a.m_Center + v * mid;
        const float reach = a.m_Radius + grow;
        return SqDistPointAabb(center, b) <= reach * reach;
    };
    return Halve(touches, v.Length(), t0, t1, outTime);
}

bool SweepSphereCapsule(const SPHERE& a, const Vector3& v, float t0, const CAPSULE& b, float t1,
                        float& outTime) {
    const auto touches = [&](float mid, float grow) {
        const Vector3 center = a.m_Center + v * mid;
        const float reach = b.m_Radius + a.m_Radius + grow;
        return SqDistPointSegment(b.m_PointBottom, b.m_PointTop, center) <= reach * reach;
    };
    return Halve(touches, v.Length(), t0, t1, outTime);
}

bool SweepObbObb(const OBB& a, const Vector3& v, const OBB& b, float t1, float& outTime) {
    float sphereTime = 0.0f;
    // The half-diagonal sphere contains a at any orientation, so missing with it rules out a hit;
    // its time is not reused and the box halving restarts at 0.
    if (!SweepSphereObb(SPHERE(a.m_Center, a.m_Size.Length()), v, 0.0f, b, t1, sphereTime)) {
        return false;
    }
    // The bounds keep a's own axes: grown by g along each of them, the box holds every pose of a
    // within distance g, whatever a's rotation.
    const auto touches = [&](float mid, float grow) {
        OBB bounds = a;
        bounds.m_Center = a.m_Center + v * mid;
        bounds.m_Size = a.m_Size + Vector3(grow, grow, grow);
        return HitTestObbObb(bounds, b);
    };
    return Halve(touches, v.Length(), 0.0f, t1, outTime);
}

bool SweepCapsuleObb(const CAPSULE& a, const Vector3& v, float t0, const OBB& b, float t1, float& outTime) {
    const auto touches = [&](float mid, float grow) {
        const float radius = a.m_Radius + grow;
        // A capsule of radius 0 has no size to scale its segment by.
        const float scale = a.m_Radius > 0.0f ? radius / a.m_Radius : 1.0f;
        // The bounds stay centred on a's segment midpoint plus v * mid.
        const Vector3 center = a.GetCenter();
        const Vector3 offset = v * mid;
        CAPSULE bounds;
        bounds.m_Radius = radius;
        // The segment scales about its centre by the radius ratio: radius 0.5 grown by 0.5 doubles
        // both the radius and the segment length.
        bounds.m_PointBottom = center + (a.m_PointBottom - center) * scale + offset;
        bounds.m_PointTop = center + (a.m_PointTop - center) * scale + offset;
        Vector3 point;
        return HitTestCapsuleObb(bounds, b, point);
    };
    return Halve(touches, v.Length(), t0, t1, outTime);
}

} // namespace tessera
