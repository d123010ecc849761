// Cylinder against sphere and against axis-aligned box.
#include <gtest/gtest.h>

#include <cmath>

#include "collision/CylinderSphereAabb.h"
#include "oracle/Oracle.h"

using namespace oracle;

namespace
{

void Set(float* out, V3 v)
{
    ToFloats(v, out);
}

} // namespace

TEST(CylinderSphereAabb, CylinderSphereTable)
{
    const float base[3] = {0, 0, 0}, z[3] = {0, 0, 2};
    float p[3], d, n[3];
    // On the axis inside a long cylinder: side contact, depth R + r.
    const float onAxis[3] = {0, 0, 2};
    ASSERT_EQ(IntersectCylinderSphere(base, 4, 1, z, onAxis, 0.5f, p, &d, n), 1);
    EXPECT_FLOAT_EQ(d, 1.5f);
    EXPECT_NEAR(Length(FromFloats(p) - FromFloats(onAxis)), 0.5, 1e-6);
    // Over the middle plane and over the cap disc: the base side (point at h + r).
    const float middle[3] = {0.2f, 0, 0.5f};
    ASSERT_EQ(IntersectCylinderSphere(base, 1, 1, z, middle, 0.9f, p, &d, n), 1);
    EXPECT_NEAR(p[2], 1.4, 1e-6);
    // On the rim circle: depth r. x = R still lies over the cap disc, so the cap rule answers,
    // with the normal from the sphere's centre into the cylinder along the axis.
    const float rim[3] = {1, 0, 2};
    ASSERT_EQ(IntersectCylinderSphere(base, 2, 1, z, rim, 0.5f, p, &d, n), 1);
    EXPECT_FLOAT_EQ(d, 0.5f);
    EXPECT_NEAR(n[2], -1, 1e-6);
    // Beyond the rim, towards the nearer rim circle.
    const float past[3] = {1.2f, 0, 2.2f};
    ASSERT_EQ(IntersectCylinderSphere(base, 2, 1, z, past, 0.5f, p, &d, n), 1);
    EXPECT_NEAR(d, 0.5 - std::sqrt(0.08), 1e-6);
    EXPECT_NEAR(n[0], -0.70710678, 1e-6);
    EXPECT_NEAR(n[2], -0.70710678, 1e-6);
    // Touching the side: contact with depth 0.
    const float touch[3] = {1.5f, 0, 1};
    ASSERT_EQ(IntersectCylinderSphere(base, 2, 1, z, touch, 0.5f, p, &d, n), 1);
    EXPECT_NEAR(d, 0, 1e-6);
    // A negative length: the same as the negated axis.
    const float nz[3] = {0, 0, -2}, below[3] = {0.5f, 0, -1};
    float p2[3], d2, n2[3];
    ASSERT_EQ(IntersectCylinderSphere(base, -2, 1, z, below, 0.3f, p, &d, n), 1);
    ASSERT_EQ(IntersectCylinderSphere(base, 2, 1, nz, below, 0.3f, p2, &d2, n2), 1);
    EXPECT_FLOAT_EQ(d, d2);
    EXPECT_FLOAT_EQ(p[0], p2[0]);
    // Point null, normal given: the normal is left unwritten.
    float untouched[3] = {7, 7, 7};
    EXPECT_EQ(IntersectCylinderSphere(base, 2, 1, z, below, 0.3f, nullptr, &d, untouched), 0);
    EXPECT_EQ(IntersectCylinderSphere(base, -2, 1, z, below, 0.3f, nullptr, &d, untouched), 1);
    EXPECT_EQ(untouched[0], 7);
    // A sphere of radius 0 still gets a point (its centre) and the normal (0, 0, 1).
    ASSERT_EQ(IntersectCylinderSphere(base, 2, 1, z, touch, 0, p, &d, n), 0);
    const float in[3] = {0.5f, 0, 1};
    ASSERT_EQ(IntersectCylinderSphere(base, 2, 1, z, in, 0, p, &d, n), 1);
    EXPECT_FLOAT_EQ(n[2], 1);
    const float zero[3] = {0, 0, 0};
    EXPECT_EQ(IntersectCylinderSphere(base, 2, 1, zero, in, 1, p, &d, n), 0);
}

TEST(CylinderSphereAabb, CylinderSphereAgreesWithTheOracle)
{
    auto rng = MakeRng(801);
    int contacts = 0, checked = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const double scale = std::pow(10.0, Uniform(rng, -1, 1));
        float b[3], a[3], c[3], p[3], d, n[3];
        Set(b, RandomPoint(rng, scale)), Set(a, RandomUnit(rng) * Uniform(rng, 0.1, 3));
        Set(c, RandomPoint(rng, 2 * scale));
        const float len = float(Uniform(rng, -2, 2) * scale), R = float(Uniform(rng, 0.1, 1) * scale),
                    r = float(Uniform(rng, 0.1, 1) * scale);
        const Shape cyl = MakeCylinder(b, len, R, a), sph = MakeSphere(c, r);
        const int truth = Classify(cyl, sph, 1e-4 * scale);
        if (truth == 0) continue;
        ++checked;
        const int got = IntersectCylinderSphere(b, len, R, a, c, r, p, &d, n);
        ASSERT_EQ(got, truth > 0 ? 1 : 0) << i;
        EXPECT_EQ(IntersectCylinderSphere(b, len, R, a, c, r, nullptr, nullptr, nullptr), got);
        if (!got) continue;
        ++contacts;
        EXPECT_EQ(CheckContact(cyl, sph, p, n, d, 1e-4 * scale), "") << i;
    }
    EXPECT_GT(checked, 1500);
    EXPECT_GT(contacts, 200);
}

TEST(CylinderSphereAabb, CylinderAabbAgreesWithTheOracle)
{
    auto rng = MakeRng(802);
    int hits = 0, checked = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const double scale = std::pow(10.0, Uniform(rng, -1, 1));
        float b[3], a[3], lo[3], hi[3];
        Set(b, RandomPoint(rng, scale)), Set(a, RandomUnit(rng) * Uniform(rng, 0.1, 3));
        const V3 c = RandomPoint(rng, 2 * scale);
        const V3 h{Uniform(rng, 0.01, 1) * scale, Uniform(rng, 0.01, 1) * scale,
                   Uniform(rng, 0.01, 1) * scale};
        Set(lo, c - h), Set(hi, c + h);
        const float len = float(Uniform(rng, -2, 2) * scale), R = float(Uniform(rng, 0.1, 1) * scale);
        const int truth = Classify(MakeCylinder(b, len, R, a), MakeAabb(lo, hi), 1e-4 * scale);
        if (truth == 0) continue;
        ++checked;
        const bool got = IntersectCylinderAabb(b, len, R, a, lo, hi, false);
        ASSERT_EQ(got, truth > 0) << i;
        if (got)
        {
            EXPECT_TRUE(IntersectCylinderAabb(b, len, R, a, lo, hi, true)) << i;
        }
        hits += got;
    }
    EXPECT_GT(checked, 2500);
    EXPECT_GT(hits, 300);
}

TEST(CylinderSphereAabb, TiltedRimCuttingAThinBox)
{
    // Thin boxes placed across the rim of a tilted cylinder's cap, where the rim passes between
    // the box's edges and corners.
    auto rng = MakeRng(803);
    int hits = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const float base[3] = {0, 0, 0};
        float axis[3];
        Set(axis, RandomUnit(rng));
        const double R = 1, L = Uniform(rng, 0.5, 2);
        const V3 u = Unit(FromFloats(axis));
        const V3 e1 = Unit(Cross(u, std::fabs(u.x) < 0.6 ? V3{1, 0, 0} : V3{0, 1, 0})), e2 = Cross(u, e1);
        const double t = Uniform(rng, 0, 6.283185307179586);
        const V3 rimPoint = u * (i % 2 ? L : 0.0) + (e1 * std::cos(t) + e2 * std::sin(t)) * R;
        V3 h{Uniform(rng, 0.02, 0.3), Uniform(rng, 0.02, 0.3), Uniform(rng, 0.02, 0.3)};
        (&h.x)[i % 3] = Uniform(rng, 0.0005, 0.01); // thin along one axis
        const V3 c = rimPoint + V3{Uniform(rng, -h.x, h.x), Uniform(rng, -h.y, h.y), Uniform(rng, -h.z, h.z)};
        float lo[3], hi[3];
        Set(lo, c - h), Set(hi, c + h);
        const int truth = Classify(MakeCylinder(base, float(L), float(R), axis), MakeAabb(lo, hi), 1e-5);
        if (truth == 0) continue;
        const bool got = IntersectCylinderAabb(base, float(L), float(R), axis, lo, hi, false);
        ASSERT_EQ(got, truth > 0) << i << " axis " << axis[0] << "," << axis[1] << "," << axis[2] << " L "
                                  << float(L) << " lo " << lo[0] << "," << lo[1] << "," << lo[2] << " hi "
                                  << hi[0] << "," << hi[1] << "," << hi[2] << " dist "
                                  << Distance(MakeCylinder(base, float(L), float(R), axis), MakeAabb(lo, hi));
        hits += got;
    }
    EXPECT_GT(hits, 1000);
}

TEST(CylinderSphereAabb, CylinderAabbTable)
{
    const float base[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    const float bigLo[3] = {-5, -5, -5}, bigHi[3] = {5, 5, 5};
    EXPECT_TRUE(IntersectCylinderAabb(base, 2, 1, z, bigLo, bigHi, false)); // contains the cylinder
    // The side pierces a face between two edges: found by the extreme points or the edges.
    const float sideLo[3] = {0.9f, -0.2f, 0.5f}, sideHi[3] = {3, 0.2f, 1.5f};
    EXPECT_TRUE(IntersectCylinderAabb(base, 2, 1, z, sideLo, sideHi, false));
    const float apartLo[3] = {1.1f, -0.2f, 0.5f}, apartHi[3] = {3, 0.2f, 1.5f};
    EXPECT_FALSE(IntersectCylinderAabb(base, 2, 1, z, apartLo, apartHi, false));
    // Near a corner of the bounding box but off the cylinder: only the rough test says yes.
    const float cornerLo[3] = {0.8f, 0.8f, 0}, cornerHi[3] = {2, 2, 2};
    EXPECT_FALSE(IntersectCylinderAabb(base, 2, 1, z, cornerLo, cornerHi, false));
    EXPECT_TRUE(IntersectCylinderAabb(base, 2, 1, z, cornerLo, cornerHi, true));
    // A flat box in the plane of the cap.
    const float flatLo[3] = {-0.5f, -0.5f, 2}, flatHi[3] = {0.5f, 0.5f, 2};
    EXPECT_TRUE(IntersectCylinderAabb(base, 2, 1, z, flatLo, flatHi, false));
    const float zero[3] = {0, 0, 0};
    EXPECT_FALSE(IntersectCylinderAabb(base, 2, 1, zero, bigLo, bigHi, false));
    EXPECT_FALSE(IntersectCylinderAabb(nullptr, 2, 1, z, bigLo, bigHi, false));
}
