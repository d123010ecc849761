// Point and linear proximity tests.
#include <gtest/gtest.h>

#include <cmath>

#include "collision/Collision.h"
#include "collision/Proximity.h"
#include "oracle/Oracle.h"

using namespace oracle;

namespace
{

void Set(float* out, V3 v)
{
    ToFloats(v, out);
}

Shape Linear(int kind, const float* a, const float* b)
{
    if (kind == 0) return MakeLine(a, b);
    if (kind == 1)
    {
        float d[3];
        Set(d, FromFloats(b) - FromFloats(a));
        return MakeRay(a, d);
    }
    return MakeSegment(a, b);
}

} // namespace

TEST(Proximity, PointNearLinearTable)
{
    const float p1[3] = {0, 0, 0}, p2[3] = {10, 0, 0};
    struct Case
    {
        float point[3];
        int kind;
        float distance;
        int result;
        float closestX, dist;
    } cases[] = {
        {{5, 3, 0}, 2, 4, 1, 5, 3},             // level with the middle: the foot
        {{12, 3, 0}, 2, 4, 1, 10, 3.6055512f},  // beyond the end: the end
        {{12, 3, 0}, 5, 4, 1, 10, 3.6055512f},  // kind 5 is a segment
        {{-1, 0.5f, 0}, 1, 2, 1, 0, 1.118034f}, // behind a ray's origin: to the origin
        {{-1, 0.5f, 0}, 0, 2, 1, -1, 0.5f},     // a line: to the foot
        {{5, 3, 0}, 2, 2, 0, 0, 0},
        {{5, 0.000005f, 0}, 2, -1, 1, 5, 0.000005f}, // a negative distance is 0.00001
        {{5, 0.00002f, 0}, 2, -1, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        float closest[3] = {0, 0, 0}, dist = -1;
        EXPECT_EQ(PointNearLinear(c.point, p1, p2, c.kind, c.distance, closest, &dist), c.result)
            << c.point[0];
        if (c.result == 1)
        {
            EXPECT_NEAR(closest[0], c.closestX, 1e-5);
            EXPECT_NEAR(dist, c.dist, 1e-5);
        }
    }
    EXPECT_EQ(PointNearLinear(nullptr, p1, p2, 0, 1, nullptr, nullptr), -1);
}

TEST(Proximity, LinearNearLinearTable)
{
    float c1[3], c2[3], d = -1;
    // Two segments crossing in an X, 0.5 apart.
    const float a1[3] = {-1, 0, 0}, b1[3] = {1, 0, 0}, a2[3] = {0, -1, 0.5f}, b2[3] = {0, 1, 0.5f};
    ASSERT_EQ(LinearNearLinear(a1, b1, 2, a2, b2, 2, 1, c1, c2, &d), 1);
    EXPECT_NEAR(c1[0], 0, 1e-6);
    EXPECT_NEAR(c2[2], 0.5, 1e-6);
    EXPECT_NEAR(d, 0.5, 1e-6);
    EXPECT_EQ(LinearNearLinear(a1, b1, 2, a2, b2, 2, 0.4f, c1, c2, &d), 0); // no fallback when too far apart
    // Parallel side by side: found through the end points.
    const float s1[3] = {0, 0.3f, 0}, s2[3] = {2, 0.3f, 0};
    ASSERT_EQ(LinearNearLinear(a1, b1, 2, s1, s2, 2, 0.5f, c1, c2, &d), 1);
    EXPECT_NEAR(d, 0.3, 1e-6);
    // Lines pass close, but outside both segments: the end points decide.
    const float f1[3] = {2, -1, 0.1f}, f2[3] = {3, 1, 0.1f};
    EXPECT_EQ(LinearNearLinear(a1, b1, 2, f1, f2, 2, 0.5f, c1, c2, &d), 0);
    EXPECT_EQ(LinearNearLinear(a1, b1, 0, f1, f2, 0, 0.5f, c1, c2, &d), 1); // as lines: the separation
    EXPECT_NEAR(d, 0.1, 1e-6);
    // Degenerate first shape: a point against the second.
    ASSERT_EQ(LinearNearLinear(s1, s1, 2, a1, b1, 2, 0.5f, c1, c2, &d), 1);
    EXPECT_FLOAT_EQ(c1[1], 0.3f);
    EXPECT_NEAR(c2[1], 0, 1e-6);
    EXPECT_EQ(LinearNearLinear(nullptr, b1, 2, a2, b2, 2, 1, c1, c2, &d), -1);
}

TEST(Proximity, LongShapesAtASmallAngleAreNotParallel)
{
    // sin(angle) = 1e-4: far above the parallel limit, though the lengths multiply to 4e6.
    const float p1[3] = {-1000, 0, 0}, p2[3] = {1000, 0, 0}, q1[3] = {-1000, -0.1f, 0},
                q2[3] = {1000, 0.1f, 0};
    float pts[6], d = -1;
    ASSERT_TRUE(IntersectSegmentSegment(p1, p2, q1, q2, pts, &d));
    EXPECT_NEAR(pts[0], 0, 1e-2);
    EXPECT_NEAR(d, 0, 1e-5);
    // Lines through far-apart points crossing at 45 degrees.
    const float l1[3] = {-500, -500, 0}, l2[3] = {500, 500, 0}, m1[3] = {-500, 0, 0}, m2[3] = {500, 0, 0};
    ASSERT_TRUE(IntersectLineLine(l1, l2, m1, m2, pts, &d));
    EXPECT_NEAR(pts[0], 0, 1e-3);
    EXPECT_NEAR(pts[3], 0, 1e-3);
    // Skew lines answer by their separation alone.
    const float k1[3] = {0, 0, 1}, k2[3] = {0, 1, 1};
    EXPECT_FALSE(IntersectLineLine(m1, m2, k1, k2, pts, &d));
    SetIntersectTolerance(1.5f);
    EXPECT_TRUE(IntersectLineLine(m1, m2, k1, k2, pts, &d));
    EXPECT_NEAR(d, 1, 1e-6);
    SetIntersectTolerance(VN_DEFAULT_POINT_TOLERANCE);
}

TEST(Proximity, AgreesWithTheOracle)
{
    auto rng = MakeRng(301);
    int near = 0, checked = 0;
    for (int i = 0; i < 4000; ++i)
    {
        const double scale = std::pow(10.0, Uniform(rng, -1, 1));
        float p1[3], p2[3], q1[3], q2[3], pt[3], c1[3], c2[3], d;
        Set(p1, RandomPoint(rng, scale)), Set(p2, RandomPoint(rng, scale));
        Set(q1, RandomPoint(rng, scale)), Set(q2, RandomPoint(rng, scale));
        Set(pt, RandomPoint(rng, scale));
        const int k1 = i % 3, k2 = (i / 3) % 3;
        const float dist = float(Uniform(rng, 0, 0.6) * scale);
        const Shape a = Linear(k1, p1, p2), b = Linear(k2, q1, q2);
        // Point against the first shape.
        const double pd = SignedDistance(a, FromFloats(pt));
        if (std::fabs(pd - dist) > 1e-4 * scale)
        {
            const int r = PointNearLinear(pt, p1, p2, k1, dist, c1, &d);
            ASSERT_EQ(r, pd <= dist ? 1 : 0) << i;
            if (r)
            {
                EXPECT_NEAR(d, pd, 1e-4 * scale) << i;
                EXPECT_LT(SignedDistance(a, FromFloats(c1)), 1e-4 * scale) << i;
            }
        }
        // The two shapes.
        const double ld = Distance(a, b);
        if (std::fabs(ld - dist) < 1e-4 * scale) continue;
        ++checked;
        const int r = LinearNearLinear(p1, p2, k1, q1, q2, k2, dist, c1, c2, &d);
        ASSERT_EQ(r, ld <= dist ? 1 : 0) << i << " kinds " << k1 << k2 << " oracle " << ld;
        if (!r) continue;
        ++near;
        EXPECT_NEAR(d, ld, 1e-4 * scale) << i;
        EXPECT_NEAR(Length(FromFloats(c1) - FromFloats(c2)), d, 1e-4 * scale) << i;
        EXPECT_LT(SignedDistance(a, FromFloats(c1)), 1e-4 * scale) << i;
        EXPECT_LT(SignedDistance(b, FromFloats(c2)), 1e-4 * scale) << i;
    }
    EXPECT_GT(checked, 3500);
    EXPECT_GT(near, 300);
}

TEST(Proximity, PointOnTriangle)
{
    const float c0[3] = {0, 0, 0}, c1[3] = {1, 0, 0}, c2[3] = {0, 1, 0};
    const float in[3] = {0.2f, 0.2f, 0.000005f}, justOut[3] = {0.5f, -0.001f, 0},
                above[3] = {0.2f, 0.2f, 0.001f};
    EXPECT_TRUE(PointOnTriangle(in, c0, c1, c2));
    EXPECT_FALSE(PointOnTriangle(justOut, c0, c1, c2));
    EXPECT_FALSE(PointOnTriangle(above, c0, c1, c2));
}

TEST(Proximity, PointInCylinderAndCone)
{
    const float base[3] = {0, 0, 0}, axis[3] = {0, 0, 2}, zero[3] = {0, 0, 0};
    const float beyondTop[3] = {0, 0, 1.001f}, atRadius[3] = {1, 0, 0.5f}, outside[3] = {1.001f, 0, 0.5f};
    EXPECT_FALSE(PointInCylinder(beyondTop, base, 1, 1, axis));
    EXPECT_TRUE(PointInCylinder(atRadius, base, 1, 1, axis));
    EXPECT_FALSE(PointInCylinder(outside, base, 1, 1, axis));
    EXPECT_FALSE(PointInCylinder(atRadius, base, 1, 1, zero)); // a zero axis contains nothing
    const float half[3] = {0.5f, 0, 1}, farther[3] = {0.51f, 0, 1};
    EXPECT_TRUE(PointInCone(half, base, 2, 1, axis)); // halfway up at half the radius: the surface
    EXPECT_FALSE(PointInCone(farther, base, 2, 1, axis));
    // A negative height is the cone on the reversed axis.
    const float below[3] = {0.4f, 0, -1};
    const float down[3] = {0, 0, -1};
    EXPECT_TRUE(PointInCone(below, base, -2, 1, axis));
    EXPECT_EQ(PointInCone(below, base, -2, 1, axis), PointInCone(below, base, 2, 1, down));
    EXPECT_FALSE(PointInCone(half, base, -2, 1, axis));
    EXPECT_FALSE(PointInCone(base, base, 0, 1, axis)); // zero height: nothing
    EXPECT_FALSE(PointInCone(half, base, 2, 1, zero));
    // Random points against the oracle's closed forms.
    auto rng = MakeRng(302);
    for (int i = 0; i < 3000; ++i)
    {
        float b[3], a[3], p[3];
        Set(b, RandomPoint(rng, 1)), Set(a, RandomUnit(rng) * Uniform(rng, 0.2, 3)),
            Set(p, RandomPoint(rng, 2));
        const float len = float(Uniform(rng, -2, 2)), r = float(Uniform(rng, 0.1, 1.5));
        const double dc = SignedDistance(MakeCylinder(b, len, r, a), FromFloats(p));
        const double dk = SignedDistance(MakeCone(b, len, r, a), FromFloats(p));
        if (std::fabs(dc) > 1e-4)
        {
            EXPECT_EQ(PointInCylinder(p, b, len, r, a), dc < 0) << i;
        }
        if (std::fabs(dk) > 1e-4 && std::fabs(len) > 1e-3)
        {
            EXPECT_EQ(PointInCone(p, b, len, r, a), dk < 0) << i;
        }
    }
}
