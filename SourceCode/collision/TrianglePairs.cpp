// TrianglePairs.cpp - triangle against box and against triangle.
#include "collision/TrianglePairs.h"

#include <algorithm>
#include <cmath>

#include "collision/Collision.h"
#include "collision/CollisionMath.h"
#include "collision/LinearTests.h"
#include "collision/PlaneContacts.h"
#include "d3dx9/D3DX9Math.h"

using namespace vn_col;

// Finds where a triangle meets an axis-aligned box or another triangle. The box test rejects by
// bounds and plane, looks for an edge of one shape crossing the other, and only then gathers the
// box corners behind the triangle as contact points. The triangle pair test first sorts each input
// into point, segment or real triangle, so that degenerate input gets its own rule, and then
// collects crossing or overlap points and drops repeats. Both return the number of points written,
// or just 1 for contact when no output is asked for.
int IntersectAabbTriangle(const float* min, const float* max, const float* c0, const float* c1,
                          const float* c2, float* points, int maxCount, float* depths)
{
    if (!min || !max || !c0 || !c1 || !c2) return 0;
    const bool wanted = points || depths;
    // A full output buffer takes nothing more: a maximum below 1 writes no point.
    const int room = wanted ? std::max(maxCount, 0) : 0;
    const float* tri[3] = {c0, c1, c2};
    // A collapsed triangle has no usable plane, so it is tested as the single point c0, with depth
    // 0.
    if (TriangleCollapsed(Vec3(c0), Vec3(c1), Vec3(c2)))
    {
        if (!PointInAabb(c0, min, max)) return 0;
        if (!wanted) return 1;
        if (room < 1) return 0;
        if (points) points[0] = c0[0], points[1] = c0[1], points[2] = c0[2];
        if (depths) depths[0] = 0;
        return 1;
    }
    for (int k = 0; k < 3; ++k)
    {
        const float lo = std::min({c0[k], c1[k], c2[k]}), hi = std::max({c0[k], c1[k], c2[k]});
        // Strict comparisons, so a triangle that only touches a face of the box goes on to the
        // finer tests.
        if (hi < min[k] || lo > max[k]) return 0;
    }
    const D3DXVECTOR3 v0(c0), v1(c1), v2(c2);
    D3DXPLANE plane;
    D3DXPlaneFromPoints(&plane, &v0, &v1, &v2);
    // The four plane coefficients are read as an array: pl[0] to pl[2] is the unit normal and
    // pl[3] the offset.
    const float* pl = &plane.a;
    float corners[8][3] = {
        {min[0], min[1], min[2]}, {max[0], min[1], min[2]}, {min[0], max[1], min[2]},
        {min[0], min[1], max[2]}, {max[0], max[1], min[2]}, {min[0], max[1], max[2]},
        {max[0], min[1], max[2]}, {max[0], max[1], max[2]},
    };
    // A triangle corner in the box settles contact at once. Without one, the triangle's plane must
    // at least cut the box.
    bool contact = PointInAabb(c0, min, max) || PointInAabb(c1, min, max) || PointInAabb(c2, min, max);
    if (!contact && !IntersectAabbPlane(min, max, pl)) return 0;
    // Triangle edges against the box faces: z = max, z = min, y = max, y = min, x = max, x = min.
    for (int f = 0; f < 6 && !contact; ++f)
    {
        // Maps the six passes to an axis and a side: f = 3 gives k = 1 and the lower side, which
        // is y = min.
        const int k = 2 - f / 2;
        const bool upper = f % 2 == 0;
        D3DXVECTOR3 at(0, 0, 0), normal(0, 0, 0);
        (&at.x)[k] = upper ? max[k] : min[k];
        (&normal.x)[k] = upper ? 1.0f : -1.0f;
        D3DXPLANE face;
        D3DXPlaneFromPointNormal(&face, &at, &normal);
        for (int e = 0; e < 3 && !contact; ++e)
        {
            float hit[3];
            if (!IntersectSegmentPlane(tri[e], tri[(e + 1) % 3], &face.a, hit)) continue;
            // The hit lies on the plane of the face, so only the two other axes need checking
            // against the box.
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            contact = hit[i] >= min[i] && hit[i] <= max[i] && hit[j] >= min[j] && hit[j] <= max[j];
        }
    }
    // Box edges against the triangle: corner pairs that differ on one axis.
    for (int a = 0; a < 8 && !contact; ++a)
        for (int b = a + 1; b < 8 && !contact; ++b)
        {
            int differ = 0;
            // Counts coordinates that differ by value, which picks the 12 edges out of the 28
            // corner pairs. In a box that is flat on one axis, pairs differing only along that
            // axis count 0 and are skipped.
            for (int k = 0; k < 3; ++k)
                differ += corners[a][k] != corners[b][k];
            if (differ == 1) contact = IntersectSegmentTriangle(corners[a], corners[b], c0, c1, c2, nullptr);
        }
    if (!contact) return 0;
    if (!wanted) return 1;
    // The result is now the number of corners found and no longer a plain yes, so a contact in
    // which no corner qualifies returns 0.
    int count = 0;
    for (int i = 0; i < 8 && count < room; ++i)
    {
        // With the triangle in z = 0 facing up and a box from z = -0.5 to 1, the four lower
        // corners have d = -0.5 and are candidates with depth 0.5. Corners on or in front of the
        // plane are skipped.
        const float d = DistancePointPlane(corners[i], pl);
        if (!(d < 0)) continue;
        float along[3];
        // A second point one normal away makes the line through the corner perpendicular to the
        // triangle. The corner counts only if that line passes through the triangle, so corners
        // off to the side are left out.
        for (int k = 0; k < 3; ++k)
            along[k] = corners[i][k] + pl[k];
        if (!IntersectLineTriangle(corners[i], along, c0, c1, c2, nullptr)) continue;
        if (points) std::copy(corners[i], corners[i] + 3, points + 3 * count);
        if (depths) depths[count] = -d;
        ++count;
    }
    return count;
}

namespace
{

// A triangle of the pair classified by its edges.
struct TriShape
{
    // Decides which fields may be read: n is a unit normal only for Triangle, and s0, s1, sdir and
    // slen are set only for Segment. The corners c are valid for each kind.
    enum Kind
    {
        Point,
        Segment,
        Triangle
    } kind = Point;
    Vec3 c[3];     // corners
    Vec3 dir[3];   // unit edge directions c[i] -> c[i + 1]
    double len[3]; // edge lengths
    Vec3 n;        // unit normal (triangles)
    Vec3 s0, s1;   // the segment (segments)
    Vec3 sdir;
    double slen = 0;

    void Build(const float* a, const float* b, const float* d)
    {
        c[0] = Vec3(a), c[1] = Vec3(b), c[2] = Vec3(d);
        int longest = 0;
        for (int i = 0; i < 3; ++i)
        {
            const Vec3 e = c[(i + 1) % 3] - c[i];
            len[i] = Length(e);
            // An edge without length gets a default direction instead of a division by zero.
            dir[i] = len[i] > 0 ? e / len[i] : Vec3();
            if (len[i] > len[longest]) longest = i;
        }
        // Both directions are unit length, so the length of n is the sine of the angle between the
        // edges. The thinness check below therefore does not depend on the triangle's size.
        n = Cross(dir[0], dir[1]);
        const double nl = Length(n);
        if (len[0] > VN_COLLISION_EPSILON && len[1] > VN_COLLISION_EPSILON && len[2] > VN_COLLISION_EPSILON &&
            nl > VN_COLLISION_EPSILON)
        {
            kind = Triangle;
            n = n / nl;
        }
        else if (len[longest] > VN_COLLISION_EPSILON)
        {
            kind = Segment;
            // When the corners lie on one line, the longest edge covers the other two. Corners at
            // 0, 5 and 2 have edges of 5, 3 and 2 and become the segment 0 to 5.
            s0 = c[longest], s1 = c[(longest + 1) % 3];
            sdir = dir[longest], slen = len[longest];
        }
        else
            kind = Point;
    }

    // A point of the triangle's plane on the inner side of (or on) all three edges.
    bool Inside(const Vec3& p) const
    {
        // n comes from the same winding as the edge directions, so the inner side is positive for
        // either orientation. Needs the kind Triangle.
        for (int i = 0; i < 3; ++i)
            if (Dot(Cross(dir[i], p - c[i]), n) < 0) return false;
        return true;
    }
    // Drops p perpendicularly onto the plane; this is only correct while n has unit length.
    Vec3 Project(const Vec3& p) const { return p - n * Dot(p - c[0], n); }
};

// Gathers up to six points and silently ignores further ones. Repeats are not filtered here but
// when IntersectTriangleTriangle writes the result.
struct Collector
{
    Vec3 pts[6];
    int count = 0;
    void Add(const Vec3& p)
    {
        if (count < 6) pts[count++] = p;
    }
};

// The point against a segment: the foot within the segment and within tolerance of its line.
bool PointSegment(const Vec3& p, const TriShape& s, double t2, Vec3& foot)
{
    const double a = Dot(p - s.s0, s.sdir);
    // The tolerance applies only sideways: a point beyond an end of the segment fails even if it
    // is very close to that end.
    if (a < 0 || a > s.slen) return false;
    foot = s.s0 + s.sdir * a;
    return DistanceSq(p, foot) <= t2;
}

bool PointTriangle(const Vec3& p, const TriShape& t, double tol, Vec3& projected)
{
    // Here too the tolerance covers only the height over the plane, while the projected point must
    // lie inside the edges without any allowance.
    if (std::fabs(Dot(p - t.c[0], t.n)) > tol) return false;
    projected = t.Project(p);
    return t.Inside(projected);
}

// Yields one point for segments that cross and the two ends of the overlap for segments on a
// common line. The points are taken on segment a.
void SegmentSegment(const TriShape& a, const TriShape& b, double t, Collector& out)
{
    const double t2 = t * t, shapeTol = GetIntersectShapeTolerance();
    const Vec3 n = Cross(a.sdir, b.sdir);
    const double nl = Length(n);
    auto crossing = [&]()
    {
        if (nl < VN_COLLISION_EPSILON) return;
        // The plane through segment b holding n; a crosses it within itself.
        const Vec3 pn = Cross(b.sdir, n / nl);
        // With a along x from the origin, 4 long, and b along y from (1, -1, 0), 2 long, pn is the
        // x axis and den is 1. That gives s = 1 and r = 1, so the crossing is (1, 0, 0), within
        // both lengths.
        const double den = Dot(a.sdir, pn);
        if (den == 0) return;
        const double s = Dot(b.s0 - a.s0, pn) / den;
        if (s < 0 || s > a.slen) return;
        const Vec3 p = a.s0 + a.sdir * s;
        const double r = Dot(p - b.s0, b.sdir);
        if (r < 0 || r > b.slen) return;
        // s and r only show that the segments pass each other. This checks that they also come
        // within the tolerance there.
        if (DistanceSq(p, b.s0 + b.sdir * r) < t2) out.Add(p);
    };
    // nl is the sine of the angle between the segments, so clearly angled pairs are settled by the
    // crossing alone.
    if (nl >= shapeTol)
    {
        crossing();
        return;
    }
    const Vec3 o = (b.s0 + b.s1) * 0.5 - (a.s0 + a.s1) * 0.5;
    const double oa = Dot(o, a.sdir), ob = Dot(o, b.sdir);
    // Squared offset of b's midpoint from a's line, and of a's midpoint from b's line. Only when
    // both reach the tolerance are nearly parallel segments treated as lying on separate lines.
    if (LengthSq(o) - oa * oa >= t2 && LengthSq(o) - ob * ob >= t2)
    {
        crossing();
        return;
    }
    // Collinear: the overlap on a's line.
    const double r0 = Dot(b.s0 - a.s0, a.sdir), r1 = Dot(b.s1 - a.s0, a.sdir);
    // Either direction of b works because r0 and r1 are sorted. With a 4 long and b running from 6
    // to 3, the overlap is 3 to 4. Segments that meet end to end add the same point twice, and the
    // repeat is dropped later.
    const double lo = std::max(0.0, std::min(r0, r1)), hi = std::min(a.slen, std::max(r0, r1));
    if (lo > hi) return;
    out.Add(a.s0 + a.sdir * lo);
    out.Add(a.s0 + a.sdir * hi);
}

// Edges of a shape: the three edges of a triangle, or the one of a segment.
int Edges(const TriShape& s, Vec3* start, Vec3* dir, double* len)
{
    // The caller's arrays need room for three entries. A shape of kind Point must not come here,
    // since it would be read as three edges; the callers pass only segments and triangles.
    if (s.kind == TriShape::Segment)
    {
        start[0] = s.s0, dir[0] = s.sdir, len[0] = s.slen;
        return 1;
    }
    for (int i = 0; i < 3; ++i)
        start[i] = s.c[i], dir[i] = s.dir[i], len[i] = s.len[i];
    return 3;
}

// Crossing rules: the other shape's edges through each triangle's plane, inside that triangle.
void Crossings(const TriShape& a, const TriShape& b, Collector& out)
{
    const TriShape* pair[2] = {&a, &b};
    for (int i = 0; i < 2; ++i)
    {
        const TriShape& t = *pair[i];
        const TriShape& other = *pair[1 - i];
        // Each shape takes a turn as the triangle; a segment has no face to be pierced and only
        // supplies its edge.
        if (t.kind != TriShape::Triangle) continue;
        Vec3 start[3], dir[3];
        double len[3];
        const int n = Edges(other, start, dir, len);
        for (int e = 0; e < n; ++e)
        {
            const double dn = Dot(dir[e], t.n);
            // An edge parallel to the plane has no single crossing point, and dn would be too
            // small to divide by.
            if (std::fabs(dn) < VN_COLLISION_EPSILON) continue;
            // The direction is unit length, so s is a distance along the edge. An edge starting 2
            // above the plane and running straight down has dn = -1 and s = -2 / -1 = 2.
            const double s = Dot(t.c[0] - start[e], t.n) / dn;
            if (s < 0 || s > len[e]) continue;
            const Vec3 p = start[e] + dir[e] * s;
            if (t.Inside(t.Project(p))) out.Add(p);
        }
    }
}

// Coplanar rules, worked in the plane of the first triangle (or of b when a is a segment).
void Coplanar(const TriShape& a, const TriShape& b, Collector& out)
{
    // At least one of the two must be a Triangle, because its unit normal is needed for the
    // projections and for the sign of den.
    const TriShape& plane = a.kind == TriShape::Triangle ? a : b;
    Vec3 as[3], ad[3], bs[3], bd[3];
    double al[3], bl[3];
    const int na = Edges(a, as, ad, al), nb = Edges(b, bs, bd, bl);
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
        {
            // Both edges in the plane: solve as + ad*s = bs' + bd'*r with b projected.
            const Vec3 q = plane.Project(bs[j]);
            // Flattens b's edge into the working plane, so that both edges can be solved as lines
            // in two dimensions.
            Vec3 e = bd[j] - plane.n * Dot(bd[j], plane.n);
            const Vec3 w = Cross(ad[i], e);
            const double den = Dot(w, plane.n);
            // Parallel edges have no single crossing. Where they overlap, the corner checks below
            // supply the points.
            if (std::fabs(den) < 1e-12) continue;
            const Vec3 rel = q - plane.Project(as[i]);
            const double s = Dot(Cross(rel, e), plane.n) / den;
            const double r = Dot(Cross(rel, ad[i]), plane.n) / den;
            // The ends of b's edge are excluded, as its corners are handled below. The point is
            // taken on a's edge.
            if (s >= 0 && s <= al[i] && r > 0 && r < bl[j]) out.Add(as[i] + ad[i] * s);
        }
    if (b.kind == TriShape::Triangle)
    {
        // A segment has two ends, so the third entry is filled but not read.
        const int n = a.kind == TriShape::Triangle ? 3 : 2;
        const Vec3 corners[3] = {a.kind == TriShape::Triangle ? a.c[0] : a.s0,
                                 a.kind == TriShape::Triangle ? a.c[1] : a.s1, a.c[2]};
        for (int i = 0; i < n; ++i)
            if (b.Inside(b.Project(corners[i]))) out.Add(corners[i]);
    }
    if (a.kind == TriShape::Triangle)
    {
        const int n = b.kind == TriShape::Triangle ? 3 : 2;
        const Vec3 corners[3] = {b.kind == TriShape::Triangle ? b.c[0] : b.s0,
                                 b.kind == TriShape::Triangle ? b.c[1] : b.s1, b.c[2]};
        for (int i = 0; i < n; ++i)
        {
            // b's corner is reported as its projection onto a's plane, which keeps the result on
            // the first shape.
            const Vec3 p = a.Project(corners[i]);
            if (a.Inside(p)) out.Add(p);
        }
    }
}

} // namespace

// Runs in three stages: bounds, classification of both inputs, then one rule per pair of kinds.
// The points reported lie on the first triangle, which is why some branches add the projected
// point p and others A's own corner. `points` may be null; otherwise it needs room for six points,
// 18 floats.
int IntersectTriangleTriangle(const float* a0, const float* a1, const float* a2, const float* b0,
                              const float* b1, const float* b2, float* points)
{
    if (!a0 || !a1 || !a2 || !b0 || !b1 || !b2) return 0;
    const double t = GetIntersectTolerance(), t2 = t * t;
    const double shapeTol = GetIntersectShapeTolerance();
    for (int k = 0; k < 3; ++k)
    {
        const double aLo = std::min({a0[k], a1[k], a2[k]}), aHi = std::max({a0[k], a1[k], a2[k]});
        const double bLo = std::min({b0[k], b1[k], b2[k]}), bHi = std::max({b0[k], b1[k], b2[k]});
        // The bounds are widened by the tolerance, so shapes that are apart but still count as
        // touching are not rejected here.
        if (aLo > bHi + t || aHi < bLo - t) return 0;
    }
    TriShape A, B;
    A.Build(a0, a1, a2);
    B.Build(b0, b1, b2);
    Collector out;
    Vec3 p;
    using K = TriShape;
    if (A.kind == K::Point && B.kind == K::Point)
    {
        if (DistanceSq(B.c[0], A.c[0]) < t2) out.Add(A.c[0]);
    }
    else if (A.kind == K::Point && B.kind == K::Segment)
    {
        if (PointSegment(A.c[0], B, t2, p)) out.Add(A.c[0]);
    }
    else if (A.kind == K::Segment && B.kind == K::Point)
    {
        // Adds the foot on A's segment and not B's own point, unlike the mirrored case above.
        if (PointSegment(B.c[0], A, t2, p)) out.Add(p);
    }
    else if (A.kind == K::Point && B.kind == K::Triangle)
    {
        if (PointTriangle(A.c[0], B, t, p)) out.Add(A.c[0]);
    }
    else if (A.kind == K::Triangle && B.kind == K::Point)
    {
        if (PointTriangle(B.c[0], A, t, p)) out.Add(p);
    }
    else if (A.kind == K::Segment && B.kind == K::Segment)
        SegmentSegment(A, B, t, out);
    else
    {
        bool coplanar = false;
        if (A.kind == K::Triangle && B.kind == K::Triangle)
        {
            const double c = Dot(A.n, B.n);
            // 1 - c * c is the squared sine of the angle between the planes, hence the squared
            // tolerance. Normals that face opposite ways give c = -1 and also count as parallel.
            if (1 - c * c < shapeTol * shapeTol)
            {
                const Vec3 o = ((B.c[0] + B.c[1] + B.c[2]) - (A.c[0] + A.c[1] + A.c[2])) * 0.5;
                // Parallel planes are taken as separate only if the offset between the triangles
                // reaches the tolerance along both normals.
                coplanar = !(std::fabs(Dot(o, A.n)) >= t && std::fabs(Dot(o, B.n)) >= t);
            }
        }
        else
        {
            // A segment parallel to the triangle's plane is coplanar when it lies within the
            // tolerance of that plane (measured from its midpoint).
            const TriShape& seg = A.kind == K::Segment ? A : B;
            const TriShape& tri = A.kind == K::Segment ? B : A;
            if (std::fabs(Dot(seg.sdir, tri.n)) < shapeTol)
                coplanar = std::fabs(Dot((seg.s0 + seg.s1) * 0.5 - tri.c[0], tri.n)) < t;
        }
        // Parallel shapes lying too far apart go to Crossings as well, which skips edges that run
        // parallel to the other plane.
        if (coplanar)
            Coplanar(A, B, out);
        else
            Crossings(A, B, out);
    }
    if (!points) return out.count > 0 ? 1 : 0;
    int written = 0;
    for (int i = 0; i < out.count; ++i)
    {
        bool duplicate = false;
        // Compares with the points already written. Without this, a crossing on an edge shared by
        // two rules, or at a common corner, would be counted more than once.
        for (int j = 0; j < written && !duplicate; ++j)
            duplicate = Coincide(Vec3(points + 3 * j), out.pts[i]);
        if (duplicate) continue;
        Store(points + 3 * written++, out.pts[i]);
    }
    return written;
}
