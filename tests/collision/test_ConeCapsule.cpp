// Cone against capsule: the worked placements and random pairs against the oracle.
#include <gtest/gtest.h>

#include "tests/collision/ConeCases.h"
#include "collision/Cone.h"

using namespace oracle;
using conecases::Cone;

namespace
{
// The worked cone has its base disc of radius 1 in the plane z = 0 and its apex at z = 2, so
// expected depths can be read straight off z.
const float kUp[3] = {0, 0, 1}, kDown[3] = {0, 0, -1};
const float kOrigin[3] = {0, 0, 0};
} // namespace

TEST(ConeCapsule, WorkedPlacements)
{
    float pts[6], d = -1, n[3];
    // Lying across the base disc beyond the base, sunk 0.05, both ends beyond the rim.
    const float a1[3] = {-2, 0, -0.15f}, b1[3] = {2, 0, -0.15f};
    // The capsule's top line lies at z = -0.15 + 0.2 = 0.05, which is the depth. Its ends at x =
    // -2 and x = 2 overshoot the disc, so the two points are cut back to the rim at x = -1 and x =
    // 1.
    ASSERT_EQ(IntersectConeCapsule(kOrigin, 2, 1, kUp, a1, b1, 0.2f, pts, &d, n), 2);
    EXPECT_NEAR(d, 0.05f, 1e-5);
    EXPECT_NEAR(n[2], 1, 1e-5);
    EXPECT_NEAR(std::fabs(pts[0]), 1, 1e-5);
    // Either point may come first, so only |x| = 1 and opposite signs are required.
    EXPECT_NEAR(pts[0], -pts[3], 1e-5);
    EXPECT_NEAR(pts[2], 0.05f, 1e-5);
    EXPECT_EQ(IntersectConeCapsule(kOrigin, 2, 1, kUp, a1, b1, 0.2f, nullptr, nullptr, nullptr), 1);

    // The nearer end poking into the base disc near its centre, at an angle, from beyond the base.
    const float a2[3] = {0.1f, 0, -0.1f}, b2[3] = {1, 0, -2};
    ASSERT_EQ(IntersectConeCapsule(kOrigin, 2, 1, kUp, a2, b2, 0.2f, pts, &d, n), 1);
    EXPECT_NEAR(d, 0.1f, 1e-5);
    EXPECT_NEAR(n[2], 1, 1e-5);
    EXPECT_NEAR(pts[0], 0.1f, 1e-5);
    EXPECT_NEAR(pts[2], 0.1f, 1e-5);

    // An end sphere reaching past the apex from behind it.
    const float a3[3] = {0, 0, 2.15f}, b3[3] = {0.5f, 0, 3};
    // The sphere around a3 reaches down to z = 2.15 - 0.2 = 1.95, which is 0.05 below the apex.
    ASSERT_EQ(IntersectConeCapsule(kOrigin, 2, 1, kUp, a3, b3, 0.2f, pts, &d, n), 1);
    EXPECT_NEAR(d, 0.05f, 1e-4);

    // A negative height with the axis reversed is the same cone.
    float pts2[6], d2, n2[3];
    ASSERT_EQ(IntersectConeCapsule(kOrigin, -2, 1, kDown, a1, b1, 0.2f, pts2, &d2, n2), 2);
    EXPECT_NEAR(d2, 0.05f, 1e-5);
    EXPECT_NEAR(n2[2], 1, 1e-5);

    // Apart.
    const float a4[3] = {3, 0, 0}, b4[3] = {3, 0, 2};
    EXPECT_EQ(IntersectConeCapsule(kOrigin, 2, 1, kUp, a4, b4, 0.2f, pts, &d, n), 0);
}

TEST(ConeCapsule, ZeroLengthCapsuleIsASphere)
{
    const float c[3] = {0.2f, 0, -0.1f};
    float p1[6], d1, n1[3], p2[3], d2, n2[3];
    const int got = IntersectConeCapsule(kOrigin, 2, 1, kUp, c, c, 0.3f, p1, &d1, n1);
    // Both counts are asserted before any value is compared, because a miss need not fill the
    // outputs.
    ASSERT_EQ(got, IntersectConeSphere(kOrigin, 2, 1, kUp, c, 0.3f, p2, &d2, n2));
    ASSERT_EQ(got, 1);
    EXPECT_FLOAT_EQ(d1, d2);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(p1[k], p2[k]);
}

TEST(ConeCapsule, AgreesWithTheOracle)
{
    auto rng = MakeRng(124);
    int hits = 0, misses = 0, bad = 0;
    for (int i = 0; i < 4000; ++i)
    {
        const Cone cone = conecases::RandomCone(rng, 1, 1.2);
        float a[3], b[3];
        ToFloats(RandomPoint(rng, 1.5), a);
        V3 dir = RandomUnit(rng);
        // Every fourth capsule is nearly aligned with the cone's axis, a case that free random
        // directions would seldom give.
        if (i % 4 == 0) dir = conecases::Tilt(rng, Unit(FromFloats(cone.axis)), 0.02); // near-parallel
        ToFloats(FromFloats(a) + dir * Uniform(rng, 0.1, 1.5), b);
        const float rc = float(Uniform(rng, 0.05, 0.5));
        const Shape sa = conecases::Shape(cone), sb = MakeCapsule(a, b, rc);
        const int cls = Classify(sa, sb, 0.02);
        // A positive class demands a hit and a negative one a miss. Zero settles neither, so the
        // pair is skipped.
        if (cls == 0) continue;
        const int bare = IntersectConeCapsule(cone.base, cone.height, cone.radius, cone.axis, a, b, rc,
                                              nullptr, nullptr, nullptr);
        ASSERT_EQ(bare > 0, cls > 0) << "case " << i;
        if (cls < 0)
        {
            ++misses;
            continue;
        }
        ++hits;
        float pts[6], d, n[3];
        const int got =
            IntersectConeCapsule(cone.base, cone.height, cone.radius, cone.axis, a, b, rc, pts, &d, n);
        ASSERT_LE(got, 2);
        // The points are checked against the capsule's surface, not the cone's, and a count of 0
        // checks nothing.
        for (int k = 0; k < got; ++k)
            if (!CheckContactPoint(sb, pts + 3 * k, n, 0.01).empty()) ++bad;
    }
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 300);
    // This counts points rather than pairs, and the limit is an integer division: 500 hits allow
    // at most 9 bad points.
    EXPECT_LT(bad, hits / 50) << "contacts off the capsule's surface";
}
