// PlaneContacts.cpp - plane contact tests.
#include "collision/PlaneContacts.h"

#include <algorithm>
#include <cmath>

#include "collision/Collision.h"
#include "collision/CollisionMath.h"
#include "collision/LinearTests.h"

using namespace vn_col;

// Solves for the common point as a combination of the two normals, p = n1 * k1 + n2 * k2, which is
// the point of the line nearest the origin. For x = 2 and y = 3, given as (1,0,0,-2) and
// (0,1,0,-3), det is 1, k1 is 2 and k2 is 3, so the points are (2,3,0) and (2,3,1).
bool IntersectPlanePlane(const float* plane1, const float* plane2, float* point, float* secondPoint)
{
    if (!plane1 || !plane2) return false;
    const Vec3 n1(plane1), n2(plane2);
    const double m = Dot(n1, n1), v = Dot(n1, n2), w = Dot(n2, n2);
    // By Lagrange's identity this is |n1 x n2|^2, so it reaches zero exactly when the normals are
    // parallel, and the test below also guards the divisions by det.
    const double det = m * w - v * v;
    if (std::fabs(det) < GetIntersectTolerance()) return false;
    // A single output pointer is not filled; with only one given, the call just answers whether
    // the planes cross.
    if (point && secondPoint)
    {
        const double d1 = plane1[3], d2 = plane2[3];
        const double k1 = (v * d2 - w * d1) / det, k2 = (v * d1 - m * d2) / det;
        const Vec3 p = n1 * k1 + n2 * k2;
        Store(point, p);
        Store(secondPoint, p + Cross(n1, n2));
    }
    return true;
}

// Compares the signed height of the box centre with the box's reach along the normal. For a box
// from 0 to 1 and the plane x = 1.4, the height is -0.9 and the extent 1, so the result is true
// although the plane passes 0.4 beside the box.
bool IntersectAabbPlane(const float* min, const float* max, const float* plane)
{
    if (!min || !max || !plane) return false;
    UnitPlane pl;
    if (!pl.Build(plane)) return false;
    const Vec3 lo(min), hi(max);
    const double s = pl.Height((lo + hi) * 0.5);
    const Vec3 e = hi - lo;
    // Full edge lengths against the unit normal: conservative for every plane scale.
    const double extent = std::fabs(pl.n.x) * e.x + std::fabs(pl.n.y) * e.y + std::fabs(pl.n.z) * e.z;
    return std::fabs(s) <= extent;
}

// The test works on both sides: a sphere lying wholly below the plane by more than its radius
// gives false, just like one above it. A negative radius gives false too.
bool IntersectSpherePlane(const float* centre, float radius, const float* plane, float* point, float* depth,
                          float* normal)
{
    if (!centre || !plane) return false;
    UnitPlane pl;
    if (!pl.Build(plane)) return false;
    const Vec3 c(centre);
    const double s = pl.Height(c);
    if (radius < std::fabs(s)) return false;
    StoreIf(point, c - pl.n * s);
    // Both branches amount to radius - s. With radius 2, a centre 1.5 above the plane gives 0.5
    // and a centre 1.5 below gives 3.5.
    StoreIf(depth, radius + (s > 0 ? -std::fabs(s) : std::fabs(s)));
    StoreIf(normal, pl.n);
    return true;
}

int IntersectTrianglePlane(const float* plane, const float* c0, const float* c1, const float* c2,
                           float* points, float* depths)
{
    if (!plane || !c0 || !c1 || !c2) return 0;
    UnitPlane pl;
    if (!pl.Build(plane)) return 0;
    const Vec3 v[3] = {Vec3(c0), Vec3(c1), Vec3(c2)};
    const double tol = GetIntersectTolerance();
    // Writes the one contact twice with two zero depths, so the arrays need room for two entries
    // even though the returned count is 1.
    auto single = [&](const Vec3& p)
    {
        if (points) Store(points, p), Store(points + 3, p);
        if (depths) depths[0] = depths[1] = 0;
        return 1;
    };
    // Has to come before TriangleNormal, because coinciding corners span no normal. The corners
    // being equal, the height of one stands for all three.
    if (TriangleCollapsed(v[0], v[1], v[2])) return std::fabs(pl.Height(v[0])) <= tol ? single(v[1]) : 0;
    Vec3 n;
    TriangleNormal(v[0], v[1], v[2], n);
    const double d[3] = {pl.Height(v[0]), pl.Height(v[1]), pl.Height(v[2])};
    // Two unit normals have a dot product of 1 or -1 when parallel, so the winding of the triangle
    // does not matter here.
    if (std::fabs(1 - std::fabs(Dot(n, pl.n))) <= tol)
    {
        // Parallel: lying on the plane gives the centroid; above or below, the corners decide.
        const Vec3 centroid = (v[0] + v[1] + v[2]) * double(0.33333334f);
        if (std::fabs(pl.Height(centroid)) <= tol) return single(centroid);
    }
    if (d[0] > 0 && d[1] > 0 && d[2] > 0) return 0;
    int count = 0;
    for (int i = 0; i < 3; ++i)
    {
        // A corner exactly on the plane is not counted, so a tilted triangle that only touches the
        // plane with a corner gives 0.
        if (!(d[i] < 0)) continue;
        // The corner itself is stored, not its projection; the matching depth says how far below
        // the plane it lies.
        if (points) Store(points + 3 * count, v[i]);
        if (depths) depths[count] = static_cast<float>(-d[i]);
        ++count;
    }
    return count;
}

// Base is the centre of the box's bottom face, and the box extends from it along Z = X x Y. The
// lowest corner decides whether there is contact; the axes' angles to the normal then decide
// whether a face, an edge or a corner is reported.
int IntersectBoxPlane(const float* base, const float* xAxis, const float* yAxis, const float* size,
                      const float* plane, float* points, float* depth, float* normal)
{
    if (!base || !xAxis || !yAxis || !size || !plane) return 0;
    UnitPlane pl;
    if (!pl.Build(plane)) return 0;
    const Vec3 b(base), s(size);
    const double above = Dot(b - pl.p0, pl.n);
    // The farthest corner from base is half of x, half of y and the whole of z away. Size (2,2,3)
    // gives a squared radius of 2 + 9 = 11, so a base 4 above the plane (16) is rejected. Squaring
    // loses the sign, hence the separate test for above > 0.
    if (above > 0 && above * above > (s.x * s.x + s.y * s.y) / 4 + s.z * s.z)
        return 0; // beyond the bounding radius
    // X and Z = X x Y normalised independently (Z's direction does not need a unit X), so the two
    // square roots overlap; |unit(X) x Y| below 0.00001 means |X x Y| below 0.00001 * |X|.
    Vec3 axes[3] = {Vec3(xAxis), {}, {}};
    axes[2] = Cross(axes[0], Vec3(yAxis));
    const double lx = Length(axes[0]), lz = Length(axes[2]);
    if (lx < VN_COLLISION_EPSILON || lz < VN_COLLISION_EPSILON * lx) return 0;
    axes[0] = axes[0] / lx;
    axes[2] = axes[2] / lz;
    // Y is rebuilt from Z and X, so the frame is orthonormal even when the given yAxis is not
    // perpendicular to xAxis.
    axes[1] = Cross(axes[2], axes[0]);
    const Vec3 centre = b + axes[2] * (s.z / 2);
    // The half extents lose their sign, but the centre above keeps that of s.z, so a negative z
    // size places the box on the other side of base.
    const double h[3] = {std::fabs(s.x / 2), std::fabs(s.y / 2), std::fabs(s.z / 2)};
    // Corner index bits: 4 = +X, 2 = +Y, 1 = +Z. Heights come from the axes' components along the
    // normal; corner positions are built only for the contact points.
    const double dn[3] = {Dot(axes[0], pl.n), Dot(axes[1], pl.n), Dot(axes[2], pl.n)};
    const double centreHeight = pl.Height(centre);
    auto sign = [](int i, int bit) { return (i & bit) ? 1.0 : -1.0; };
    auto heightOf = [&](int i) {
        return centreHeight + sign(i, 4) * h[0] * dn[0] + sign(i, 2) * h[1] * dn[1] +
               sign(i, 1) * h[2] * dn[2];
    };
    // The lowest corner takes the side of each axis that points down; on a tie (an axis parallel
    // to the plane) the negative side, the first in corner order.
    // Its height is the centre's less each axis's reach |h dn|: the sums of heightOf(lowest) without
    // a branch per axis.
    const int bit[3] = {4, 2, 1};
    const double reach[3] = {h[0] * dn[0], h[1] * dn[1], h[2] * dn[2]};
    // With reach (-0.5, 0.2, 1) only the X bit is set, giving corner 4, whose height is the
    // centre's less 1.7.
    const int lowest = (reach[0] < 0 ? 4 : 0) | (reach[1] < 0 ? 2 : 0) | (reach[2] < 0 ? 1 : 0);
    const double pen = -(centreHeight - std::fabs(reach[0]) - std::fabs(reach[1]) - std::fabs(reach[2]));
    if (pen < VN_COLLISION_EPSILON) return 0;
    // Without outputs the call is a plain yes or no and returns 1, even where four contacts would
    // be reported.
    if (!points && !depth && !normal) return 1;
    const double tol = GetIntersectShapeTolerance();
    int chosen[4];
    int count = 0;
    // Stops at the first matching axis, so no more than the four corners of one face enter chosen.
    for (int k = 0; k < 3 && !count; ++k)
    {
        // The face across an axis along the normal (its part within the plane, the axes being unit,
        // has the squared length 1 - dn^2): the lower of the two faces.
        if (1 - dn[k] * dn[k] > tol * tol) continue;
        // Corners 0 and bit[k] differ only along axis k, so comparing their heights tells which of
        // the two faces is lower.
        const bool positive = heightOf(bit[k]) < heightOf(0);
        for (int i = 0; i < 8; ++i)
            if (((i & bit[k]) != 0) == positive) chosen[count++] = i;
    }
    for (int k = 0; k < 3 && !count; ++k)
    {
        // The lowest edge along an axis parallel to the plane: its corner on the axis's negative side.
        if (std::fabs(dn[k]) > tol) continue;
        // Clearing and then setting the axis bit yields both ends of the edge through the lowest
        // corner. With lowest 5 and the X bit 4, these are corners 1 and 5.
        chosen[0] = lowest & ~bit[k];
        chosen[1] = chosen[0] | bit[k];
        count = 2;
    }
    if (!count) chosen[count++] = lowest;
    // One depth serves all contacts: that of the lowest corner, even when the face or edge is
    // slightly tilted.
    StoreIf(depth, pen);
    StoreIf(normal, pl.n);
    if (points)
        for (int i = 0; i < count; ++i)
        {
            const int c = chosen[i];
            const Vec3 corner = centre + axes[0] * (sign(c, 4) * h[0]) + axes[1] * (sign(c, 2) * h[1]) +
                                axes[2] * (sign(c, 1) * h[2]);
            // Subtracting the corner's height along the unit normal drops it onto the plane.
            Store(points + 3 * i, corner - pl.n * heightOf(c));
        }
    return count;
}

int IntersectCapsulePlane(const float* a, const float* b, float radius, const float* plane, float* points,
                          float* depth, float* normal)
{
    if (!a || !b || !plane) return 0;
    const double r = std::fabs(radius);
    UnitPlane pl;
    if (!pl.Build(plane)) return 0;
    const Vec3 pa(a), pb(b);
    const double len = Length(pb - pa);
    // No point of the capsule is farther from its midpoint than half the length plus the radius,
    // so a midpoint higher than that rules out contact.
    if (pl.Height((pa + pb) * 0.5) > len / 2 + r) return 0;
    Vec3 u = pb - pa;
    // A capsule without a usable direction takes the normal instead, which keeps it out of the
    // parallel case below and gives a single contact, as for a sphere.
    if (!NormalizeIf(u)) u = pl.n;
    const double ha = pl.Height(pa);
    const double hb = ha + len * Dot(u, pl.n);
    // At equal heights end a counts as the lower one. With radius 1 and ends at heights 0.5 and 2,
    // the depth is 1 - 0.5 = 0.5.
    const bool bLower = hb < ha;
    const double pen = r - (bLower ? hb : ha);
    if (pen < VN_COLLISION_EPSILON) return 0;
    if (!points && !depth && !normal) return 1;
    int count = 1;
    if (std::fabs(Dot(u, pl.n)) < GetIntersectShapeTolerance())
    {
        count = 2;
        if (points) Store(points, pl.Project(pa)), Store(points + 3, pl.Project(pb));
    }
    else if (points)
        Store(points, pl.Project(bLower ? pb : pa));
    StoreIf(depth, pen);
    StoreIf(normal, pl.n);
    return count;
}

int IntersectCylinderPlane(const float* base, float length, float radius, const float* axis,
                           const float* plane, float* points, float* depth, float* normal)
{
    if (!base || !axis || !plane) return 0;
    const float origin[3] = {0, 0, 0};
    float planePoint[3];
    // The line from the origin along the plane's normal meets the plane at a point that can anchor
    // it: (0,0,2,-6) gives (0,0,3). A zero normal makes both line points equal and ends the call
    // here.
    if (!IntersectLinePlane(origin, plane, plane, planePoint)) return 0;
    Vec3 n(plane);
    NormalizeIf(n, 0);
    StoreIf(normal, n); // the unit normal, whatever the plane's scale
    int count = 0;
    // A null third point makes the callee read the plane's first three floats as a normal. Its
    // negative error codes become 0 contacts here.
    if (CylinderPlaneContacts(base, axis, radius, length, planePoint, plane, nullptr,
                              GetIntersectShapeTolerance(), &count, points, depth) != 1)
        return 0;
    return count;
}

// Works in a frame of two directions u, v within the plane plus the normal n. The cylinder is
// reduced to its lower end, the contacts are found as (u, v) pairs, and these are turned back into
// points on the plane.
int CylinderPlaneContacts(const float* base, const float* axis, float radius, float length,
                          const float* planePoint, const float* normalOrSecond, const float* third,
                          float tolerance, int* count, float* points, float* depth)
{
    if (count) *count = 0;
    if (!base || !axis || !planePoint || !normalOrSecond) return -1;
    const double tol = tolerance < 0 ? VN_COLLISION_EPSILON : double(tolerance);
    const double r = std::fabs(radius);
    const Vec3 P(planePoint);
    // The order of the three points fixes which side the normal faces, and so which side counts as
    // below.
    Vec3 n = third ? Cross(Vec3(normalOrSecond) - P, Vec3(third) - P) : Vec3(normalOrSecond);
    if (!NormalizeIf(n, 0)) return -2;
    const Vec3 b(base);
    double h = Dot(b - P, n);
    // No point of the cylinder is farther from base than the far rim, at sqrt(length^2 + r^2).
    if (h > 0 && double(length) * length + r * r < h * h) return 0;
    Vec3 u;
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // Leaving out the smallest component of n keeps u well away from zero length, so it can be
    // normalised for every unit n.
    if (ay <= ax && ay <= az)
        u = {-n.z, 0, n.x};
    else if (ax <= az)
        u = {0, n.z, -n.y};
    else
        u = {n.y, -n.x, 0};
    NormalizeIf(u, 0);
    const Vec3 v = Cross(n, u);
    Vec3 a(axis);
    if (!NormalizeIf(a, 0)) return -3;
    double au = Dot(a, u), av = Dot(a, v), an = Dot(a, n);
    const Vec3 top = b + a * double(length);
    double bu = Dot(b - P, u), bv = Dot(b - P, v);
    double tu = Dot(top - P, u), tv = Dot(top - P, v), th = Dot(top - P, n);
    // From here on bu, bv and h describe the lower end. The axis is flipped by a separate test, so
    // a negative length ends up with an upward axis as well.
    if (th < h) std::swap(bu, tu), std::swap(bv, tv), std::swap(h, th);
    if (an < 0) au = -au, av = -av, an = -an;
    double xy[3][2];
    int n_points = 0;
    double pen = 0;
    if (std::fabs(au) > tol || std::fabs(av) > tol)
    {
        // This is the sine of the angle between axis and normal; the lowest rim point lies r *
        // lean below the centre of the lower cap.
        const double lean = std::sqrt(au * au + av * av);
        pen = -(h - r * lean);
        if (pen < 0) return 0;
        const double e = r / lean;
        // In-plane offset from the cap centre to that rim point. With au 0.6, av 0, an 0.8, r 1
        // and h 0.5, the depth is 0.1 and ou is 0.8.
        const double ou = an * au * e, ov = an * av * e;
        xy[n_points][0] = bu + ou, xy[n_points][1] = bv + ov, ++n_points;
        // An axis parallel to the plane touches along its side, so the other end adds a second
        // contact.
        if (std::fabs(an) <= tol) xy[n_points][0] = tu + ou, xy[n_points][1] = tv + ov, ++n_points;
    }
    else
    {
        // An upright cylinder rests on its whole lower cap. Three rim points 120 degrees apart
        // stand for it: for r = 2, the offsets (2, 0), (-1, 1.732) and (-1, -1.732).
        pen = -h;
        if (pen < 0) return 0;
        const double s3 = double(1.7320508f) / 2;
        xy[0][0] = bu + r, xy[0][1] = bv;
        xy[1][0] = bu - r / 2, xy[1][1] = bv + r * s3;
        xy[2][0] = bu - r / 2, xy[2][1] = bv - r * s3;
        n_points = 3;
    }
    if (points)
        for (int i = 0; i < n_points; ++i)
            Store(points + 3 * i, P + u * xy[i][0] + v * xy[i][1]);
    if (count) *count = n_points;
    StoreIf(depth, pen);
    return 1;
}
