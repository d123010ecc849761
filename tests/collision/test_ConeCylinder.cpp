// Cone against cylinder: worked configurations and random pairs against the oracle.
#include <gtest/gtest.h>

#include "tests/collision/ConeCases.h"
#include "collision/Cone.h"
#include "collision/ConeCommon.h"

using namespace oracle;
using conecases::Cone;

namespace
{
// With height 2 and radius 1 these place the worked cone's base disc in the plane z = 0 and its
// apex at z = 2.
const float kUp[3] = {0, 0, 1};
const float kOrigin[3] = {0, 0, 0};
} // namespace

TEST(ConeCylinder, EndFaceOnTheBase)
{
    float pts[18], d, n[3];
    // A thin cylinder on the axis whose end face lies 0.05 inside the cone beyond its base plane.
    const float cyl[3] = {0, 0, -1};
    // The cylinder runs from z = -1 to z = -1 + 1.05 = 0.05. Its radius of 0.5 fits inside the
    // cone there, so the four points lie on the cylinder's own end circle.
    ASSERT_EQ(IntersectConeCylinder(kOrigin, 2, 1, kUp, cyl, 1.05f, 0.5f, kUp, pts, &d, n), 4);
    // The configuration describes the latest call, so read it before making another.
    EXPECT_EQ(vn_col::LastConeConfiguration(), 1);
    EXPECT_NEAR(d, 0.05f, 1e-5);
    EXPECT_NEAR(n[2], 1, 1e-5); // towards the apex
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(std::hypot(pts[3 * i], pts[3 * i + 1]), 0.5f, 1e-5);
        EXPECT_NEAR(pts[3 * i + 2], 0.05f, 1e-5);
    }
    // The end face exactly in the base plane: the same configuration with depth 0.
    ASSERT_EQ(IntersectConeCylinder(kOrigin, 2, 1, kUp, cyl, 1, 0.5f, kUp, pts, &d, n), 4);
    EXPECT_EQ(vn_col::LastConeConfiguration(), 1);
    EXPECT_NEAR(d, 0, 1e-6);
    // A cylinder of length 0 is not rejected by the argument checks.
    const float flat[3] = {0, 0, 0.05f};
    EXPECT_EQ(IntersectConeCylinder(kOrigin, 2, 1, kUp, flat, 0, 0.5f, kUp, nullptr, nullptr, nullptr), 1);
}

TEST(ConeCylinder, ApexIntoAWideEndFace)
{
    float pts[18], d, n[3];
    const float cyl[3] = {0, 0, 1.9f};
    // The end face at z = 1.9 cuts 0.1 below the apex at z = 2, and the single point lies on that
    // face.
    ASSERT_EQ(IntersectConeCylinder(kOrigin, 2, 1, kUp, cyl, 1, 2, kUp, pts, &d, n), 1);
    EXPECT_EQ(vn_col::LastConeConfiguration(), 4);
    EXPECT_NEAR(d, 0.1f, 1e-5);
    EXPECT_NEAR(n[2], -1, 1e-5); // along the cylinder's axis towards the cone
    EXPECT_NEAR(pts[2], 1.9f, 1e-5);
    EXPECT_EQ(IntersectConeCylinder(kOrigin, 0.000001f, 1, kUp, cyl, 1, 2, kUp, pts, &d, n), 0);
}

TEST(ConeCylinder, AgreesWithTheOracle)
{
    auto rng = MakeRng(134);
    int hits = 0, misses = 0, withContact = 0, bad = 0;
    // Indexed by configuration number; 1 to 12 are checked at the end and slot 0 is not.
    int reached[13] = {};
    for (int i = 0; i < 6000; ++i)
    {
        const Cone a = conecases::RandomCone(rng, 1, 1.2);
        float cb[3], ca[3];
        ToFloats(RandomPoint(rng, 1.2), cb);
        V3 dir = RandomUnit(rng);
        // A quarter of the cylinders point almost along the cone's axis and another quarter almost
        // against it, so that both near-parallel arrangements are tried often. The rest keep their
        // random direction.
        if (i % 4 == 1) dir = conecases::Tilt(rng, FromFloats(a.axis), 0.005);
        if (i % 4 == 2) dir = conecases::Tilt(rng, FromFloats(a.axis) * -1.0, 0.005);
        ToFloats(dir, ca);
        // The length may be negative, and the oracle's shape and the tested routine receive the
        // same signed value.
        const float length = float(Uniform(rng, -1.5, 1.5)), rad = float(Uniform(rng, 0.1, 1));
        const Shape sa = conecases::Shape(a), sb = MakeCylinder(cb, length, rad, ca);
        const int cls = Classify(sa, sb, 0.02);
        // Very short cylinders, such as length -0.03, are left out along with undecided pairs. All
        // draws for the case are already made, so skipping does not shift later cases.
        if (cls == 0 || std::fabs(length) < 0.05f) continue;
        const int bare = IntersectConeCylinder(a.base, a.height, a.radius, a.axis, cb, length, rad, ca,
                                               nullptr, nullptr, nullptr);
        ASSERT_EQ(bare > 0, cls > 0) << "case " << i;
        if (cls < 0)
        {
            ++misses;
            continue;
        }
        ++hits;
        float pts[18], d, n[3];
        const int got =
            IntersectConeCylinder(a.base, a.height, a.radius, a.axis, cb, length, rad, ca, pts, &d, n);
        ASSERT_LE(got, 6);
        // An overlapping pair may yield no contact points; the share of such pairs is limited by
        // the withContact check below.
        if (got == 0) continue;
        ++withContact;
        ++reached[vn_col::LastConeConfiguration()];
        for (int k = 0; k < got; ++k)
            if (!CheckContactPoint(sb, pts + 3 * k, n, 0.01).empty()) ++bad;
    }
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 300);
    EXPECT_GT(withContact, hits * 8 / 10);
    // With 1000 hits, more than 800 must give contacts and fewer than 50 points may be off the
    // surface.
    EXPECT_LT(bad, hits / 20) << "contacts off the cylinder's surface";
    for (int c = 1; c <= 12; ++c)
        EXPECT_GT(reached[c], 0) << "configuration " << c;
}
