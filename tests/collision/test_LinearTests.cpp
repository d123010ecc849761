// Lines, rays and segments against triangles, boxes, spheres, planes, quads and polygons.
#include <gtest/gtest.h>

#include <cmath>

#include "collision/Collision.h"
#include "collision/LinearTests.h"
#include "oracle/OdeOracle.h"
#include "oracle/Oracle.h"

using namespace oracle;

namespace
{

void Set(float* out, V3 v)
{
    ToFloats(v, out);
}

} // namespace

TEST(LinearTests, RayTriangleAgreesWithTheOracle)
{
    auto rng = MakeRng(101);
    int hits = 0, misses = 0;
    for (int i = 0; i < 3000; ++i)
    {
        // Sizes run from 0.1 to 10; the tolerances below are multiplied by scale so that they mean
        // the same at each size.
        const double scale = std::pow(10.0, Uniform(rng, -1, 1));
        float c0[3], c1[3], c2[3], o[3], d[3];
        Set(c0, RandomPoint(rng, scale)), Set(c1, RandomPoint(rng, scale)), Set(c2, RandomPoint(rng, scale));
        Set(o, RandomPoint(rng, 2 * scale));
        // Aim near the triangle half of the time.
        const V3 target =
            i % 2 ? FromFloats(c0) + RandomPoint(rng, scale * 0.5) : RandomPoint(rng, 2 * scale);
        // The direction's length is 0.1 to 3 times the distance to the target, so a t given as
        // plain distance would fail the check on along.
        Set(d, (target - FromFloats(o)) * Uniform(rng, 0.1, 3));
        const Shape tri = MakeTriangle(c0, c1, c2), ray = MakeRay(o, d);
        // Positive is a hit, negative a miss, and 0 too close to call within the tolerance. Those
        // cases are skipped, as rounding could decide them either way.
        const int truth = Classify(ray, tri, 1e-4 * scale);
        if (truth == 0) continue;
        // Starts negative, so a hit that leaves t unwritten fails the check that t is at least 0.
        float hit[3], t = -1;
        const bool got = IntersectRayTriangle(o, d, c0, c1, c2, hit, &t);
        ASSERT_EQ(got, truth > 0) << i;
        if (!got)
        {
            ++misses;
            continue;
        }
        ++hits;
        // The hit is checked twice: it must lie on the triangle, and it must be where t puts it
        // along the ray.
        EXPECT_LT(SignedDistance(tri, FromFloats(hit)), 1e-4 * scale) << i;
        const V3 along = FromFloats(o) + FromFloats(d) * t; // distance in direction lengths
        EXPECT_LT(Length(along - FromFloats(hit)), 1e-4 * scale) << i;
        EXPECT_GE(t, 0);
    }
    // Guards against a run where nearly all cases were skipped or gave the same answer.
    EXPECT_GT(hits, 150);
    EXPECT_GT(misses, 300);
}

TEST(LinearTests, TriangleEdgeCases)
{
    const float c0[3] = {0, 0, 0}, c1[3] = {1, 0, 0}, c2[3] = {0, 1, 0};
    const float behind[3] = {0.2f, 0.2f, -1}, away[3] = {0, 0, -1}, toward[3] = {0, 0, 1};
    float hit[3], t = 0;
    // Starts at z = -1 and heads down, so the triangle's plane would need t = -1.
    EXPECT_FALSE(IntersectRayTriangle(behind, away, c0, c1, c2, hit, &t));
    ASSERT_TRUE(IntersectRayTriangle(behind, toward, c0, c1, c2, hit, &t)); // from the back side
    EXPECT_FLOAT_EQ(t, 1);
    EXPECT_FLOAT_EQ(hit[0], 0.2f);
    EXPECT_FLOAT_EQ(hit[2], 0);
    // Three coincident corners never hit; the same point as a ray target stays a miss.
    const float p[3] = {0, 0, 0}, above[3] = {0, 0, 1}, down[3] = {0, 0, -1};
    // The ray runs straight through the point, so the miss comes from the missing area.
    EXPECT_FALSE(IntersectRayTriangle(above, down, p, p, p, hit, &t));
    // Line: either direction from p1.
    const float l1[3] = {0.2f, 0.2f, 2}, l2[3] = {0.2f, 0.2f, 3};
    // The triangle lies outside the stretch between the two points: z = 2 + s reaches 0 at s = -2,
    // and with the ends swapped z = 3 - s reaches it at s = 3.
    EXPECT_TRUE(IntersectLineTriangle(l1, l2, c0, c1, c2, hit));
    EXPECT_FLOAT_EQ(hit[2], 0);
    EXPECT_TRUE(IntersectLineTriangle(l2, l1, c0, c1, c2, hit));
    // Segment: the triangle exactly at its end is hit; beyond the end is not; coincident ends miss.
    const float s1[3] = {0.2f, 0.2f, 0}, short2[3] = {0.2f, 0.2f, 0.5f};
    EXPECT_TRUE(IntersectSegmentTriangle(l1, s1, c0, c1, c2, hit));
    EXPECT_FALSE(IntersectSegmentTriangle(l1, short2, c0, c1, c2, hit));
    // s1 lies on the triangle, yet a segment without a direction is a miss.
    EXPECT_FALSE(IntersectSegmentTriangle(s1, s1, c0, c1, c2, hit));
    EXPECT_FALSE(IntersectRayTriangle(nullptr, toward, c0, c1, c2, hit, &t));
}

TEST(LinearTests, RayAndLineAgainstAabbAgreeWithTheOracle)
{
    auto rng = MakeRng(102);
    int hits = 0, checked = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const double scale = std::pow(10.0, Uniform(rng, -1, 1));
        float lo[3], hi[3], o[3], d[3], p2[3];
        // Half extents are at least 0.05 of the scale, so these boxes have thickness on each axis;
        // flat ones have their own test.
        const V3 c = RandomPoint(rng, scale), h{Uniform(rng, 0.05, 1) * scale, Uniform(rng, 0.05, 1) * scale,
                                                Uniform(rng, 0.05, 1) * scale};
        Set(lo, c - h), Set(hi, c + h);
        Set(o, RandomPoint(rng, 3 * scale));
        Set(d, RandomUnit(rng) * Uniform(rng, 0.1, 2));
        // The line shares the ray's origin and direction, so a box behind the origin is a line hit
        // but a ray miss. This is why each is classified separately.
        Set(p2, FromFloats(o) + FromFloats(d));
        const Shape box = MakeAabb(lo, hi);
        const int ray = Classify(MakeRay(o, d), box, 1e-4 * scale);
        const int line = Classify(MakeLine(o, p2), box, 1e-4 * scale);
        if (ray != 0)
        {
            ++checked;
            hits += ray > 0;
            ASSERT_EQ(IntersectRayAabb(o, d, lo, hi), ray > 0) << i;
        }
        if (line != 0)
        {
            ASSERT_EQ(IntersectLineAabb(o, p2, lo, hi), line > 0) << i;
        }
    }
    EXPECT_GT(checked, 2500);
    // Counts rays only. None is aimed at its box, hence the low floor.
    EXPECT_GT(hits, 80);
}

TEST(LinearTests, RayAgainstAabbAgreesWithOde)
{
    auto rng = MakeRng(103);
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    for (int i = 0; i < 500; ++i)
    {
        float lo[3], hi[3], o[3], d[3], base[3], size[3];
        const V3 c = RandomPoint(rng, 1), h{Uniform(rng, 0.1, 1), Uniform(rng, 0.1, 1), Uniform(rng, 0.1, 1)};
        Set(lo, c - h), Set(hi, c + h);
        // The ODE box is placed by the centre of its bottom face and sized by full edges: c = (0,
        // 0, 0) with h = (1, 1, 0.5) gives base (0, 0, -0.5) and size (2, 2, 1).
        Set(base, c - V3{0, 0, h.z});
        Set(size, h * 2);
        Set(o, RandomPoint(rng, 3));
        Set(d, RandomUnit(rng));
        if (Classify(MakeRay(o, d), MakeAabb(lo, hi), 1e-4) == 0) continue;
        // ODE rays have a finite length, so 1000 takes the place of an endless one.
        const bool ode = !OdeCollide(OdeGeom::Ray(o, d, 1000), OdeGeom::Box(base, x, y, size)).empty();
        // ODE's ray starting inside a box reports no contact (it hits surfaces only from outside).
        const bool inside = SignedDistance(MakeAabb(lo, hi), FromFloats(o)) < 0;
        if (!inside)
        {
            ASSERT_EQ(IntersectRayAabb(o, d, lo, hi), ode) << i;
        }
    }
}

TEST(LinearTests, FlatBoxesAreFound)
{
    const float lo[3] = {0, 0, 1}, hi[3] = {1, 1, 1};
    // This ray lies in the box's plane: its z direction is 0 and so is its distance to both z
    // faces. A slab test that divided one by the other would get 0 / 0, a NaN.
    const float inPlane[3] = {-1, 0.5f, 1}, along[3] = {1, 0, 0};
    const float above[3] = {0.5f, 0.5f, 3}, down[3] = {0, 0, -1}, beside[3] = {3, 0.5f, 3};
    EXPECT_TRUE(IntersectRayAabb(inPlane, along, lo, hi));
    EXPECT_TRUE(IntersectRayAabb(above, down, lo, hi));
    EXPECT_FALSE(IntersectRayAabb(beside, down, lo, hi));
    const float p2[3] = {0, 0.5f, 1};
    EXPECT_TRUE(IntersectLineAabb(inPlane, p2, lo, hi));
    const float inside[3] = {0.5f, 0.5f, 1};
    EXPECT_TRUE(IntersectRayAabb(inside, along, lo, hi)); // origin inside counts
}

TEST(LinearTests, SphereCrossingsTable)
{
    const float c[3] = {0, 0, 0};
    float pts[6];
    // Ray: origin inside gives the exit only.
    const float o[3] = {0, 0, 0}, d[3] = {0, 0, 2};
    // The outputs are positions, not multiples of d: the direction has length 2, yet the exit is
    // written as z = 1.
    ASSERT_EQ(IntersectRaySphere(o, d, c, 1, pts), 1);
    EXPECT_FLOAT_EQ(pts[2], 1);
    const float far[3] = {0, 0, -3};
    // The entry at z = -1 comes before the exit at z = 1, in order along the ray.
    ASSERT_EQ(IntersectRaySphere(far, d, c, 1, pts), 2);
    EXPECT_FLOAT_EQ(pts[2], -1);
    EXPECT_FLOAT_EQ(pts[5], 1);
    const float back[3] = {0, 0, -2};
    EXPECT_EQ(IntersectRaySphere(far, back, c, 1, nullptr), 0); // behind the origin
    const float zero[3] = {0, 0, 0};
    EXPECT_EQ(IntersectRaySphere(far, zero, c, 1, pts), 0); // no direction, no NaN
    const float tangentO[3] = {1, 0, -3};
    // At x = 1 the ray only touches the sphere, at (1, 0, 0), and the point is reported once.
    EXPECT_EQ(IntersectRaySphere(tangentO, d, c, 1, pts), 1);
    EXPECT_FLOAT_EQ(pts[0], 1);
    // Segment.
    struct Case
    {
        float a[3], b[3];
        // -1 stands for a segment wholly inside, kept apart from 0 for one wholly outside; neither
        // has a point to check.
        int count;
        float firstZ;
    } segments[] = {
        {{0, 0, -0.5f}, {0, 0, 0.5f}, -1, 0},                                // wholly inside
        {{0, 0, 0}, {0, 0, 3}, 1, 1},                                        // one end inside
        {{0, 0, -3}, {0, 0, 3}, 2, -1},                                      // through, in order from a
        {{0, 0, 3}, {0, 0, -3}, 2, 1},        {{1, 0, -3}, {1, 0, 3}, 1, 0}, // tangent within the segment
        {{0, 0, 2}, {0, 0, 3}, 0, 0},                                        // beyond
        {{0, 0, 0.2f}, {0, 0, 0.2f}, -1, 0},                                 // coincident ends inside
        {{0, 0, 2}, {0, 0, 2}, 0, 0},
    };
    for (const Case& k : segments)
    {
        const int n = IntersectSegmentSphere(c, 1, k.a, k.b, pts);
        EXPECT_EQ(n, k.count) << k.a[2] << " " << k.b[2];
        if (n > 0)
        {
            EXPECT_NEAR(pts[2], k.firstZ, 1e-6);
        }
    }
    // Line: p1 == p2 is no line, never a NaN point.
    pts[0] = 42;
    EXPECT_EQ(IntersectLineSphere(c, 1, o, o, pts), 0);
    EXPECT_EQ(pts[0], 42);
    const float l1[3] = {0, 0.5f, 5}, l2[3] = {0, 0.5f, 7};
    // The sphere lies outside the stretch from l1 to l2, which does not matter for a line. At y =
    // 0.5 the crossings are at z = -0.866 and 0.866, the roots of z * z = 1 - 0.25.
    ASSERT_EQ(IntersectLineSphere(c, 1, l1, l2, pts), 2);
    EXPECT_NEAR(pts[2], -std::sqrt(0.75), 1e-6); // ordered along the direction p1 -> p2
}

TEST(LinearTests, SphereCrossingsAgreeWithTheOracleAndOde)
{
    auto rng = MakeRng(104);
    int compared = 0;
    for (int i = 0; i < 1500; ++i)
    {
        const double scale = std::pow(10.0, Uniform(rng, -1, 1));
        float c[3], a[3], b[3], pts[6];
        Set(c, RandomPoint(rng, scale));
        const float r = float(Uniform(rng, 0.1, 1) * scale);
        Set(a, RandomPoint(rng, 2 * scale)), Set(b, RandomPoint(rng, 2 * scale));
        const Shape s = MakeSphere(c, r);
        const V3 pa = FromFloats(a), d = FromFloats(b) - pa;
        const auto t = LinearCrossings(s, pa, d, 0, 1, 2000);
        // Leave out ends near the surface and near-tangent lines.
        if (std::fabs(SignedDistance(s, pa)) < 1e-3 * scale ||
            std::fabs(SignedDistance(s, FromFloats(b))) < 1e-3 * scale)
            continue;
        const double lineDist = SignedDistance(MakeLine(a, b), FromFloats(c));
        // Near tangency rounding decides between no crossing and two, so the counts could differ
        // without either being wrong.
        if (std::fabs(lineDist - r) < 1e-3 * scale) continue;
        const int n = IntersectSegmentSphere(c, r, a, b, pts);
        // A sphere is convex, so two ends inside put the whole segment inside.
        const bool inside = SignedDistance(s, pa) < 0 && SignedDistance(s, FromFloats(b)) < 0;
        if (inside)
        {
            ASSERT_EQ(n, -1) << i;
            continue;
        }
        ASSERT_EQ(n, int(t.size())) << i;
        // Pairs the k-th point with the k-th crossing, which checks the order from a to b as well
        // as the positions.
        for (int k = 0; k < n; ++k)
            EXPECT_LT(Length(FromFloats(pts + 3 * k) - (pa + d * t[k])), 1e-4 * scale) << i;
        // ODE's ray of the segment's length finds the first crossing from outside.
        if (n > 0 && SignedDistance(s, pa) > 0)
        {
            float dir[3];
            Set(dir, d);
            // The ray is as long as the segment, so ODE cannot report a hit beyond b. Since t is a
            // fraction of the segment, it is multiplied by the length before the comparison: 0.25
            // on a length of 4 is a depth of 1.
            const auto hit = OdeCollide(OdeGeom::Ray(a, dir, Length(d)), OdeGeom::Sphere(c, r));
            ASSERT_EQ(hit.size(), 1u) << i;
            EXPECT_NEAR(hit[0].depth, t[0] * Length(d), 1e-4 * scale)
                << i; // ODE's depth: distance along the ray
            ++compared;
        }
    }
    EXPECT_GT(compared, 100);
}

TEST(LinearTests, PlanesTable)
{
    // The sign of 2z - 2 gives a point's side: a gives 0, b gives 4, c gives -2 and d gives -1.
    const float plane[4] = {0, 0, 2, -2}; // z = 1, not normalised
    const float a[3] = {0, 0, 1}, b[3] = {0, 0, 3}, c[3] = {1, 1, 0}, d[3] = {1, 1, 0.5f};
    float p[3];
    EXPECT_TRUE(IntersectSegmentPlane(a, b, plane, p));  // a on the plane, b on the positive side
    // The line through c and d reaches the plane past d, at twice the step: 0 + 2 * 0.5 = 1. So p
    // can change although the answer is false.
    EXPECT_FALSE(IntersectSegmentPlane(c, d, plane, p)); // both below; the line's crossing is written
    EXPECT_FLOAT_EQ(p[2], 1);
    EXPECT_TRUE(IntersectLinePlane(c, d, plane, p));
    const float flat1[3] = {0, 0, 5}, flat2[3] = {1, 0, 5};
    EXPECT_FALSE(IntersectLinePlane(flat1, flat2, plane, p)); // parallel
    EXPECT_FALSE(IntersectLinePlane(a, a, plane, p));         // p1 == p2
    // Projection along a direction, not necessarily perpendicular.
    const float q[3] = {0, 0, 3}, slant[3] = {1, 0, -1};
    // q is 2 above the plane and slant drops 1 per step, so q moves by 2 * slant to (2, 0, 1).
    ASSERT_TRUE(ProjectPointOntoPlane(q, slant, plane, p));
    EXPECT_FLOAT_EQ(p[0], 2); // moved along the direction line through q
    EXPECT_FLOAT_EQ(p[2], 1);
    p[0] = 42;
    EXPECT_FALSE(ProjectPointOntoPlane(a, slant, plane, p)); // already on the plane
    EXPECT_EQ(p[0], 42);
    const float parallel[3] = {1, 0, 0};
    EXPECT_FALSE(ProjectPointOntoPlane(q, parallel, plane, p));
}

TEST(LinearTests, RayAgainstPlaneAgreesWithOde)
{
    auto rng = MakeRng(105);
    for (int i = 0; i < 300; ++i)
    {
        float plane[4], o[3], d[3], b[3], p[3];
        // Fills only the normal, whose length runs from 0.5 to 3; the fourth value is set
        // separately.
        Set(plane, RandomUnit(rng) * Uniform(rng, 0.5, 3));
        plane[3] = float(Uniform(rng, -2, 2));
        Set(o, RandomPoint(rng, 3)), Set(d, RandomUnit(rng));
        // Ends 10 units along the unit direction, matching the length of ODE's ray, so both test
        // the same segment.
        Set(b, FromFloats(o) + FromFloats(d) * 10);
        const auto hit = OdeCollide(OdeGeom::Ray(o, d, 10), OdeGeom::Plane(plane));
        const bool ours = IntersectSegmentPlane(o, b, plane, p);
        // The smaller distance of the two ends from the plane. With an end almost on it, the two
        // answers could differ by rounding alone, so such cases are not compared.
        const double margin = std::min(std::fabs(SignedDistance(MakePlane(plane), FromFloats(o))),
                                       std::fabs(SignedDistance(MakePlane(plane), FromFloats(b))));
        if (margin < 1e-4) continue;
        ASSERT_EQ(ours, !hit.empty()) << i;
        if (ours)
        {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(p[k], hit[0].pos[k], 1e-4) << i;
        }
    }
}

TEST(LinearTests, SegmentQuad)
{
    const float quad[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}; // counter-clockwise seen from +z
    const float plane[4] = {0, 0, 1, 0};
    const float through[6] = {0.5f, 0.5f, -1, 0.5f, 0.5f, 1};
    const float outside[6] = {1.5f, 0.5f, -1, 1.5f, 0.5f, 1};
    const float sameSide[6] = {0.5f, 0.5f, 1, 0.5f, 0.5f, 2};
    // Crosses the plane at (0.5, 0, 0), exactly on a side of the quad, where the order of the
    // corners settles the answer.
    const float onEdge[6] = {0.5f, 0, -1, 0.5f, 0, 1};
    EXPECT_TRUE(IntersectSegmentQuad(through, quad, plane));
    EXPECT_FALSE(IntersectSegmentQuad(outside, quad, plane));
    EXPECT_FALSE(IntersectSegmentQuad(sameSide, quad, plane));
    EXPECT_FALSE(IntersectSegmentQuad(onEdge, quad, plane)); // counter-clockwise: the edge is outside
    const float clockwise[12] = {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
    EXPECT_TRUE(IntersectSegmentQuad(onEdge, clockwise, plane)); // clockwise: the edge is inside
    EXPECT_TRUE(IntersectSegmentQuad(through, clockwise, plane));
    // The first three corners coincide, so there is no area to hit.
    const float collapsed[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0};
    EXPECT_FALSE(IntersectSegmentQuad(through, collapsed, plane));
}

TEST(LinearTests, PointInPolygon)
{
    // A five-pointed star drawn in one stroke: its centre is inside under the winding rule (the
    // even-odd rule would leave it out).
    float star[15];
    for (int i = 0; i < 5; ++i)
    {
        // Each step turns by 144 degrees, giving corners at 90, 234, 18, 162 and 306 degrees. Five
        // steps make two full turns, so the winding number at the centre is 2.
        const double a = 3.14159265358979 / 2 + i * 4 * 3.14159265358979 / 5;
        star[3 * i] = float(std::cos(a)), star[3 * i + 1] = float(std::sin(a)), star[3 * i + 2] = 0;
    }
    EXPECT_TRUE(PointInPolygonXY(star, 5, 0, 0));
    EXPECT_TRUE(PointInPolygonXY(star, 5, 0, 0.7f)); // inside the top point
    EXPECT_FALSE(PointInPolygonXY(star, 5, 0.9f, 0.9f));
    const float line[9] = {0, 0, 0, 0, 1, 0, 0, 2, 0}; // zero width: contains nothing
    EXPECT_FALSE(PointInPolygonXY(line, 3, 0, 1));
    EXPECT_FALSE(PointInPolygonXY(nullptr, 3, 0, 0));
    EXPECT_FALSE(PointInPolygonXY(star, 0, 0, 0));
    // Random convex polygons against an exact half-plane test, points near an edge left out.
    auto rng = MakeRng(106);
    for (int i = 0; i < 200; ++i)
    {
        // Gives 3 to 8 corners, and 8 corners of three floats fill poly exactly.
        const int n = 3 + i % 6;
        float poly[24];
        const double r = Uniform(rng, 0.5, 5);
        for (int k = 0; k < n; ++k)
        {
            // Corner k stays in the first 80 percent of its own slice of the circle: with n = 4,
            // corner 1 falls between 90 and 162 degrees. The angles therefore rise, and the
            // polygon is convex and counter-clockwise, which the sign test below relies on.
            const double a = 2 * 3.14159265358979 * (k + Uniform(rng, 0, 0.8)) / n;
            poly[3 * k] = float(r * std::cos(a)), poly[3 * k + 1] = float(r * std::sin(a)),
                     poly[3 * k + 2] = 0;
        }
        const float x = float(Uniform(rng, -r, r)), y = float(Uniform(rng, -r, r));
        double nearest = 1e9;
        bool inside = true;
        for (int k = 0; k < n; ++k)
        {
            const float* p = poly + 3 * k;
            const float* q = poly + 3 * ((k + 1) % n);
            const double ex = q[0] - p[0], ey = q[1] - p[1];
            // Signed distance from the edge's line, positive on its left, the inner side here. For
            // the edge (0, 0) to (1, 0) and the point (0, 0.5) it is (1 * 0.5 - 0) / 1 = 0.5.
            const double cross = (ex * (y - p[1]) - ey * (x - p[0])) / std::sqrt(ex * ex + ey * ey);
            inside = inside && cross > 0;
            nearest = std::min(nearest, std::fabs(cross));
        }
        // nearest is measured to the edges' whole lines, so this also drops points outside that
        // lie near an extended edge.
        if (nearest < 1e-3 * r) continue;
        EXPECT_EQ(PointInPolygonXY(poly, n, x, y), inside) << i;
    }
}
