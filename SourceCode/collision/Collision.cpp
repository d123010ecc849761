// Collision.cpp - the two tolerances and the primitive box, sphere, point and plane tests.
#include "collision/Collision.h"

#include <cmath>

#include "collision/CollisionMath.h"

using namespace vn_col;

namespace
{
// Process-wide; read by the tests on the UI thread, changed only through the setters.
float g_pointTolerance = VN_DEFAULT_POINT_TOLERANCE;
float g_shapeTolerance = VN_DEFAULT_SHAPE_TOLERANCE;
} // namespace

void SetIntersectTolerance(float value)
{
    // Keeps the stored value above zero, so the <= comparisons in PointsEqual and PointOnPlane
    // still accept exact matches.
    g_pointTolerance = value > 0 ? value : VN_COLLISION_EPSILON;
}

float GetIntersectTolerance()
{
    return g_pointTolerance;
}

void SetIntersectShapeTolerance(float value)
{
    g_shapeTolerance = value > 0 ? value : VN_COLLISION_EPSILON;
}

float GetIntersectShapeTolerance()
{
    return g_shapeTolerance;
}

bool IntersectAabbAabb(const float* min1, const float* max1, const float* min2, const float* max2)
{
    if (!min1 || !max1 || !min2 || !max2) return false;
    // A gap on one axis is enough to separate the boxes. Spans 0..1 and 1..2 give 0 > 2 and 1 > 1,
    // both false, so that axis does not.
    for (int k = 0; k < 3; ++k)
        if (min1[k] > max2[k] || min2[k] > max1[k]) return false;
    return true;
}

bool PointInAabb(const float* point, const float* min, const float* max)
{
    if (!point || !min || !max) return false;
    for (int k = 0; k < 3; ++k)
        if (min[k] > point[k] || max[k] < point[k]) return false;
    return true;
}

bool PointInSphere(const float* point, const float* centre, float radius)
{
    if (!point || !centre) return false;
    // A negative radius contains nothing, since a length is never below zero.
    return Length(Vec3(point) - Vec3(centre)) <= radius;
}

bool IntersectSphereSegment(const float* centre, const float* a, const float* b, float radius)
{
    if (!centre || !a || !b) return false;
    const Vec3 c(centre), pa(a), pb(b);
    double distance = 0;
    Vec3 foot;
    const bool between = ClosestPointOnLine(pa, pb, c, &foot, &distance);
    if (between || LengthSq(pb - pa) == 0) return distance <= radius;
    // The foot lies beyond an end, so the nearer end decides. With a = (0,0,0), b = (10,0,0),
    // centre (12,0,0) and radius 1, the line distance is 0 but the ends are 12 and 2 away: no hit.
    return Length(c - pa) <= radius || Length(c - pb) <= radius;
}

bool PointInBox(const float* point, const float* base, const float* xAxis, const float* yAxis,
                const float* size, bool roughOnly)
{
    if (!point || !base || !xAxis || !yAxis || !size) return false;
    const Vec3 p(point), b(base), s(size);
    // Size (6, 8, 12) gives sqrt(25 + 144) = 13, which no corner exceeds, so the cube rejects no
    // inside point however the box is turned.
    const double r = BoxBoundingRadius(s);
    for (int k = 0; k < 3; ++k)
        if (p[k] < b[k] - r || p[k] > b[k] + r) return false;
    // Returns before the axes are checked, so zero or parallel axes matter only to the exact test.
    if (roughOnly) return true;
    BoxFrame f;
    if (!f.Build(b, Vec3(xAxis), Vec3(yAxis), s)) return false;
    // Local coordinates start at the box's middle, not its base, so one symmetric comparison
    // serves Z too.
    const Vec3 l = f.ToLocal(p);
    return std::fabs(l.x) < f.half.x && std::fabs(l.y) < f.half.y && std::fabs(l.z) < f.half.z;
}

float DistancePointPlane(const float* point, const float* plane)
{
    if (!point || !plane) return 0;
    Vec3 n(plane);
    double d = plane[3];
    const double l2 = LengthSq(n);
    if (l2 < VN_COLLISION_ZERO_SQUARED) return 0;
    // d must shrink with n: plane (0,0,2,-6) becomes (0,0,1,-3), putting (0,0,5) at distance 2.
    if (std::fabs(l2 - 1.0) > VN_COLLISION_ZERO_SQUARED)
    {
        const double l = std::sqrt(l2);
        n = n / l;
        d /= l;
    }
    return static_cast<float>(Dot(n, Vec3(point)) + d);
}

bool PointsEqual(const float* p, const float* q)
{
    if (!p || !q) return false;
    const double t = GetIntersectTolerance();
    return std::fabs(double(p[0]) - q[0]) <= t && std::fabs(double(p[1]) - q[1]) <= t &&
           std::fabs(double(p[2]) - q[2]) <= t;
}

bool PointOnPlane(const float* point, const float* plane)
{
    // Needed because DistancePointPlane returns 0 for null, which would pass as on the plane.
    if (!point || !plane) return false;
    return std::fabs(DistancePointPlane(point, plane)) <= GetIntersectTolerance();
}
