// Sphere contact tests, against the oracle's contact check and ODE.
#include <gtest/gtest.h>

#include <cmath>

#include "collision/SphereContacts.h"
#include "oracle/OdeOracle.h"
#include "oracle/Oracle.h"

using namespace oracle;

namespace
{

void Set(float* out, V3 v) { ToFloats(v, out); }

void ExpectOdeAgrees(const std::vector<OdeContact>& ode, float depth, const float* normal, double tol)
{
    ASSERT_FALSE(ode.empty());
    EXPECT_NEAR(ode[0].depth, depth, tol);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ode[0].normal[k], normal[k], tol);
}

} // namespace

TEST(SphereContacts, SphereSphereTable)
{
    const float c1[3] = {0, 0, 0}, c2[3] = {2, 0, 0}, c3[3] = {1.9f, 0, 0};
    float p[3], d = -1, n[3];
    EXPECT_EQ(IntersectSphereSphere(c1, 1, c2, 1, p, &d, n), 0); // touching: no contact
    ASSERT_EQ(IntersectSphereSphere(c1, 1, c3, 1, p, &d, n), 1);
    EXPECT_NEAR(d, 0.1, 1e-6);
    EXPECT_FLOAT_EQ(n[0], -1); // from the second centre towards the first
    EXPECT_NEAR(p[0], 0.9, 1e-6); // on the second sphere's surface
    ASSERT_EQ(IntersectSphereSphere(c1, 1, c1, -2, p, &d, n), 1); // same centre, radius taken as |r|
    EXPECT_FLOAT_EQ(n[2], 1);
    EXPECT_FLOAT_EQ(d, 3);
    EXPECT_EQ(IntersectSphereSphere(nullptr, 1, c1, 1, p, &d, n), 0);
    EXPECT_EQ(IntersectSphereSphere(c1, 1, c3, 1, nullptr, nullptr, nullptr), 1);
}

TEST(SphereContacts, SphereSphereAgreesWithTheOracleAndOde)
{
    auto rng = MakeRng(201);
    int contacts = 0;
    for (int i = 0; i < 1000; ++i)
    {
        const double scale = std::pow(10.0, Uniform(rng, -1, 1));
        float c1[3], c2[3], p[3], d, n[3];
        Set(c1, RandomPoint(rng, scale)), Set(c2, RandomPoint(rng, scale));
        const float r1 = float(Uniform(rng, 0.1, 1) * scale), r2 = float(Uniform(rng, 0.1, 1) * scale);
        const Shape a = MakeSphere(c1, r1), b = MakeSphere(c2, r2);
        const int truth = Classify(a, b, 1e-4 * scale);
        if (truth == 0) continue;
        const int got = IntersectSphereSphere(c1, r1, c2, r2, p, &d, n);
        ASSERT_EQ(got, truth > 0 ? 1 : 0) << i;
        if (!got) continue;
        ++contacts;
        EXPECT_EQ(CheckContact(a, b, p, n, d, 1e-4 * scale), "") << i;
        ExpectOdeAgrees(OdeCollide(OdeGeom::Sphere(c1, r1), OdeGeom::Sphere(c2, r2)), d, n, 1e-4 * scale);
    }
    EXPECT_GT(contacts, 100);
}
