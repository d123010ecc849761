// Triangle against box and against triangle.
#include <gtest/gtest.h>

#include <cmath>

#include "collision/Collision.h"
#include "collision/TrianglePairs.h"
#include "oracle/Oracle.h"

using namespace oracle;

namespace
{

void Set(float* out, V3 v)
{
    ToFloats(v, out);
}

} // namespace

TEST(TrianglePairs, AabbTriangleTable)
{
    const float min[3] = {0, 0, 0}, max[3] = {1, 1, 1};
    float pts[24], depths[8];
    // A small triangle wholly inside: contact, but no box corner behind it within its outline.
    const float s0[3] = {0.4f, 0.4f, 0.5f}, s1[3] = {0.6f, 0.4f, 0.5f}, s2[3] = {0.4f, 0.6f, 0.5f};
    EXPECT_EQ(IntersectAabbTriangle(min, max, s0, s1, s2, nullptr, 8, nullptr), 1);
    EXPECT_EQ(IntersectAabbTriangle(min, max, s0, s1, s2, pts, 8, depths), 0);
    // A box corner poking through a large triangle from behind: that corner with its depth.
    const float l0[3] = {-5, -5, 0.9f}, l1[3] = {15, -5, 0.9f}, l2[3] = {-5, 15, 0.9f};
    const int n = IntersectAabbTriangle(min, max, l0, l1, l2, pts, 8, depths);
    ASSERT_EQ(n, 4); // the four corners of the bottom face lie behind (below) the plane z = 0.9
    EXPECT_NEAR(depths[0], 0.9, 1e-6);
    const float far0[3] = {1.8f, -5, -5}, far1[3] = {1.8f, 5, -5}, far2[3] = {1.8f, -5, 5}; // beside the box
    EXPECT_EQ(IntersectAabbTriangle(min, max, far0, far1, far2, nullptr, 8, nullptr), 0);
    // A triangle cutting off the (1, 1, 1) corner, facing the origin: that corner lies behind it.
    const float cut0[3] = {0.6f, 1.1f, 1.1f}, cut1[3] = {1.1f, 0.6f, 1.1f}, cut2[3] = {1.1f, 1.1f, 0.6f};
    ASSERT_EQ(IntersectAabbTriangle(min, max, cut0, cut1, cut2, nullptr, 8, nullptr), 1);
    // Facing away, the corner behind it under its outline is the origin's (the normal line
    // through (0, 0, 0) meets its centroid).
    ASSERT_EQ(IntersectAabbTriangle(min, max, cut0, cut1, cut2, pts, 8, depths), 1);
    EXPECT_FLOAT_EQ(pts[0], 0);
    EXPECT_NEAR(depths[0], 2.8 / std::sqrt(3.0), 1e-6);
    ASSERT_EQ(IntersectAabbTriangle(min, max, cut0, cut2, cut1, pts, 8, depths), 1);
    EXPECT_FLOAT_EQ(pts[0], 1);
    EXPECT_FLOAT_EQ(pts[2], 1);
    EXPECT_NEAR(depths[0], 0.2 / std::sqrt(3.0), 1e-6);
    // Collapsed triangle inside: one point with depth 0.
    ASSERT_EQ(IntersectAabbTriangle(min, max, s0, s0, s0, pts, 8, depths), 1);
    EXPECT_FLOAT_EQ(depths[0], 0);
    // A maximum of 0 writes nothing, whatever the contact.
    pts[0] = 42;
    EXPECT_EQ(IntersectAabbTriangle(min, max, l0, l1, l2, pts, 0, depths), 0);
    EXPECT_EQ(IntersectAabbTriangle(min, max, s0, s0, s0, pts, 0, depths), 0);
    EXPECT_EQ(pts[0], 42);
    EXPECT_EQ(IntersectAabbTriangle(min, max, l0, l1, l2, pts, 2, depths), 2); // stops at the maximum
}

TEST(TrianglePairs, AabbTriangleAgreesWithTheOracle)
{
    auto rng = MakeRng(501);
    int contacts = 0, checked = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const double scale = std::pow(10.0, Uniform(rng, -1, 1));
        float lo[3], hi[3], c[3][3], pts[24], depths[8];
        const V3 centre = RandomPoint(rng, scale);
        const V3 h{Uniform(rng, 0.1, 1) * scale, Uniform(rng, 0.1, 1) * scale, Uniform(rng, 0.1, 1) * scale};
        Set(lo, centre - h), Set(hi, centre + h);
        for (auto& k : c)
            Set(k, RandomPoint(rng, 1.5 * scale));
        const Shape box = MakeAabb(lo, hi), tri = MakeTriangle(c[0], c[1], c[2]);
        const int truth = Classify(box, tri, 1e-4 * scale);
        if (truth == 0) continue;
        ++checked;
        const int got = IntersectAabbTriangle(lo, hi, c[0], c[1], c[2], nullptr, 8, nullptr);
        ASSERT_EQ(got, truth > 0 ? 1 : 0) << i;
        if (!got) continue;
        ++contacts;
        // Each point a box corner behind the triangle's plane, under its outline, with its depth.
        const int n = IntersectAabbTriangle(lo, hi, c[0], c[1], c[2], pts, 8, depths);
        const V3 normal =
            Unit(Cross(FromFloats(c[1]) - FromFloats(c[0]), FromFloats(c[2]) - FromFloats(c[0])));
        for (int k = 0; k < n; ++k)
        {
            const V3 p = FromFloats(pts + 3 * k);
            EXPECT_LT(SignedDistance(box, p), 1e-5 * scale);
            EXPECT_GT(std::fabs(SignedDistance(box, p)), -1); // a corner: on the surface
            const double below = Dot(p - FromFloats(c[0]), normal);
            EXPECT_NEAR(depths[k], -below, 1e-4 * scale);
            EXPECT_LT(SignedDistance(tri, p - normal * below), 1e-4 * scale);
        }
    }
    EXPECT_GT(checked, 2500);
    EXPECT_GT(contacts, 400);
}

TEST(TrianglePairs, TriangleTriangleTable)
{
    float pts[18];
    // Blades of an X: each pierces the other once.
    const float a0[3] = {-1, 0, -1}, a1[3] = {1, 0, -1}, a2[3] = {0, 0, 1};
    const float b0[3] = {0, -1, -0.5f}, b1[3] = {0, 1, -0.5f}, b2[3] = {0, 0, 2};
    EXPECT_EQ(IntersectTriangleTriangle(a0, a1, a2, b0, b1, b2, nullptr), 1);
    EXPECT_EQ(IntersectTriangleTriangle(a0, a1, a2, b0, b1, b2, pts), 2);
    // Coplanar overlap: edge crossings and contained corners, duplicates removed, at most six.
    const float c0[3] = {0, 0, 0}, c1[3] = {2, 0, 0}, c2[3] = {0, 2, 0};
    const float d0[3] = {0.5f, 0.5f, 0}, d1[3] = {2.5f, 0.5f, 0}, d2[3] = {0.5f, 2.5f, 0};
    const int n = IntersectTriangleTriangle(c0, c1, c2, d0, d1, d2, pts);
    EXPECT_GE(n, 3);
    EXPECT_LE(n, 6);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(pts[3 * i + 2], 0, 1e-6);
    // Parallel but farther apart than the point tolerance.
    const float e0[3] = {0, 0, 0.001f}, e1[3] = {2, 0, 0.001f}, e2[3] = {0, 2, 0.001f};
    EXPECT_EQ(IntersectTriangleTriangle(c0, c1, c2, e0, e1, e2, pts), 0);
    // Bounds apart by less than the point tolerance pass the rejection (here a collapsed triangle
    // hovering 0.000005 above the other).
    const float hover[3] = {0.5f, 0.5f, 0.000005f};
    EXPECT_EQ(IntersectTriangleTriangle(c0, c1, c2, hover, hover, hover, nullptr), 1);
    // Degenerate: a point on a triangle, a segment through it.
    EXPECT_EQ(IntersectTriangleTriangle(d0, d0, d0, c0, c1, c2, pts), 1);
    const float s0[3] = {0.5f, 0.5f, -1}, s1[3] = {0.5f, 0.5f, 1};
    ASSERT_EQ(IntersectTriangleTriangle(s0, s1, s1, c0, c1, c2, pts), 1);
    EXPECT_NEAR(pts[2], 0, 1e-6);
    EXPECT_EQ(IntersectTriangleTriangle(nullptr, s1, s1, c0, c1, c2, pts), 0);
}

TEST(TrianglePairs, TriangleTriangleAgreesWithTheOracle)
{
    auto rng = MakeRng(502);
    int contacts = 0, checked = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const double scale = std::pow(10.0, Uniform(rng, -1, 1));
        float a[3][3], b[3][3], pts[18];
        for (auto& k : a)
            Set(k, RandomPoint(rng, scale));
        for (auto& k : b)
            Set(k, RandomPoint(rng, scale));
        const Shape ta = MakeTriangle(a[0], a[1], a[2]), tb = MakeTriangle(b[0], b[1], b[2]);
        const int truth = Classify(ta, tb, 1e-4 * scale);
        if (truth == 0) continue;
        ++checked;
        const int got = IntersectTriangleTriangle(a[0], a[1], a[2], b[0], b[1], b[2], nullptr);
        ASSERT_EQ(got, truth > 0 ? 1 : 0) << i;
        if (!got) continue;
        ++contacts;
        const int n = IntersectTriangleTriangle(a[0], a[1], a[2], b[0], b[1], b[2], pts);
        EXPECT_GE(n, 1);
        for (int k = 0; k < n; ++k)
        {
            EXPECT_LT(SignedDistance(ta, FromFloats(pts + 3 * k)), 1e-4 * scale) << i;
            EXPECT_LT(SignedDistance(tb, FromFloats(pts + 3 * k)), 1e-4 * scale) << i;
        }
    }
    EXPECT_GT(checked, 2500);
    EXPECT_GT(contacts, 300);
}

TEST(TrianglePairs, TriangleTriangleReadsThePointTolerance)
{
    const float c0[3] = {0, 0, 0}, c1[3] = {2, 0, 0}, c2[3] = {0, 2, 0};
    const float e0[3] = {0, 0, 0.001f}, e1[3] = {2, 0, 0.001f}, e2[3] = {0, 2, 0.001f};
    SetIntersectTolerance(0.01f);
    EXPECT_EQ(IntersectTriangleTriangle(c0, c1, c2, e0, e1, e2, nullptr), 1); // now within tolerance
    SetIntersectTolerance(VN_DEFAULT_POINT_TOLERANCE);
    EXPECT_EQ(IntersectTriangleTriangle(c0, c1, c2, e0, e1, e2, nullptr), 0);
}
