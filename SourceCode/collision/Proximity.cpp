// Proximity.cpp - point and linear proximity tests.
#include "collision/Proximity.h"

#include <algorithm>
#include <cmath>

#include "collision/Collision.h"
#include "collision/CollisionMath.h"
#include "collision/LinearTests.h"
#include "d3dx9/D3DX9Math.h"

using namespace vn_col;

namespace
{

// Out-of-range kinds take the nearest valid one, so -1 becomes 0 and 7 becomes 2.
int ClampKind(int kind)
{
    return std::clamp(kind, 0, 2);
}

// Zero is kept as an exact limit; a negative distance, and also NaN, which fails the comparison,
// falls back to the epsilon.
double ValidDistance(float distance)
{
    return distance >= 0 ? double(distance) : VN_COLLISION_EPSILON;
}

// PointNearLinear on double vectors with the squared distance D; writes closest and distance on 1.
int Near(const Vec3& point, const Vec3& p1, const Vec3& p2, int kind, double D, Vec3& closest, double& dist)
{
    const Vec3 d = p2 - p1;
    const double L = Length(d);
    Vec3 c = p1;
    // When p1 and p2 coincide there is no direction, and every kind is treated as the single point
    // p1.
    if (L > 0)
    {
        const Vec3 u = d / L;
        const Vec3 rel = point - p1;
        const double s = Dot(rel, u);
        // Pythagoras gives the squared distance to the infinite line: rel (3,4,0) along x leaves
        // 25 - 9 = 16. A ray or segment is never nearer than its line, so this rejection holds for
        // all kinds.
        if (LengthSq(rel) - s * s > D) return 0;
        const Vec3 f = p1 + u * s;
        c = f;
        if (kind == VN_LINEKIND_RAY)
        {
            if (Dot(u, f - p1) < 0) c = p1;
        }
        else if (kind == VN_LINEKIND_SEGMENT)
        {
            // The vectors from the two ends to the foot point the same way only when the foot lies
            // outside. With ends at 0 and 10 and a foot at 12, 2 * 12 is positive and the nearer
            // end, 10, is taken.
            if (Dot(f - p2, f - p1) > 0) c = DistanceSq(f, p2) < DistanceSq(f, p1) ? p2 : p1;
        }
    }
    // Measured again because c may have moved from the foot to an end. For the point (12,1) and
    // the segment from 0 to 10 on x, the line is 1 away but the end is sqrt(5) away.
    const double e2 = DistanceSq(point, c);
    if (e2 > D) return 0;
    closest = c;
    dist = std::sqrt(e2);
    return 1;
}

// The best pair so far: a lies on the first shape, b on the second, and dist has a meaning only
// once found is set.
struct Candidate
{
    Vec3 a, b;
    double dist = 0;
    bool found = false;
};

void Offer(Candidate& best, const Vec3& a, const Vec3& b, double dist)
{
    // The strict comparison keeps the earlier pair on a tie, so the order of the offers decides
    // which of several equally near pairs is reported.
    if (!best.found || dist < best.dist) best = {a, b, dist, true};
}

// Finds the nearest pair within distance by treating zero-length inputs as points, then trying the
// common perpendicular of the two lines, and last the end points. The outputs are written only
// when 1 is returned.
int LinearLinear(const Vec3& p1, const Vec3& p2, int kind1, const Vec3& q1, const Vec3& q2, int kind2,
                 double distance, Vec3& c1, Vec3& c2, double& outDist)
{
    const double D = distance * distance;
    const Vec3 d1 = p2 - p1, d2 = q2 - q1;
    const double L1 = Length(d1), L2 = Length(d2);
    if (L1 == 0 && L2 == 0)
    {
        if (DistanceSq(q1, p1) > D) return 0;
        c1 = p1, c2 = q1, outDist = Length(q1 - p1);
        return 1;
    }
    if (L1 == 0)
    {
        if (!Near(p1, q1, q2, kind2, D, c2, outDist)) return 0;
        c1 = p1;
        return 1;
    }
    if (L2 == 0)
    {
        // The roles are swapped, so the point found on the first shape goes straight to c1.
        if (!Near(q1, p1, p2, kind1, D, c1, outDist)) return 0;
        c2 = q1;
        return 1;
    }
    const Vec3 u = d1 / L1, w = d2 / L2;
    Vec3 n = Cross(u, w);
    // Parallel when the sine of the angle between the unit directions is below 0.00001, however
    // long the given vectors are.
    if (Length(n) > VN_COLLISION_EPSILON)
    {
        n = n / Length(n);
        const Vec3 rel = q1 - p1;
        const double sep = Dot(rel, n);
        // The separation along the common normal is the least distance between the infinite lines.
        // If that is too far, no end point can be nearer, and the fallback is not needed.
        if (sep * sep > D) return 0;
        // Together with u this spans the plane across n, where the crossing becomes a 2D problem.
        // With p1 at 0, u along x, q1 (3,-2,1) and w along y, a is 3 and b is -2, giving t1 = 3
        // and t2 = 2, and the closest points (3,0,0) and (3,0,1).
        const Vec3 m = Cross(n, u);
        const double a = Dot(rel, u), b = Dot(rel, m);
        const double wu = Dot(w, u), wm = Dot(w, m); // (wu, wm) is unit: w lies in the plane of u and m
        if (wm != 0)
        {
            const double t1 = a - wu / wm * b;
            const double t2 = -b / wm; // along w from q1
            bool ok = true;
            // Since u and w are unit vectors, t1 and t2 are lengths and compare directly with L1
            // and L2. A ray is limited only at its start, a line not at all.
            if (kind1 != VN_LINEKIND_LINE && t1 < 0) ok = false;
            if (kind1 == VN_LINEKIND_SEGMENT && t1 > L1) ok = false;
            if (kind2 != VN_LINEKIND_LINE && t2 < 0) ok = false;
            if (kind2 == VN_LINEKIND_SEGMENT && t2 > L2) ok = false;
            if (ok)
            {
                c1 = p1 + u * t1;
                c2 = c1 + n * sep;
                outDist = std::fabs(sep);
                return 1;
            }
        }
    }
    // Fallback: the end points against the other shape, the strictly nearest kept.
    Candidate best;
    Vec3 c;
    double dist = 0;
    if (kind1 != VN_LINEKIND_LINE)
    {
        if (Near(p1, q1, q2, kind2, D, c, dist)) Offer(best, p1, c, dist);
        // The second point of a ray only sets its direction, so it is offered as an end for
        // segments alone.
        if (kind1 == VN_LINEKIND_SEGMENT && Near(p2, q1, q2, kind2, D, c, dist)) Offer(best, p2, c, dist);
    }
    if (kind2 != VN_LINEKIND_LINE)
    {
        // Near returns the point on the first shape here, so c goes in as a and the end point as
        // b.
        if (Near(q1, p1, p2, kind1, D, c, dist)) Offer(best, c, q1, dist);
        if (kind2 == VN_LINEKIND_SEGMENT && Near(q2, p1, p2, kind1, D, c, dist)) Offer(best, c, q2, dist);
    }
    // Two lines have no ends to offer. They get here when parallel, where the distance is the same
    // everywhere, so p1 can stand for the whole line.
    if (kind1 == VN_LINEKIND_LINE && kind2 == VN_LINEKIND_LINE && Near(p1, q1, q2, kind2, D, c, dist))
        Offer(best, p1, c, dist);
    if (!best.found) return 0;
    c1 = best.a, c2 = best.b, outDist = best.dist;
    return 1;
}

// Shared by the pair tests below, with the point tolerance as the limit. Points needs room for six
// floats, first the point on the first shape and then the one on the second; a null input (-1)
// becomes false.
bool FixedPair(const float* p1, const float* p2, int kind1, const float* q1, const float* q2, int kind2,
               float* points, float* distance)
{
    const int r = LinearNearLinear(p1, p2, kind1, q1, q2, kind2, GetIntersectTolerance(), points,
                                   points ? points + 3 : nullptr, distance);
    return r == 1;
}

// Second point of a ray given by origin and direction, or null when either is null.
const float* RayEnd(const float* origin, const float* direction, float* storage)
{
    // Passing null on lets the null check of the called test reject the input, so the ray
    // functions need none of their own.
    if (!origin || !direction) return nullptr;
    for (int k = 0; k < 3; ++k)
        storage[k] = origin[k] + direction[k];
    return storage;
}

// Unit axis and the far end point; false for a zero axis.
bool AxisEnd(const float* base, const float* axis, float length, Vec3& b, Vec3& end, Vec3& unit)
{
    const D3DXVECTOR3 a(axis);
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, &a);
    unit = Vec3(&n.x);
    // D3DXVec3Normalize turns a zero vector into a zero vector, which is how a missing axis is
    // recognised. The end point follows the sign of length, so a negative length runs against the
    // axis.
    if (LengthSq(unit) == 0) return false;
    b = Vec3(base);
    end = b + unit * double(length);
    return true;
}

} // namespace

// Returns 1 when near, 0 when not and -1 for a null input; closest and outDistance are left
// untouched unless the result is 1.
int PointNearLinear(const float* point, const float* p1, const float* p2, int kind, float distance,
                    float* closest, float* outDistance)
{
    if (!point || !p1 || !p2) return -1;
    const double d = ValidDistance(distance);
    Vec3 c;
    double dist = 0;
    if (!Near(Vec3(point), Vec3(p1), Vec3(p2), ClampKind(kind), d * d, c, dist)) return 0;
    StoreIf(closest, c);
    StoreIf(outDistance, dist);
    return 1;
}

// Uses the same return codes as PointNearLinear, and each output may be null on its own.
int LinearNearLinear(const float* p1, const float* p2, int kind1, const float* q1, const float* q2, int kind2,
                     float distance, float* closest1, float* closest2, float* outDistance)
{
    if (!p1 || !p2 || !q1 || !q2) return -1;
    Vec3 c1, c2;
    double dist = 0;
    if (!LinearLinear(Vec3(p1), Vec3(p2), ClampKind(kind1), Vec3(q1), Vec3(q2), ClampKind(kind2),
                      ValidDistance(distance), c1, c2, dist))
        return 0;
    StoreIf(closest1, c1);
    StoreIf(closest2, c2);
    StoreIf(outDistance, dist);
    return 1;
}

bool PointOnRay(const float* point, const float* origin, const float* direction, float* closest,
                float* distance)
{
    float end[3];
    const float* p2 = RayEnd(origin, direction, end);
    return PointNearLinear(point, origin, p2, VN_LINEKIND_RAY, GetIntersectTolerance(), closest, distance) ==
           1;
}

// A segment whose ends coincide is tested as a single point.
bool PointOnSegment(const float* point, const float* a, const float* b, float* closest, float* distance)
{
    return PointNearLinear(point, a, b, VN_LINEKIND_SEGMENT, GetIntersectTolerance(), closest, distance) == 1;
}

bool PointOnLine(const float* point, const float* p1, const float* p2, float* closest, float* distance)
{
    return PointNearLinear(point, p1, p2, VN_LINEKIND_LINE, GetIntersectTolerance(), closest, distance) == 1;
}

bool IntersectRayRay(const float* origin1, const float* direction1, const float* origin2,
                     const float* direction2, float* points, float* distance)
{
    // Each ray needs its own buffer, since both end points must stay valid until FixedPair has
    // run.
    float e1[3], e2[3];
    return FixedPair(origin1, RayEnd(origin1, direction1, e1), VN_LINEKIND_RAY, origin2,
                     RayEnd(origin2, direction2, e2), VN_LINEKIND_RAY, points, distance);
}

bool IntersectRaySegment(const float* origin, const float* direction, const float* a, const float* b,
                         float* points, float* distance)
{
    float e[3];
    return FixedPair(origin, RayEnd(origin, direction, e), VN_LINEKIND_RAY, a, b, VN_LINEKIND_SEGMENT, points,
                     distance);
}

bool IntersectRayLine(const float* origin, const float* direction, const float* p1, const float* p2,
                      float* points, float* distance)
{
    float e[3];
    return FixedPair(origin, RayEnd(origin, direction, e), VN_LINEKIND_RAY, p1, p2, VN_LINEKIND_LINE, points,
                     distance);
}

// Collinear segments that overlap report an end point. For 0 to 4 and 2 to 6 on one axis, with a
// tolerance below 2, the end at 4 is offered first, and the equally near 2 does not replace it.
bool IntersectSegmentSegment(const float* a1, const float* b1, const float* a2, const float* b2,
                             float* points, float* distance)
{
    return FixedPair(a1, b1, VN_LINEKIND_SEGMENT, a2, b2, VN_LINEKIND_SEGMENT, points, distance);
}

bool IntersectSegmentLine(const float* a, const float* b, const float* p1, const float* p2, float* points,
                          float* distance)
{
    return FixedPair(a, b, VN_LINEKIND_SEGMENT, p1, p2, VN_LINEKIND_LINE, points, distance);
}

bool IntersectLineLine(const float* p1, const float* p2, const float* q1, const float* q2, float* points,
                       float* distance)
{
    return FixedPair(p1, p2, VN_LINEKIND_LINE, q1, q2, VN_LINEKIND_LINE, points, distance);
}

// First checks the distance to the triangle's plane, then sends a line through the point along the
// normal and asks whether it meets the triangle. The line is infinite, so it does not matter which
// side the point or the normal is on.
bool PointOnTriangle(const float* point, const float* c0, const float* c1, const float* c2)
{
    if (!point || !c0 || !c1 || !c2) return false;
    const D3DXVECTOR3 v0(c0), v1(c1), v2(c2);
    D3DXPLANE plane;
    D3DXPlaneFromPoints(&plane, &v0, &v1, &v2);
    if (std::fabs(DistancePointPlane(point, &plane.a)) > GetIntersectTolerance()) return false;
    Vec3 n;
    TriangleNormal(Vec3(c0), Vec3(c1), Vec3(c2), n);
    float up[3];
    // The second line point must differ from the first, and adding the normal keeps it straight
    // above the point.
    Store(up, Vec3(point) + n);
    return IntersectLineTriangle(point, up, c0, c1, c2, nullptr);
}

bool PointInCylinder(const float* point, const float* base, float length, float radius, const float* axis)
{
    if (!point || !base || !axis) return false;
    Vec3 b, top, u;
    if (!AxisEnd(base, axis, length, b, top, u)) return false;
    const Vec3 p(point);
    Vec3 foot;
    double dist = 0;
    const bool between = ClosestPointOnLine(b, top, p, &foot, &dist);
    // With a zero length both ends coincide and there is no span to be between, so the distance
    // test alone decides.
    if (!between && LengthSq(top - b) != 0) return false;
    return dist <= radius;
}

bool PointInCone(const float* point, const float* base, float height, float radius, const float* axis)
{
    // A zero height would divide by zero below, and an infinite one would leave no usable apex.
    if (!point || !base || !axis || height == 0 || !std::isfinite(height)) return false;
    Vec3 b, apex, u;
    // A negative height is the same cone on the reversed axis; apex = base + axis * height covers it.
    if (!AxisEnd(base, axis, height, b, apex, u)) return false;
    const Vec3 p(point);
    Vec3 foot;
    double dist = 0;
    if (!ClosestPointOnLine(b, apex, p, &foot, &dist)) return false;
    // The allowed radius shrinks evenly from radius at the base to 0 at the apex. With height 4
    // and radius 2, a foot 1 from the base allows 2 * (1 - 0.25) = 1.5. The absolute value keeps
    // the ratio positive for a negative height.
    const double allowed = radius * (1 - Length(foot - b) / std::fabs(double(height)));
    return dist <= allowed;
}
