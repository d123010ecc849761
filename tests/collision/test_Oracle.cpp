// The oracle itself: surface samples lie on the surface, and the GJK distance agrees with dense
// sampling over a few hundred random convex pairs.
#include <gtest/gtest.h>

#include <cmath>

#include "oracle/Oracle.h"

using namespace oracle;

namespace
{

// All the shared parameters are drawn before the switch, so a kind that ignores some of them still
// consumes their random numbers. Kinds 0 to 5 have a case of their own; any other value gives a
// segment.
Shape RandomShape(std::mt19937_64& rng, int kind, double scale)
{
    float c[3], a[3], b[3], x[3], y[3], s[3];
    auto fill = [&](float* v, double extent) { ToFloats(RandomPoint(rng, extent), v); };
    fill(c, 2 * scale);
    fill(a, scale);
    // The second end is an offset from c, not a point of its own, so segments and capsules keep a
    // length that follows the scale.
    ToFloats(FromFloats(c) + FromFloats(a), b);
    ToFloats(RandomUnit(rng), x);
    ToFloats(RandomUnit(rng), y);
    for (float& v : s)
        v = float(Uniform(rng, 0.2, 1.5) * scale);
    const float r = float(Uniform(rng, 0.1, 1) * scale);
    switch (kind)
    {
    case 0: return MakeSphere(c, r);
    case 1: return MakeObb(c, x, y, s);
    case 2: return MakeCapsule(c, b, r);
    case 3: return MakeCylinder(c, s[0], r, x);
    case 4: return MakeCone(c, s[0], r, x);
    case 5:
    {
        float d[3];
        fill(d, scale);
        // x held a random axis until here; a triangle needs none, so the array is reused for the
        // third corner.
        ToFloats(FromFloats(c) + FromFloats(d), x);
        return MakeTriangle(c, b, x);
    }
    default: return MakeSegment(c, b);
    }
}

} // namespace

TEST(Oracle, SamplesLieOnTheSurface)
{
    auto rng = MakeRng(11);
    for (int kind = 0; kind <= 6; ++kind)
        for (int i = 0; i < 10; ++i)
        {
            const Shape s = RandomShape(rng, kind, 1);
            for (const V3& p : SampleSurface(s, 200, rng))
                ASSERT_NEAR(SignedDistance(s, p), 0, 1e-9) << kind;
            // Support points lie on the surface as well.
            ASSERT_NEAR(SignedDistance(s, Support(s, RandomUnit(rng))), 0, 1e-9) << kind;
        }
}

TEST(Oracle, SignedDistanceClosedForms)
{
    const float base[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    const Shape cyl = MakeCylinder(base, 2, 1, z);
    EXPECT_NEAR(SignedDistance(cyl, {0, 0, 1}), -1, 1e-12); // centre: 1 from the side and the caps
    EXPECT_NEAR(SignedDistance(cyl, {2, 0, 1}), 1, 1e-12);  // beside
    // The point is 1 outside the side and 1 above the top cap at z = 2, so the nearest point is on
    // the rim, at sqrt(1 + 1).
    EXPECT_NEAR(SignedDistance(cyl, {2, 0, 3}), std::sqrt(2.0), 1e-12); // beyond the rim
    const Shape cone = MakeCone(base, 1, 1, z);
    EXPECT_NEAR(SignedDistance(cone, {0, 0, 2}), 1, 1e-12);     // above the apex
    EXPECT_NEAR(SignedDistance(cone, {0.5, 0, 0.5}), 0, 1e-12); // on the mantle
    EXPECT_NEAR(SignedDistance(cone, {0, 0, -1}), 1, 1e-12);    // below the base
    const Shape negative = MakeCone(base, -1, 1, z);            // reversed axis
    // The apex is now at z = -1. From the point the base is 0.5 away but the slanted mantle only
    // 0.5 / sqrt(2) = sqrt(0.125), so the mantle decides.
    EXPECT_NEAR(SignedDistance(negative, {0, 0, -0.5}), -std::sqrt(0.125), 1e-12);
}

TEST(Oracle, GjkAgreesWithDenseSampling)
{
    auto rng = MakeRng(2024);
    int separated = 0, overlapping = 0;
    for (int i = 0; i < 300; ++i)
    {
        const double scale = std::pow(10.0, Uniform(rng, -1, 1));
        // The two indices step through all 49 ordered pairs of kinds, as i = 9 gives kinds 2 and
        // 1; 300 rounds cover each pair at least six times.
        const Shape a = RandomShape(rng, i % 7, scale), b = RandomShape(rng, (i / 7) % 7, scale);
        const double gjk = Distance(a, b);
        const double sampled = SampledDistance(a, b, 3000, rng);
        // Sampled points can only overestimate the true minimum, so a smaller sampled value would
        // prove the GJK distance too large. The slack absorbs rounding.
        ASSERT_GE(sampled, gjk - 1e-9 * scale) << i;
        if (gjk > 0)
        {
            ++separated;
            ASSERT_LT(sampled - gjk, 0.01 * std::max(Scale(a), Scale(b))) << i;
        }
        else if (IsSolid(a) || IsSolid(b))
        {
            ++overlapping;
            // Some surface point of one lies inside (or on) the other.
            bool found = false;
            // Both directions are needed: if a encloses b, no surface point of a lies in b, and
            // only the samples of b show the overlap.
            if (IsSolid(b))
                for (const V3& p : SampleSurface(a, 700, rng))
                    found = found || SignedDistance(b, p) <= 1e-9;
            if (IsSolid(a))
                for (const V3& p : SampleSurface(b, 700, rng))
                    found = found || SignedDistance(a, p) <= 1e-9;
            // A shallow overlap can slip between 700 samples, so a small sampled distance is
            // accepted in place of a point found inside.
            ASSERT_TRUE(found || sampled < 0.12 * scale) << i;
        }
    }
    // These floors keep the test from passing without having exercised both branches.
    EXPECT_GT(separated, 50);
    EXPECT_GT(overlapping, 10);
}

TEST(Oracle, LinearCrossingsOfASphere)
{
    const float c[3] = {0, 0, 0};
    // At y = 0.5 the unit sphere is cut at x = -0.866 and 0.866. Starting from x = -3, that gives
    // t = 2.134 and 3.866, expected in ascending order.
    const auto t = LinearCrossings(MakeSphere(c, 1), {-3, 0.5, 0}, {1, 0, 0}, 0, 6);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NEAR(t[0], 3 - std::sqrt(0.75), 1e-12);
    EXPECT_NEAR(t[1], 3 + std::sqrt(0.75), 1e-12);
}
