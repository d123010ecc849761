// The tolerances and the primitive box, sphere, point and plane tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "collision/Collision.h"
#include "oracle/Oracle.h"

namespace
{

// Restores both tolerances after each test.
class Primitives : public ::testing::Test
{
protected:
    // The tolerances are shared by the whole process. TearDown runs even when a failed ASSERT ends
    // a test early, so a changed value cannot reach the next test.
    void TearDown() override
    {
        SetIntersectTolerance(VN_DEFAULT_POINT_TOLERANCE);
        SetIntersectShapeTolerance(VN_DEFAULT_SHAPE_TOLERANCE);
    }
};

} // namespace

TEST_F(Primitives, TolerancesAndTheirSetters)
{
    EXPECT_FLOAT_EQ(GetIntersectTolerance(), 0.00001f);
    EXPECT_FLOAT_EQ(GetIntersectShapeTolerance(), 0.01f);
    SetIntersectTolerance(0.5f);
    EXPECT_FLOAT_EQ(GetIntersectTolerance(), 0.5f);
    SetIntersectTolerance(-1);
    EXPECT_FLOAT_EQ(GetIntersectTolerance(), 0.00001f);
    // NaN needs its own check beside the one for negative values, because every ordered comparison
    // with NaN is false.
    SetIntersectTolerance(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(GetIntersectTolerance(), 0.00001f);
    SetIntersectTolerance(std::numeric_limits<float>::max()); // the light-map builder's setting
    EXPECT_EQ(GetIntersectTolerance(), std::numeric_limits<float>::max());
    SetIntersectShapeTolerance(0.25f);
    EXPECT_FLOAT_EQ(GetIntersectShapeTolerance(), 0.25f);
    // The two setters treat bad values differently: zero or less gives the shape tolerance
    // 0.00001, not its own default.
    SetIntersectShapeTolerance(0); // not back to the default 0.01
    EXPECT_FLOAT_EQ(GetIntersectShapeTolerance(), 0.00001f);
    SetIntersectShapeTolerance(-3);
    EXPECT_FLOAT_EQ(GetIntersectShapeTolerance(), 0.00001f);
}

TEST_F(Primitives, AabbOverlapCountsSharedFacesEdgesAndCorners)
{
    const float min1[3] = {0, 0, 0}, max1[3] = {1, 1, 1};
    // In the fifth row a thin bar pierces the box and neither holds a corner of the other, so a
    // test of corners alone would miss it.
    struct Case
    {
        float min2[3], max2[3];
        bool overlap;
    } cases[] = {
        {{1, 0, 0}, {2, 1, 1}, true},       // face
        {{1, 1, 0}, {2, 2, 1}, true},       // edge
        {{1, 1, 1}, {2, 2, 2}, true},       // corner
        {{1.001f, 0, 0}, {2, 1, 1}, false}, // apart on x
        {{0.2f, 0.2f, -5}, {0.3f, 0.3f, 5}, true},
        {{0, 0, -2}, {1, 1, -0.001f}, false},
    };
    for (const Case& c : cases)
    {
        // Each row is run in both orders, since the answer must not depend on which box comes
        // first.
        EXPECT_EQ(IntersectAabbAabb(min1, max1, c.min2, c.max2), c.overlap);
        EXPECT_EQ(IntersectAabbAabb(c.min2, c.max2, min1, max1), c.overlap);
    }
    EXPECT_FALSE(IntersectAabbAabb(nullptr, max1, min1, max1));
}

TEST_F(Primitives, PointInAabbAndSphere)
{
    const float min[3] = {0, 0, 0}, max[3] = {1, 2, 3};
    const float face[3] = {1, 1, 1}, out[3] = {1, 2.0001f, 1};
    EXPECT_TRUE(PointInAabb(face, min, max));
    EXPECT_TRUE(PointInAabb(min, min, max));
    EXPECT_FALSE(PointInAabb(out, min, max));
    // The length of (0, 3, 4) is exactly 5, so the surface of the sphere belongs to it, as the
    // faces do to the box above.
    const float c[3] = {0, 0, 0}, onSurface[3] = {0, 3, 4}, beyond[3] = {0, 3, 4.001f};
    EXPECT_TRUE(PointInSphere(onSurface, c, 5));
    EXPECT_FALSE(PointInSphere(beyond, c, 5));
}

TEST_F(Primitives, SphereSegment)
{
    const float c[3] = {0, 0, 0};
    // What counts is the distance from the centre to the nearest point of the segment, not of its
    // whole line. In the second row that is about 1.005, just over the radius.
    struct Case
    {
        float a[3], b[3];
        float radius;
        bool hit;
    } cases[] = {
        {{-5, 1, 0}, {5, 1, 0}, 1, true},      // the foot lies inside the segment, at the radius
        {{-5, 1.01f, 0}, {5, 1, 0}, 1, false}, // passes beside
        {{2, 0, 0}, {5, 0, 0}, 1.5f, false},   // the line passes through, the segment stays beyond
        {{1, 0, 0}, {5, 0, 0}, 1.5f, true},    // the near end is inside
        {{0.5f, 0, 0}, {0.5f, 0, 0}, 1, true}, // coincident ends: the point a
        {{3, 0, 0}, {3, 0, 0}, 1, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(IntersectSphereSegment(c, k.a, k.b, k.radius), k.hit);
}

TEST_F(Primitives, PointInBoxRoughAndExact)
{
    // The base is the centre of the bottom face: the box spans -1 to 1 in x and y, but 0 to 2 in
    // z.
    const float base[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, size[3] = {2, 2, 2};
    // The corner is about 3.81 from the base, beyond the radius of 2.449, but each of its
    // coordinates is within it. The rough test therefore works with a cube and not with a sphere.
    const float inside[3] = {0.5f, 0.5f, 1}, onFace[3] = {1, 0, 1}, corner[3] = {2.2f, 2.2f, 2.2f};
    EXPECT_TRUE(PointInBox(inside, base, x, y, size, false));
    EXPECT_FALSE(PointInBox(onFace, base, x, y, size, false)); // the surface is outside
    // Outside the box, inside the bounding cube (radius sqrt(2 + 4) about the base).
    EXPECT_TRUE(PointInBox(corner, base, x, y, size, true));
    EXPECT_FALSE(PointInBox(corner, base, x, y, size, false));
    // Y not perpendicular to X: tested with Y rebuilt as Z x X.
    const float skewY[3] = {1, 1, 0};
    EXPECT_TRUE(PointInBox(inside, base, x, skewY, size, false));
    // Rebuilt, Y is (0, 1, 0) and the point at 1.1 is past the half size 1. Measured along the
    // normalised skew axis it would be only 0.78 and would seem to be inside.
    const float beyondY[3] = {0, 1.1f, 1};
    EXPECT_FALSE(PointInBox(beyondY, base, x, skewY, size, false));
    // X parallel to Y contains nothing; a zero axis neither.
    EXPECT_FALSE(PointInBox(inside, base, x, x, size, false));
    const float zero[3] = {0, 0, 0};
    EXPECT_FALSE(PointInBox(inside, base, zero, y, size, false));
    EXPECT_FALSE(PointInBox(nullptr, base, x, y, size, true));
}

TEST_F(Primitives, PointInBoxAgreesWithTheOracle)
{
    auto rng = oracle::MakeRng(7);
    int checked = 0;
    for (int i = 0; i < 2000; ++i)
    {
        float base[3], x[3], y[3], size[3], p[3];
        oracle::ToFloats(oracle::RandomPoint(rng, 1), base);
        oracle::ToFloats(oracle::RandomUnit(rng), x);
        oracle::ToFloats(oracle::RandomUnit(rng), y);
        // Sizes may be negative, and X and Y are not perpendicular in general, so the function and
        // the oracle have to agree on how both are handled.
        for (float& s : size)
            s = float(oracle::Uniform(rng, -2, 2));
        oracle::ToFloats(oracle::RandomPoint(rng, 2.5), p);
        const double d = oracle::SignedDistance(oracle::MakeObb(base, x, y, size), oracle::FromFloats(p));
        // Close to the surface, float rounding can put the point on either side, so these cases
        // are skipped. The count at the end keeps the skipped ones below 100 of 2000.
        if (std::fabs(d) < 1e-4) continue;
        ++checked;
        ASSERT_EQ(PointInBox(p, base, x, y, size, false), d < 0) << i;
    }
    EXPECT_GT(checked, 1900);
}

TEST_F(Primitives, PlaneDistanceAndPointTests)
{
    // The plane is z = 2 with a normal of length 2: (2 * 3 - 4) / 2 = 1.
    const float plane[4] = {0, 0, 2, -4}, p[3] = {0, 0, 3};
    EXPECT_FLOAT_EQ(DistancePointPlane(p, plane), 1); // normalised first
    // A zero normal cannot be normalised, and the answer is then 0, as it is for a null point. A
    // distance of 0 alone does not prove that the point lies on the plane.
    const float zero[4] = {0, 0, 0, 1};
    EXPECT_EQ(DistancePointPlane(p, zero), 0);
    EXPECT_EQ(DistancePointPlane(nullptr, plane), 0);
    const float unit[4] = {0, 0, 1, 0}, below[3] = {7, 8, -0.000005f}, above[3] = {7, 8, 0.000005f},
                off[3] = {0, 0, 0.00002f};
    EXPECT_TRUE(PointOnPlane(below, unit));
    EXPECT_TRUE(PointOnPlane(above, unit));
    EXPECT_FALSE(PointOnPlane(off, unit));
    // r differs from q by 0.000009 in both x and z. That is a distance of about 0.0000127, over
    // the tolerance, yet the points count as equal because each coordinate is compared by itself.
    const float q[3] = {1, 2, 3}, r[3] = {1.000009f, 2, 2.999991f}, s[3] = {1, 2.00002f, 3};
    EXPECT_TRUE(PointsEqual(q, r));
    EXPECT_FALSE(PointsEqual(q, s));
    // PointsEqual follows the current setting: the difference of 0.00002 in y, too large before,
    // is now within 0.001.
    SetIntersectTolerance(0.001f);
    EXPECT_TRUE(PointsEqual(q, s));
}
