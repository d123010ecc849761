// Cone against oriented box: the face, edge and apex contacts of worked placements, and random
// pairs against the oracle.
#include <gtest/gtest.h>

#include "tests/collision/ConeCases.h"
#include "collision/Cone.h"

using namespace oracle;
using conecases::Cone;

namespace
{
// A 2 x 2 x 2 box centred on the origin (its base centre is the middle of the bottom face).
const float kBoxBase[3] = {0, 0, -1}, kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0}, kSize[3] = {2, 2, 2};

int ConeBox(const float* base, float height, float radius, const float* axis, float* pts, float* d, float* n)
{
    return IntersectConeBox(base, height, radius, axis, kBoxBase, kX, kY, kSize, pts, d, n);
}
} // namespace

TEST(ConeBox, BaseStandingOnAFace)
{
    float pts[24], d, n[3];
    const float base[3] = {0.2f, 0.1f, 0.9f}, up[3] = {0, 0, 1};
    ASSERT_EQ(ConeBox(base, 2, 0.5f, up, pts, &d, n), 3);
    EXPECT_NEAR(d, 0.1f, 1e-5);
    EXPECT_NEAR(n[2], 1, 1e-6);
    EXPECT_NEAR(pts[0], 0.2f + 0.5f, 1e-5);
    EXPECT_NEAR(pts[1], 0.1f, 1e-5);
    EXPECT_NEAR(pts[4], 0.1f + 0.8660254f * 0.5f, 1e-5);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pts[3 * i + 2], 1, 1e-6);

    // Overhanging the +x side: corners inside the disc, the crossings with the face's sides, the far
    // rim point; never more than 8.
    const float over[3] = {0.9f, 0.5f, 0.9f};
    const int got = ConeBox(over, 2, 0.6f, up, pts, &d, n);
    ASSERT_GE(got, 3);
    ASSERT_LE(got, 8);
    EXPECT_NEAR(d, 0.1f, 1e-5);
    for (int i = 0; i < got; ++i)
    {
        EXPECT_NEAR(pts[3 * i + 2], 1, 1e-6);
        EXPECT_LE(std::hypot(pts[3 * i] - 0.9f, pts[3 * i + 1] - 0.5f), 0.6f + 1e-5);
        EXPECT_LE(std::fabs(pts[3 * i]), 1 + 1e-6);
    }
    EXPECT_EQ(ConeBox(over, 2, 0.6f, up, nullptr, nullptr, nullptr), 1);
}

TEST(ConeBox, SideLyingOnAFace)
{
    float pts[24], d, n[3];
    const double h = 1, r = 0.5, L = std::hypot(h, r);
    const double cosA = h / L, tilt = std::atan(r / h);
    // The axis descends by the half-angle towards the apex, so the lowest side line is level.
    const float axis[3] = {float(std::cos(tilt)), 0, float(-std::sin(tilt))};
    const float base[3] = {-0.5f, 0, float(1 + r * cosA - 0.05)};
    ASSERT_EQ(ConeBox(base, float(h), float(r), axis, pts, &d, n), 2);
    EXPECT_NEAR(d, 0.05f, 1e-4);
    EXPECT_NEAR(n[2], 1, 1e-6);
}

TEST(ConeBox, ApexThroughAFaceAndEdgeAgainstTheSide)
{
    float pts[24], d, n[3];
    const float base[3] = {0.1f, -0.2f, 3}, down[3] = {0, 0, -1};
    ASSERT_EQ(ConeBox(base, 2.2f, 0.5f, down, pts, &d, n), 1);
    EXPECT_NEAR(d, 0.2f, 1e-5);
    EXPECT_NEAR(n[2], 1, 1e-6);
    EXPECT_NEAR(pts[0], 0.1f, 1e-6);
    EXPECT_NEAR(pts[2], 1, 1e-6);
    // A negative height puts the apex on the other side of the base.
    const float up[3] = {0, 0, 1};
    EXPECT_EQ(ConeBox(base, -2.2f, 0.5f, up, pts, &d, n), 1);
    EXPECT_NEAR(d, 0.2f, 1e-5);

    // The box's vertical edge at x = y = 1 inside the side of a cone standing beside it, whose base
    // lies below the box: one point on that edge, the normal from the side line into the cone.
    const float beside[3] = {1.3f, 1.3f, -1.5f}, axis[3] = {0, 0, 1};
    ASSERT_EQ(ConeBox(beside, 4, 0.8f, axis, pts, &d, n), 1);
    EXPECT_NEAR(pts[0], 1, 1e-5);
    EXPECT_NEAR(pts[1], 1, 1e-5);
    EXPECT_GT(n[0], 0.5f);
    EXPECT_GT(n[1], 0.5f);
    EXPECT_GT(d, 0);
    EXPECT_LT(d, 0.5f);
    // Degenerate cones.
    EXPECT_EQ(ConeBox(beside, 0.000001f, 0.5f, axis, pts, &d, n), 0);
    EXPECT_EQ(ConeBox(beside, 2, 0.000001f, axis, pts, &d, n), 0);
}

TEST(ConeBox, AgreesWithTheOracle)
{
    auto rng = MakeRng(142);
    int hits = 0, misses = 0, withContact = 0, bad = 0;
    for (int i = 0; i < 4000; ++i)
    {
        const Cone cone = conecases::RandomCone(rng, 1, 1.5);
        float bb[3], bx[3], by[3], bs[3];
        ToFloats(RandomPoint(rng, 1), bb);
        ToFloats(RandomUnit(rng), bx);
        ToFloats(RandomUnit(rng), by);
        for (float& v : bs)
            v = float(Uniform(rng, 0.2, 1.5));
        if (i % 5 == 0) ToFloats(Unit(FromFloats(cone.axis)), bx); // a box edge along the cone's axis
        const Shape sa = conecases::Shape(cone), sb = MakeObb(bb, bx, by, bs);
        const int cls = Classify(sa, sb, 0.02);
        if (cls == 0) continue;
        const int bare = IntersectConeBox(cone.base, cone.height, cone.radius, cone.axis, bb, bx, by, bs,
                                          nullptr, nullptr, nullptr);
        ASSERT_EQ(bare > 0, cls > 0) << "case " << i;
        if (cls < 0)
        {
            ++misses;
            continue;
        }
        ++hits;
        float pts[24], d, n[3];
        const int got =
            IntersectConeBox(cone.base, cone.height, cone.radius, cone.axis, bb, bx, by, bs, pts, &d, n);
        ASSERT_LE(got, 8);
        if (got > 0) ++withContact;
        for (int k = 0; k < got; ++k)
            if (!CheckContactPoint(sb, pts + 3 * k, n, 0.01).empty()) ++bad;
    }
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 300);
    EXPECT_GT(withContact, hits * 9 / 10);
    EXPECT_LT(bad, hits / 50) << "contacts off the box's surface";
}
