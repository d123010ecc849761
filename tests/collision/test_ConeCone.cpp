// Cone against cone: worked configurations and random pairs (all orientations, near-parallel
// axes, apexes touching) against the oracle.
#include <gtest/gtest.h>

#include "tests/collision/ConeCases.h"
#include "collision/Cone.h"
#include "collision/ConeCommon.h"

using namespace oracle;
using conecases::Cone;

namespace
{
const float kUp[3] = {0, 0, 1}, kDown[3] = {0, 0, -1};
} // namespace

TEST(ConeCone, CoaxialBases)
{
    float pts[18], d, n[3];
    // Cone 1: base at z = 0, apex at z = 2. Cone 2 below it, base facing up.
    const float b1[3] = {0, 0, 0};
    const float apart[3] = {0, 0, -0.1f};
    EXPECT_EQ(IntersectConeCone(b1, 2, 1, kUp, apart, 2, 0.8f, kDown, pts, &d, n), 0);
    EXPECT_EQ(IntersectConeCone(b1, 2, 1, kUp, apart, 2, 0.8f, kDown, nullptr, nullptr, nullptr), 0);
    // Overlapping by 0.1 along the axis, cone 2 narrower: four points on cone 2's base circle.
    const float into[3] = {0, 0, 0.1f};
    ASSERT_EQ(IntersectConeCone(b1, 2, 1, kUp, into, 2, 0.8f, kDown, pts, &d, n), 4);
    EXPECT_EQ(vn_col::LastConeConfiguration(), 1);
    EXPECT_NEAR(d, 0.1f, 1e-5);
    EXPECT_NEAR(n[2], 1, 1e-5); // from cone 2 towards cone 1
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(std::hypot(pts[3 * i], pts[3 * i + 1]), 0.8f, 1e-5);
        EXPECT_NEAR(pts[3 * i + 2], 0.1f, 1e-5);
    }
}

TEST(ConeCone, ApexThroughTheBase)
{
    float pts[18], d, n[3];
    // Cone 2's apex just through the middle of cone 1's base (cone 1 points up from z = 0).
    const float b1[3] = {0, 0, 0}, b2[3] = {0.05f, 0, -2};
    ASSERT_EQ(IntersectConeCone(b1, 2, 1, kUp, b2, 2.1f, 0.5f, kUp, pts, &d, n), 1);
    EXPECT_EQ(vn_col::LastConeConfiguration(), 4);
    EXPECT_NEAR(d, 0.1f, 1e-4);
    EXPECT_NEAR(pts[0], 0.05f, 1e-5);
    EXPECT_NEAR(pts[2], 0.1f, 1e-4);
    EXPECT_NEAR(n[2], 1, 1e-4); // the working frame's -Z: from cone 1's base towards its apex
    // Degenerate cones.
    EXPECT_EQ(IntersectConeCone(b1, 0.000001f, 1, kUp, b2, 2.1f, 0.5f, kUp, pts, &d, n), 0);
    EXPECT_EQ(IntersectConeCone(b1, 2, 1, kUp, b2, 2.1f, 0.000001f, kUp, pts, &d, n), 0);
}

TEST(ConeCone, AgreesWithTheOracle)
{
    auto rng = MakeRng(133);
    int hits = 0, misses = 0, withContact = 0, bad = 0;
    for (int i = 0; i < 4000; ++i)
    {
        Cone a = conecases::RandomCone(rng, 1, 1.2), b = conecases::RandomCone(rng, 1, 1.2);
        if (i % 4 == 1)
            conecases::Put(conecases::Tilt(rng, FromFloats(a.axis), 0.01), b.axis); // near-parallel
        if (i % 4 == 2)                                                             // apex near apex
            conecases::Put(conecases::Apex(a) + RandomPoint(rng, 0.05) - Unit(FromFloats(b.axis)) * b.height,
                           b.base);
        const Shape sa = conecases::Shape(a), sb = conecases::Shape(b);
        const int cls = Classify(sa, sb, 0.02);
        if (cls == 0) continue;
        const int bare = IntersectConeCone(a.base, a.height, a.radius, a.axis, b.base, b.height, b.radius,
                                           b.axis, nullptr, nullptr, nullptr);
        ASSERT_EQ(bare > 0, cls > 0) << "case " << i;
        if (cls < 0)
        {
            ++misses;
            continue;
        }
        ++hits;
        float pts[18], d, n[3];
        const int got = IntersectConeCone(a.base, a.height, a.radius, a.axis, b.base, b.height, b.radius,
                                          b.axis, pts, &d, n);
        ASSERT_LE(got, 6);
        if (got > 0) ++withContact;
        for (int k = 0; k < got; ++k)
            if (!CheckContactPoint(sb, pts + 3 * k, n, 0.01).empty()) ++bad;
    }
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 300);
    EXPECT_GT(withContact, hits * 8 / 10);
    EXPECT_LT(bad, hits / 20) << "contacts off cone 2's surface";
}

TEST(ConeCone, ConfigurationsReached)
{
    auto rng = MakeRng(135);
    int reached[16] = {};
    for (int i = 0; i < 20000; ++i)
    {
        Cone a = conecases::RandomCone(rng, 1, 1.0), b = conecases::RandomCone(rng, 1, 1.0);
        if (i % 3 == 1) conecases::Put(conecases::Tilt(rng, FromFloats(a.axis), 0.005) * -1.0, b.axis);
        float pts[18], d, n[3];
        if (IntersectConeCone(a.base, a.height, a.radius, a.axis, b.base, b.height, b.radius, b.axis, pts, &d,
                              n) > 0)
            ++reached[vn_col::LastConeConfiguration()];
    }
    for (int c = 1; c <= 15; ++c)
        EXPECT_GT(reached[c], 0) << "configuration " << c;
}
