// The cylinder's face test against triangles: the worked placements and random pairs.
#include <gtest/gtest.h>

#include <cmath>

#include "collision/Cone.h"
#include "oracle/Oracle.h"

using namespace oracle;

namespace
{
const float kUp[3] = {0, 0, 1};
const float kT0[3] = {-10, -10, 0}, kT1[3] = {10, -10, 0}, kT2[3] = {0, 10, 0};
} // namespace

TEST(CylinderTriangle, WorkedPlacements)
{
    float pts[18], d = -1;
    // Standing on a large triangle, 0.1 deep, the disc wholly inside: the equilateral triangle.
    const float base[3] = {0, 0, -0.1f};
    ASSERT_EQ(IntersectCylinderTriangle(base, 2, 1, kUp, kT0, kT1, kT2, pts, &d), 3);
    EXPECT_NEAR(d, 0.1f, 1e-6);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(std::hypot(pts[3 * i], pts[3 * i + 1]), 1, 1e-5);
        EXPECT_NEAR(pts[3 * i + 2], 0, 1e-6);
    }
    // Over a corner inside the disc: the corner and the chord ends on the two adjacent edges.
    const float overCorner[3] = {-9.5f, -9.6f, -0.1f};
    ASSERT_EQ(IntersectCylinderTriangle(overCorner, 2, 1, kUp, kT0, kT1, kT2, pts, &d), 3);
    EXPECT_NEAR(pts[0], -10, 1e-5);
    EXPECT_NEAR(pts[1], -10, 1e-5);
    // Lying across one edge (axis along +y crossing the edge y = -10): the crossing and the inner end.
    const float lying[3] = {0, -11, 0.5f}, along[3] = {0, 1, 0};
    ASSERT_EQ(IntersectCylinderTriangle(lying, 3, 0.6f, along, kT0, kT1, kT2, pts, &d), 2);
    EXPECT_NEAR(d, 0.1f, 1e-5);
    EXPECT_NEAR(pts[1], -10, 1e-5);
    EXPECT_NEAR(pts[4], -8, 1e-5);
    // Tilted with its lowest cap point over the triangle: that point's projection.
    const float tiltAxis[3] = {0.6f, 0, 0.8f};
    const float tilted[3] = {0, 0, 0.55f};
    ASSERT_EQ(IntersectCylinderTriangle(tilted, 2, 1, tiltAxis, kT0, kT1, kT2, pts, &d), 1);
    EXPECT_NEAR(d, 0.6f - 0.55f, 1e-5);
    EXPECT_NEAR(pts[0], 0.8f, 1e-5);
    // Lowest point exactly on the plane.
    const float touching[3] = {0, 0, 0};
    EXPECT_GE(IntersectCylinderTriangle(touching, 2, 1, kUp, kT0, kT1, kT2, pts, &d), 1);
    EXPECT_NEAR(d, 0, 1e-6);
    // Degenerate inputs.
    EXPECT_EQ(IntersectCylinderTriangle(base, 2, 1, kUp, kT0, kT0, kT2, pts, &d), 0);
    const float zero[3] = {0, 0, 0};
    EXPECT_EQ(IntersectCylinderTriangle(base, 2, 1, zero, kT0, kT1, kT2, pts, &d), 0);
    EXPECT_EQ(IntersectCylinderTriangle(base, 2, 1, kUp, kT0, kT1, kT2, nullptr, nullptr), 3);
}

TEST(CylinderTriangle, RandomPairsGivePointsOnTheTriangle)
{
    auto rng = MakeRng(153);
    int found = 0;
    for (int i = 0; i < 3000; ++i)
    {
        float base[3], axis[3], c[3][3];
        ToFloats(RandomPoint(rng, 1), base);
        ToFloats(RandomUnit(rng), axis);
        const float length = float(Uniform(rng, -1.5, 1.5)), radius = float(Uniform(rng, 0.1, 1));
        for (auto& v : c)
            ToFloats(RandomPoint(rng, 1.5), v);
        float pts[18], d;
        const int got = IntersectCylinderTriangle(base, length, radius, axis, c[0], c[1], c[2], pts, &d);
        ASSERT_LE(got, 6);
        if (got == 0) continue;
        ++found;
        const Shape t = MakeTriangle(c[0], c[1], c[2]);
        EXPECT_GE(d, 0);
        for (int k = 0; k < got; ++k)
            EXPECT_LT(SignedDistance(t, FromFloats(pts + 3 * k)), 1e-4) << "case " << i;
        if (d < 0.05f && std::fabs(length) > 0.01f)
        {
            EXPECT_LT(Distance(MakeCylinder(base, length, radius, axis), t), 0.1) << "case " << i;
        }
    }
    EXPECT_GT(found, 100);
}
