// LinearTests.cpp - lines, rays and segments against triangles, boxes, spheres, planes and quads.
#include "collision/LinearTests.h"

#include <cmath>
#include <memory>
#include <vector>

#include "collision/Collision.h"
#include "collision/CollisionMath.h"
#include "d3dx9/D3DX9Intersect.h"
#include "gdi/Region.h"

using namespace vn_col;

namespace
{

// Answers whether, and mostly where, lines, rays and segments meet simple shapes, with a
// point-in-polygon test at the end. Triangle, box and plane tests hand float vectors to D3DX
// routines, while the sphere tests share one quadratic solver in double precision. Lines are tried
// as two opposite rays against triangles and boxes, and segments are limited afterwards by
// distance, parameter or side of the plane. Required pointers are checked first, and output
// pointers may be null.
D3DXVECTOR3 V3f(const float* p)
{
    return D3DXVECTOR3(p);
}
D3DXVECTOR3 V3f(const Vec3& p)
{
    return D3DXVECTOR3(float(p.x), float(p.y), float(p.z));
}

// Run before RayTriangle, which relies on the triangle having an area.
bool Collapsed(const float* c0, const float* c1, const float* c2)
{
    return TriangleCollapsed(Vec3(c0), Vec3(c1), Vec3(c2));
}

// The ray test of the triangle tests; the triangle is known not to be collapsed.
bool RayTriangle(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, const float* c0, const float* c1,
                 const float* c2, D3DXVECTOR3* hit, float* distance)
{
    const D3DXVECTOR3 v0 = V3f(c0), v1 = V3f(c1), v2 = V3f(c2);
    float u = 0, v = 0, t = 0;
    if (!D3DXIntersectTri(&v0, &v1, &v2, &origin, &direction, &u, &v, &t)) return false;
    if (distance) *distance = t;
    // Builds the hit from the triangle's corners with the weights u and v instead of stepping
    // along the ray, so it stays on the triangle even for a distant origin.
    if (hit) D3DXVec3BaryCentric(hit, &v0, &v1, &v2, u, v);
    return true;
}

void StoreHit(float* out, const D3DXVECTOR3& hit)
{
    if (out) out[0] = hit.x, out[1] = hit.y, out[2] = hit.z;
}

// Flat extents get a little thickness on each side so that rays in their plane still meet them.
void Thicken(const float* min, const float* max, D3DXVECTOR3& lo, D3DXVECTOR3& hi)
{
    lo = V3f(min), hi = V3f(max);
    for (int k = 0; k < 3; ++k)
    {
        float& l = (&lo.x)[k];
        float& h = (&hi.x)[k];
        // Both faces move outwards, so a box flat in one axis ends up two epsilons thick there;
        // thicker extents are left alone.
        if (std::fabs(h - l) <= VN_COLLISION_EPSILON)
        {
            l -= VN_COLLISION_EPSILON;
            h += VN_COLLISION_EPSILON;
        }
    }
}

// Crossings o + d*t of the sphere; t1 <= t2. Returns the discriminant's sign class: -1 none,
// 0 one tangent parameter (t1 == t2), 1 two. A zero direction gives -1.
int SphereQuadratic(const Vec3& o, const Vec3& d, const Vec3& centre, double radius, double& t1, double& t2)
{
    const Vec3 rel = o - centre;
    const double A = Dot(d, d);
    if (A == 0) return -1;
    const double B = Dot(rel, d);
    // B is half the usual linear coefficient, so no factors of 4 or 2 appear. From o = (-5, 0, 0)
    // along (1, 0, 0) to a sphere of radius 3 at the origin, B = -5 and disc = 25 - 16 = 9, giving
    // t = 2 and 8.
    const double disc = B * B - (Dot(rel, rel) - radius * radius) * A;
    if (disc < 0) return -1;
    if (disc == 0)
    {
        t1 = t2 = -B / A;
        return 0;
    }
    const double s = std::sqrt(disc);
    t1 = (-B - s) / A;
    t2 = (s - B) / A;
    return 1;
}

// t must belong to the same o and d that went into SphereQuadratic, since it counts in lengths of
// d.
void StorePoint(float* points, int index, const Vec3& o, const Vec3& d, double t)
{
    if (points) Store(points + 3 * index, o + d * t);
}

// The signed value of the plane equation: a true distance only when the normal has unit length,
// but its sign and zero hold for any scale.
double PlaneValue(const float* plane, const float* p)
{
    return double(plane[0]) * p[0] + double(plane[1]) * p[1] + double(plane[2]) * p[2] + plane[3];
}

} // namespace

// The distance is counted in lengths of direction, so it is a world distance only for a unit
// vector. Both outputs stay untouched on a miss.
bool IntersectRayTriangle(const float* origin, const float* direction, const float* c0, const float* c1,
                          const float* c2, float* hit, float* distance)
{
    if (!origin || !direction || !c0 || !c1 || !c2) return false;
    if (Collapsed(c0, c1, c2)) return false;
    D3DXVECTOR3 h;
    if (!RayTriangle(V3f(origin), V3f(direction), c0, c1, c2, &h, distance)) return false;
    StoreHit(hit, h);
    return true;
}

// The triangle may lie on either side of p1, so the backward ray is tried first and the forward
// one when that misses. The hit can therefore be outside the stretch from p1 to p2.
bool IntersectLineTriangle(const float* p1, const float* p2, const float* c0, const float* c1,
                           const float* c2, float* hit)
{
    if (!p1 || !p2 || !c0 || !c1 || !c2) return false;
    if (Collapsed(c0, c1, c2)) return false;
    const D3DXVECTOR3 a = V3f(p1), b = V3f(p2);
    D3DXVECTOR3 h;
    if (!RayTriangle(a, a - b, c0, c1, c2, &h, nullptr) && !RayTriangle(a, b - a, c0, c1, c2, &h, nullptr))
        return false;
    StoreHit(hit, h);
    return true;
}

bool IntersectSegmentTriangle(const float* a, const float* b, const float* c0, const float* c1,
                              const float* c2, float* hit)
{
    if (!a || !b || !c0 || !c1 || !c2) return false;
    if (Collapsed(c0, c1, c2)) return false;
    const Vec3 pa(a), pb(b);
    if (Coincide(pa, pb)) return false;
    const D3DXVECTOR3 from = V3f(a), delta = V3f(pb - pa);
    D3DXVECTOR3 dir;
    D3DXVec3Normalize(&dir, &delta);
    D3DXVECTOR3 h;
    if (!RayTriangle(from, dir, c0, c1, c2, &h, nullptr)) return false;
    // The ray has no far end, so a hit beyond b is dropped here; squared distances avoid the
    // roots. A segment of length 2 with a hit at 3 compares 9 with 4 and fails.
    if (DistanceSq(Vec3(&h.x), pa) > DistanceSq(pb, pa)) return false;
    StoreHit(hit, h);
    return true;
}

bool IntersectRayAabb(const float* origin, const float* direction, const float* min, const float* max)
{
    if (!origin || !direction || !min || !max) return false;
    D3DXVECTOR3 lo, hi;
    Thicken(min, max, lo, hi);
    const D3DXVECTOR3 o = V3f(origin), d = V3f(direction);
    return D3DXBoxBoundProbe(&lo, &hi, &o, &d);
}

// Both probes start at p1, one each way, so together they cover the whole line.
bool IntersectLineAabb(const float* p1, const float* p2, const float* min, const float* max)
{
    if (!p1 || !p2 || !min || !max) return false;
    D3DXVECTOR3 lo, hi;
    Thicken(min, max, lo, hi);
    const D3DXVECTOR3 a = V3f(p1), b = V3f(p2);
    const D3DXVECTOR3 back = a - b, forth = b - a;
    return D3DXBoxBoundProbe(&lo, &hi, &a, &back) || D3DXBoxBoundProbe(&lo, &hi, &a, &forth);
}

// The direction need not be unit. points needs room for two, and the nearer one comes first.
int IntersectRaySphere(const float* origin, const float* direction, const float* centre, float radius,
                       float* points)
{
    if (!origin || !direction || !centre) return 0;
    const Vec3 o(origin), d(direction);
    double t1 = 0, t2 = 0;
    switch (SphereQuadratic(o, d, Vec3(centre), radius, t1, t2))
    {
    case 0:
        if (t1 < 0) return 0;
        StorePoint(points, 0, o, d, t1);
        return 1;
    case 1:
        if (t1 >= 0)
        {
            StorePoint(points, 0, o, d, t1);
            StorePoint(points, 1, o, d, t2);
            return 2;
        }
        // The sphere surrounds the origin: the entry is behind it and only the exit is reported.
        if (t2 >= 0)
        {
            StorePoint(points, 0, o, d, t2);
            return 1;
        }
        return 0;
    default: return 0;
    }
}

// Returns the number of surface crossings, or -1 when the segment is inside without crossing, so a
// caller testing for overlap has to check for nonzero, not for a positive count.
int IntersectSegmentSphere(const float* centre, float radius, const float* a, const float* b, float* points)
{
    if (!centre || !a || !b) return 0;
    const Vec3 c(centre), o(a), end(b);
    if (Coincide(o, end)) return Length(o - c) <= radius ? -1 : 0;
    // Left unnormalised so that t = 0 is a and t = 1 is b.
    const Vec3 d = end - o;
    double t1 = 0, t2 = 0;
    switch (SphereQuadratic(o, d, c, radius, t1, t2))
    {
    case 0:
        if (t1 < 0 || t1 > 1) return 0;
        StorePoint(points, 0, o, d, t1);
        return 1;
    case 1:
        if (t1 > 1 || t2 < 0) return 0;
        if (t1 < 0)
        {
            // Entry before a and exit after b, such as t1 = -0.5 and t2 = 1.5, means the surface
            // is never reached.
            if (t2 > 1) return -1;
            StorePoint(points, 0, o, d, t2);
            return 1;
        }
        StorePoint(points, 0, o, d, t1);
        if (t2 > 1) return 1;
        StorePoint(points, 1, o, d, t2);
        return 2;
    default: return 0;
    }
}

// Both roots are kept whatever their sign, because the line runs both ways from p1.
int IntersectLineSphere(const float* centre, float radius, const float* p1, const float* p2, float* points)
{
    if (!centre || !p1 || !p2) return 0;
    const Vec3 o(p1);
    Vec3 d = Vec3(p2) - o;
    if (!NormalizeIf(d, 0)) return 0; // p1 == p2: no line
    double t1 = 0, t2 = 0;
    switch (SphereQuadratic(o, d, Vec3(centre), radius, t1, t2))
    {
    case 0: StorePoint(points, 0, o, d, t1); return 1;
    case 1:
        StorePoint(points, 0, o, d, t1);
        StorePoint(points, 1, o, d, t2);
        return 2;
    default: return 0;
    }
}

// The crossing may be anywhere on the infinite line; a line parallel to the plane has none and
// gives false.
bool IntersectLinePlane(const float* p1, const float* p2, const float* plane, float* point)
{
    if (!p1 || !p2 || !plane) return false;
    const D3DXPLANE pl(plane);
    const D3DXVECTOR3 a = V3f(p1), b = V3f(p2);
    D3DXVECTOR3 out;
    if (!D3DXPlaneIntersectLine(&out, &pl, &a, &b)) return false;
    StoreHit(point, out);
    return true;
}

// The line test comes first because it also checks the pointers used by the distance calls. It
// fills point before the ends are compared, so point is meaningful only when the result is true.
// An end on the plane counts as crossing.
bool IntersectSegmentPlane(const float* a, const float* b, const float* plane, float* point)
{
    if (!IntersectLinePlane(a, b, plane, point)) return false;
    const float da = DistancePointPlane(a, plane), db = DistancePointPlane(b, plane);
    return !((da > 0 && db > 0) || (da < 0 && db < 0));
}

bool ProjectPointOntoPlane(const float* point, const float* direction, const float* plane, float* out)
{
    if (!point || !direction || !plane) return false;
    const double s = PlaneValue(plane, point);
    // A point already on the plane gives false and leaves out unwritten.
    if (s == 0) return false;
    // This only picks a second point on the line. The intersection treats the line as infinite, so
    // the direction may point towards the plane or away from it.
    const Vec3 far = Vec3(point) + Vec3(direction) * (10 * s);
    const D3DXPLANE pl(plane);
    const D3DXVECTOR3 a = V3f(point), b = V3f(far);
    D3DXVECTOR3 hit;
    if (!D3DXPlaneIntersectLine(&hit, &pl, &a, &b)) return false;
    StoreHit(out, hit);
    return true;
}

// segment holds two points and quad four corners in order around the outline; plane must be the
// quad's own plane, as it is not derived from the corners here.
bool IntersectSegmentQuad(const float* segment, const float* quad, const float* plane)
{
    if (!segment || !quad || !plane) return false;
    const float* q[4] = {quad, quad + 3, quad + 6, quad + 9};
    if (Collapsed(q[0], q[1], q[2])) return false;
    const double s0 = PlaneValue(plane, segment), s1 = PlaneValue(plane, segment + 3);
    if ((s0 > 0 && s1 > 0) || (s0 < 0 && s1 < 0)) return false;
    const D3DXPLANE pl(plane);
    const D3DXVECTOR3 a = V3f(segment), b = V3f(segment + 3);
    D3DXVECTOR3 hit;
    if (!D3DXPlaneIntersectLine(&hit, &pl, &a, &b)) return false;
    // Drop the dominant axis of the normal.
    const double na = std::fabs(plane[0]), nb = std::fabs(plane[1]), nc = std::fabs(plane[2]);
    // Projecting along the largest normal component keeps the outline from collapsing to a line. A
    // normal of (0, 3, 1) drops y and keeps x and z; ties fall back to x and y.
    int i = 0, j = 1;
    if (na > nb && na > nc)
        i = 1, j = 2;
    else if (nb > na && nb > nc)
        i = 0, j = 2;
    const float* h = &hit.x;
    auto cross = [&](const float* o, const float* p, const float* r)
    { return (double(p[i]) - o[i]) * (double(r[j]) - o[j]) - (double(p[j]) - o[j]) * (double(r[i]) - o[i]); };
    // The turn at the second corner gives the winding after projection. The hit must then lie on
    // the matching side of all four edges, which describes the inside only for a convex quad.
    const double w = cross(q[0], q[1], q[2]);
    for (int e = 0; e < 4; ++e)
    {
        const double c = cross(q[e], q[(e + 1) % 4], h);
        // The negated comparisons also reject a NaN from the cross product.
        if (w >= 0 ? !(c > 0) : !(c <= 0)) return false;
    }
    return true;
}

// Reads x and y from points three floats apart and ignores z, then lets a GDI region decide.
bool PointInPolygonXY(const float* points, int count, float x, float y)
{
    if (!points || count <= 0) return false;
    double minX = points[0], maxX = points[0], minY = points[1], maxY = points[1];
    for (int i = 1; i < count; ++i)
    {
        minX = std::fmin(minX, points[3 * i]), maxX = std::fmax(maxX, points[3 * i]);
        minY = std::fmin(minY, points[3 * i + 1]), maxY = std::fmax(maxY, points[3 * i + 1]);
    }
    const double w = maxX - minX, h = maxY - minY;
    if (!(w > 0) || !(h > 0)) return false; // no area: contains no point
    constexpr double grid = 32000;
    std::vector<POINT> grid_points(count);
    for (int i = 0; i < count; ++i)
    {
        // Regions take integer coordinates, so the outline is stretched to fill a 0 to 32000 grid
        // on both axes. With minX = 10 and w = 4, x = 11 becomes 8000. Details finer than w /
        // 32000 are lost.
        grid_points[i].x = LONG((points[3 * i] - minX) * grid / w);
        grid_points[i].y = LONG((points[3 * i + 1] - minY) * grid / h);
    }
    const double gx = (x - minX) / w * grid, gy = (y - minY) / h * grid;
    // Keeps the conversions to int below within range.
    if (!(std::fabs(gx) < 1e9) || !(std::fabs(gy) < 1e9)) return false; // far outside (or NaN)
    HRGN region = CreatePolygonRgn(grid_points.data(), count, WINDING);
    if (!region) return false;
    const bool inside = PtInRegion(region, int(gx), int(gy));
    // The region is a GDI handle owned here and must be released before returning, or each call
    // would leak one.
    DeleteObject(region);
    return inside;
}
