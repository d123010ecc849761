// Cone against sphere, plane, axis-aligned box and triangle: the worked cases, and the booleans
// and contacts against the oracle on random pairs.
#include <gtest/gtest.h>

#include "tests/collision/ConeCases.h"
#include "collision/Collision.h"
#include "collision/Cone.h"

using namespace oracle;
using conecases::Cone;

namespace
{
const float kUp[3] = {0, 0, 1};
const float kOrigin[3] = {0, 0, 0};
} // namespace

TEST(ConeSphere, WorkedCases)
{
    float p[3], n[3], d = -1;
    // A cone of (near) zero height touches nothing.
    const float c1[3] = {0, 0, 0.5f};
    EXPECT_EQ(IntersectConeSphere(kOrigin, 0.000001f, 1, kUp, c1, 1, p, &d, n), 0);
    // A sphere centred on the axis beyond the base: the base candidate, normal towards the apex.
    const float below[3] = {0, 0, -0.5f};
    ASSERT_EQ(IntersectConeSphere(kOrigin, 2, 1, kUp, below, 0.6f, p, &d, n), 1);
    EXPECT_NEAR(d, 0.1f, 1e-5);
    EXPECT_NEAR(n[2], 1, 1e-5);
    EXPECT_NEAR(p[2], -0.5f + 0.6f, 1e-5);
    // A sphere deep inside takes the smallest of the candidates.
    const float inside[3] = {0, 0, 0.5f};
    ASSERT_EQ(IntersectConeSphere(kOrigin, 2, 1, kUp, inside, 0.1f, p, &d, n), 1);
    EXPECT_NEAR(d, 0.6f, 1e-5); // through the base: 0.5 + 0.1
    EXPECT_NEAR(n[2], 1, 1e-5);
    // Apart.
    const float far[3] = {3, 0, 0};
    EXPECT_EQ(IntersectConeSphere(kOrigin, 2, 1, kUp, far, 1, nullptr, nullptr, nullptr), 0);
}

TEST(ConePlane, WorkedCases)
{
    float pts[9], n[3], d = -1;
    struct Case
    {
        float base[3], axis[3], height, radius, plane[4];
        int count;
        float depth;
    };
    const Case cases[] = {
        // Standing upright with the base 0.1 below the plane.
        {{0, 0, -0.1f}, {0, 0, 1}, 2, 1, {0, 0, 1, 0}, 3, 0.1f},
        // The same plane given with a non-unit normal.
        {{0, 0, -0.1f}, {0, 0, 1}, 2, 1, {0, 0, 4, 0}, 3, 0.1f},
        // Tilted so that the sine of the tilt is 0.02: one point.
        {{0, 0, -0.1f}, {0.02f, 0, 0.9998f}, 2, 1, {0, 0, 1, 0}, 1, 0.1f + 0.02f},
        // Exactly touching: no contact.
        {{0, 0, 0}, {0, 0, 1}, 2, 1, {0, 0, 1, 0}, 0, 0},
        // A short axis vector pointing down into the plane z = 2.5.
        {{0, 0, 5}, {0, 0, -0.5f}, 3, 1, {0, 0, 1, -2.5f}, 1, 0.5f},
    };
    for (const Case& c : cases)
    {
        const int got = IntersectConePlane(c.base, c.height, c.radius, c.axis, c.plane, pts, &d, n);
        ASSERT_EQ(got, c.count) << c.base[2] << " " << c.axis[0];
        EXPECT_EQ(IntersectConePlane(c.base, c.height, c.radius, c.axis, c.plane, nullptr, nullptr, nullptr),
                  got);
        if (got == 0) continue;
        EXPECT_NEAR(d, c.depth, 2e-4);
        EXPECT_NEAR(n[2], 1, 1e-6);
        for (int i = 0; i < got; ++i)
            EXPECT_NEAR(c.plane[3] / c.plane[2] + pts[3 * i + 2], 0, 1e-5);
    }
    // A cone lying on its side: its lowest side line is horizontal.
    const double h = 2, r = 1;
    const double tilt = std::atan(r / h); // the side line's angle from the axis
    const float axis[3] = {float(std::cos(tilt)), 0, float(-std::sin(tilt))};
    const float base[3] = {0, 0, float(r * std::cos(tilt) - 0.05)};
    ASSERT_EQ(IntersectConePlane(base, float(h), float(r), axis, (const float[4]){0, 0, 1, 0}, pts, &d, n),
              2);
    EXPECT_NEAR(d, 0.05, 1e-4);
}

TEST(ConeSphere, AgreesWithTheOracle)
{
    auto rng = MakeRng(131);
    int hits = 0, misses = 0;
    for (int i = 0; i < 4000; ++i)
    {
        const double scale = std::pow(10.0, Uniform(rng, -1, 1));
        const Cone cone = conecases::RandomCone(rng, scale, 1.5 * scale);
        float centre[3];
        ToFloats(RandomPoint(rng, 1.5 * scale), centre);
        const float rs = float(Uniform(rng, 0.05, 1) * scale);
        const Shape a = conecases::Shape(cone), b = MakeSphere(centre, rs);
        const int cls = Classify(a, b, 0.02 * scale);
        const int bare = IntersectConeSphere(cone.base, cone.height, cone.radius, cone.axis, centre, rs,
                                             nullptr, nullptr, nullptr);
        if (cls == 0) continue;
        ASSERT_EQ(bare, cls > 0 ? 1 : 0) << "case " << i;
        if (cls < 0)
        {
            ++misses;
            continue;
        }
        ++hits;
        float p[3], n[3], d;
        ASSERT_EQ(IntersectConeSphere(cone.base, cone.height, cone.radius, cone.axis, centre, rs, p, &d, n),
                  1);
        EXPECT_EQ(CheckContact(a, b, p, n, d, 0.01 * scale), "") << "case " << i;
    }
    EXPECT_GT(hits, 200);
    EXPECT_GT(misses, 200);
}

TEST(ConePlane, AgreesWithTheOracle)
{
    auto rng = MakeRng(132);
    for (int i = 0; i < 3000; ++i)
    {
        const Cone cone = conecases::RandomCone(rng, 1, 1.5);
        const V3 n = RandomUnit(rng);
        const float plane[4] = {float(n.x * 2), float(n.y * 2), float(n.z * 2), float(Uniform(rng, -2, 2))};
        const Shape a = conecases::Shape(cone), b = MakePlane(plane);
        const int cls = Classify(a, b, 0.02);
        if (cls == 0) continue;
        float pts[9], nn[3], d;
        const int got =
            IntersectConePlane(cone.base, cone.height, cone.radius, cone.axis, plane, pts, &d, nn);
        ASSERT_EQ(got > 0, cls > 0) << "case " << i;
        for (int k = 0; k < got; ++k)
            EXPECT_EQ(CheckContact(a, b, pts + 3 * k, nn, d, 0.01), "") << "case " << i;
    }
}

TEST(ConeAabb, WorkedCasesAndOracle)
{
    const float mn[3] = {-1, -1, -1}, mx[3] = {1, 1, 1};
    const float farBase[3] = {3, 3, 3};
    EXPECT_FALSE(IntersectConeAabb(farBase, 1, 0.5f, kUp, mn, mx, 0));
    // Near a corner: the bounding boxes overlap, the cone does not.
    const float nearCorner[3] = {1.6f, 1.6f, 0.5f}, diag[3] = {1, 1, 0};
    EXPECT_TRUE(IntersectConeAabb(nearCorner, 0.5f, 0.6f, diag, mn, mx, 1));
    EXPECT_FALSE(IntersectConeAabb(nearCorner, 0.5f, 0.6f, diag, mn, mx, 0));
    // A flat box in the cone's reach: a side line crosses its face.
    const float fmn[3] = {-0.2f, -0.2f, 0.5f}, fmx[3] = {0.2f, 0.2f, 0.5f};
    const float wide[3] = {0, 0, 0};
    EXPECT_TRUE(IntersectConeAabb(wide, 1, 3, kUp, fmn, fmx, 0));
    EXPECT_FALSE(IntersectConeAabb(wide, 0.000001f, 3, kUp, fmn, fmx, 0));

    auto rng = MakeRng(1321);
    for (int i = 0; i < 3000; ++i)
    {
        const Cone cone = conecases::RandomCone(rng, 1, 2);
        float lo[3], hi[3];
        const V3 c = RandomPoint(rng, 1.5);
        for (int k = 0; k < 3; ++k)
        {
            const double h = Uniform(rng, 0.05, 1.2);
            lo[k] = float((&c.x)[k] - h);
            hi[k] = float((&c.x)[k] + h);
        }
        const int cls = Classify(conecases::Shape(cone), MakeAabb(lo, hi), 0.02);
        if (cls == 0) continue;
        ASSERT_EQ(IntersectConeAabb(cone.base, cone.height, cone.radius, cone.axis, lo, hi, 0), cls > 0)
            << "case " << i;
    }
}

TEST(ConeTriangle, WorkedCases)
{
    float pts[18], d, n[3];
    const float t0[3] = {-10, -10, 0}, t1[3] = {10, -10, 0}, t2[3] = {0, 10, 0};
    // Standing on a large triangle with the base 0.1 below the plane: three rim points.
    const float base[3] = {0, 0, -0.1f};
    ASSERT_EQ(IntersectConeTriangle(base, 2, 1, kUp, t0, t1, t2, pts, &d, n), 3);
    EXPECT_NEAR(d, 0.1f, 1e-6);
    EXPECT_NEAR(n[2], 1, 1e-6);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(std::hypot(pts[3 * i], pts[3 * i + 1]), 1, 1e-5);
    // Entirely below the plane.
    const float deep[3] = {0, 0, -5};
    EXPECT_EQ(IntersectConeTriangle(deep, 2, 1, kUp, t0, t1, t2, pts, &d, n), 0);
    // The base circle crosses all three edges of a small triangle: six points, no more.
    const float s0[3] = {-0.9f, -0.6f, 0}, s1[3] = {0.9f, -0.6f, 0}, s2[3] = {0, 1.1f, 0};
    EXPECT_EQ(IntersectConeTriangle(base, 2, 1, kUp, s0, s1, s2, pts, &d, n), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(std::hypot(pts[3 * i], pts[3 * i + 1]), 1, 1e-5);
    // Two equal corners.
    EXPECT_EQ(IntersectConeTriangle(base, 2, 1, kUp, t0, t0, t2, pts, &d, n), 0);
    // The lowest point exactly in the plane still yields a point.
    const float tip[3] = {0, 0, 2}, down[3] = {0, 0, -1};
    EXPECT_EQ(IntersectConeTriangle(tip, 2, 1, down, t0, t1, t2, pts, &d, n), 1);
    EXPECT_NEAR(d, 0, 1e-6);
}

TEST(ConeTriangle, PointsLieOnTheTriangleOfAnOverlappingPair)
{
    auto rng = MakeRng(1322);
    int found = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const Cone cone = conecases::RandomCone(rng, 1, 1);
        float c[3][3];
        for (auto& v : c)
            ToFloats(RandomPoint(rng, 1.5), v);
        const Shape a = conecases::Shape(cone), t = MakeTriangle(c[0], c[1], c[2]);
        float pts[18], d, n[3];
        const int got = IntersectConeTriangle(cone.base, cone.height, cone.radius, cone.axis, c[0], c[1],
                                              c[2], pts, &d, n);
        ASSERT_LE(got, 6);
        EXPECT_EQ(IntersectConeTriangle(cone.base, cone.height, cone.radius, cone.axis, c[0], c[1], c[2],
                                        nullptr, nullptr, nullptr),
                  got);
        // The points stand for a cone reaching the plane from the triangle's front: with a shallow
        // depth they lie where the cone meets the triangle.
        if (got > 0 && d < 0.05f)
        {
            EXPECT_LT(Distance(a, t), 0.1) << "case " << i;
        }
        if (got == 0) continue;
        ++found;
        EXPECT_GE(d, 0);
        EXPECT_NEAR(Length(FromFloats(n)), 1, 1e-5);
        for (int k = 0; k < got; ++k)
            EXPECT_LT(SignedDistance(t, FromFloats(pts + 3 * k)), 1e-4) << "case " << i;
    }
    EXPECT_GT(found, 100);
}
